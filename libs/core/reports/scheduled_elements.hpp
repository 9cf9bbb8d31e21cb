// What the stripboard schedules: which breakdown elements work on which
// shoot day, the day-out-of-days grid built from that, a directory person's
// work dates and the scenes of one day. Only active scenes count (status not
// Omitted and screenplay not marked omitted). Pure reads of a snapshot; safe
// from any thread while the snapshot is not changed.
#pragma once

#include "core/json/record.hpp"
#include "core/reports/crew_calls.hpp"
#include "core/reports/schedule_index.hpp"
#include "core/rules/dood.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::reports {

// The elements and page eighths of each day that has at least one scene
// strip of an active scene (day ids taken from the strips unchecked). Views
// into the snapshot: it must outlive this value.
struct ScheduledElements {
  std::map<std::string_view, std::set<std::string_view>> elements_by_day = {};
  std::map<std::string_view, std::uint32_t> eighths_by_day = {};  // saturates at 2^32 - 1

  // A scene counts once per day however many strips repeat it.
  [[nodiscard]] static ScheduledElements build(const ProjectSnapshot& snapshot);
  friend bool operator==(const ScheduledElements&, const ScheduledElements&) = default;
};

struct DoodRow {
  std::string element_id = {};
  std::string name = {};
  std::optional<std::uint32_t> cast_num = {};
  std::vector<std::optional<DoodCode>> cells = {};  // one per report day
  std::size_t work_days = 0;                        // SW, W, WF, SWF
  std::size_t hold_days = 0;                        // H
  std::size_t total_paid_days = 0;                  // any code
  friend bool operator==(const DoodRow&, const DoodRow&) = default;
};

struct DoodReport {
  std::vector<std::string> day_ids = {};  // every shoot day, by number, date, id
  std::vector<DoodRow> rows = {};         // every element, in list order
  friend bool operator==(const DoodReport&, const DoodReport&) = default;
};

// The day-out-of-days grid of every element over every shoot day.
[[nodiscard]] DoodReport dood(const ProjectSnapshot& snapshot);

// As dood, with rows only for the elements among `element_ids`.
[[nodiscard]] DoodReport dood(const ProjectSnapshot& snapshot,
                              const std::set<std::string_view>& element_ids);

// The row dood gives an element over the columns `day_ids`, found through
// `index` from its tags and their scenes' strips alone; none for an element
// the snapshot does not hold.
[[nodiscard]] std::optional<DoodRow> dood_row(const ScheduleIndex& index,
                                              std::span<const std::string> day_ids,
                                              const std::string& element_id);

// A person's own work days plus the dates of the days whose latest call
// sheet has a crew call for them; ascending, no repeats. Empty for an
// unknown person. Reads every call sheet: callers that keep a CrewCalls
// use the form below.
[[nodiscard]] std::vector<Date> person_work_days(const ProjectSnapshot& snapshot,
                                                 std::string_view person_id);

// As above for `person` under `person_id`, the days calling them taken
// from `calls` and each found by `find_day` (a shoot day id to its day, or
// null when the production holds none): in the time of the days that call
// the person.
template <class FindDay>
[[nodiscard]] std::vector<Date> person_work_days(const Person& person, std::string_view person_id,
                                                 const CrewCalls& calls, const FindDay& find_day) {
  const std::set<std::string>& calling = calls.days_calling(person_id);
  std::vector<Date> dates;
  dates.reserve(person.work_days.size() + calling.size());
  dates.assign(person.work_days.begin(), person.work_days.end());
  for (const std::string& day_id : calling) {
    if (const ShootDay* day = find_day(day_id)) dates.push_back(day->date);
  }
  std::ranges::sort(dates);
  dates.erase(std::ranges::unique(dates).begin(), dates.end());
  return dates;
}

// The active scenes with a scene strip on the day, ascending by id.
[[nodiscard]] std::set<std::string_view> scheduled_scene_ids(const ProjectSnapshot& snapshot,
                                                             std::string_view shoot_day_id);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::DoodRow> {
  static constexpr std::string_view name = "DoodRow";
  static constexpr std::string_view module = "kelvo_core::reports";
  static constexpr auto fields = std::tuple{
      field("element_id", &reports::DoodRow::element_id),
      field("name", &reports::DoodRow::name),
      field("cast_num", &reports::DoodRow::cast_num),
      field("cells", &reports::DoodRow::cells),
      field("work_days", &reports::DoodRow::work_days),
      field("hold_days", &reports::DoodRow::hold_days),
      field("total_paid_days", &reports::DoodRow::total_paid_days),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::DoodReport> {
  static constexpr std::string_view name = "DoodReport";
  static constexpr std::string_view module = "kelvo_core::reports";
  static constexpr auto fields = std::tuple{
      field("day_ids", &reports::DoodReport::day_ids),
      field("rows", &reports::DoodReport::rows),
  };
};
