/*
 * Answers the read-only screenplay queries, each from one snapshot. A command passes a lambda to
 * the shared helper, which reads the snapshot, hands back a failed read unchanged and otherwise
 * returns the lambda's result. Page layout is assembled here, while the occurrence and mention
 * searches are left to the reports functions.
 */
#include "desktop/import/script_queries.hpp"

#include "desktop/app/app.hpp"

#include <algorithm>
#include <ranges>

namespace kelvo::desktop::imports {
namespace {

// The answer of `query` over a snapshot read under the session lock and
// released before the answer is computed.
template <class Query>
auto from_snapshot(App& app, Query query)
    -> Answer<decltype(query(std::declval<ProjectSnapshot&>()))> {
  // The guard is a temporary that dies at the semicolon; keeping it in a named variable would hold
  // the session through the whole query.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return query(*snapshot);
}

}  // namespace

ScriptPagination script_pagination(const ProjectSnapshot& snapshot) {
  std::vector<ScriptScene> scripts;
  scripts.reserve(snapshot.scenes.size());
  for (const auto& [id, scene] : snapshot.scenes) scripts.push_back(scene.script);
  std::vector<std::vector<ScriptLine>> lines = paginate(scripts);
  ScriptPagination pagination;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The flag is gathered before the next statement moves this scene's lines away.
    for (const ScriptLine& line : lines[i]) pagination.estimated |= line.page.estimated;
    // Index i pairs the two lists, so paginate must return one entry per script in the order
    // given, empty ones included.
    pagination.scenes.emplace_back(snapshot.scenes[i].first, std::move(lines[i]));
  }
  // Trailing scenes without lines are skipped: with line counts 5, 3, 0 the last page comes from
  // the second scene.
  for (const auto& [id, scene_lines] : std::views::reverse(pagination.scenes)) {
    if (!scene_lines.empty()) {
      pagination.last_page = scene_lines.back().page;
      break;
    }
  }
  return pagination;
}

Answer<ScriptPagination> get_script_pagination(App& app) {
  return from_snapshot(app,
                       [](const ProjectSnapshot& snapshot) { return script_pagination(snapshot); });
}

Answer<std::vector<reports::ElementOccurrence>> get_element_occurrences(App& app,
                                                                        std::string element_id) {
  return from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return reports::element_occurrences(snapshot, element_id);
  });
}

Answer<std::vector<reports::ElementMention>> find_element_mentions(App& app,
                                                                   std::string element_id) {
  return from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return reports::element_mentions(snapshot, element_id);
  });
}

Answer<std::vector<reports::ElementMention>> find_name_mentions(App& app, std::string name) {
  return from_snapshot(app, [&](const ProjectSnapshot& snapshot) {
    return reports::name_mentions(snapshot, name, std::nullopt);
  });
}

}  // namespace kelvo::desktop::imports
