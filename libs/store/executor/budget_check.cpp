// Invariants of the kept state, between a settle and the next edit:
//  1. `project` holds, for every list the check reads, what the database
//     holds (list order aside: nothing the check computes depends on it).
//  2. `production` views `project` and was built from its current lists.
//  3. `evaluated` and `references` are evaluate's and check_references'
//     outcomes on `project`.
//  4. `row`, once read, is the finance row as stored, and `project`'s budget
//     and daily records are read's result on it; during an edit the row
//     runs ahead by what its notes say, until the check follows them.
// A scoped update keeps them by re-reading what the command can change; an
// evaluation that failed is never updated by differences, only redone.
#include "store/executor/budget_check.hpp"

#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/groups/groups.hpp"
#include "core/reports/budget_input.hpp"
#include "store/assets/rows.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/visuals.hpp"
#include "store/snapshot/snapshot.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::store::executor::finance {

struct CheckState::Kept {
  ProjectSnapshot project;
  std::optional<reports::BudgetProductionInput> production;
  std::expected<EvaluatedBudget, BudgetError> evaluated;
  Status references;
  std::optional<KeptRow> row = {};
};

namespace {

template <class T, class... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

// What a command can have changed of the lists the check reads.
struct Scope {
  bool all = false;
  bool finance = false;
  bool assets = false;
  bool shots = false;
  bool people = false;  // the people and the call sheets
  std::set<std::string> strips;
  std::set<std::string> scenes;  // edited, not removed
  std::set<std::pair<std::string, std::string>> tags;
};

void widen(Scope& scope, const Command& command) {
  if (!needs_validation(command)) return;
  std::visit(
      [&scope](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, command::Batch>) {
          for (const Command& member : c.commands) widen(scope, member);
        } else if constexpr (one_of<T, command::MoveStrip, command::SetStrip>) {
          scope.strips.insert(c.id);
        } else if constexpr (std::is_same_v<T, command::TagElement>) {
          scope.tags.emplace(c.scene_id, c.element_id);
        } else if constexpr (std::is_same_v<T, command::SetScene>) {
          // A removal takes the scene's strips, tags and more with it.
          if (c.value) {
            scope.scenes.insert(c.id);
          } else {
            scope.all = true;
          }
        } else if constexpr (command::Traits<T>::handler == command::Handler::Finance) {
          scope.finance = true;
        } else if constexpr (std::is_same_v<T, command::SetAsset>) {
          scope.assets = true;
        } else if constexpr (std::is_same_v<T, command::SetShot>) {
          scope.shots = true;
        } else if constexpr (one_of<T, command::SetPerson, command::SetCallSheet>) {
          scope.people = true;
        } else {
          scope.all = true;
        }
      },
      static_cast<const CommandVariant&>(command));
}

// What a refresh found changed, beyond the lists it re-read whole.
struct Moved {
  bool marks = false;              // strips, tags or scenes the day marks follow
  bool scene_added = false;        // a scene id the references may name
  std::set<std::string> scenes;    // whose tagged elements' marks may move
  std::set<std::string> elements;  // whose marks may move
};

// The scene a strip stands for, if any.
void note_scene(const StripItem& strip, Moved& moved) {
  if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
    moved.scenes.insert(scene->scene_id);
  }
}

// Puts the stored record under `id` in place of the kept one. `same` tells
// whether the day marks can tell the two apart.
template <class T, class Same>
void replace(json::Keyed<T>& list, const std::string& id, std::optional<T> stored, Same same,
             Moved& moved) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&id](const auto& entry) { return entry.first == id; });
  if (found == list.end()) {
    if (!stored) return;
    moved.marks = true;
    if constexpr (std::is_same_v<T, Scene>) moved.scene_added = true;
    list.emplace_back(id, std::move(*stored));
    return;
  }
  if (!stored) {
    moved.marks = true;
    list.erase(found);
    return;
  }
  moved.marks = moved.marks || !same(found->second, *stored);
  found->second = std::move(*stored);
}

void replace_tag(std::vector<SceneTag>& tags, const std::pair<std::string, std::string>& key,
                 std::optional<Tag> stored, Moved& moved) {
  const auto found = std::find_if(tags.begin(), tags.end(), [&key](const SceneTag& tag) {
    return tag.scene_id == key.first && tag.element_id == key.second;
  });
  if (found == tags.end()) {
    if (!stored) return;
    moved.marks = true;
    tags.push_back({.scene_id = key.first, .element_id = key.second, .tag = *stored});
  } else if (stored) {
    found->tag = std::move(*stored);  // quantities and spans mark no day
  } else {
    moved.marks = true;
    tags.erase(found);
  }
}

template <class T>
Status reload(Result<T> read, T& into) {
  if (!read) return std::unexpected(read.error());
  into = std::move(*read);
  return {};
}

// Re-reads what `scope` names, but for the finance row, which the kept
// row gives.
Status refresh(sqlite::Connection& connection, std::string_view project_id, const Scope& scope,
               ProjectSnapshot& project, Moved& moved) {
  Status status;
  if (scope.assets) status = reload(assets::list(connection, project_id), project.assets);
  if (status && scope.shots)
    status = reload(rows::visuals::shot_rows().list(connection, project_id), project.shots);
  if (status && scope.people) {
    status = reload(rows::production::person_rows().list(connection, project_id), project.people);
    if (status) {
      status = reload(rows::production::call_sheet_rows().list(connection, project_id),
                      project.call_sheets);
    }
  }
  if (!status) return status;
  // A strip's place within its list marks no day.
  const auto same_strip = [](const StripItem& a, const StripItem& b) {
    return a.day_id == b.day_id && a.kind == b.kind;
  };
  for (const std::string& id : scope.strips) {
    auto stored = rows::schedule::strip_rows().get(connection, project_id, id);
    if (!stored) return std::unexpected(stored.error());
    // Only a strip that changes day or kind can move its scene's marks.
    const StripItem* kept = json::find_keyed<StripItem>(project.strips, id);
    if (kept == nullptr || !*stored || !same_strip(*kept, **stored)) {
      if (kept != nullptr) note_scene(*kept, moved);
      if (*stored) note_scene(**stored, moved);
    }
    replace(project.strips, id, std::move(*stored), same_strip, moved);
  }
  const auto same_scene = [](const Scene& a, const Scene& b) {
    return a.is_active() == b.is_active();
  };
  for (const std::string& id : scope.scenes) {
    auto stored = rows::script::scene_rows().get(connection, project_id, id);
    if (!stored) return std::unexpected(stored.error());
    replace(project.scenes, id, std::move(*stored), same_scene, moved);
    moved.scenes.insert(id);
  }
  for (const auto& key : scope.tags) {
    auto stored = rows::script::tag(connection, project_id, key.first, key.second);
    if (!stored) return std::unexpected(stored.error());
    replace_tag(project.tags, key, std::move(*stored), moved);
    moved.elements.insert(key.second);
  }
  for (const SceneTag& tag : project.tags) {
    if (moved.scenes.contains(tag.scene_id)) moved.elements.insert(tag.element_id);
  }
  return {};
}

// What following the kept row changed of the budget.
struct Followed {
  // The lines changed, when nothing else of the budget did and every line
  // kept its id and account; none otherwise.
  std::optional<std::set<std::string>> lines{std::in_place};
  bool relinked = false;    // a line's schedule link changed, or a line came or went
  bool references = false;  // payments or daily records changed
};

// Brings `project`'s budget and daily records up to the kept row as its
// notes say, and clears them.
Followed follow_row(KeptRow& row, ProjectSnapshot& project) {
  Followed out;
  const rows::finance::Finance& stored = row.stored.finance;
  if (row.budget) {
    project.budget = stored.budget;
    assign_groups(project.budget);
    follow_schedule(project.budget, project.shoot_days.size());
    out.lines.reset();
    out.relinked = true;
    out.references = true;
  } else {
    BudgetMap<BudgetLine>& lines = project.budget.lines;
    for (const std::string& id : row.lines) {
      const auto now = stored.budget.lines.find(id);
      const auto kept = lines.find(id);
      const std::optional<ScheduleLink> none;
      const auto& now_link = now == stored.budget.lines.end() ? none : now->second.schedule_link;
      const auto& kept_link = kept == lines.end() ? none : kept->second.schedule_link;
      out.relinked = out.relinked || now_link != kept_link;
      if (now == stored.budget.lines.end()) {
        if (kept != lines.end()) lines.erase(kept);
        out.lines.reset();
      } else if (kept == lines.end()) {
        lines.emplace(id, now->second);
        out.lines.reset();
      } else {
        if (kept->second.account_id != now->second.account_id) out.lines.reset();
        kept->second = now->second;
        if (out.lines) out.lines->insert(id);
      }
    }
  }
  if (row.daily) {
    project.daily = stored.daily;
    out.references = true;
  }
  row.lines.clear();
  row.budget = false;
  row.daily = false;
  return out;
}

// The cast lines of every element whose day marks differ between the two
// row lists.
void recast_lines(const Budget& budget, const std::vector<CastDayMarks>& before,
                  const std::vector<CastDayMarks>& after, std::set<std::string>& lines) {
  std::set<std::string_view> moved;
  // Unless the linked elements changed, the rows stand in the same order.
  if (std::ranges::equal(before, after, {}, &CastDayMarks::element_id, &CastDayMarks::element_id)) {
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (before[i] != after[i]) moved.insert(after[i].element_id);
    }
  } else {
    std::map<std::string_view, const CastDayMarks*> old_rows;
    for (const CastDayMarks& row : before) old_rows.emplace(row.element_id, &row);
    for (const CastDayMarks& row : after) {
      const auto found = old_rows.find(row.element_id);
      if (found == old_rows.end() || *found->second != row) moved.insert(row.element_id);
      if (found != old_rows.end()) old_rows.erase(found);
    }
    for (const auto& [element_id, row] : old_rows) moved.insert(element_id);
  }
  if (moved.empty()) return;
  for (const auto& [id, line] : budget.lines) {
    if (!line.schedule_link) continue;
    const auto* cast = std::get_if<schedule_link::Cast>(&*line.schedule_link);
    if (cast != nullptr && moved.contains(cast->element_id)) lines.insert(id);
  }
}

}  // namespace

CheckState::CheckState() = default;
CheckState::~CheckState() = default;
CheckState::CheckState(CheckState&&) noexcept = default;
CheckState& CheckState::operator=(CheckState&&) noexcept = default;

std::optional<CheckState::Mark> CheckState::mark(sqlite::Connection& connection) {
  auto version = connection.query_integer("PRAGMA data_version");
  if (!version) return std::nullopt;
  return Mark{.data_version = *version, .changes = sqlite3_total_changes64(connection.handle())};
}

void CheckState::begin(sqlite::Connection& connection) {
  if (kept_ && (touched_since_settled_ || mark(connection) != settled_)) kept_.reset();
  touched_since_settled_ = false;
}

Result<KeptRow*> CheckState::finance_row(sqlite::Connection& connection,
                                         std::string_view project_id) {
  if (!kept_) return nullptr;
  touched_since_settled_ = true;
  if (!kept_->row) {
    auto stored = rows::finance::read_stored(connection, project_id);
    if (!stored) return std::unexpected(stored.error());
    kept_->row.emplace(KeptRow{.stored = std::move(*stored)});
  }
  return &*kept_->row;
}

void CheckState::settle(sqlite::Connection& connection) {
  touched_since_settled_ = false;
  if (!kept_) return;
  if (auto now = mark(connection)) {
    settled_ = *now;
  } else {
    kept_.reset();
  }
}

Status CheckState::check(sqlite::Connection& connection, std::string_view project_id,
                         const Command& command) {
  if (!needs_validation(command)) return {};
  touched_since_settled_ = true;
  const auto stored = rows::exists(
      connection, "SELECT EXISTS (SELECT 1 FROM finance WHERE project_id = ?1)", project_id);
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) {
    kept_.reset();  // nothing follows the edits until a budget exists
    return {};
  }
  Scope scope;
  widen(scope, command);
  // The finance commands change the kept row; one that did not (no state
  // was handed to it) leaves nothing to follow but a fresh read.
  if (!kept_ || scope.all || (scope.finance && !kept_->row)) {
    kept_.reset();
    auto project = snapshot::read(connection, project_id);
    if (!project) return std::unexpected(project.error());
    auto kept = std::make_unique<Kept>(Kept{.project = std::move(*project),
                                            .production = std::nullopt,
                                            .evaluated = EvaluatedBudget{},
                                            .references = {}});
    kept->production.emplace(kept->project, kept->project.budget);
    kept->evaluated = evaluate(kept->project.budget, kept->production->input());
    kept->references = check_references(kept->project);
    kept_ = std::move(kept);
  } else {
    Kept& kept = *kept_;
    const Followed followed = scope.finance ? follow_row(*kept.row, kept.project) : Followed{};
    const bool budget_moved = !followed.lines || !followed.lines->empty();
    Moved moved;
    if (auto refreshed = refresh(connection, project_id, scope, kept.project, moved); !refreshed) {
      kept_.reset();
      return refreshed;
    }
    if (budget_moved || scope.people || moved.marks) {
      const std::vector<CastDayMarks> old_rows = kept.production->cast_rows();
      if (scope.people) {
        kept.production.emplace(kept.project, kept.project.budget);
      } else if (followed.relinked) {
        kept.production->rebuild_cast_rows(kept.project.budget);
      } else if (moved.marks) {
        // Only the elements of the strips, scenes and tags re-read can
        // change their day marks.
        const std::set<std::string_view> elements(moved.elements.begin(), moved.elements.end());
        kept.production->rebuild_cast_rows_of(elements);
      }
      std::optional<std::set<std::string>> lines;
      // Work dates move with the people and call sheets: evaluate afresh.
      if (kept.evaluated && !scope.people) lines = followed.lines;
      if (lines) {
        recast_lines(kept.project.budget, old_rows, kept.production->cast_rows(), *lines);
        if (auto moved = reevaluate_lines(kept.project.budget, kept.production->input(), *lines,
                                          *kept.evaluated);
            !moved) {
          kept.evaluated = std::unexpected(moved.error());
        }
      } else {
        kept.evaluated = evaluate(kept.project.budget, kept.production->input());
      }
    }
    if (followed.references || scope.assets || scope.shots || moved.scene_added) {
      kept.references = check_references(kept.project);
    }
  }
  if (!kept_->evaluated) return std::unexpected(kept_->evaluated.error());
  return kept_->references;
}

}  // namespace kelvo::store::executor::finance
