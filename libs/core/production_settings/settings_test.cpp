#include "core/production_settings/settings.hpp"

#include "core/production_settings/company_header.hpp"
#include "core/production_settings/fixture_favorites.hpp"
#include "core/production_settings/office_contact.hpp"
#include "core/production_settings/planning/planning_settings.hpp"
#include "core/production_settings/project_defaults.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::parsed;

TEST(SetSetting, InsertsIntoObjectsAndNullButNothingElse) {
  struct Case {
    std::string_view settings;
    bool stored;
    std::string_view after;
  };
  const Case cases[] = {
      {"null", true, R"({"currency":"EUR"})"},
      {"{}", true, R"({"currency":"EUR"})"},
      {R"({"zeta":[1],"currency":"USD"})", true, R"({"currency":"EUR","zeta":[1]})"},
      {R"({"Currency":"GBP"})", true, R"({"Currency":"GBP","currency":"EUR"})"},
      {"[1,2]", false, "[1,2]"},
      {"3", false, "3"},
      {R"("text")", false, R"("text")"},
      {"false", false, "false"},
  };
  for (const Case& c : cases) {
    json::Value settings = parsed(c.settings);
    EXPECT_EQ(set_setting(settings, "currency", "EUR"), c.stored) << c.settings;
    EXPECT_EQ(settings.to_text(), c.after) << c.settings;
  }
}

TEST(SetSetting, ReplacesAnExistingValueWholeAndSortsKeys) {
  json::Value settings = parsed(R"({"office_contact":{"address":"A","phone":"P","fax":"F"}})");
  ASSERT_TRUE(set_setting(settings, "voltage", 230));
  ASSERT_TRUE(set_setting(settings, "office_contact", parsed(R"({"address":"B"})")));
  ASSERT_TRUE(set_setting(settings, "currency", "EUR"));
  EXPECT_EQ(settings.to_text(),
            R"({"currency":"EUR","office_contact":{"address":"B"},"voltage":230})");
}

TEST(SettingsReaders, NonObjectSettingsReadAsEveryDefault) {
  for (const std::string_view text : {"[1]", "7", R"("x")", "true"}) {
    const ProjectInfo info{.region_preset = "US", .settings = parsed(text)};
    const ProjectDefaults defaults = project_defaults(info);
    EXPECT_EQ(defaults.currency, "USD") << text;
    EXPECT_EQ(defaults.voltage, 120) << text;
    EXPECT_EQ(company_header(info), std::nullopt) << text;
    EXPECT_EQ(office_contact(info), OfficeContact{}) << text;
    EXPECT_TRUE(fixture_favorites(info).empty()) << text;
    EXPECT_EQ(planning_settings(info), ProjectPlanningSettings{}) << text;
  }
}

TEST(SettingsReaders, UnknownKeysSurviveEverySetter) {
  const json::Value unknown = parsed(R"({"budget_baseline":{"approved_at":"x"},"rolodex":[1]})");
  ProjectDetails details{.region_preset = "US", .settings = unknown};
  ASSERT_TRUE(set_defaults(details, {.region_preset = "US", .currency = "USD", .voltage = 120}));
  ASSERT_TRUE(set_company_header(details, std::nullopt));
  ASSERT_TRUE(set_office_contact(details, {}));
  ASSERT_TRUE(set_fixture_favorites(details, {}));
  ASSERT_TRUE(set_planning_settings(details, {}));
  for (const auto& [key, value] : unknown.as_object()) {
    const json::Value* kept = details.settings.find(key);
    ASSERT_NE(kept, nullptr) << key;
    EXPECT_EQ(*kept, value) << key;
  }
}

}  // namespace
}  // namespace kelvo
