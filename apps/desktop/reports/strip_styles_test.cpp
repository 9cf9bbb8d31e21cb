/*
 * Runs strip_styles over a table of single strips, each with at most one scene, and compares the
 * complete result. The cases cover the strip kinds, a missing scene, and the places and times that
 * change colour or badge.
 */
#include "desktop/reports/strip_styles.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop::reports {
namespace {

StripItem scene_strip(std::string scene_id) {
  return StripItem{.kind = strip_kind::Scene{.scene_id = std::move(scene_id)}};
}

Scene scene(InteriorExterior int_ext, TimeOfDay time) {
  Scene s;
  s.script.int_ext = int_ext;
  s.script.time_of_day = time;
  return s;
}

TEST(StripStyles, ColourAndBadgeByKindPlaceAndTime) {
  using IE = InteriorExterior;
  using T = TimeOfDay;
  struct Case {
    std::string_view strip;
    StripItem item;
    std::optional<Scene> scene;  // under the id "s"
    bool dark;
    std::string_view color;
    std::optional<std::string> badge;
  };
  // "deleted scene" stores a dawn exterior under "s" while its strip asks for "gone", so the
  // lookup misses and neither the yellow nor the "DAWN" badge may appear. "int magic hour" stays
  // white although dark is on, since the switch affects only Night. "both night" and "unspecified
  // place" must behave like interiors.
  const Case cases[] = {
      {"day break", StripItem{.kind = strip_kind::DayBreak{}}, std::nullopt, true, "#242424",
       std::nullopt},
      {"banner", StripItem{.kind = strip_kind::Banner{.label = "Move"}}, std::nullopt, false,
       "#B0B0B0", std::nullopt},
      {"deleted scene", scene_strip("gone"), scene(IE::Exterior, T::Dawn), false, "#FFFFFF",
       std::nullopt},
      {"ext night", scene_strip("s"), scene(IE::Exterior, T::Night), true, "#82CCDD", std::nullopt},
      {"ext dawn", scene_strip("s"), scene(IE::Exterior, T::Dawn), false, "#F6E58D", "DAWN"},
      {"ext dusk", scene_strip("s"), scene(IE::Exterior, T::Dusk), false, "#F6E58D", "DUSK"},
      {"int magic hour", scene_strip("s"), scene(IE::Interior, T::MagicHour), true, "#FFFFFF",
       "MAGIC HOUR"},
      {"int night, dark", scene_strip("s"), scene(IE::Interior, T::Night), true, "#205C60",
       std::nullopt},
      {"int night, light", scene_strip("s"), scene(IE::Interior, T::Night), false, "#B8E994",
       std::nullopt},
      {"both night, dark", scene_strip("s"), scene(IE::Both, T::Night), true, "#205C60",
       std::nullopt},
      {"unspecified place, night", scene_strip("s"), scene(IE::Unspecified, T::Night), false,
       "#B8E994", std::nullopt},
      {"int unspecified time", scene_strip("s"), scene(IE::Interior, T::Unspecified), true,
       "#FFFFFF", std::nullopt},
  };
  for (const Case& c : cases) {
    json::Keyed<Scene> scenes;
    // Cases without a scene run on an empty list, which day breaks and banners must not need.
    if (c.scene) scenes.emplace_back("s", *c.scene);
    const json::Keyed<StripItem> strips{{"x", c.item}};
    // Comparing whole vectors also checks that one strip gives exactly one style under its own id.
    EXPECT_EQ(strip_styles(strips, scenes, c.dark),
              (std::vector<StripStyle>{
                  {.strip_id = "x", .color = std::string(c.color), .badge = c.badge}}))
        << c.strip;
  }
}

}  // namespace
}  // namespace kelvo::desktop::reports
