// The one writer of a project bundle's database. Every change reaches the
// tables as a Command applied in one IMMEDIATE transaction: validated, run
// through the mutation dispatch (which yields the inverse and the change
// events), budget-checked when it can touch money or daily records, stamped
// on the project, appended to the undo history and committed. Undo and redo
// replay the newest applied history row's inverse, or the oldest undone
// row's command, through the same dispatch; on a project actively enrolled
// in Live they run the compensation of the row's Live operation instead
// (live/history.hpp). Every change is logged for Live in its own
// transaction (live/log.hpp).
//
// A CommandExecutor is a borrowed view of an open bundle built for one call;
// it holds nothing between calls but the budget check's kept state, which
// the bundle owns, and all history lives in `undo_log`. Any
// failure rolls the whole call back, history included. Not thread-safe: the
// caller holds the bundle's lock for the whole call.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/commands/command.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/error.hpp"
#include "store/executor/budget_check.hpp"
#include "store/executor/mode.hpp"
#include "store/rows/script.hpp"
#include "store/snapshot/part.hpp"
#include "store/sqlite/connection.hpp"
#include "store/sqlite/transaction.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::store::executor {

// Where an edit came from, kept with it in the undo history.
enum class HistorySource : std::uint8_t { Ui, Keyboard, Mcp };

// "ui", "keyboard", "mcp": the stored `source` text.
[[nodiscard]] std::string_view source_text(HistorySource source);

// An edit derived from the current project: the command, or a refusal
// sentence (static text) that becomes InvalidCommand.
using Build = std::function<std::expected<Command, std::string_view>(const ProjectSnapshot&)>;
// As Build, refusing with any store error (a missing record among them).
using BuildChecked = std::function<Result<Command>(const ProjectSnapshot&)>;
// As Build, where none means there is nothing to do.
using BuildOptional =
    std::function<std::expected<std::optional<Command>, std::string_view>(const ProjectSnapshot&)>;

class CommandExecutor {
 public:
  // `connection` and `project_id` must outlive the executor. `budget_state`, when given, is the
  // budget check's state kept with the open bundle, brought up to date before each write takes
  // the lock; without it every check reads afresh.
  CommandExecutor(sqlite::Connection& connection, std::string_view project_id, bool read_only,
                  finance::CheckState* budget_state = nullptr)
      : connection_(&connection),
        project_id_(project_id),
        read_only_(read_only),
        budget_state_(budget_state) {}

  // Applies `command` as one new edit and returns its events in the order the dispatch produced
  // them. Refusal::BundleReadOnly before anything starts; Validation when the command is refused
  // before any write, then Refusal::TextNotUtf8 or Refusal::TextHoldsNul when one of its texts
  // (map keys included) is not valid UTF-8 or holds U+0000, also before any write; any refusal
  // of the dispatch or the budget check. Refusal::ProjectBusy when another connection keeps the
  // write lock through the whole busy wait (store/write_transaction.hpp), as for every write
  // below.
  [[nodiscard]] Result<Events> apply(const Command& command, HistorySource source);

  // The whole edit of apply inside `transaction`, an IMMEDIATE transaction
  // the caller began on this executor's connection (possibly after reads and
  // writes of its own), which is committed on success and rolled back on
  // any failure.
  [[nodiscard]] Result<Events> commit_command(sqlite::Transaction transaction,
                                              const Command& command, HistorySource source);

  // Replays the newest applied edit's inverse, or the oldest undone edit's
  // command. Nothing to replay is no failure: an empty list, nothing
  // written. A replay that changes nothing reports ProjectChanged. A redo
  // stores the inverse it computed in place of the old one. Json when the
  // stored history no longer parses; the refusals of a Live compensation.
  [[nodiscard]] Result<Events> undo();
  [[nodiscard]] Result<Events> redo();

  // Registers a stored asset file as the project asset whose id is its
  // digest, as one undoable edit, and returns (id, events). When the project
  // already has a row with that digest, returns that row's id with no
  // events and changes nothing.
  [[nodiscard]] Result<std::pair<std::string, Events>> register_asset(const ProjectAsset& asset,
                                                                      HistorySource source);

  // Reads the whole project inside the edit's own transaction, asks `build`
  // for the command and commits it as apply does. A refusal of `build` is
  // InvalidCommand with its sentence; an answer of nothing to do (optional
  // form) returns an empty list and writes no history; a refusal of the
  // checked form is its own store error.
  [[nodiscard]] Result<Events> apply_from_snapshot(HistorySource source, const Build& build);
  [[nodiscard]] Result<Events> apply_optional_from_snapshot(HistorySource source,
                                                            const BuildOptional& build);
  [[nodiscard]] Result<Events> apply_checked_from_snapshot(HistorySource source,
                                                           const BuildChecked& build);
  // As apply_optional_from_snapshot, reading only `part` of the project
  // (snapshot/part.hpp): for a command built from a few records, so that
  // the write costs about what the command's own apply costs.
  [[nodiscard]] Result<Events> apply_optional_from_part(HistorySource source,
                                                        const snapshot::Part& part,
                                                        const BuildOptional& build);

  // Stores match keys computed from a rows::script::pending_keys read, as
  // rows::script::store_keys does, in a short write transaction of their
  // own: no edit and no history, and the budget check's kept state stays.
  // How many keys it stored.
  [[nodiscard]] Result<std::size_t> store_element_keys(
      std::span<const rows::script::PendingKey> computed);

 private:
  enum class Direction : std::uint8_t { Undo, Redo };
  [[nodiscard]] Result<Events> replay(Direction direction);
  [[nodiscard]] Result<sqlite::Transaction> begin_write();
  // The one body of the snapshot entries: `part` of the project, or the
  // whole of it without one, handed to `build`; none: nothing to do.
  [[nodiscard]] Result<Events> apply_built(
      HistorySource source, const snapshot::Part* part,
      const std::function<Result<std::optional<Command>>(const ProjectSnapshot&)>& build);

  sqlite::Connection* connection_;  // not owned
  std::string_view project_id_;     // not owned
  bool read_only_ = false;
  finance::CheckState* budget_state_;  // not owned; may be null
};

}  // namespace kelvo::store::executor
