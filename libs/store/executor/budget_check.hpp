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
// The kept state is trusted only while this connection alone has written
// since it was settled: `begin` drops it when another connection committed
// (`PRAGMA data_version`), when this connection wrote outside the executor
// (its change count moved) or when the last checked or finance edit did not
// commit. One thread at a time, like the connection.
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

  // At the start of an edit, inside its write transaction, before any of
  // the edit's own writes. A failing look drops the state, as does a
  // failing look in settle: the next check reads afresh.
  void begin(sqlite::Connection& connection);

  // What validate returns after `command` was applied, run only when
  // needs_validation says so (no I/O otherwise). `inverse` is what the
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

  // After the edit committed.
  void settle(sqlite::Connection& connection);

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
  [[nodiscard]] static std::optional<Mark> mark(sqlite::Connection& connection);

  std::unique_ptr<Kept> kept_;
  Mark settled_ = {};
  bool touched_since_settled_ = false;  // checked, or its row handed out
};

}  // namespace kelvo::store::executor::finance
