#include "core/field_capture/scheduling.hpp"

#include <algorithm>
#include <variant>

namespace kelvo {
namespace {

bool places_scene_on(const StripItem& strip, std::string_view shoot_day_id,
                     std::string_view scene_id) {
  if (!strip.day_id || *strip.day_id != shoot_day_id) return false;
  const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
  return scene != nullptr && scene->scene_id == scene_id;
}

}  // namespace

bool scene_is_scheduled(json::KeyedSpan<Scene> scenes, json::KeyedSpan<StripItem> strips,
                        std::string_view shoot_day_id, std::string_view scene_id) {
  const bool live = std::any_of(scenes.begin(), scenes.end(), [&](const auto& entry) {
    return entry.first == scene_id && entry.second.is_active();
  });
  return live && std::any_of(strips.begin(), strips.end(), [&](const auto& entry) {
           return places_scene_on(entry.second, shoot_day_id, scene_id);
         });
}

}  // namespace kelvo
