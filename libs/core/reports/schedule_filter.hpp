// Unit and episode views of a production: the filter the interface and the
// documents send, the episodes as groups of scene ids, and the snapshot
// narrowed to one filter or to one shoot day's call sheet. Every id, unit
// and episode comparison is exact. Pure functions over a snapshot that they
// never change; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::scheduling {

// Neither field set: the whole production. Read from an object (missing keys
// are null, other keys ignored) or a two-element array; only read.
struct ScheduleFilter {
  std::optional<std::string> unit = {};
  std::optional<std::string> episode = {};
  friend bool operator==(const ScheduleFilter&, const ScheduleFilter&) = default;
};

struct EpisodeGroup {
  std::optional<std::string> episode = {};  // none: the scenes without an episode
  std::vector<std::string> scene_ids = {};  // by sort key, then id
  friend bool operator==(const EpisodeGroup&, const EpisodeGroup&) = default;
};

// The filter's scenes that are not omitted, grouped by episode in the order
// each episode's first scene comes. Empty when nothing matches.
[[nodiscard]] std::vector<EpisodeGroup> episode_groups(const ProjectSnapshot& snapshot,
                                                       const ScheduleFilter& filter);

// A copy holding only the filter's scenes and the days, strips, call sheets
// and takes that belong to them (dangling ones dropped even without a
// filter); a unit or episode filter also trims the cast and background calls
// to the elements scheduled there. Everything else is carried over.
[[nodiscard]] ProjectSnapshot schedule_projection(const ProjectSnapshot& snapshot,
                                                  const ScheduleFilter& filter);

// The snapshot a call sheet of one day is built from: the input itself when
// the production has only that day's unit and no episode is asked for,
// otherwise a narrowed copy.
class CallSheetSnapshot {
 public:
  explicit CallSheetSnapshot(const ProjectSnapshot& unchanged) : input_(&unchanged) {}
  explicit CallSheetSnapshot(ProjectSnapshot&& narrowed) : narrowed_(std::move(narrowed)) {}

  [[nodiscard]] const ProjectSnapshot& snapshot() const { return narrowed_ ? *narrowed_ : *input_; }
  [[nodiscard]] bool is_unchanged() const { return !narrowed_.has_value(); }

 private:
  const ProjectSnapshot* input_ = nullptr;
  std::optional<ProjectSnapshot> narrowed_ = {};
};

// None when the day is unknown, belongs to another unit than the filter's,
// or carries nothing of the filter's episode. A narrowed copy keeps only the
// day's unit (and the episode) and drops the people whose crew calls are all
// on other units' days; people never called stay.
[[nodiscard]] std::optional<CallSheetSnapshot> call_sheet_projection(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id, const ScheduleFilter& filter);

}  // namespace kelvo::scheduling

template <>
struct kelvo::json::Describe<kelvo::scheduling::ScheduleFilter> {
  static constexpr std::string_view name = "ScheduleFilter";
  static constexpr std::string_view module = "kelvo_core::scheduling";
  static constexpr auto fields = std::tuple{
      field("unit", &scheduling::ScheduleFilter::unit),
      field("episode", &scheduling::ScheduleFilter::episode),
  };
};

template <>
struct kelvo::json::Describe<kelvo::scheduling::EpisodeGroup> {
  static constexpr std::string_view name = "EpisodeGroup";
  static constexpr std::string_view module = "kelvo_core::scheduling";
  static constexpr auto fields = std::tuple{
      field("episode", &scheduling::EpisodeGroup::episode),
      field("scene_ids", &scheduling::EpisodeGroup::scene_ids),
  };
};
