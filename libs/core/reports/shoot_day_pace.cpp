// The pace of one shoot day. The walk decides the state in a fixed order:
// an unknown day (no report), no shots, no call, no offset, an observation
// that cannot be placed, before the call; then, once the shots are walked,
// an incomplete plan, missing capture times, finished, a missing wrap, and
// tracking. Every local date-time here is in the day's offset.
#include "core/json/codec.hpp"
#include "core/reports/day_times_internal.hpp"
#include "core/reports/pace.hpp"
#include "core/reports/saturating.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace kelvo::reports {
namespace {

OffsetDateTime instant_at(const PrimitiveDateTime& local, UtcOffset offset) {
  return {.date = local.date, .time = local.time, .offset = offset};
}

// The first term is widened to 64 bits before the addition, so the sum cannot wrap at 32 bits.
// Zero means the shot has no planned time at all, which the walk takes as a gap in the plan.
std::uint64_t planned_minutes(const Shot& shot) {
  return std::uint64_t{shot.setup_minutes} + shot.shoot_minutes;
}

// Null when nothing was recorded for the day. Otherwise the pointer leads into the snapshot and is
// good only as long as that is.
const DailyActuals* actuals_of(const ProjectSnapshot& project, std::string_view shoot_day_id) {
  const auto found = project.daily.actuals.find(std::string(shoot_day_id));
  return found == project.daily.actuals.end() ? nullptr : &found->second;
}

// An empty result means the day says nothing about the shot. The walk treats that differently from
// any recorded status, because only unmarked shots can be claimed by another day.
std::optional<DailyShotStatus> status_on(const DailyRecords& daily, std::string_view shoot_day_id,
                                         std::string_view shot_id) {
  const auto day = daily.shot_statuses.find(std::string(shoot_day_id));
  if (day == daily.shot_statuses.end()) return std::nullopt;
  const auto status = day->second.find(std::string(shot_id));
  if (status == day->second.end()) return std::nullopt;
  return status->second;
}

// Only the status Shot counts as a claim; a shot that another day dropped is still open to this
// one.
bool marked_shot_elsewhere(const DailyRecords& daily, std::string_view shoot_day_id,
                           std::string_view shot_id) {
  for (const auto& [day_id, statuses] : daily.shot_statuses) {
    if (day_id == shoot_day_id) continue;
    const auto status = statuses.find(std::string(shot_id));
    if (status != statuses.end() && status->second == DailyShotStatus::Shot) return true;
  }
  return false;
}

// For each of the day's scenes that another day's strips also carry, the
// moment that later day begins: captures from then on belong to it.
std::map<std::string_view, OffsetDateTime> hand_over_instants(
    const ProjectSnapshot& project, std::string_view shoot_day_id,
    const std::set<std::string_view>& scenes, const OffsetDateTime& planned_call, UtcOffset offset,
    bool explicit_offset) {
  // Keys and scene ids are views into the snapshot's strips, so the returned map must not outlive
  // the project.
  std::map<std::string_view, std::set<std::string_view>> noted;
  for (const auto& [strip_id, strip] : project.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (!strip.day_id || *strip.day_id == shoot_day_id || scene == nullptr) continue;
    if (scenes.contains(scene->scene_id)) noted[*strip.day_id].insert(scene->scene_id);
  }
  std::map<std::string_view, OffsetDateTime> instants;
  for (const auto& [day_id, day_scenes] : noted) {
    const ShootDay* day = json::find_keyed<ShootDay>(project.shoot_days, day_id);
    // A strip may name a day that has no entry; it then sets no boundary.
    if (day == nullptr) continue;
    // An offset given by the caller applies to the other days too. Without one, each day is read
    // in its own offset, so a 13:00 call at +00:00 begins at 15:00 for a day at +02:00.
    const auto day_offset_here =
        explicit_offset ? std::optional(offset) : day_offset(project, day_id, std::nullopt);
    if (!day_offset_here) continue;
    const DailyActuals* actuals = actuals_of(project, day_id);
    std::optional<OffsetDateTime> start;
    // The earlier of the planned and the recorded call counts, as long as it lies after this day's
    // planned call. With this day called at 08:00 and the other planned for 14:00 but called at
    // 13:30, the boundary is 13:30. A previous day whose calls both lie before 08:00 sets none.
    for (const auto& call : {on_date(day->date, day->general_call),
                             actuals == nullptr ? std::nullopt : actuals->call}) {
      if (!call) continue;
      const OffsetDateTime moment = instant_at(*call, *day_offset_here);
      if (moment > planned_call && (!start || moment < *start)) start = moment;
    }
    if (!start) continue;
    for (const std::string_view scene : day_scenes) {
      // When several later days carry the scene, the earliest start wins, whatever order the days
      // come in.
      const auto [entry, inserted] = instants.try_emplace(scene, *start);
      if (!inserted && *start < entry->second) entry->second = *start;
    }
  }
  return instants;
}

// A call sheet that lists meals replaces the recorded ones entirely; the two are not merged. A
// sheet without meals falls back to the record.
std::span<const CallSheetMeal> meals_of_day(const ProjectSnapshot& project,
                                            std::string_view shoot_day_id,
                                            const DailyActuals* actuals) {
  const CallSheet* sheet = project.latest_call_sheet(shoot_day_id);
  if (sheet != nullptr && !sheet->meals.empty()) return sheet->meals;
  if (actuals != nullptr) return actuals->meals;
  return {};
}

}  // namespace

// The report is filled in as the walk goes on, so an early stop returns just what is known by
// then: the plan totals, but no captures or elapsed minutes.
std::optional<ShootDayPace> shoot_day_pace(const ProjectSnapshot& project,
                                           std::string_view shoot_day_id,
                                           const OffsetDateTime& observed_at,
                                           std::optional<std::int16_t> utc_offset_minutes) {
  const ShootDay* day = json::find_keyed<ShootDay>(project.shoot_days, shoot_day_id);
  if (day == nullptr) return std::nullopt;

  const std::set<std::string_view> scenes = scheduled_scene_ids(project, shoot_day_id);
  std::vector<const std::pair<std::string, Shot>*> planned;
  ShootDayPace pace{.shoot_day_id = std::string(shoot_day_id), .observed_at = observed_at};
  for (const auto& entry : project.shots) {
    if (!scenes.contains(entry.second.scene_id)) continue;
    planned.push_back(&entry);
    pace.planned_shots = saturating_add(pace.planned_shots, 1);
    pace.total_planned_minutes += planned_minutes(entry.second);
  }
  const auto stop = [&pace](PaceState state) {
    pace.state = state;
    return pace;
  };
  if (planned.empty()) return stop(PaceState::NoShots);
  if (!day->general_call) return stop(PaceState::MissingCall);
  const PrimitiveDateTime planned_call{day->date, *day->general_call};
  const std::optional<PrimitiveDateTime> planned_wrap =
      wrap_after(planned_call, on_date(day->date, day->est_wrap));

  const std::optional<UtcOffset> offset = day_offset(project, shoot_day_id, utc_offset_minutes);
  if (!offset) return stop(PaceState::MissingTimeZone);
  const DailyActuals* actuals = actuals_of(project, shoot_day_id);
  const std::optional<PrimitiveDateTime> actual_call =
      actuals == nullptr ? std::nullopt : actuals->call;
  const std::optional<PrimitiveDateTime> actual_wrap =
      actuals == nullptr ? std::nullopt : actuals->wrap;
  const std::optional<PrimitiveDateTime> observed_local = local_at(observed_at, *offset);
  if (!observed_local) return stop(PaceState::InvalidObservation);
  const PrimitiveDateTime observed = *observed_local;
  // Both calls must still be ahead. With a planned call at 08:00 and an actual one at 07:15, an
  // observation at 07:30 goes on; with an actual call at 09:00, one at 08:30 goes on too.
  if (observed < planned_call && (!actual_call || observed < *actual_call))
    return stop(PaceState::BeforeCall);

  const PrimitiveDateTime effective_call = actual_call.value_or(planned_call);
  // Without a recorded wrap the day stays open until one day after the planned call.
  const PrimitiveDateTime window_end = actual_wrap ? *actual_wrap : next_day(planned_call);
  // Captures later than the observation are left out, so a report for a past moment is not changed
  // by what was shot afterwards.
  const PrimitiveDateTime counting_limit = std::min(observed, window_end);
  // Shots without a status of their own on this day stop counting here.
  const PrimitiveDateTime attribution_end =
      actual_wrap ? *actual_wrap : planned_wrap.value_or(window_end);
  const auto hand_over =
      hand_over_instants(project, shoot_day_id, scenes, instant_at(planned_call, *offset), *offset,
                         utc_offset_minutes.has_value());

  bool incomplete_plan = false;
  bool missing_captures = false;
  std::size_t counted = 0;
  std::optional<PrimitiveDateTime> last_local;
  for (const auto* entry : planned) {
    const auto& [shot_id, shot] = *entry;
    const std::uint64_t minutes = planned_minutes(shot);
    // This is checked before any status, so even a dropped shot without minutes makes the plan
    // incomplete.
    if (minutes == 0) incomplete_plan = true;

    const std::optional<DailyShotStatus> status = status_on(project.daily, shoot_day_id, shot_id);
    // A shot with another status is neither counted nor missed, but it stays in the planned list.
    // The day then cannot finish by having every shot captured, only by its wrap.
    if (status && *status != DailyShotStatus::Shot) continue;
    if (!status && marked_shot_elsewhere(project.daily, shoot_day_id, shot_id)) continue;
    const bool marked = status.has_value();

    const std::optional<OffsetDateTime> capture =
        project.daily.shot_capture(shoot_day_id, shot_id, shot.captured_at);
    if (!capture) {
      // A mark or the status text says the shot was done, so the absent time is a gap. Without
      // either, it is simply still to do.
      if (marked || text::equals_ignoring_ascii_case(shot.status, "shot")) missing_captures = true;
      continue;
    }
    const std::optional<PrimitiveDateTime> local = local_at(*capture, *offset);
    if (!local) {
      missing_captures = true;
      continue;
    }
    // Both ends are inclusive: a capture at the very minute of the call or of the observation
    // counts.
    if (*local < effective_call || *local > counting_limit) {
      // A marked shot captured before the call, or after the window but
      // already in the past, cannot be placed on this day.
      if (marked && !(*local > observed)) missing_captures = true;
      continue;
    }
    if (!marked) {
      if (*local > attribution_end) continue;
      const auto later_day = hand_over.find(shot.scene_id);
      // Compared as instants, so differing offsets don't matter. A capture exactly at the later
      // day's start belongs to that day.
      if (later_day != hand_over.end() && !(*capture < later_day->second)) continue;
    }
    ++counted;
    pace.captured_shots = saturating_add(pace.captured_shots, 1);
    pace.completed_planned_minutes += minutes;
    if (!pace.first_capture || *capture < *pace.first_capture) pace.first_capture = *capture;
    // On a tie the later shot in the list replaces the last capture, while the first keeps the
    // earlier one. The local time must change together with it, as it can become the finish.
    if (!pace.last_capture || !(*capture < *pace.last_capture)) {
      pace.last_capture = *capture;
      last_local = *local;
    }
  }

  std::optional<PrimitiveDateTime> finish;
  // The list is not empty here, so a full count implies that a last capture exists. It stops the
  // clock even if a wrap was recorded later.
  if (counted == planned.size()) {
    finish = last_local;
  } else if (actual_wrap && observed >= *actual_wrap) {
    finish = actual_wrap;
  }
  const PrimitiveDateTime end_point = finish.value_or(observed);
  // Only possible without a recorded wrap, since an observation past one has already set the
  // finish. The elapsed minutes then stay empty, as nothing tells when work ended.
  const bool past_window = !finish && observed > window_end;
  if (!past_window) {
    const std::span<const CallSheetMeal> meals = meals_of_day(project, shoot_day_id, actuals);
    pace.planned_minutes_elapsed = working_minutes(planned_call, end_point, meals);
    // An end before the actual call leaves this field empty.
    if (actual_call && !(end_point < *actual_call)) {
      pace.actual_minutes_elapsed = working_minutes(*actual_call, end_point, meals);
    }
    if (!incomplete_plan && !missing_captures) {
      // Measured against the planned call even when the actual one differs: 150 minutes completed
      // after 210 elapsed gives -60.
      pace.minutes_ahead =
          static_cast<std::int64_t>(pace.completed_planned_minutes) - *pace.planned_minutes_elapsed;
    }
  }

  // Gaps in the data outrank the finish: a day with every shot captured still reports an
  // incomplete plan if one shot has no minutes. The elapsed minutes remain in the report.
  if (incomplete_plan) return stop(PaceState::IncompletePlan);
  if (missing_captures) return stop(PaceState::MissingCaptureTimes);
  if (finish) return stop(PaceState::Finished);
  if (past_window) return stop(PaceState::MissingWrap);
  return stop(PaceState::Tracking);
}

}  // namespace kelvo::reports
