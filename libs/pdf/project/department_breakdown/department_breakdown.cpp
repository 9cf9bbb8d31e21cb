/*
 * Turns a project's tags into a table of element rows grouped by category, day and scene, and
 * prints that table as a PDF. `department_breakdown_input` first assigns each scene to at most one
 * group, then collects rows per category and scene position, and finally walks the groups in order
 * to join the two. The row counters and `breakdown_parts` work on the finished table alone, and
 * the counts they share decide where a long document is cut. The builder at the end chains these
 * steps and passes on the first error.
 */
#include "pdf/project/department_breakdown/department_breakdown.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/project.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace kelvo::pdf {
namespace department_breakdown {
namespace {

// The scenes of one day, or of no day, by position in scene order.
struct Group {
  std::optional<std::size_t> day = {};
  std::vector<std::size_t> scenes = {};
};

std::string joined_notes(std::string_view element, std::string_view tag) {
  std::string out(text::trim_white_space(element));
  const std::string_view second = text::trim_white_space(tag);
  if (!out.empty() && !second.empty()) out += '\n';
  out += second;
  return out;
}

}  // namespace

std::expected<DepartmentBreakdown, PdfError> department_breakdown_input(
    const Project& project, const std::optional<std::string>& category,
    std::span<const std::string> shoot_day_ids) {
  // A set of positions drops repeated ids and forgets the caller's order, so days print in project
  // order however they were asked for.
  std::set<std::size_t> chosen;
  for (const std::string& id : shoot_day_ids) {
    const auto position = project.day_position(id);
    if (!position) return std::unexpected(position.error());
    chosen.insert(*position);
  }

  std::vector<Group> groups;
  // Shared by all groups: a scene belongs to the first group that inserts it, which also lets the
  // rows be moved out further down.
  std::set<std::size_t> taken;
  for (std::size_t d = 0; d < project.days().size(); ++d) {
    if (!chosen.empty() && !chosen.contains(d)) continue;
    Group& group = groups.emplace_back(Group{.day = d});
    for (const auto& [strip_id, strip] : project.strips(project.days()[d].first)) {
      const auto* scene = std::get_if<strip_kind::Scene>(&strip->kind);
      if (scene == nullptr) continue;
      const auto position = project.scene_index(scene->scene_id);
      if (position && taken.insert(*position).second) group.scenes.push_back(*position);
    }
  }
  // Built only when no day was chosen. With chosen days `taken` knows just their scenes, so scenes
  // on the other days would wrongly count as unscheduled.
  if (chosen.empty()) {
    Group& unscheduled = groups.emplace_back();
    for (std::size_t s = 0; s < project.scenes().size(); ++s) {
      if (!taken.contains(s)) unscheduled.scenes.push_back(s);
    }
  }

  const ProjectSnapshot& snapshot = project.snapshot();
  std::map<std::string_view, const Element*, std::less<>> elements;
  // The keys are views into the snapshot's ids, so the map must not outlive the snapshot.
  for (const auto& [id, element] : snapshot.elements) elements.emplace(id, &element);
  const std::string_view wanted = category ? text::trim_white_space(*category) : std::string_view();
  // Category, then scene position, then rows. The outer key is the trimmed spelling, so the filter
  // may match both "PROPS" and "Props" while they stay two departments, "PROPS" first in byte
  // order.
  std::map<std::string, std::map<std::size_t, std::vector<ElementRow>>> rows;
  for (const SceneTag& tag : snapshot.tags) {
    const auto position = project.scene_index(tag.scene_id);
    const auto element = elements.find(tag.element_id);
    if (!position || element == elements.end()) continue;
    const std::string_view kind = text::trim_white_space(element->second->category);
    if (category && !text::equals_ignoring_ascii_case(kind, wanted)) continue;
    // Each tag adds a row of its own; two tags of one element in one scene are not summed.
    rows[std::string(kind)][*position].push_back(
        {.name = element->second->name,
         .quantity = tag.tag.quantity,
         .notes = joined_notes(element->second->notes, tag.tag.notes)});
  }

  DepartmentBreakdown out{
      .production = snapshot.project.title, .revision = project.revision(), .departments = {}};
  for (auto& [kind, by_scene] : rows) {
    Department department{.category = kind, .days = {}};
    for (const Group& group : groups) {
      DayGroup day;
      if (group.day) {
        const ShootDay& shoot_day = *project.days()[*group.day].second;
        day.day = shoot_day.day_num;
        day.date = date(shoot_day.date);
      }
      for (const std::size_t position : group.scenes) {
        const auto found = by_scene.find(position);
        if (found == by_scene.end()) continue;
        // Stable, so rows with equal names keep the order of their tags.
        std::ranges::stable_sort(found->second, {}, &ElementRow::name);
        const Scene& scene = *project.scenes()[position].second;
        // Moving the rows out is sound because `taken` put each position into one group at most; a
        // second visit would find an empty list.
        day.scenes.push_back({.number = project.scene_number(position),
                              .heading = scene.script.heading,
                              .script_day = scene.script_day,
                              .elements = std::move(found->second)});
      }
      if (!day.scenes.empty()) department.days.push_back(std::move(day));
    }
    // A category can have rows and still lose all its days, when its scenes are on none of the
    // chosen ones.
    if (!department.days.empty()) out.departments.push_back(std::move(department));
  }
  return out;
}

namespace {

// The extra one per scene is the scene's own line: a scene with three elements counts four rows.
std::size_t day_rows(const DayGroup& day) {
  std::size_t rows = 0;
  for (const SceneGroup& scene : day.scenes) rows += scene.elements.size() + 1;
  return rows;
}

}  // namespace

std::size_t breakdown_rows(const DepartmentBreakdown& breakdown) {
  std::size_t rows = 0;
  for (const Department& department : breakdown.departments) {
    for (const DayGroup& day : department.days) rows += day_rows(day);
  }
  return rows;
}

// Flattens the table into day groups, lets `pack` cut the list into runs by row count, and
// rebuilds a smaller breakdown from each run. A day group is copied whole, never split.
std::vector<DepartmentBreakdown> breakdown_parts(const DepartmentBreakdown& breakdown,
                                                 const PartLimits& limits) {
  // Every day group of every department, in print order, with its rows.
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  // Runs parallel to `pieces`: the index ranges `pack` returns for the counts are used to look up
  // the pieces.
  std::vector<std::size_t> rows;
  for (std::size_t d = 0; d < breakdown.departments.size(); ++d) {
    const std::vector<DayGroup>& days = breakdown.departments[d].days;
    for (std::size_t g = 0; g < days.size(); ++g) {
      pieces.emplace_back(d, g);
      rows.push_back(day_rows(days[g]));
    }
  }
  std::vector<DepartmentBreakdown> parts;
  for (const auto& [first, last] : pack(rows, limits.rows_per_part)) {
    DepartmentBreakdown& part = parts.emplace_back(DepartmentBreakdown{
        .production = breakdown.production, .revision = breakdown.revision, .departments = {}});
    for (std::size_t p = first; p < last; ++p) {
      const auto [d, g] = pieces[p];
      const Department& department = breakdown.departments[d];
      // The test for `first` comes first for two reasons: at p = 0 there is no previous piece to
      // read, and a new part has no department yet for `back()` to return.
      if (p == first || pieces[p - 1].first != d) {
        part.departments.push_back({.category = department.category, .days = {}});
      }
      part.departments.back().days.push_back(department.days[g]);
    }
  }
  return parts;
}

std::expected<Bytes, PdfError> render_breakdown(TemplateKind kind,
                                                const DepartmentBreakdown& breakdown,
                                                const PrintOptions& options,
                                                const PartLimits& limits) {
  // The parts are built by a callback, so the copying is done only if `compile_long` calls it. The
  // callback holds references to this function's arguments.
  return compile_long(kind, breakdown,
                      {.name = "department breakdown",
                       .rows = breakdown_rows(breakdown),
                       .narrow = "narrow it to a department or to chosen days"},
                      options, limits, [&] { return breakdown_parts(breakdown, limits); });
}

}  // namespace department_breakdown

std::expected<Bytes, PdfError> builders::department_breakdown(
    const Project& project, const request::DepartmentBreakdown& request, const Printing& printing) {
  const auto breakdown = department_breakdown::department_breakdown_input(project, request.category,
                                                                          request.shoot_day_ids);
  if (!breakdown) return std::unexpected(breakdown.error());
  return department_breakdown::render_breakdown(printing.kind, *breakdown, project.options());
}

}  // namespace kelvo::pdf
