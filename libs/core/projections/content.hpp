// One shoot day as one recipient may see it: resolved plain values that own
// their texts. Which fields are filled depends on the role; an unfilled list
// is empty and an unfilled optional is absent. Pure functions over a
// snapshot; safe from any thread while the snapshot is unchanged.
#pragma once

#include "core/production/call_times.hpp"
#include "core/projections/access.hpp"
#include "core/projections/plans.hpp"
#include "core/projections/progress.hpp"
#include "core/projections/travel.hpp"
#include "core/script/script_scene.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::projection {

// Present only when name, address and phone are all non-blank.
struct ProjectedHospital {
  std::string name = {};
  std::string address = {};
  std::string phone = {};
  std::optional<std::string> hours = {};
  std::optional<std::uint32_t> drive_minutes = {};
  friend bool operator==(const ProjectedHospital&, const ProjectedHospital&) = default;
};

struct ProjectedLocation {
  std::string name = {};
  std::string address = {};
  std::string parking_notes = {};
  std::string basecamp = {};
  std::optional<double> lat = {};  // within +-90 only
  std::optional<double> lng = {};  // within +-180 only
  std::optional<ProjectedHospital> hospital = {};
  friend bool operator==(const ProjectedLocation&, const ProjectedLocation&) = default;
};

struct ProjectedContact {
  std::string name = {};
  std::string dept = {};
  std::string role = {};
  std::optional<std::string> phone = {};
  std::optional<std::string> email = {};
  std::optional<CallTimes> call = {};  // the crew call on the latest sheet
  friend bool operator==(const ProjectedContact&, const ProjectedContact&) = default;
};

struct ProjectedScheduleScene {
  std::string scene_id = {};
  std::string heading = {};
  std::optional<std::string> number = {};
  std::uint32_t eighths = 0;
  friend bool operator==(const ProjectedScheduleScene&, const ProjectedScheduleScene&) = default;
};

struct ProjectedBlock {
  std::string text = {};
  BlockKind kind = BlockKind::Action;
  friend bool operator==(const ProjectedBlock&, const ProjectedBlock&) = default;
};

struct ProjectedSide {
  std::string scene_id = {};
  std::string heading = {};
  std::optional<std::string> number = {};
  std::uint32_t eighths = 0;
  std::vector<ProjectedBlock> blocks = {};  // without revision marks or page starts
  friend bool operator==(const ProjectedSide&, const ProjectedSide&) = default;
};

struct ProjectedDay {
  std::string shoot_day_id = {};
  std::string unit = {};
  Date date = {};
  std::uint32_t day_number = 0;
  std::optional<Time> general_call = {};
  std::optional<Time> estimated_wrap = {};
  std::optional<std::int16_t> utc_offset_minutes = {};  // within +-840 only
  std::optional<CallTimes> own_call = {};
  std::optional<ProjectedCastCall> cast_call = {};
  std::optional<ProjectedTravel> travel = {};
  std::vector<ProjectedLocation> locations = {};
  std::vector<ProjectedContact> contacts = {};
  std::vector<std::string> department_notes = {};
  std::vector<ProjectedScheduleScene> schedule = {};
  std::vector<ProjectedSide> sides = {};
  std::vector<ProjectedShot> shots = {};
  std::vector<ProjectedPlan> plans = {};
  std::optional<ProjectedProgress> progress = {};
  friend bool operator==(const ProjectedDay&, const ProjectedDay&) = default;
};

struct ProjectedScheduleDay {
  std::string shoot_day_id = {};
  std::string unit = {};
  Date date = {};
  std::uint32_t day_number = 0;
  std::vector<ProjectedScheduleScene> schedule = {};
  friend bool operator==(const ProjectedScheduleDay&, const ProjectedScheduleDay&) = default;
};

namespace content {

// Copies the location, keeping coordinates in range and a complete hospital.
[[nodiscard]] ProjectedLocation location(const Location& location);

// The people called on the day, in directory order; `without_cast_and_clients`
// also leaves out anyone with a cast element or a cast or client preset,
// set or inferred from department and job title.
[[nodiscard]] std::vector<ProjectedContact> contacts(const ProjectSnapshot& snapshot, DayRef day,
                                                     bool without_cast_and_clients);

// The running order of the scenes.
[[nodiscard]] std::vector<ProjectedScheduleScene> schedule(std::span<const SceneRef> scenes);

// Every shoot day by number, date and id with its running order; only the
// days of `unit` when given.
[[nodiscard]] std::vector<ProjectedScheduleDay> schedule_scope(const ProjectSnapshot& snapshot,
                                                               const std::string* unit);

// The day for this role; `main_day` false leaves out sides, shots, plans
// and progress (the crew's next day).
[[nodiscard]] ProjectedDay project(const ProjectSnapshot& snapshot, DayRef day, RolePreset role,
                                   std::optional<RecipientRef> recipient, bool main_day);

}  // namespace content
}  // namespace kelvo::projection
