// A planned camera setup on a scene's shot list, and the record that marks
// it captured. The shot's id travels beside the record.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

// The status word of a captured shot.
inline constexpr std::string_view captured_status = "Shot";

struct Shot {
  std::string scene_id = {};
  std::string code = {};
  std::uint32_t sort_key = 0;  // within the scene's list, ascending
  std::string framing = {};
  std::string angle = {};
  std::string movement = {};
  std::optional<double> lens_mm = {};
  std::optional<std::string> sensor_id = {};
  std::string camera_label = {};
  std::uint32_t setup_minutes = 0;
  std::uint32_t shoot_minutes = 0;
  std::string status = {};  // free text; "Shot" once captured
  std::optional<OffsetDateTime> captured_at = {};
  std::optional<std::string> storyboard_asset_id = {};
  std::string notes = {};

  // Sets the status "Shot" and records `at` as the capture time unless one
  // is already recorded: the first capture time is kept.
  void mark_captured(const OffsetDateTime& at);

  friend bool operator==(const Shot&, const Shot&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Shot> {
  static constexpr std::string_view name = "Shot";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("scene_id", &Shot::scene_id),
      field("code", &Shot::code),
      field("sort_key", &Shot::sort_key),
      field("framing", &Shot::framing),
      field("angle", &Shot::angle),
      field("movement", &Shot::movement),
      field("lens_mm", &Shot::lens_mm),
      field("sensor_id", &Shot::sensor_id),
      field("camera_label", &Shot::camera_label),
      field("setup_minutes", &Shot::setup_minutes),
      field("shoot_minutes", &Shot::shoot_minutes),
      field("status", &Shot::status),
      field("captured_at", &Shot::captured_at).with_default(),
      field("storyboard_asset_id", &Shot::storyboard_asset_id),
      field("notes", &Shot::notes),
  };
};
