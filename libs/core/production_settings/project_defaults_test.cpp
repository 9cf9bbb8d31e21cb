#include "core/production_settings/project_defaults.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::parsed;

using json::testing::value_error;

TEST(ProjectDefaultsRead, FallsBackSettingBySetting) {
  struct Case {
    std::string_view settings, read;
  };
  const Case cases[] = {
      {"{}",
       R"({"region_preset":"US","currency":"USD","voltage":120,"default_sensor_id":null,"strip_palette":"classic"})"},
      {"null",
       R"({"region_preset":"US","currency":"USD","voltage":120,"default_sensor_id":null,"strip_palette":"classic"})"},
      {R"({"currency":"EUR","voltage":230,"default_sensor_id":"arri-lf","strip_palette":"modern"})",
       R"({"region_preset":"US","currency":"EUR","voltage":230,"default_sensor_id":"arri_lf","strip_palette":"modern"})"},
      {R"({"currency":"eur","voltage":230.0,"default_sensor_id":"ARRI_LF","strip_palette":"Modern"})",
       R"({"region_preset":"US","currency":"USD","voltage":120,"default_sensor_id":null,"strip_palette":"classic"})"},
      {R"({"currency":"EURO","voltage":"230","default_sensor_id":7,"strip_palette":{"modern":null}})",
       R"({"region_preset":"US","currency":"USD","voltage":120,"default_sensor_id":null,"strip_palette":"modern"})"},
      {R"({"currency":"CAD","voltage":240,"default_sensor_id":{"super-35":null},"Currency":"EUR"})",
       R"({"region_preset":"US","currency":"CAD","voltage":120,"default_sensor_id":"super_35","strip_palette":"classic"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::to_text(project_defaults(parsed(c.settings), "US")), c.read) << c.settings;
  }
}

TEST(ProjectDefaultsSet, ChecksRegionCurrencyVoltageInThatOrder) {
  struct Case {
    ProjectDefaults defaults;
    std::string_view error;
  };
  const Case cases[] = {
      {{.region_preset = " \t", .currency = "usd", .voltage = 240}, "Choose a region preset."},
      {{.region_preset = "US", .currency = "usd", .voltage = 240},
       "Choose a three-letter uppercase currency code."},
      {{.region_preset = "US", .currency = "US", .voltage = 120},
       "Choose a three-letter uppercase currency code."},
      {{.region_preset = "US", .currency = "USD", .voltage = 240},
       "Choose 120 V or 230 V for the project."},
  };
  for (const Case& c : cases) {
    ProjectDetails details{.region_preset = "CA", .settings = json::Value::Object{}};
    const ProjectDetails before = details;
    const auto set = set_defaults(details, c.defaults);
    ASSERT_FALSE(set) << c.error;
    EXPECT_EQ(to_string(set.error()), c.error);
    EXPECT_EQ(details, before) << c.error;
  }
}

TEST(ProjectDefaultsSet, WritesTheFourKeysAndTheUntrimmedRegion) {
  ProjectDetails details{.region_preset = "US", .settings = parsed(R"({"voltage":120,"other":1})")};
  ASSERT_TRUE(set_defaults(details, {.region_preset = " CA",
                                     .currency = "CAD",
                                     .voltage = 230,
                                     .default_sensor_id = Sensor::Anamorphic2x,
                                     .strip_palette = StripPalette::Modern}));
  EXPECT_EQ(details.region_preset, " CA");
  EXPECT_EQ(
      details.settings.to_text(),
      R"({"currency":"CAD","default_sensor_id":"anamorphic_2x","other":1,"strip_palette":"modern","voltage":230})");
  ASSERT_TRUE(set_defaults(details, {.region_preset = "US", .currency = "USD", .voltage = 120}));
  EXPECT_EQ(details.settings.find("default_sensor_id")->to_text(), "null");
}

TEST(ProjectDefaultsSet, RefusesArraySettingsAndKeepsTheRegion) {
  ProjectDetails details{.region_preset = "US", .settings = json::Value::Array{}};
  const auto set =
      set_defaults(details, {.region_preset = "CA", .currency = "CAD", .voltage = 120});
  ASSERT_FALSE(set);
  EXPECT_EQ(to_string(set.error()), "Project settings must be an object.");
  EXPECT_EQ(details.region_preset, "US");
}

TEST(ProjectDefaultsJson, ReadsTheInterfaceArgument) {
  struct Case {
    std::string_view json, error;
  };
  const Case cases[] = {
      {R"({"region_preset":"US","currency":"USD","voltage":120,"strip_palette":"classic","x":1})",
       "read without error"},
      {R"({"region_preset":"US","currency":"USD","voltage":65536,"strip_palette":"classic"})",
       "invalid value: integer `65536`, expected u16"},
      {R"({"region_preset":"US","currency":"USD","voltage":120,"strip_palette":"pastel"})",
       "unknown variant `pastel`, expected `classic` or `modern`"},
      {R"({"region_preset":"US","currency":"USD","voltage":120,"default_sensor_id":"imax","strip_palette":"classic"})",
       "unknown variant `imax`, expected one of `full-frame`, `full_frame`, `super-35`, "
       "`super_35`, "
       "`arri-lf`, `arri_lf`, `anamorphic-2x`, `anamorphic_2x`"},
      {R"({"region_preset":"US","currency":"USD","strip_palette":"classic"})",
       "missing field `voltage`"},
      {R"(["US","USD",120,null,"modern"])", "read without error"},
      {R"(["US","USD",120,null])",
       "invalid length 4, expected struct ProjectDefaults with 5 elements"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<ProjectDefaults>(c.json), c.error) << c.json;
}

}  // namespace
}  // namespace kelvo
