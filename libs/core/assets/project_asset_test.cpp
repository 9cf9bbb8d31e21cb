#include "core/assets/project_asset.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

const std::string digest(64, 'a');

TEST(ProjectAssetDigest, AcceptsOnlySixtyFourLowercaseHexDigits) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", false},
      {std::string(63, 'f'), false},
      {std::string(65, '0'), false},
      {std::string(64, '0'), true},
      {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", true},
      {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeF", false},
      {"A" + std::string(63, '0'), false},
      {std::string(63, '0') + "g", false},
      {"../" + std::string(61, '0'), false},
      {std::string(62, '0') + "\xC3\xA9", false},  // 64 bytes, not 64 digits
      {std::string(63, '0') + '\0', false},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectAsset::valid_digest(c.text), c.valid) << c.text;
}

TEST(ProjectAssetJson, LeavesOutImportTimeAndSizeWhenUnknown) {
  struct Case {
    std::string text;
    std::string written;  // or "error: " and the refusal, read from a value
  };
  const std::string head =
      R"({"sha256":")" + digest + R"(","mime":"application/pdf","filename":"call.pdf")";
  const Case cases[] = {
      {head + "}", head + R"(,"width":null,"height":null})"},
      {head + R"(,"added_at":null,"byte_size":null,"note":1})",
       head + R"(,"width":null,"height":null})"},
      {R"([")" + digest + R"(","application/pdf","call.pdf",null,null])",
       head + R"(,"width":null,"height":null})"},
      {head +
           R"(,"width":640,"height":480,"added_at":"2025-03-14T10:00:00Z","byte_size":18446744073709551615})",
       head +
           R"(,"width":640,"height":480,"added_at":"2025-03-14T10:00:00Z","byte_size":18446744073709551615})"},
      {R"([")" + digest + R"(","image/png","a.png",1,1,"t"])",
       R"({"sha256":")" + digest +
           R"(","mime":"image/png","filename":"a.png","width":1,"height":1,"added_at":"t"})"},
      {R"([")" + digest + R"(","image/png","a.png",1])",
       "error: invalid length 4, expected struct ProjectAsset with 7 elements"},
      {R"([")" + digest + R"(","image/png","a.png",1,1,null,null,1])",
       "error: invalid length 8, expected fewer elements in array"},
      {head + R"(,"width":-1})", "error: invalid value: integer `-1`, expected u32"},
      {head + R"(,"width":1.5})", "error: invalid type: floating point `1.5`, expected u32"},
      {head + R"(,"byte_size":"12"})", "error: invalid type: string \"12\", expected u64"},
      {R"({"sha256":")" + digest + R"(","mime":"image/png"})", "error: missing field `filename`"},
      {"[]", "error: invalid length 0, expected struct ProjectAsset with 7 elements"},
      {"null", "error: invalid type: null, expected struct ProjectAsset"},
  };
  for (const Case& c : cases) {
    if (c.written.starts_with("error: ")) {
      EXPECT_EQ(value_error<ProjectAsset>(c.text), c.written.substr(7)) << c.text;
    } else {
      EXPECT_EQ(round_trip<ProjectAsset>(c.text), c.written) << c.text;
    }
  }
}

TEST(ProjectAssetEquality, ImportTimesCompareAsText) {
  const ProjectAsset a{.sha256 = digest, .added_at = "2025-03-14T10:00:00Z"};
  ProjectAsset b = a;
  b.added_at = "2025-03-14T11:00:00+01:00";
  EXPECT_NE(a, b);
}

TEST(ProjectAssetImage, NeedsAnImageTypeAndBothDimensions) {
  EXPECT_TRUE(is_imported_image({.mime = "image/png", .width = 1, .height = 1}));
  EXPECT_FALSE(is_imported_image({.mime = "image/png", .width = 1}));
  EXPECT_FALSE(is_imported_image({.mime = "application/pdf", .width = 1, .height = 1}));
  EXPECT_FALSE(is_imported_image({.mime = "Image/png", .width = 1, .height = 1}));
}

}  // namespace
}  // namespace kelvo
