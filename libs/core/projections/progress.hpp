// The set's view of a shoot day's shots and progress, and an actor's call
// times as labelled lines in the order they happen. Pure functions over a
// snapshot; safe from any thread while the snapshot is unchanged.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/production/call_times.hpp"
#include "core/projections/access.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::projection {

struct ProjectedShot {
  std::string shot_id = {};
  std::string scene_id = {};
  std::string code = {};
  std::string framing = {};
  std::string angle = {};
  std::string movement = {};
  std::optional<double> lens_mm = {};  // finite values only
  std::string camera_label = {};
  std::uint32_t setup_minutes = 0;
  std::uint32_t shoot_minutes = 0;
  DailyShotStatus status = DailyShotStatus::Pending;
  std::optional<OffsetDateTime> captured_at = {};  // only for Shot, inside the day's window
  friend bool operator==(const ProjectedShot&, const ProjectedShot&) = default;
};

struct ProjectedProgress {
  std::uint32_t scheduled_scenes = 0;
  std::uint64_t scheduled_eighths = 0;
  std::uint32_t scheduled_shots = 0;
  std::uint32_t completed_scenes = 0;
  std::uint64_t completed_eighths = 0;
  std::uint32_t completed_shots = 0;
  friend bool operator==(const ProjectedProgress&, const ProjectedProgress&) = default;
};

struct ProjectedCastCall {
  // "Pickup", "Your call", "Hair and makeup", "On set", in the order they
  // happen (an overnight schedule starts before midnight).
  std::vector<std::pair<std::string, Time>> times = {};
  std::optional<Time> call = {};
  std::optional<Time> pickup = {};
  std::optional<Time> makeup = {};
  std::optional<Time> on_set = {};
  friend bool operator==(const ProjectedCastCall&, const ProjectedCastCall&) = default;

  [[nodiscard]] static ProjectedCastCall from(const CastCallTimes& times);
};

namespace progress {

// The shots of the day's scenes, in running order, then sort key, then id,
// with the day's recorded status and capture time.
[[nodiscard]] std::vector<ProjectedShot> shots(const ProjectSnapshot& snapshot,
                                               std::string_view shoot_day_id,
                                               std::span<const SceneRef> day_scenes);

// Scheduled and completed counts: a scene is complete when the day's
// actuals list it or all of its (at least one) shots are captured.
[[nodiscard]] ProjectedProgress summarize(const ProjectSnapshot& snapshot,
                                          std::string_view shoot_day_id,
                                          std::span<const SceneRef> day_scenes,
                                          std::span<const ProjectedShot> shots);

}  // namespace progress
}  // namespace kelvo::projection
