// Stripboard totals: scenes, page eighths and estimated minutes on the
// shoot days and in the boneyard, one day's estimated minutes, and the
// interior cover sets still waiting in the boneyard. Only active scenes
// count; every sum stops at 4,294,967,295. Pure functions over a snapshot;
// safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::reports {

struct BoneyardTotals {
  std::uint32_t scenes = 0;
  std::uint32_t page_eighths = 0;
  std::optional<std::uint32_t> estimated_minutes = {};  // none: no counted scene has an estimate
  friend bool operator==(const BoneyardTotals&, const BoneyardTotals&) = default;
};

struct ScheduleOverview {
  std::vector<std::string> day_ids = {};  // by day number, date, id
  BoneyardTotals scheduled = {};
  BoneyardTotals boneyard = {};
  std::vector<std::string> cover_scene_ids = {};  // by sort key, then id
  friend bool operator==(const ScheduleOverview&, const ScheduleOverview&) = default;
};

// The day's scene estimates (each scene once) plus its banner durations;
// none when nothing adds a value.
[[nodiscard]] std::optional<std::uint32_t> strip_minutes(const ProjectSnapshot& project,
                                                         std::string_view shoot_day_id);

// The scenes in the boneyard, each once; banners there are not counted.
[[nodiscard]] BoneyardTotals boneyard_totals(const ProjectSnapshot& project);

// Totals of the schedule narrowed to the filter.
[[nodiscard]] ScheduleOverview schedule_overview(const ProjectSnapshot& project,
                                                 const scheduling::ScheduleFilter& filter);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::BoneyardTotals> {
  static constexpr std::string_view name = "BoneyardTotals";
  static constexpr std::string_view module = "kelvo_core::reports::schedule_totals";
  static constexpr auto fields = std::tuple{
      field("scenes", &reports::BoneyardTotals::scenes),
      field("page_eighths", &reports::BoneyardTotals::page_eighths),
      field("estimated_minutes", &reports::BoneyardTotals::estimated_minutes)
          .documented(" Sum of scene estimates; `None` when no unscheduled scene has one."),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::ScheduleOverview> {
  static constexpr std::string_view name = "ScheduleOverview";
  static constexpr std::string_view module = "kelvo_core::reports::schedule_totals";
  static constexpr auto fields = std::tuple{
      field("day_ids", &reports::ScheduleOverview::day_ids),
      field("scheduled", &reports::ScheduleOverview::scheduled),
      field("boneyard", &reports::ScheduleOverview::boneyard),
      field("cover_scene_ids", &reports::ScheduleOverview::cover_scene_ids),
  };
};
