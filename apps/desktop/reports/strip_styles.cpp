/*
 * Styles strips in one pass, after indexing the scenes by id. Day breaks and banners get fixed
 * colours, while a scene strip takes its colour and badge from the script the index finds.
 */
#include "desktop/reports/strip_styles.hpp"

#include "core/script/time_of_day.hpp"

#include <map>
#include <string_view>
#include <variant>

namespace kelvo::desktop::reports {
namespace {

std::optional<std::string> badge(TimeOfDay time) {
  switch (time) {
    case TimeOfDay::Dawn:
    case TimeOfDay::Dusk:
    case TimeOfDay::MagicHour:
      return std::string(heading_word(time));
    case TimeOfDay::Day:
    case TimeOfDay::Night:
    case TimeOfDay::Unspecified:
      return std::nullopt;
  }
  // Reached only by a value outside the listed ones; without a default label the compiler can warn
  // when a new time is not handled.
  return std::nullopt;
}

std::string_view scene_color(const ScriptScene& script, bool dark_interior_night) {
  const bool night = script.time_of_day == TimeOfDay::Night;
  // Only Exterior leaves here, so Both and Unspecified are coloured like interiors.
  if (script.int_ext == InteriorExterior::Exterior) return night ? "#82CCDD" : "#F6E58D";
  if (!night) return "#FFFFFF";
  return dark_interior_night ? "#205C60" : "#B8E994";
}

}  // namespace

std::vector<StripStyle> strip_styles(json::KeyedSpan<StripItem> strips,
                                     json::KeyedSpan<Scene> scenes, bool dark_interior_night) {
  // The first scene of an id decides, as every lookup of the snapshot does.
  std::map<std::string_view, const ScriptScene*> scripts;
  // try_emplace keeps the entry already there. Keys and pointers refer into `scenes`, which must
  // outlive the map.
  for (const auto& [id, scene] : scenes) scripts.try_emplace(id, &scene.script);
  std::vector<StripStyle> styles;
  styles.reserve(strips.size());
  for (const auto& [id, strip] : strips) {
    StripStyle style{.strip_id = id};
    // The other two kinds are ruled out first because std::get throws on a strip that is not a
    // scene.
    if (std::holds_alternative<strip_kind::DayBreak>(strip.kind)) {
      style.color = "#242424";
    } else if (std::holds_alternative<strip_kind::Banner>(strip.kind)) {
      style.color = "#B0B0B0";
    } else if (const auto found = scripts.find(std::get<strip_kind::Scene>(strip.kind).scene_id);
               found == scripts.end()) {
      style.color = "#FFFFFF";
    } else {
      style.color = scene_color(*found->second, dark_interior_night);
      style.badge = badge(found->second->time_of_day);
    }
    styles.push_back(std::move(style));
  }
  return styles;
}

}  // namespace kelvo::desktop::reports
