/*
 * Answers report queries by reading a snapshot through the session and handing it to a report
 * function. A snapshot that cannot be read ends the query with the snapshot's own error.
 * answer_from_snapshot wraps a plain result, so queries whose later step can refuse, and the one
 * that projects the schedule under the lock, read the snapshot themselves.
 */
#include "desktop/reports/schedule_queries.hpp"

#include "core/production_settings/project_defaults.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "desktop/app/app.hpp"
#include "desktop/commands/clock.hpp"
#include "desktop/ipc/refusal.hpp"

namespace kelvo::desktop {
namespace {

// The snapshot read under the session lock, which is released before `answer`
// computes on it.
template <class F>
auto answer_from_snapshot(App& app, F answer)
    -> Answer<decltype(answer(std::declval<const ProjectSnapshot&>()))> {
  // The session handle is a temporary that ends with this statement. Giving it a name would keep
  // the session locked while the report is computed.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return answer(*snapshot);
}

// A day report's answer, or the sentence for a day that is not there.
template <class T>
Answer<T> day_report(std::optional<T> report, std::string_view shoot_day_id) {
  // An empty optional means that the report found no such day; the id is passed on for the
  // refusal's text.
  if (!report) return refuse(NamedRefusal::ShootDayMissing, shoot_day_id);
  return std::move(*report);
}

// The result points into the caller's string and must not outlive it. The queries below use it
// inside lambdas that finish before their parameters go away.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

Answer<reports::DoodReport> get_dood(App& app) {
  return answer_from_snapshot(app, [](const ProjectSnapshot& snapshot) {
    return reports::dood_report(kelvo::reports::dood(snapshot), false);
  });
}

Answer<reports::DoodReport> get_filtered_dood(App& app, ScheduleFilter filter) {
  // Declared outside the block so that the projection survives the release of the session.
  ProjectSnapshot projected;
  {
    auto session = app.lock_session();
    auto snapshot = session->snapshot();
    if (!snapshot) return std::unexpected(std::move(snapshot.error()));
    // The projection itself is made while the session is still held; only the grid is computed
    // after the block.
    projected = scheduling::schedule_projection(*snapshot, filter);
  }
  // Filtering drops elements without work days, so it must stay off when neither field is set: {}
  // gives false and the full grid, {"unit":"Second"} gives true.
  const bool filtered = filter.unit.has_value() || filter.episode.has_value();
  return reports::dood_report(kelvo::reports::dood(projected), filtered);
}

Answer<std::vector<reports::StripStyle>> get_strip_styles(
    App& app, std::optional<std::string> alternate_board_id,
    std::optional<bool> dark_interior_night) {
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  // These strips, and those of the board chosen below, belong to the local snapshot, which has to
  // stay alive until the styles are built.
  json::KeyedSpan<StripItem> strips = snapshot->strips;
  if (alternate_board_id) {
    const auto* board =
        json::find_keyed<AlternateStripboard>(snapshot->alternate_stripboards, *alternate_board_id);
    // An id that matches no board is refused; it does not fall back to the main board.
    if (board == nullptr) return refuse(Refusal::AlternateStripboardMissing);
    strips = board->strips;
  }
  // An explicit true or false wins. Only an absent value leaves the choice to the project, where
  // the Modern palette means dark.
  const bool dark = dark_interior_night.value_or(
      project_defaults(snapshot->project).strip_palette == StripPalette::Modern);
  // Alternate boards supply strips only; their scenes are looked up in the project's single scene
  // list.
  return reports::strip_styles(strips, snapshot->scenes, dark);
}

Answer<kelvo::reports::ScheduleOverview> get_schedule_overview(App& app, ScheduleFilter filter) {
  return answer_from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return kelvo::reports::schedule_overview(snapshot, filter);
  });
}

Answer<std::vector<EpisodeGroup>> get_episode_groups(App& app, ScheduleFilter filter) {
  return answer_from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return scheduling::episode_groups(snapshot, filter);
  });
}

Answer<std::vector<kelvo::reports::CallSheetWarnings>> get_call_sheet_warnings(
    App& app, std::optional<std::string> shoot_day_id) {
  return answer_from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    // No id means all days. An unknown id gives an empty list, unlike the pace and gear reports,
    // which refuse it.
    return kelvo::reports::call_sheet_warnings(snapshot, view(shoot_day_id));
  });
}

Answer<std::vector<kelvo::reports::OverheadPower>> get_overhead_power(
    App& app, std::optional<std::string> overhead_id) {
  return answer_from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return kelvo::reports::overhead_power(snapshot, view(overhead_id));
  });
}

Answer<std::vector<kelvo::reports::PowerTotals>> get_overhead_power_totals(
    App& app, std::optional<std::string> overhead_id) {
  return answer_from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    std::vector<kelvo::reports::PowerTotals> totals;
    // Makes one totals entry per power entry in the same order, so the answers of both power
    // queries line up by position.
    for (const auto& power : kelvo::reports::overhead_power(snapshot, view(overhead_id))) {
      totals.push_back(power.totals());
    }
    return totals;
  });
}

Answer<kelvo::reports::ShootDayPace> get_shoot_day_pace(
    App& app, std::string shoot_day_id, std::optional<OffsetDateTime> observed_at,
    std::optional<std::int16_t> utc_offset_minutes) {
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  // The clock is read only when the caller gives no time, so a caller that passes one gets a
  // repeatable pace.
  const OffsetDateTime at = observed_at ? *observed_at : utc_now();
  return day_report(kelvo::reports::shoot_day_pace(*snapshot, shoot_day_id, at, utc_offset_minutes),
                    shoot_day_id);
}

Answer<kelvo::reports::DayGearChecklist> get_day_gear_checklist(App& app,
                                                                std::string shoot_day_id) {
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return day_report(kelvo::reports::day_gear_checklist(*snapshot, shoot_day_id), shoot_day_id);
}

Answer<kelvo::reports::BoneyardTotals> get_boneyard_totals(App& app) {
  return answer_from_snapshot(app, [](const ProjectSnapshot& snapshot) {
    return kelvo::reports::boneyard_totals(snapshot);
  });
}

Answer<std::vector<Date>> get_person_work_days(App& app, std::string person_id) {
  return answer_from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return kelvo::reports::person_work_days(snapshot, person_id);
  });
}

}  // namespace kelvo::desktop
