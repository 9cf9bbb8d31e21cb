// The free-text content of a shoot day's call sheet drawn from the
// breakdown and the sheet's own notes (background line, safety notes, other
// departments' notes), and the nearest-hospital checks. Pure reads; safe
// from any thread while the snapshot is not changed.
#pragma once

#include "core/snapshot/project_snapshot.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::reports {

// Texts other than `background` are views into the snapshot: it must
// outlive this value.
struct CallSheetContent {
  std::string background = {};                      // entries joined with " · "
  std::vector<std::string_view> safety_notes = {};  // distinct, ascending
  std::vector<std::pair<std::string_view, std::string_view>> department_notes =
      {};  // by department
  friend bool operator==(const CallSheetContent&, const CallSheetContent&) = default;
};

// Empty content for an unknown day.
[[nodiscard]] CallSheetContent call_sheet_content(const ProjectSnapshot& snapshot,
                                                  std::string_view shoot_day_id);

// True unless hospital name, address and phone are all set and not blank.
[[nodiscard]] bool location_missing_hospital(const Location& location);

// The location whose nearest hospital a day's call sheet shows: the day's own
// when it names one, else the one location the day uses when it uses exactly
// one (a hospital that exists must not be reported missing). None otherwise.
[[nodiscard]] const Location* call_sheet_hospital_location(const ProjectSnapshot& snapshot,
                                                           std::string_view shoot_day_id);

// True when the day has no hospital location or it lacks a complete nearest
// hospital. An unknown day is missing one.
[[nodiscard]] bool call_sheet_missing_hospital(const ProjectSnapshot& snapshot,
                                               std::string_view shoot_day_id);

}  // namespace kelvo::reports
