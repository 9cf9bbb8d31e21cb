#include "core/production_settings/fixture_favorites.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(FixtureFavorites, ReadsDistinctTextIdsAscendingAndWritesThemBack) {
  const auto settings =
      json::parse(R"({"fixture_favorites":["sky-60","arri-m18",3,"sky-60",null]})");
  ASSERT_TRUE(settings);
  const std::set<std::string> ids = fixture_favorites(*settings);
  EXPECT_EQ(ids, (std::set<std::string>{"arri-m18", "sky-60"}));
  ProjectDetails details;
  ASSERT_TRUE(set_fixture_favorites(details, ids));
  EXPECT_EQ(details.settings.to_text(), R"({"fixture_favorites":["arri-m18","sky-60"]})");
  ASSERT_TRUE(set_fixture_favorites(details, {}));
  EXPECT_EQ(details.settings.to_text(), R"({"fixture_favorites":[]})");
  EXPECT_TRUE(fixture_favorites(details.settings).empty());
}

TEST(FixtureFavorites, AnythingButAnArrayReadsEmptyAndNonObjectsRefuseWrites) {
  for (const std::string_view text :
       {R"({"fixture_favorites":"sky-60"})", R"({"fixture_favorites":{"a":1}})", "{}"}) {
    const auto settings = json::parse(text);
    ASSERT_TRUE(settings) << text;
    EXPECT_TRUE(fixture_favorites(*settings).empty()) << text;
  }
  ProjectDetails details{.settings = json::Value::Array{}};
  EXPECT_FALSE(set_fixture_favorites(details, {"a"}));
  EXPECT_EQ(details.settings.to_text(), "[]");
}

TEST(FixtureJson, WritesIdNameWatts) {
  EXPECT_EQ(json::to_text(Fixture{.id = "sky-60", .name = "SkyPanel S60", .watts = 450}),
            R"({"id":"sky-60","name":"SkyPanel S60","watts":450})");
}

}  // namespace
}  // namespace kelvo
