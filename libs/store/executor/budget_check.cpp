// Invariants of the kept state, between a settle and the next edit:
//  1. `project` holds, for every list the check reads, what the database
//     holds (list order aside: nothing the check computes depends on it).
//  2. `index` indexes `project`'s lists, which change only through it, and
//     `calls` holds who `project`'s call sheets call;
//     `production` views `project` and was built from its current lists,
//     its lines by link following the budget's.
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
#include "core/json/codec.hpp"
#include "core/json/json.hpp"
#include "core/reports/budget_input.hpp"
#include "core/reports/crew_calls.hpp"
#include "store/assets/rows.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/described.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/history.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/visuals.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/sqlite/transaction.hpp"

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

namespace {

template <class T, class... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

// What a command can have changed of the lists the check reads.
struct Scope {
  bool all = false;
  bool finance = false;
  bool assets = false;
  std::set<std::string> people;
  std::set<std::string> call_sheets;
  bool from_inverse = false;  // what it changed is what its inverse restores
  std::set<std::string> strips;
  std::set<std::string> scenes;
  std::set<std::string> elements;
  std::set<std::string> days;
  std::set<std::string> shots;
  std::set<std::pair<std::string, std::string>> tags;
};

}  // namespace

struct CheckState::Kept final : InputIndex {
  ProjectSnapshot project;
  std::optional<reports::ScheduleIndex> index;
  std::optional<reports::CrewCalls> calls;
  std::optional<reports::BudgetProductionInput> production;
  std::expected<EvaluatedBudget, BudgetError> evaluated;
  Status references;
  std::optional<KeptRow> row = {};

  // Brings the state up to what `scope` names, the row to its notes.
  [[nodiscard]] Status follow(sqlite::Connection& connection, std::string_view project_id,
                              const Scope& scope);

  // The evaluation input, its look-ups through the kept indexes.
  [[nodiscard]] EvaluationInput input() const {
    EvaluationInput input = production->input();
    input.index = this;
    return input;
  }

  [[nodiscard]] const Element* element(std::string_view id) const override {
    return index->find<Element>(id);
  }
  [[nodiscard]] const ShootDay* shoot_day(std::string_view id) const override {
    return index->find<ShootDay>(id);
  }
  [[nodiscard]] bool is_person(std::string_view id) const override {
    return production->is_person(id);
  }
  [[nodiscard]] const std::vector<Date>* work_dates(std::string_view person_id) const override {
    return production->work_dates_of(person_id);
  }
  [[nodiscard]] const CastDayMarks* cast_row(std::string_view element_id) const override {
    return production->cast_row_of(element_id);
  }
};

namespace {

void widen(Scope& scope, const Command& command) {
  const CommandVariant& variant = command;
  if (const auto* batch = std::get_if<command::Batch>(&variant)) {
    for (const Command& member : batch->commands) widen(scope, member);
    return;
  }
  // An asset needs no check of its own, but a payment's receipt is checked
  // against the assets the state holds.
  if (std::holds_alternative<command::SetAsset>(variant)) {
    scope.assets = true;
    return;
  }
  if (!needs_validation(command)) return;
  std::visit(
      [&scope](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (one_of<T, command::MoveStrip, command::SetStrip>) {
          scope.strips.insert(c.id);
        } else if constexpr (std::is_same_v<T, command::TagElement>) {
          scope.tags.emplace(c.scene_id, c.element_id);
        } else if constexpr (std::is_same_v<T, command::SetScene>) {
          // A removal's strips, tags and shots go first, by their own commands.
          scope.scenes.insert(c.id);
        } else if constexpr (std::is_same_v<T, command::SetElement>) {
          scope.elements.insert(c.id);
        } else if constexpr (std::is_same_v<T, command::SetShootDay>) {
          scope.days.insert(c.id);
        } else if constexpr (one_of<T, command::RainSwapDay, command::ApplyFieldCapture,
                                    command::CreateShotFromAvRow>) {
          // Planned into other commands: the strips moved, the shot and
          // daily records captured, the shot made.
          scope.from_inverse = true;
        } else if constexpr (command::Traits<T>::handler == command::Handler::Finance) {
          scope.finance = true;
        } else if constexpr (std::is_same_v<T, command::SetShot>) {
          scope.shots.insert(c.id);
        } else if constexpr (std::is_same_v<T, command::SetPerson>) {
          scope.people.insert(c.id);
        } else if constexpr (std::is_same_v<T, command::SetCallSheet>) {
          scope.call_sheets.insert(c.id);
        } else {
          scope.all = true;
        }
      },
      static_cast<const CommandVariant&>(command));
}

// What `command` can have changed, `inverse` being what undoes it.
Scope scope_of(const Command& command, const Command& inverse) {
  Scope scope;
  widen(scope, command);
  if (scope.from_inverse) {
    scope.from_inverse = false;
    widen(scope, inverse);
    scope.all = scope.all || scope.from_inverse;
  }
  return scope;
}

// What a refresh found changed, beyond the lists it re-read whole.
struct Moved {
  bool references = false;         // a scene, shoot day or shot came or went
  std::set<std::string> days;      // shoot days that came or went, or took a new number or date
  bool day_count = false;          // a shoot day came or went
  std::set<std::string> scenes;    // whose tagged elements' marks may move
  std::set<std::string> elements;  // whose marks may move
  std::set<std::string> records;   // elements whose own record changed
  std::map<std::string, Date> redated;  // shoot days with a new date, by their date before
  std::set<std::string> people;         // whose record or calls may have changed
  // By shoot day: the people a change of a sheet of that day alone began
  // or stopped calling there.
  std::map<std::string, std::set<std::string>> recalled;
};

// The scene a strip stands for, if any.
void note_scene(const StripItem& strip, Moved& moved) {
  if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
    moved.scenes.insert(scene->scene_id);
  }
}

template <class T>
Status reload(Result<T> read, T& into) {
  if (!read) return std::unexpected(read.error());
  into = std::move(*read);
  return {};
}

// Re-reads each record under `ids` with `get`, tells `note` its id, the
// kept record (or null) and the stored one, then keeps the stored one.
template <class T, class Get, class Note>
Status refresh_each(const std::set<std::string>& ids, reports::ScheduleIndex& index, Get get,
                    Note note) {
  for (const std::string& id : ids) {
    Result<std::optional<T>> stored = get(id);
    if (!stored) return std::unexpected(stored.error());
    note(id, index.find<T>(id), *stored);
    index.put<T>(id, std::move(*stored));
  }
  return {};
}

// Puts `stored` under `id` in `list` in place of the kept record; none
// removes it. Ids are unique in these lists and their order means nothing.
template <class T>
void put_listed(json::Keyed<T>& list, const std::string& id, std::optional<T> stored) {
  const auto found = std::ranges::find(list, id, &std::pair<std::string, T>::first);
  if (found == list.end()) {
    if (stored) list.emplace_back(id, std::move(*stored));
  } else if (stored) {
    found->second = std::move(*stored);
  } else {
    list.erase(found);
  }
}

// Re-reads the people and call sheets `scope` names, noting in `moved` the
// people whose record or calls changed: a sheet's change can move the
// latest sheet of its day, before and after, and with it who is called.
Status refresh_people(sqlite::Connection& connection, std::string_view project_id,
                      const Scope& scope, ProjectSnapshot& project, reports::ScheduleIndex& index,
                      reports::CrewCalls& calls, Moved& moved) {
  for (const std::string& id : scope.people) {
    auto stored = rows::production::person_rows().get(connection, project_id, id);
    if (!stored) return std::unexpected(stored.error());
    index.put<Person>(id, std::move(*stored));
    moved.people.insert(id);
  }
  for (const std::string& id : scope.call_sheets) {
    auto stored = rows::production::call_sheet_rows().get(connection, project_id, id);
    if (!stored) return std::unexpected(stored.error());
    const CallSheet* kept = json::find_keyed<CallSheet>(project.call_sheets, id);
    const CallSheet* now = *stored ? &**stored : nullptr;
    std::set<std::string> called = calls.put(id, now);
    if (kept == nullptr && now == nullptr) continue;
    if (kept != nullptr && now != nullptr && kept->shoot_day_id != now->shoot_day_id) {
      moved.people.merge(called);
    } else {
      moved.recalled[(kept != nullptr ? kept : now)->shoot_day_id].merge(called);
    }
    put_listed(project.call_sheets, id, std::move(*stored));
  }
  return {};
}

// Re-reads what `scope` names, but for the finance row, which the kept
// row gives.
Status refresh(sqlite::Connection& connection, std::string_view project_id, const Scope& scope,
               ProjectSnapshot& project, reports::ScheduleIndex& index, reports::CrewCalls& calls,
               Moved& moved) {
  Status status;
  if (scope.assets) status = reload(assets::list(connection, project_id), project.assets);
  if (status) status = refresh_people(connection, project_id, scope, project, index, calls, moved);
  if (!status) return status;
  const auto came_or_went = [](const auto* kept, const auto& stored) {
    return (kept == nullptr) == stored.has_value();
  };
  if (auto done = refresh_each<StripItem>(
          scope.strips, index,
          [&](const std::string& id) {
            return rows::schedule::strip_rows().get(connection, project_id, id);
          },
          [&](const std::string&, const StripItem* kept, const std::optional<StripItem>& stored) {
            // Only a strip that changes day or kind can move its scene's marks.
            if (kept != nullptr && stored && kept->day_id == stored->day_id &&
                kept->kind == stored->kind)
              return;
            if (kept != nullptr) note_scene(*kept, moved);
            if (stored) note_scene(*stored, moved);
          });
      !done) {
    return done;
  }
  if (auto done = refresh_each<Scene>(
          scope.scenes, index,
          [&](const std::string& id) {
            return rows::script::scene_rows().get(connection, project_id, id);
          },
          [&](const std::string&, const Scene* kept, const std::optional<Scene>& stored) {
            moved.references = moved.references || came_or_went(kept, stored);
          });
      !done) {
    return done;
  }
  moved.scenes.insert(scope.scenes.begin(), scope.scenes.end());
  if (auto done = refresh_each<Element>(
          scope.elements, index,
          [&](const std::string& id) {
            return rows::script::element_rows().get(connection, project_id, id);
          },
          [](const std::string&, const Element*, const std::optional<Element>&) {});
      !done) {
    return done;
  }
  moved.records = scope.elements;
  if (auto done = refresh_each<ShootDay>(
          scope.days, index,
          [&](const std::string& id) {
            return rows::schedule::shoot_day_rows().get(connection, project_id, id);
          },
          [&](const std::string& id, const ShootDay* kept, const std::optional<ShootDay>& stored) {
            if (came_or_went(kept, stored)) {
              moved.references = moved.day_count = true;
              moved.days.insert(id);
            } else if (kept != nullptr && kept->date != stored->date) {
              moved.days.insert(id);
              moved.redated.emplace(id, kept->date);
            } else if (kept != nullptr && kept->day_num != stored->day_num) {
              moved.days.insert(id);
            }
          });
      !done) {
    return done;
  }
  if (auto done = refresh_each<Shot>(
          scope.shots, index,
          [&](const std::string& id) {
            return rows::visuals::shot_rows().get(connection, project_id, id);
          },
          [&](const std::string&, const Shot* kept, const std::optional<Shot>& stored) {
            moved.references = moved.references || came_or_went(kept, stored);
          });
      !done) {
    return done;
  }
  for (const auto& key : scope.tags) {
    auto stored = rows::script::tag(connection, project_id, key.first, key.second);
    if (!stored) return std::unexpected(stored.error());
    index.put_tag(key.first, key.second, std::move(*stored));
    moved.elements.insert(key.second);
  }
  for (const std::string& scene_id : moved.scenes) {
    const std::set<std::string>& tagged = index.elements_tagged(scene_id);
    moved.elements.insert(tagged.begin(), tagged.end());
  }
  return {};
}

// What following the kept row changed of the budget.
struct Followed {
  // The lines changed, when nothing else of the budget did and every line
  // kept its id and account; none otherwise.
  std::optional<std::set<std::string>> lines{std::in_place};
  bool relinked_all = false;       // the budget was replaced beyond its lines
  std::set<std::string> relinked;  // cast elements a changed line linked or links
  bool references = false;         // payments may have changed
  std::set<std::string> days;      // shoot days whose daily records changed
};

// Puts the entry of `day_id` in `from` into `to`, or takes it out of `to`.
template <class Map>
void copy_day(const Map& from, Map& to, const std::string& day_id) {
  if (const auto found = from.find(day_id); found != from.end()) {
    to.insert_or_assign(day_id, found->second);
  } else {
    to.erase(day_id);
  }
}

const std::string* cast_of(const std::optional<ScheduleLink>& link) {
  if (!link) return nullptr;
  const auto* cast = std::get_if<schedule_link::Cast>(&*link);
  return cast == nullptr ? nullptr : &cast->element_id;
}

// Brings `project`'s budget and daily records, and the lines by link of
// `production`, up to the kept row as its notes say, and clears them.
Followed follow_row(KeptRow& row, ProjectSnapshot& project,
                    reports::BudgetProductionInput& production) {
  Followed out;
  const rows::finance::Finance& stored = row.stored.finance;
  if (row.budget) {
    project.budget = stored.budget;
    assign_groups(project.budget);
    follow_schedule(project.budget, project.shoot_days.size());
    out.lines.reset();
    out.relinked_all = true;
    out.references = true;
  } else {
    BudgetMap<BudgetLine>& lines = project.budget.lines;
    for (const std::string& id : row.lines) {
      const auto now = stored.budget.lines.find(id);
      const auto kept = lines.find(id);
      const std::optional<ScheduleLink> none;
      const auto& now_link = now == stored.budget.lines.end() ? none : now->second.schedule_link;
      const auto& kept_link = kept == lines.end() ? none : kept->second.schedule_link;
      if (now_link != kept_link) {
        production.relink(id, kept_link, now_link);
        for (const std::string* element : {cast_of(now_link), cast_of(kept_link)}) {
          if (element != nullptr) out.relinked.insert(*element);
        }
      }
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
  for (const std::string& day_id : row.days) {
    copy_day(stored.daily.actuals, project.daily.actuals, day_id);
    copy_day(stored.daily.shot_statuses, project.daily.shot_statuses, day_id);
    copy_day(stored.daily.shot_captures, project.daily.shot_captures, day_id);
    copy_day(stored.daily.shot_elapsed_seconds, project.daily.shot_elapsed_seconds, day_id);
  }
  out.days = std::move(row.days);
  row.lines.clear();
  row.budget = false;
  row.days.clear();
  return out;
}

// Brings the production input up to `moved` and says which lines it moved:
// the cast lines of the elements whose record or marks changed, the crew
// lines of the people whose record or calls changed, and on a new date the
// cast lines coded that day and the crew lines of the people its latest
// call sheet calls. False when the day count moved a variable.
bool follow_production(const ProjectSnapshot& project, const reports::ScheduleIndex& index,
                       const reports::CrewCalls& calls, Budget& budget, const Moved& moved,
                       const Followed& followed, reports::BudgetProductionInput& production,
                       std::set<std::string>& lines) {
  bool variables_kept = true;
  std::set<std::string> marked;
  if (moved.day_count) {
    const auto variables = budget.variables;
    follow_schedule(budget, project.shoot_days.size());
    variables_kept = budget.variables == variables;
  }
  if (followed.relinked_all) production.rebuild_cast_rows(budget);
  if (!moved.days.empty()) marked = production.follow_days(index, moved.days);
  std::set<std::string> sync = moved.elements;
  sync.insert(moved.records.begin(), moved.records.end());
  sync.insert(followed.relinked.begin(), followed.relinked.end());
  marked.merge(production.update_cast_rows(index, sync));
  std::set<std::string> crew = moved.people;
  for (const auto& [day_id, before] : moved.redated) {
    if (const auto column = production.column_of(day_id)) {
      for (const CastDayMarks& row : production.cast_rows()) {
        if (*column < row.coded.size() && row.coded[*column]) marked.insert(row.element_id);
      }
    }
    const std::set<std::string>& called = calls.called_on(day_id);
    crew.insert(called.begin(), called.end());
  }
  for (const auto& [day_id, people] : moved.recalled) crew.insert(people.begin(), people.end());
  // A change to one day alone moves the dates of whom it touches by that
  // day; whom the command changed besides is gathered afresh.
  const bool one_day = !moved.day_count && moved.redated.size() + moved.recalled.size() == 1;
  if (one_day && moved.redated.empty()) {
    const auto& [day_id, people] = *moved.recalled.begin();
    production.recall_work_dates(day_id, people, calls, index);
  } else if (one_day) {
    const auto& [day_id, before] = *moved.redated.begin();
    production.redate_work_dates(day_id, before, calls, index);
  }
  production.update_work_dates(one_day ? moved.people : crew, calls, index);
  marked.insert(moved.records.begin(), moved.records.end());
  production.linked_lines(marked, crew, lines);
  return variables_kept;
}

}  // namespace

Status CheckState::Kept::follow(sqlite::Connection& connection, std::string_view project_id,
                                const Scope& scope) {
  const Followed followed = scope.finance ? follow_row(*row, project, *production) : Followed{};
  Moved moved;
  if (auto refreshed = refresh(connection, project_id, scope, project, *index, *calls, moved);
      !refreshed) {
    return refreshed;
  }
  Budget& budget = project.budget;
  std::set<std::string> lines = followed.lines.value_or(std::set<std::string>{});
  bool whole = !followed.lines;
  if (!follow_production(project, *index, *calls, budget, moved, followed, *production, lines)) {
    whole = true;
  }
  // A failed evaluation is never moved by differences, only redone.
  if (whole || (!evaluated && !lines.empty())) {
    evaluated = evaluate(budget, input());
  } else if (evaluated) {
    if (auto moved_lines = reevaluate_lines(budget, input(), lines, *evaluated); !moved_lines) {
      evaluated = std::unexpected(moved_lines.error());
    }
  }
  // Only the changed days' records can fail when nothing they name
  // came or went and the rest passed.
  if (followed.references || scope.assets || moved.references || !references) {
    references = check_references(project);
  } else if (!followed.days.empty()) {
    references = check_daily_references(project.daily, *index, followed.days);
  }
  return {};
}

CheckState::CheckState() = default;
CheckState::~CheckState() = default;
CheckState::CheckState(CheckState&&) noexcept = default;
CheckState& CheckState::operator=(CheckState&&) noexcept = default;

std::int64_t CheckState::changes(sqlite::Connection& connection) {
  return sqlite3_total_changes64(connection.handle());
}

std::optional<CheckState::Mark> CheckState::mark(sqlite::Connection& connection) {
  auto version = connection.query_integer("PRAGMA data_version");
  if (!version) return std::nullopt;
  return Mark{.data_version = *version, .changes = changes(connection)};
}

void CheckState::pass_over(sqlite::Connection& connection, std::int64_t changes_before) {
  if (settled_.changes == changes_before) settled_.changes = changes(connection);
}

Result<CheckState::Tip> CheckState::tip(sqlite::Connection& connection,
                                        std::string_view project_id) {
  auto applied = connection.query_integer(
      "SELECT coalesce(max(seq), 0) FROM undo_log WHERE project_id = ?1 AND undone = 0",
      project_id);
  if (!applied) return std::unexpected(applied.error());
  // Log rows are never deleted from an open bundle, so a new one has a greater rowid.
  auto logged = connection.query_integer("SELECT coalesce(max(rowid), 0) FROM op_log");
  if (!logged) return std::unexpected(logged.error());
  return Tip{.applied = *applied, .logged = *logged};
}

void CheckState::begin(sqlite::Connection& connection, std::string_view project_id) {
  if (kept_ && (touched_since_settled_ || sealed_)) kept_.reset();
  touched_since_settled_ = false;
  sealed_.reset();
  if (!kept_) return;
  const auto now = mark(connection);
  if (!now || now->changes != settled_.changes) {
    kept_.reset();
    return;
  }
  if (now->data_version == settled_.data_version) return;
  if (auto followed = follow_others(connection, project_id); !followed || !*followed) {
    kept_.reset();
    return;
  }
  settled_.data_version = now->data_version;
}

namespace {

// Whether what `command` changed of the finance row is told by the command
// itself: not when a command planned into others changed it.
bool row_change_told(const Command& command, const Command& inverse) {
  Scope planned;
  widen(planned, command);
  if (!planned.from_inverse) return true;
  Scope restored;
  widen(restored, inverse);
  return !restored.finance;
}

void add_days(const DailyRecords& daily, std::set<std::string>& days) {
  const auto add = [&days](const auto& map) {
    for (const auto& entry : map) days.insert(entry.first);
  };
  add(daily.actuals);
  add(daily.shot_statuses);
  add(daily.shot_captures);
  add(daily.shot_elapsed_seconds);
}

}  // namespace

Result<bool> CheckState::follow_others(sqlite::Connection& connection,
                                       std::string_view project_id) {
  // An applied edit the state saw was undone when the newest of them was:
  // undo goes newest first. An undo and its redo in between leave no trace.
  if (tip_.applied > 0) {
    auto kept_applied = rows::exists(
        connection,
        "SELECT EXISTS (SELECT 1 FROM undo_log WHERE seq = ?1 AND project_id = ?2 AND undone = 0)",
        tip_.applied, project_id);
    if (!kept_applied) return std::unexpected(kept_applied.error());
    if (!*kept_applied) return false;
  }
  // A local edit of another connection logs an applied row with its history
  // entry; a merged, compensating or replayed row changes what the history
  // does not tell.
  auto untold = rows::exists(connection,
                             "SELECT EXISTS (SELECT 1 FROM op_log WHERE rowid > ?1 AND "
                             "project_id = ?2 AND (kind <> 'apply' OR local_history_seq IS NULL))",
                             tip_.logged, project_id);
  if (!untold) return std::unexpected(untold.error());
  if (*untold) return false;
  // Every edit applied now past the newest the state saw ran since: new, or
  // redone.
  static const rows::described::Select<rows::history::HistoryRow> applied_since(
      {"seq", "command_json", "inverse_json"},
      "WHERE project_id = ?1 AND undone = 0 AND seq > ?2 ORDER BY seq");
  auto entries = applied_since.all(connection, project_id, tip_.applied);
  if (!entries) return std::unexpected(entries.error());
  command::Batch commands;
  command::Batch inverses;
  for (const rows::history::HistoryRow& entry : *entries) {
    auto command = json::from_text<Command>(entry.command_json);
    if (!command) return std::unexpected(command.error());
    auto inverse = json::from_text<Command>(entry.inverse_json);
    if (!inverse) return std::unexpected(inverse.error());
    if (!row_change_told(*command, *inverse)) return false;
    commands.commands.push_back(std::move(*command));
    inverses.commands.push_back(std::move(*inverse));
  }
  const Command edits{std::move(commands)};
  const Scope scope = scope_of(edits, Command{std::move(inverses)});
  if (scope.all) return false;
  Kept& kept = *kept_;
  if (scope.finance) {
    if (kept.row) {
      replay(*kept.row, edits);
      const rows::finance::Finance& finance = kept.row->stored.finance;
      // A row left empty is deleted, and with no row no state is kept.
      if (rows::finance::is_empty(finance.budget) && rows::finance::is_empty(finance.daily)) {
        return false;
      }
      kept.row->stored.row = true;
    } else {
      auto stored = rows::finance::read_stored(connection, project_id);
      if (!stored) return std::unexpected(stored.error());
      KeptRow& row = kept.row.emplace(KeptRow{.stored = std::move(*stored), .budget = true});
      add_days(kept.project.daily, row.days);
      add_days(row.stored.finance.daily, row.days);
    }
  }
  if (auto followed = kept.follow(connection, project_id, scope); !followed) {
    return std::unexpected(followed.error());
  }
  if (!entries->empty()) tip_.applied = entries->back().seq;
  auto now = tip(connection, project_id);
  if (!now) return std::unexpected(now.error());
  tip_.logged = now->logged;
  return true;
}

Status CheckState::build(sqlite::Connection& connection, std::string_view project_id) {
  kept_.reset();
  auto project = snapshot::read(connection, project_id);
  if (!project) return std::unexpected(project.error());
  auto history = tip(connection, project_id);
  if (!history) return std::unexpected(history.error());
  auto kept = std::make_unique<Kept>();
  kept->project = std::move(*project);
  kept->index.emplace(kept->project);
  kept->calls.emplace(kept->project.call_sheets);
  kept->production.emplace(kept->project, kept->project.budget);
  kept->evaluated = evaluate(kept->project.budget, kept->input());
  kept->references = check_references(kept->project);
  kept_ = std::move(kept);
  tip_ = *history;
  return {};
}

void CheckState::prepare(sqlite::Connection& connection, std::string_view project_id) {
  auto reading = sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
  if (!reading) return;
  // The first read starts the transaction's view, which the marks then describe.
  const auto stored = rows::exists(
      connection, "SELECT EXISTS (SELECT 1 FROM finance WHERE project_id = ?1)", project_id);
  if (!stored || !*stored) return;
  begin(connection, project_id);
  if (!kept_) {
    const auto now = mark(connection);
    if (!now || !build(connection, project_id)) {
      kept_.reset();
      return;
    }
    settled_ = *now;
  }
  if (!reading->commit()) kept_.reset();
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

void CheckState::seal(sqlite::Connection& connection, std::string_view project_id) {
  if (!kept_) return;
  auto now = mark(connection);
  auto history = tip(connection, project_id);
  if (now && history) {
    sealed_.emplace(*now, *history);
  } else {
    kept_.reset();
  }
}

void CheckState::settle() {
  if (kept_ && sealed_) {
    settled_ = sealed_->first;
    tip_ = sealed_->second;
    touched_since_settled_ = false;
  } else {
    kept_.reset();
  }
  sealed_.reset();
}

const Budget* CheckState::kept_budget() const {
  return kept_ && kept_->row ? &kept_->row->stored.finance.budget : nullptr;
}

const EvaluatedBudget* CheckState::kept_evaluation() const {
  return kept_ && kept_->evaluated ? &*kept_->evaluated : nullptr;
}

Status CheckState::check(sqlite::Connection& connection, std::string_view project_id,
                         const Command& command, const Command& inverse) {
  if (!needs_validation(command)) {
    if (!kept_) return {};
    const Scope scope = scope_of(command, inverse);
    if (!scope.assets) return {};
    touched_since_settled_ = true;
    if (!kept_->follow(connection, project_id, scope)) kept_.reset();
    return {};
  }
  touched_since_settled_ = true;
  const auto stored = rows::exists(
      connection, "SELECT EXISTS (SELECT 1 FROM finance WHERE project_id = ?1)", project_id);
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) {
    kept_.reset();  // nothing follows the edits until a budget exists
    return {};
  }
  const Scope scope = scope_of(command, inverse);
  // The finance commands change the kept row; one that did not (no state
  // was handed to it) leaves nothing to follow but a fresh read.
  if (!kept_ || scope.all || (scope.finance && !kept_->row)) {
    if (auto built = build(connection, project_id); !built) return built;
  } else if (auto followed = kept_->follow(connection, project_id, scope); !followed) {
    kept_.reset();
    return followed;
  }
  if (!kept_->evaluated) return std::unexpected(kept_->evaluated.error());
  return kept_->references;
}

}  // namespace kelvo::store::executor::finance
