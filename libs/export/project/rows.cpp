/*
 * Resolves the ids in a snapshot into rows of pointers and views, so the writers need no lookups
 * of their own. project_rows is the way in: it orders the days and settles the crew day first,
 * then indexes the scenes and calls the builders that the requested sheet needs. The builders
 * share those day and scene lists and look up the rest in small maps keyed by id. The row lists
 * are sorted stably, so rows with equal keys keep the order they were collected in.
 */
#include "export/project/rows.hpp"

#include "core/budget/budget.hpp"
#include "core/projections/access.hpp"
#include "core/reports/crew_calls.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <tuple>

namespace kelvo::exports::project {
namespace {

using ElementsById = std::map<std::string_view, const Element*, std::less<>>;

ElementsById elements_by_id(const ProjectSnapshot& snapshot) {
  ElementsById elements;
  // Binding by reference matters: the key and the pointer refer to the snapshot's own entry, where
  // a copy would leave them dangling. Of two entries with one id the first is kept.
  for (const auto& [id, element] : snapshot.elements) elements.emplace(id, &element);
  return elements;
}

std::optional<std::string_view> location_name(const ProjectSnapshot& snapshot,
                                              std::optional<std::string_view> id) {
  if (!id) return std::nullopt;
  for (const auto& [location_id, location] : snapshot.locations) {
    if (location_id == *id) return location.name;
  }
  return std::nullopt;
}

// Departments in call-sheet order; any other department, an empty one too,
// comes after them.
std::size_t department_rank(std::string_view department) {
  static constexpr std::array<std::string_view, 10> order{
      "Production", "Camera",          "Grip and electric", "Sound",     "Art",
      "Wardrobe",   "Hair and makeup", "Locations",         "Transport", "Safety and catering"};
  // Whole names are compared, ignoring ASCII case: "camera" gives 1, while "Catering" is not
  // "Safety and catering" and gives 10.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (text::equals_ignoring_ascii_case(department, order[i])) return i;
  }
  return order.size();
}

// Makes the schedule row of one strip. Nullopt means the strip shows nothing: its scene is unknown
// or omitted, or it is neither a scene nor a banner, such as a day break. schedule then leaves it
// out, so a day can have fewer rows than strips.
std::optional<xlsx::ScheduleRow> strip_row(const ProjectSnapshot& snapshot,
                                           std::string_view strip_id, const StripItem& strip,
                                           const ShootDay& day, const ScenesById& scenes,
                                           const SceneCast& cast) {
  if (const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip.kind)) {
    const auto found = scenes.find(scene_strip->scene_id);
    if (found == scenes.end()) return std::nullopt;
    const Scene& scene = *found->second;
    if (scene.status == SceneStatus::Omitted || scene.script.omitted) return std::nullopt;
    xlsx::SceneRow row{.scene = &scene};
    if (const auto numbers = cast.find(found->first); numbers != cast.end()) {
      row.cast = numbers->second;
    }
    if (const auto estimate = snapshot.scene_estimates.find(scene_strip->scene_id);
        estimate != snapshot.scene_estimates.end()) {
      row.estimate_minutes = estimate->second;
    }
    // The scene's own location comes first and the day's is used when it has none. If the scene's
    // id names no location, the day's is not tried and the row has no place.
    std::optional<std::string_view> location_id = snapshot.scene_location_id(scene, found->first);
    if (!location_id && day.location_id) location_id = *day.location_id;
    row.location = location_name(snapshot, location_id);
    return row;
  }
  if (const auto* banner = std::get_if<strip_kind::Banner>(&strip.kind)) {
    return xlsx::BannerRow{.duration_minutes = snapshot.strip_duration_minutes(strip_id),
                           .label = banner->label};
  }
  return std::nullopt;
}

// Shots of a missing scene are left out. Shots of an omitted scene stay, since omission is checked
// in strip_row and not here.
std::vector<xlsx::ShotRow> shot_rows(const ProjectSnapshot& snapshot, const ScenesById& scenes,
                                     const OrderedDays& days) {
  const auto first_day = day_by_scene(snapshot, days);
  std::vector<xlsx::ShotRow> rows;
  for (const auto& [id, shot] : snapshot.shots) {
    const auto scene = scenes.find(shot.scene_id);
    if (scene == scenes.end()) continue;
    xlsx::ShotRow row{.scene = scene->second, .shot = &shot, .subject = shot.notes};
    if (const auto day = first_day.find(shot.scene_id); day != first_day.end()) {
      row.day = day->second;
    }
    if (const auto details = snapshot.shot_details.find(id);
        details != snapshot.shot_details.end()) {
      row.subject = details->second.subject.empty() ? std::string_view(shot.notes)
                                                    : std::string_view(details->second.subject);
      if (!details->second.lens_text.empty()) row.lens = details->second.lens_text;
    }
    rows.push_back(row);
  }
  // False sorts before true, so shots with a day come first. value_or(0) just makes the key
  // readable when there is no day: a shot without one has (true, 0, ...) and follows (false, 4,
  // ...), even though 0 is below 4.
  std::ranges::stable_sort(rows, {}, [](const xlsx::ShotRow& row) {
    return std::tuple(!row.day.has_value(), row.day.value_or(0), row.scene->sort_key,
                      row.shot->sort_key);
  });
  return rows;
}

// One row per tag, so an element tagged twice in a scene gives two rows, unlike in scene_cast,
// where repeats collapse.
std::vector<xlsx::BreakdownRow> breakdown_rows(const ProjectSnapshot& snapshot,
                                               const ScenesById& scenes,
                                               const ElementsById& elements) {
  std::vector<xlsx::BreakdownRow> rows;
  for (const SceneTag& tag : snapshot.tags) {
    const auto scene = scenes.find(tag.scene_id);
    const auto element = elements.find(tag.element_id);
    if (scene == scenes.end() || element == elements.end()) continue;
    rows.push_back({.scene = scene->second, .element = element->second, .tag = &tag.tag});
  }
  std::ranges::stable_sort(rows, {}, [](const xlsx::BreakdownRow& row) {
    return std::tuple(row.scene->sort_key, std::string_view(row.element->category),
                      std::string_view(row.element->name));
  });
  return rows;
}

// Missing data does not drop a line here: without its account or its evaluated value the row keeps
// the defaults for those fields.
std::vector<xlsx::BudgetLine> budget_lines(const Budget& budget, const EvaluatedBudget& evaluated) {
  std::vector<xlsx::BudgetLine> lines;
  for (const auto& entry : ordered_lines(budget)) {
    const auto& [id, line] = entry.get();
    xlsx::BudgetLine row{.description = line.description};
    if (const auto account = budget.accounts.find(line.account_id);
        account != budget.accounts.end()) {
      row.account_code = account->second.code;
    }
    if (const auto value = evaluated.lines.find(id); value != evaluated.lines.end()) {
      row.rate_cents = value->second.rate_cents;
      row.quantity_hundredths = value->second.quantity_hundredths;
      row.fringe_basis_points = value->second.fringe_basis_points;
    }
    lines.push_back(row);
  }
  return lines;
}

}  // namespace

std::string to_string(const ProjectExportError& error) {
  if (const auto* missing = std::get_if<ShootDayNotFound>(&error)) {
    return "Shoot day " + missing->id + " was not found.";
  }
  if (const auto* budget = std::get_if<BudgetError>(&error)) return kelvo::to_string(*budget);
  if (const auto* fdx = std::get_if<fdx::FdxError>(&error)) return fdx::to_string(*fdx);
  // Last of the four alternatives. A fifth added to the variant without its own branch above would
  // make std::get throw here.
  return xlsx::to_string(std::get<xlsx::WorkbookError>(error));
}

OrderedDays ordered_days(const ProjectSnapshot& snapshot) { return snapshot.ordered_shoot_days(); }

ScenesById scenes_by_id(const ProjectSnapshot& snapshot) {
  ScenesById scenes;
  for (const auto& [id, scene] : snapshot.scenes) scenes.emplace(id, &scene);
  return scenes;
}

SceneCast scene_cast(const ProjectSnapshot& snapshot) {
  const ElementsById elements = elements_by_id(snapshot);
  SceneCast cast;
  for (const SceneTag& tag : snapshot.tags) {
    const auto element = elements.find(tag.element_id);
    if (element == elements.end() || !element->second->cast_num) continue;
    cast[tag.scene_id].push_back(*element->second->cast_num);
  }
  for (auto& [scene, numbers] : cast) {
    // Sorting has to come first, because unique drops just neighbouring repeats: 3, 1, 3 becomes
    // 1, 3, 3 and then 1, 3. The erase removes the tail that unique leaves behind.
    std::ranges::sort(numbers);
    const auto repeated = std::ranges::unique(numbers);
    numbers.erase(repeated.begin(), repeated.end());
  }
  return cast;
}

std::map<std::string_view, std::uint32_t, std::less<>> day_by_scene(const ProjectSnapshot& snapshot,
                                                                    const OrderedDays& days) {
  std::map<std::string_view, std::uint32_t, std::less<>> day_numbers;
  for (const auto& [id, day] : days) day_numbers.emplace(id, day->day_num);
  std::map<std::string_view, std::uint32_t, std::less<>> first;
  for (const auto& [id, strip] : snapshot.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene == nullptr || !strip.day_id) continue;
    const auto day = day_numbers.find(*strip.day_id);
    if (day == day_numbers.end()) continue;
    // On a repeated scene emplace keeps the stored number and returns it, and the lower one wins:
    // strips on day 4 and then day 2 store 4, then min(4, 2) = 2.
    const auto [at, added] = first.emplace(scene->scene_id, day->second);
    if (!added) at->second = std::min(at->second, day->second);
  }
  return first;
}

std::vector<xlsx::ScheduleDay> schedule(const ProjectSnapshot& snapshot, const OrderedDays& days,
                                        const ScenesById& scenes, const SceneCast& cast) {
  using Strip = std::pair<std::string_view, const StripItem*>;
  // Grouping once avoids a pass over all strips for each day. A group under an unknown day id is
  // never looked up below, which is how its strips drop out.
  std::map<std::string_view, std::vector<Strip>, std::less<>> by_day;
  for (const auto& [id, strip] : snapshot.strips) {
    if (strip.day_id) by_day[*strip.day_id].emplace_back(id, &strip);
  }
  std::vector<xlsx::ScheduleDay> result;
  for (const auto& [day_id, day] : days) {
    xlsx::ScheduleDay scheduled{.day = day};
    if (auto group = by_day.find(day_id); group != by_day.end()) {
      // The strip id breaks ties, so two strips at one position come out the same way whatever
      // their order in the snapshot.
      std::ranges::stable_sort(group->second, {}, [](const Strip& strip) {
        return std::tuple(strip.second->position, strip.first);
      });
      for (const auto& [strip_id, strip] : group->second) {
        if (auto row = strip_row(snapshot, strip_id, *strip, *day, scenes, cast)) {
          scheduled.rows.push_back(std::move(*row));
        }
      }
    }
    result.push_back(std::move(scheduled));
  }
  return result;
}

std::vector<xlsx::DoodRow> dood_rows(const ProjectSnapshot& snapshot, const OrderedDays& days) {
  const reports::DoodReport report = reports::dood(snapshot);
  // The report owns its texts and goes at the end of this call: the rows
  // take the names from the snapshot's elements.
  const ElementsById elements = elements_by_id(snapshot);
  std::map<std::string_view, std::size_t, std::less<>> position;
  for (std::size_t i = 0; i < report.day_ids.size(); ++i) position.emplace(report.day_ids[i], i);
  std::vector<xlsx::DoodRow> rows;
  for (const reports::DoodRow& row : report.rows) {
    const auto element = elements.find(row.element_id);
    if (!row.cast_num || element == elements.end()) continue;
    xlsx::DoodRow out{.character = element->second->name, .cast_num = *row.cast_num};
    if (const auto actor = snapshot.actor_names.find(row.element_id);
        actor != snapshot.actor_names.end()) {
      out.actor = actor->second;
    }
    // Adds exactly one code per entry of days, found by id, with nullopt for a day the report
    // lacks or a row too short to cover it. codes[i] therefore belongs to days[i], the same order
    // schedule uses.
    for (const auto& [day_id, day] : days) {
      const auto at = position.find(day_id);
      out.codes.push_back(at != position.end() && at->second < row.cells.size()
                              ? row.cells[at->second]
                              : std::nullopt);
    }
    rows.push_back(std::move(out));
  }
  std::ranges::stable_sort(rows, {}, &xlsx::DoodRow::cast_num);
  return rows;
}

std::vector<xlsx::CrewRow> crew_rows(const ProjectSnapshot& snapshot, const ShootDay& day,
                                     const CallSheet* sheet) {
  std::vector<xlsx::CrewRow> rows;
  // One index of the call sheets for every row, not one per person.
  const reports::CrewCalls calls(snapshot.call_sheets);
  const auto find_day = [&snapshot](std::string_view day_id) {
    return json::find_keyed<ShootDay>(snapshot.shoot_days, day_id);
  };
  for (const auto& [id, person] : snapshot.people) {
    if (projection::access::counts_as_cast_or_client(person)) continue;
    // The general call is the starting value and a personal call replaces it. An entry on the
    // sheet with no time in it changes nothing, so that person keeps the general call.
    std::optional<Time> call = day.general_call;
    if (sheet != nullptr) {
      if (const auto own = sheet->crew_calls.find(id);
          own != sheet->crew_calls.end() && own->second.call) {
        call = own->second.call;
      }
    }
    if (!call) continue;
    // Both branches for the phone build a view. Mixing the string with a literal would make a
    // temporary string and leave the view dangling.
    rows.push_back({.work_dates = reports::person_work_days(person, id, calls, find_day),
                    .call = *call,
                    .department = person.dept,
                    .position = person.role,
                    .name = person.name,
                    .phone = person.phone ? std::string_view(*person.phone) : std::string_view()});
  }
  // The text separates the departments that share the last rank. It compares bytes, so "Camera"
  // comes before "camera" although both have rank 1.
  std::ranges::stable_sort(rows, {}, [](const xlsx::CrewRow& row) {
    return std::tuple(department_rank(row.department), row.department);
  });
  return rows;
}

std::expected<xlsx::ProjectRows, ProjectExportError> project_rows(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id,
    const EvaluatedBudget* budget, std::optional<xlsx::Worksheet> only) {
  const auto wanted = [only](std::initializer_list<xlsx::Worksheet> sheets) {
    return !only || std::ranges::find(sheets, *only) != sheets.end();
  };
  const OrderedDays days = ordered_days(snapshot);
  std::optional<std::pair<std::string_view, const ShootDay*>> crew_day;
  if (crew_day_id) {
    const auto found = std::ranges::find(days, *crew_day_id, [](const auto& d) { return d.first; });
    if (found == days.end()) return std::unexpected(ShootDayNotFound{std::string(*crew_day_id)});
    crew_day = *found;
  } else if (!days.empty()) {
    // With no id and no days crew_day stays empty; the crew fields are then left unset and the
    // call still succeeds.
    crew_day = days.front();
  }
  using enum xlsx::Worksheet;
  const ScenesById scenes = scenes_by_id(snapshot);
  xlsx::ProjectRows rows{.title = snapshot.project.title};
  // A Dood row holds codes without their days, so the schedule, which lists the days in the same
  // order, is built for that sheet as well.
  if (wanted({Stripboard, Dood})) {
    rows.schedule = schedule(snapshot, days, scenes, scene_cast(snapshot));
  }
  if (wanted({ShotList})) rows.shots = shot_rows(snapshot, scenes, days);
  if (wanted({Dood})) rows.dood = dood_rows(snapshot, days);
  // No single sheet asks for the breakdown, so it is built for the full export alone.
  if (!only) rows.breakdown = breakdown_rows(snapshot, scenes, elements_by_id(snapshot));
  if (crew_day) rows.crew_day = crew_day->second;
  if (crew_day && wanted({Crew})) {
    rows.crew = crew_rows(snapshot, *crew_day->second, snapshot.latest_call_sheet(crew_day->first));
  }
  // Controlled by the pointer and not by only: export_csv passes null and gets no budget lines.
  if (budget != nullptr) rows.budget_lines = budget_lines(snapshot.budget, *budget);
  return rows;
}

}  // namespace kelvo::exports::project
