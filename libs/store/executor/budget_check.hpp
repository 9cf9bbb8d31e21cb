// The budget check with its inputs kept between edits. The first check
// reads the whole project; later ones re-read only the records the command
// can have changed (the strips, tags, scenes, elements, shoot days and
// shots it names, or the finance row, the assets, the people or the call
// sheets), bring the production input up to them and re-evaluate only the
// budget lines whose fields, linked record or scheduled dates changed,
// moving the sums by their differences. The
// outcome is always the one `finance::validate` gives on the same database.
//
// The finance commands change the kept finance row in place and write it
// through, saying what they changed, so a budget edit neither reads nor
// decodes the row and the check re-evaluates only the lines it changed.
//
// The kept state is trusted only while every write since it was settled is
// one it can follow: `begin` drops it when this connection wrote outside the
// executor (its change count moved, but for writes passed over) or when the
// last checked or finance edit did not commit. When another connection
// committed (`PRAGMA data_version`), `begin` follows that connection's edits
// from the undo history: the edits applied since the newest one the state
// saw, each re-read as its own check would, the finance commands among them
// replayed on the kept row. It drops the state instead when the history does
// not tell everything that changed: an edit the state saw was undone, a Live
// operation came from elsewhere or was replayed as a compensation, or an edit
// read the whole project. One thread at a time, like the connection.
#pragma once

#include "core/budget/evaluate/evaluate.hpp"
#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/rows/finance.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::store::executor::finance {

// The finance row kept with the check's state, and what the finance
// commands of the open edit changed of it since the check last ran.
struct KeptRow {
  rows::finance::Stored stored = {};
  std::set<std::string> lines = {};  // budget lines stored or removed
  bool budget = false;               // any other part of the budget
  std::set<std::string> days = {};   // shoot days whose daily records were set
};

class CheckState {
 public:
  CheckState();
  ~CheckState();
  CheckState(CheckState&&) noexcept;
  CheckState& operator=(CheckState&&) noexcept;
  CheckState(const CheckState&) = delete;
  CheckState& operator=(const CheckState&) = delete;

  // Before an edit takes the write lock, outside any transaction: in a read
  // transaction of its own, follows what other connections committed, or
  // builds the state afresh when none is kept and the project has a budget,
  // so that the edit's begin follows only what committed since and the
  // lock is held for the edit's own work. A failing look leaves it to the
  // edit's check.
  void prepare(sqlite::Connection& connection, std::string_view project_id);

  // At the start of an edit, inside its write transaction, before any of
  // the edit's own writes. A failing look drops the state, as does a
  // failing look in seal: the next check reads afresh.
  void begin(sqlite::Connection& connection, std::string_view project_id);

  // What validate returns after `command` was applied, when
  // needs_validation says so; otherwise success, the kept state following
  // the assets the command changed (no I/O without). `inverse` is what the
  // dispatch gave back for it: a planned command's changes are those its
  // inverse restores.
  [[nodiscard]] Status check(sqlite::Connection& connection, std::string_view project_id,
                             const Command& command, const Command& inverse);

  // For the finance commands, after begin: the kept row (read now when
  // not kept yet) to change in place, write through in the same
  // transaction and note in; none when no state is kept, and the caller
  // reads the row itself. Unless the edit then commits, the next begin
  // drops the state.
  [[nodiscard]] Result<KeptRow*> finance_row(sqlite::Connection& connection,
                                             std::string_view project_id);

  // Inside the edit's transaction, after its last write: what the state is
  // trusted by once the edit commits.
  void seal(sqlite::Connection& connection, std::string_view project_id);
  // After the edit committed. Without it the next begin drops the state.
  void settle();

  // After begin, inside the edit's transaction: the budget as the kept
  // finance row holds it, which is the stored one; none while no state or
  // no row is kept.
  [[nodiscard]] const Budget* kept_budget() const;

  // This connection's writes since its total change count was
  // `changes_before` changed nothing the check reads (the elements' match
  // keys alone): a state trusted before them stays trusted.
  void pass_over(sqlite::Connection& connection, std::int64_t changes_before);
  // The count pass_over takes: every row this connection changed so far.
  [[nodiscard]] static std::int64_t changes(sqlite::Connection& connection);

  // The budget's evaluation as the kept state holds it, to set against a
  // fresh one: none while no state is kept or when the evaluation failed.
  [[nodiscard]] const EvaluatedBudget* kept_evaluation() const;

 private:
  struct Kept;
  struct Mark {
    std::int64_t data_version = -1;
    std::int64_t changes = -1;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  // Where the shared history stood: the newest applied edit, the newest Live
  // log row.
  struct Tip {
    std::int64_t applied = 0;
    std::int64_t logged = 0;
  };
  [[nodiscard]] static std::optional<Mark> mark(sqlite::Connection& connection);
  // Reads the whole project and evaluates it, trusted from the mark taken
  // in the same transaction.
  [[nodiscard]] Status build(sqlite::Connection& connection, std::string_view project_id);
  [[nodiscard]] static Result<Tip> tip(sqlite::Connection& connection, std::string_view project_id);
  // Brings the kept state up to the edits other connections committed since
  // `tip_`; false when the history does not tell them all.
  [[nodiscard]] Result<bool> follow_others(sqlite::Connection& connection,
                                           std::string_view project_id);

  std::unique_ptr<Kept> kept_;
  Mark settled_ = {};
  Tip tip_ = {};
  std::optional<std::pair<Mark, Tip>> sealed_;  // by the open edit, until it settles
  bool touched_since_settled_ = false;          // checked, or its row handed out
};

}  // namespace kelvo::store::executor::finance
