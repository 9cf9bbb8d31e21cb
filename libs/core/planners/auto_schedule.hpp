// The boneyard auto-scheduler: turns the unscheduled scenes into new shoot
// days in one batch, grouped by place, night and unit, each day filled up to
// a target of page eighths. Existing days and placed strips are never
// touched; the caller applies the batch as one edit.
// A pure function of the snapshot, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace kelvo::auto_schedule {

enum class PlanError : std::uint8_t {
  TargetTooSmall,      // the caller asked for 0 eighths a day
  NothingUnscheduled,  // no schedulable scene in the boneyard
  PastLastDate,        // a new day would fall after 9999-12-31
  NoDayNumbersLeft,    // a new day would need a number beyond 32 bits
};

[[nodiscard]] std::string_view to_string(PlanError error);

// A Batch of, per new day, its SetShootDay then one SetStrip per scene placed
// on it. `target` (eighths a day) none: the project settings decide, then the
// budget template. `start_date` dates the first day of a project without any.
[[nodiscard]] std::expected<Command, PlanError> boneyard(const ProjectSnapshot& snapshot,
                                                         std::optional<std::uint32_t> target,
                                                         Date start_date);

}  // namespace kelvo::auto_schedule
