#include "core/production_settings/element_packed.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::parsed;

TEST(ElementPacked, SetsTheFlagBesideOtherMetadataOnlyInObjects) {
  struct Case {
    std::string_view metadata;
    bool stored;
    std::string_view after;
  };
  const Case cases[] = {
      {"null", true, R"({"packed":true})"},
      {R"({"size":"L"})", true, R"({"packed":true,"size":"L"})"},
      {R"({"packed":"yes"})", true, R"({"packed":true})"},
      {"[1]", false, "[1]"},
      {"0", false, "0"},
  };
  for (const Case& c : cases) {
    Element element{.metadata = parsed(c.metadata)};
    EXPECT_EQ(set_packed(element, true), c.stored) << c.metadata;
    EXPECT_EQ(element.metadata.to_text(), c.after) << c.metadata;
  }
}

TEST(ElementPacked, OnlyTheBooleanTrueCountsAsPacked) {
  struct Case {
    std::string_view metadata;
    bool packed;
  };
  const Case cases[] = {
      {R"({"packed":true})", true},
      {R"({"packed":false})", false},
      {R"({"packed":"true"})", false},
      {R"({"packed":1})", false},
      {"null", false},
      {R"([true])", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_packed(Element{.metadata = parsed(c.metadata)}), c.packed) << c.metadata;
  }
}

}  // namespace
}  // namespace kelvo
