#include "core/field_capture/scout_photos.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

json::Value settings_from(std::string_view text) { return json::parse(text).value(); }

const ScoutPhoto photo{
    .latitude = 51.5,
    .longitude = -0.25,
    .compass_heading = 90,
    .captured_at = parse_offset_date_time("2025-03-14 10:00:00.0 +00:00:00").value()};
constexpr std::string_view photo_json =
    R"({"captured_at":"2025-03-14 10:00:00.0 +00:00:00","compass_heading":90.0,"latitude":51.5,"longitude":-0.25})";

std::string with_photo(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(photo_json) + std::string(after);
}

TEST(ScoutPhotoSettings, StoresAndRemovesEntriesKeepingTheListInStep) {
  struct Case {
    std::string_view name;
    std::string settings;
    std::vector<std::string> listed;
    bool store;
    std::string settings_after;
    std::vector<std::string> listed_after;
  };
  const Case cases[] = {
      {"into null settings",
       "null",
       {},
       true,
       with_photo(R"({"field_scout_photos":{"L1":{"a1":)", "}}}"),
       {"a1"}},
      {"beside other settings and locations",
       R"({"currency":"USD","field_scout_photos":{"L2":{}}})",
       {"a0"},
       true,
       with_photo(R"({"currency":"USD","field_scout_photos":{"L1":{"a1":)", R"(},"L2":{}}})"),
       {"a0", "a1"}},
      {"over a null photos value",
       R"({"field_scout_photos":null})",
       {"a1"},
       true,
       with_photo(R"({"field_scout_photos":{"L1":{"a1":)", "}}}"),
       {"a1"}},
      {"removing the only photo drops the key",
       with_photo(R"({"field_scout_photos":{"L1":{"a1":)", "}}}"),
       {"a0", "a1"},
       false,
       "{}",
       {"a0"}},
      {"removing one of two keeps the location",
       with_photo(R"({"field_scout_photos":{"L1":{"a1":)", with_photo(R"(,"a2":)", "}}}")),
       {"a1", "a2"},
       false,
       with_photo(R"({"field_scout_photos":{"L1":{"a2":)", "}}}"),
       {"a2"}},
      {"removing from null settings", "null", {"a1"}, false, "null", {}},
  };
  for (const Case& c : cases) {
    json::Value settings = settings_from(c.settings);
    std::vector<std::string> listed = c.listed;
    const auto change = set_scout_photo(settings, listed, "L1", "a1",
                                        c.store ? std::optional(photo) : std::nullopt);
    ASSERT_TRUE(change) << c.name;
    EXPECT_EQ(settings.to_text(), c.settings_after) << c.name;
    EXPECT_EQ(listed, c.listed_after) << c.name;
  }
}

TEST(ScoutPhotoSettings, ReportsWhatWasThereForTheInverse) {
  json::Value settings = settings_from("null");
  std::vector<std::string> listed = {"a1"};
  auto change = set_scout_photo(settings, listed, "L1", "a1", photo);
  ASSERT_TRUE(change);
  EXPECT_EQ(*change, (ScoutPhotoChange{.asset_was_listed = true, .settings_were_null = true}));
  change = set_scout_photo(settings, listed, "L1", "a1", std::nullopt);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->earlier_entry, json::to_value(photo));
  EXPECT_EQ(json::from_value<ScoutPhoto>(*change->earlier_entry), photo);
}

TEST(ScoutPhotoSettings, AnUnreadableStoredEntryNeverBlocksReplacingOrRemovingIt) {
  // Written by a newer phone (an extra key) or damaged (a text latitude):
  // the photo reader refuses both, yet the user must be able to fix them.
  for (
      const std::string_view stored :
      {R"({"latitude":1.0,"longitude":2.0,"compass_heading":3.0,"captured_at":"2025-03-14 10:00:00.0 +00:00:00","altitude":5})",
       R"({"latitude":"north"})", R"("garbage")"}) {
    const std::string text = R"({"field_scout_photos":{"L1":{"a1":)" + std::string(stored) + "}}}";
    ASSERT_FALSE(json::from_value<ScoutPhoto>(
        *settings_from(text).find("field_scout_photos")->find("L1")->find("a1")));

    json::Value replaced = settings_from(text);
    std::vector<std::string> listed = {"a1"};
    const auto replace = set_scout_photo(replaced, listed, "L1", "a1", photo);
    ASSERT_TRUE(replace) << stored;
    EXPECT_EQ(replace->earlier_entry, settings_from(stored)) << stored;  // kept as it was
    EXPECT_EQ(replaced.to_text(), with_photo(R"({"field_scout_photos":{"L1":{"a1":)", "}}}"))
        << stored;

    json::Value removed = settings_from(text);
    const auto remove = set_scout_photo(removed, listed, "L1", "a1", std::nullopt);
    ASSERT_TRUE(remove) << stored;
    EXPECT_EQ(remove->earlier_entry, settings_from(stored)) << stored;
    EXPECT_EQ(removed.to_text(), "{}") << stored;
    EXPECT_EQ(listed, std::vector<std::string>{}) << stored;
  }
}

TEST(ScoutPhotoSettings, RefusesSettingsThatAreNoObjectAndChangesNothing) {
  for (const std::string_view text :
       {R"([1])", R"("x")", R"({"field_scout_photos":[]})", R"({"field_scout_photos":{"L1":7}})"}) {
    for (const bool store : {true, false}) {
      json::Value settings = settings_from(text);
      std::vector<std::string> listed = {"a1"};
      const auto change = set_scout_photo(settings, listed, "L1", "a1",
                                          store ? std::optional(photo) : std::nullopt);
      ASSERT_FALSE(change) << text;
      EXPECT_EQ(to_string(change.error()), "Project settings cannot store scout photos.");
      EXPECT_EQ(settings, settings_from(text)) << text;
      EXPECT_EQ(listed, std::vector<std::string>{"a1"}) << text;
    }
  }
}

TEST(ScoutPhotoSettings, DeletedLocationTakesItsEntriesWithIt) {
  struct Case {
    std::string_view settings;
    bool removed;
    std::string_view settings_after;
  };
  const Case cases[] = {
      {R"({"field_scout_photos":{"L1":{"a1":{}},"L2":{"a2":{}}}})", true,
       R"({"field_scout_photos":{"L2":{"a2":{}}}})"},
      {R"({"currency":"USD","field_scout_photos":{"L1":{"a1":{}}}})", true,
       R"({"currency":"USD"})"},  // the last location drops the key
      {R"({"field_scout_photos":{"L2":{}}})", false, R"({"field_scout_photos":{"L2":{}}})"},
      {R"({"field_scout_photos":[1]})", false, R"({"field_scout_photos":[1]})"},
      {"null", false, "null"},
  };
  for (const Case& c : cases) {
    json::Value settings = settings_from(c.settings);
    EXPECT_EQ(remove_location_scout_photos(settings, "L1"), c.removed) << c.settings;
    EXPECT_EQ(settings.to_text(), c.settings_after) << c.settings;
  }
}

}  // namespace
}  // namespace kelvo
