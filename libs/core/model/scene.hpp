// A scene of the breakdown: its screenplay joined with what the office keeps
// about it (script order, synopsis, script day, location, standing against
// the latest revision, cover set, episode and unit). The scene's id travels
// beside it, never inside.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/script/script_scene.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// The default unit of scenes and shoot days.
[[nodiscard]] std::string main_unit();
// True for exactly "Main"; the writers leave such a unit out.
[[nodiscard]] bool is_main_unit(std::string_view unit);

#define KELVO_SCENE_STATUS(X)                                     \
  X(Unchanged) /* the latest revision left the scene as it was */ \
  X(Modified)                                                     \
  X(Added)                                                        \
  X(Omitted) /* dropped by the latest revision; its screenplay is marked omitted */
enum class SceneStatus : std::uint8_t { KELVO_SCENE_STATUS(KELVO_ENUMERATOR) };

struct Scene {
  ScriptScene script = {};
  std::uint32_t sort_key = 0;  // script order, lower first
  std::string synopsis = {};
  std::optional<std::string> script_day = {};
  std::optional<std::string> location_id = {};
  SceneStatus status = SceneStatus::Unchanged;
  // The scheduling fields; on an existing scene they change together.
  bool is_cover_set = false;
  std::optional<std::string> episode = {};
  std::string unit = main_unit();

  // Neither the revision status nor the screenplay marks the scene omitted.
  [[nodiscard]] bool is_active() const;

  friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::SceneStatus> {
  static constexpr std::string_view name = "SceneStatus";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::SceneStatus, KELVO_SCENE_STATUS);
};
#undef KELVO_SCENE_STATUS

template <>
struct kelvo::json::Describe<kelvo::Scene> {
  static constexpr std::string_view name = "Scene";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("script", &Scene::script),
      field("sort_key", &Scene::sort_key),
      field("synopsis", &Scene::synopsis),
      field("script_day", &Scene::script_day),
      field("location_id", &Scene::location_id).with_default(),
      field("status", &Scene::status),
      field("is_cover_set", &Scene::is_cover_set)
          .with_default()
          .omit_if<&is_false>("is_false")
          .documented(" Edit scheduling fields on existing scenes through `SetSceneScheduling`."),
      field("episode", &Scene::episode)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none"),
      field("unit", &Scene::unit).with_default(&main_unit).omit_if<&is_main_unit>("is_main_unit"),
  };
};
