// The input records of the read tools, read from a tool call's arguments.
// Each refuses members it does not declare; an optional member given as
// null means absent.
#pragma once

#include "core/json/json.hpp"

#include <optional>
#include <string>

namespace kelvo::mcp::tools {

// Here scene_id is a filter, not a lookup: list_shots compares it with each shot's scene, so an id
// that names no scene gives an empty list rather than an error.
struct SceneFilter {
  std::optional<std::string> scene_id = {};  // none: every shot
  friend bool operator==(const SceneFilter&, const SceneFilter&) = default;
};

// The id is a plain string because get_scene_script needs one scene to look up; an id missing from
// the snapshot is refused with unknown_scene.
struct SceneId {
  std::string scene_id = {};
  friend bool operator==(const SceneId&, const SceneId&) = default;
};

struct PowerFilter {
  std::optional<std::string> overhead_id = {};  // none: every overhead plan
  friend bool operator==(const PowerFilter&, const PowerFilter&) = default;
};

// Two tools share this filter and treat an unknown day differently. list_gear refuses it with
// unknown_shoot_day, while get_call_sheet_warnings answers with an empty list.
struct DayFilter {
  std::optional<std::string> shoot_day_id = {};  // none: every shoot day
  friend bool operator==(const DayFilter&, const DayFilter&) = default;
};

namespace production {

// Unlike DayFilter, the day is not optional: the call sheet and daily progress tools answer for
// exactly one day and refuse an id they can't find.
struct DayId {
  std::string shoot_day_id = {};
  friend bool operator==(const DayId&, const DayId&) = default;
};

}  // namespace production
}  // namespace kelvo::mcp::tools

// The string given to field is the member name a client sends, so changing it changes the tool's
// interface even if the C++ member keeps its name.
template <>
struct kelvo::json::Describe<kelvo::mcp::tools::SceneFilter> {
  static constexpr std::string_view name = "SceneFilter";
  static constexpr std::string_view module = "kelvo_mcp::tools";
  // Matters most for the optional filters: if a misspelt member were ignored, scene_id would stay
  // empty and the call would answer for all shots.
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{field("scene_id", &mcp::tools::SceneFilter::scene_id)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::tools::SceneId> {
  static constexpr std::string_view name = "SceneId";
  static constexpr std::string_view module = "kelvo_mcp::tools";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{field("scene_id", &mcp::tools::SceneId::scene_id)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::tools::PowerFilter> {
  static constexpr std::string_view name = "PowerFilter";
  static constexpr std::string_view module = "kelvo_mcp::tools";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("overhead_id", &mcp::tools::PowerFilter::overhead_id)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::tools::DayFilter> {
  static constexpr std::string_view name = "DayFilter";
  static constexpr std::string_view module = "kelvo_mcp::tools";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &mcp::tools::DayFilter::shoot_day_id)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::tools::production::DayId> {
  static constexpr std::string_view name = "DayId";
  static constexpr std::string_view module = "kelvo_mcp::tools::production";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &mcp::tools::production::DayId::shoot_day_id)};
};
