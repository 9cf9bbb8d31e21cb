/*
 * Joins strips to their active scenes and those to their tags, to tell who works when. build
 * groups the result by day, while working_days groups it by element for the grid; dood_row
 * collects one element's days through the index instead, and both ways end in row_of, so a row is
 * worked out by the same code. The order of the day ids passed to row_of is the order of the
 * columns, and the codes depend on it. Two further functions give a person's dates and the scenes
 * of one day. Sets of string_view borrow from the snapshot and must not outlast it.
 */
#include "core/reports/scheduled_elements.hpp"

#include "core/reports/saturating.hpp"

#include <utility>
#include <variant>

namespace kelvo::reports {

namespace {

// The shoot days each wanted element works: those with a strip of an active
// scene tagged with it, as ScheduledElements::build finds them.
template <class Wanted>
std::map<std::string_view, std::set<std::string_view>> working_days(const ProjectSnapshot& snapshot,
                                                                    const Wanted& wanted) {
  // Filtering here keeps the later passes small: scenes with no wanted element drop out before any
  // strip is read. A repeated tag lists its element twice, which the set of days absorbs.
  std::map<std::string_view, std::vector<std::string_view>> elements_by_scene;
  for (const SceneTag& tag : snapshot.tags) {
    if (wanted(tag.element_id)) elements_by_scene[tag.scene_id].push_back(tag.element_id);
  }
  std::set<std::string_view> active;  // of the scenes tagged so
  for (const auto& [id, scene] : snapshot.scenes) {
    // If an id occurs on several scene records, one active record is enough to make it active.
    if (scene.is_active() && elements_by_scene.contains(id)) active.insert(id);
  }
  std::map<std::string_view, std::set<std::string_view>> days;
  for (const auto& [strip_id, strip] : snapshot.strips) {
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip.kind);
    if (!strip.day_id || scene_strip == nullptr || !active.contains(scene_strip->scene_id))
      continue;
    // at() finds the scene because `active` took only ids that are keys of elements_by_scene.
    for (const std::string_view element : elements_by_scene.at(scene_strip->scene_id)) {
      days[element].insert(*strip.day_id);
    }
  }
  return days;
}

// The row of an element that works the days `worked`, over the columns `day_ids`.
DoodRow row_of(const std::string& element_id, const Element& element,
               std::span<const std::string> day_ids, const std::set<std::string_view>& worked) {
  // One entry per column, in column order, so codes line up with day_ids. A worked day that is not
  // among the columns leaves no mark in the row.
  std::vector<DoodDay> days(day_ids.size());
  for (std::size_t i = 0; i < days.size(); ++i)
    days[i] = DoodDay{.worked = worked.contains(day_ids[i])};
  // The qualified name picks the row type of the dood rules; plain DoodRow here would mean the
  // report's own struct.
  const kelvo::DoodRow calculated = dood::calculate(days);
  return DoodRow{
      .element_id = element_id,
      .name = element.name,
      .cast_num = element.cast_num,
      .cells = calculated.codes,
      .work_days = calculated.work_days,
      .hold_days = calculated.hold_days,
      .total_paid_days = calculated.total,
  };
}

template <class Wanted>
DoodReport dood_where(const ProjectSnapshot& snapshot, const Wanted& wanted) {
  const auto working = working_days(snapshot, wanted);
  DoodReport report;
  // The columns must be complete before the first row is made, since every row is laid out over
  // them.
  for (const auto& [id, day] : snapshot.ordered_shoot_days()) report.day_ids.emplace_back(id);

  for (const auto& [element_id, element] : snapshot.elements) {
    if (!wanted(element_id)) continue;
    const auto worked = working.find(element_id);
    // An element with no worked days still gets a row. Both arms of the conditional below are
    // const sets, so it yields a reference and copies neither.
    static const std::set<std::string_view> none;
    report.rows.push_back(row_of(element_id, element, report.day_ids,
                                 worked == working.end() ? none : worked->second));
  }
  return report;
}

}  // namespace

ScheduledElements ScheduledElements::build(const ProjectSnapshot& snapshot) {
  // This map also serves as the test for active scenes: a strip whose scene is missing from it,
  // omitted or unknown, is skipped.
  std::map<std::string_view, std::uint32_t> eighths_by_scene;
  for (const auto& [id, scene] : snapshot.scenes) {
    if (scene.is_active()) eighths_by_scene.emplace(id, scene.script.length.eighths);
  }
  std::map<std::string_view, std::vector<std::string_view>> elements_by_scene;
  for (const SceneTag& tag : snapshot.tags)
    elements_by_scene[tag.scene_id].push_back(tag.element_id);

  ScheduledElements result;
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const auto& [strip_id, strip] : snapshot.strips) {
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip.kind);
    if (!strip.day_id || scene_strip == nullptr) continue;
    const auto eighths = eighths_by_scene.find(scene_strip->scene_id);
    if (eighths == eighths_by_scene.end()) continue;
    const std::string_view day = *strip.day_id;
    // Checked before anything is added, so a repeated strip cannot add its scene's eighths to the
    // same day again.
    if (!seen.emplace(day, scene_strip->scene_id).second) continue;
    // The subscript creates the day even when the scene has no tags, so both result maps hold the
    // same days; such a day has an empty set of elements.
    auto& elements = result.elements_by_day[day];
    if (const auto tagged = elements_by_scene.find(scene_strip->scene_id);
        tagged != elements_by_scene.end()) {
      elements.insert(tagged->second.begin(), tagged->second.end());
    }
    // A new day starts from 0, as the map value-initialises its total.
    auto& total = result.eighths_by_day[day];
    total = saturating_add(total, eighths->second);
  }
  return result;
}

DoodReport dood(const ProjectSnapshot& snapshot) {
  return dood_where(snapshot, [](std::string_view) { return true; });
}

DoodReport dood(const ProjectSnapshot& snapshot, const std::set<std::string_view>& element_ids) {
  return dood_where(snapshot,
                    [&element_ids](std::string_view id) { return element_ids.contains(id); });
}

std::optional<DoodRow> dood_row(const ScheduleIndex& index, std::span<const std::string> day_ids,
                                const std::string& element_id) {
  const Element* element = index.find<Element>(element_id);
  if (element == nullptr) return std::nullopt;
  std::set<std::string_view> worked;
  for (const std::string& scene_id : index.scenes_tagging(element_id)) {
    const Scene* scene = index.find<Scene>(scene_id);
    // Removing a scene through the index leaves its tags in place, so a tag may name a scene that
    // is gone. It is passed over, just as working_days finds no active scene for it.
    if (scene == nullptr || !scene->is_active()) continue;
    for (const std::string& strip_id : index.strips_of(scene_id)) {
      // The lookup result is used without a null test because put changes the strip list and the
      // scene's strip ids together. Strips without a day add nothing.
      if (const auto& day = index.find<StripItem>(strip_id)->day_id) worked.insert(*day);
    }
  }
  return row_of(element_id, *element, day_ids, worked);
}

std::vector<Date> person_work_days(const ProjectSnapshot& snapshot, std::string_view person_id) {
  const Person* person = json::find_keyed<Person>(snapshot.people, person_id);
  if (person == nullptr) return {};
  // The temporary CrewCalls lives until the whole call has returned, and the dates come back by
  // value, so nothing refers to it afterwards.
  return person_work_days(*person, person_id, CrewCalls(snapshot.call_sheets),
                          [&snapshot](std::string_view day_id) {
                            // Null for a day id without a shoot day, in which case the call adds
                            // no date.
                            return json::find_keyed<ShootDay>(snapshot.shoot_days, day_id);
                          });
}

std::set<std::string_view> scheduled_scene_ids(const ProjectSnapshot& snapshot,
                                               std::string_view shoot_day_id) {
  std::set<std::string_view> on_day;
  for (const auto& [strip_id, strip] : snapshot.strips) {
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip.kind);
    // An empty day_id is unequal to every string, so boneyard strips never match, whatever id is
    // asked for.
    if (scene_strip != nullptr && strip.day_id == shoot_day_id)
      on_day.insert(scene_strip->scene_id);
  }
  std::set<std::string_view> result;
  // Walking the scenes drops strip ids that name no scene, and makes the returned views point at
  // the scene list's ids rather than at the strips.
  for (const auto& [id, scene] : snapshot.scenes) {
    if (on_day.contains(id) && scene.is_active()) result.insert(id);
  }
  return result;
}

}  // namespace kelvo::reports
