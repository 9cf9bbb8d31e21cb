// Design note: the undo history.
//
// `undo_log` (described in rows/history.hpp) holds one row per edit: the
// command as applied, its inverse, the source and `undone`. Transitions,
// each inside one IMMEDIATE transaction that also carries the edit's row
// changes:
//   new edit (commit_command): deletes every undone row, inserts (undone 0);
//   undo (replay Undo): newest row with undone 0 -> undone 1, its inverse run;
//   redo (replay Redo): oldest row with undone 1 -> undone 0, its command run
//     again and the inverse of that run stored in place of the old one.
// Invariants:
//   1. Every undone row has a larger seq than every applied row.
//   2. Rows are never trimmed; only a new edit removes the redo tail.
//   3. A failure anywhere leaves rows, history and Live state as they were.
//   4. On an actively enrolled project every committed change but an
//      enrollment command or an empty batch is also one `op_log` row, written
//      in the same transaction with its history row's seq.
#include "store/executor/executor.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/json/json.hpp"
#include "store/executor/dispatch.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/live/history.hpp"
#include "store/live/log.hpp"
#include "store/live/remote_check.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"
#include "store/snapshot/part.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/write_transaction.hpp"

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <variant>

namespace kelvo::store::executor {

namespace {

Status touch_project(sqlite::Connection& connection, std::string_view project_id) {
  return rows::execute(
      connection, "UPDATE projects SET updated_at = CURRENT_TIMESTAMP WHERE id = ?1", project_id);
}

Status validated(const Command& command) {
  if (auto checked = validate(command); !checked) return std::unexpected(Error{checked.error()});
  return {};
}

// The command's JSON without the writer's spare capacity, which for a large
// import is most of its size again and would be held through the commit.
std::string exact_text(const Command& command) {
  std::string text = json::to_text(command);
  text.shrink_to_fit();
  return text;
}

// Below this many commands a batch's text is written in line: a thread costs
// more than a few hundred of its records (about 0.7 µs each).
constexpr std::size_t batch_worth_a_thread = 1024;

// The command's history text, checked as storable: for a large batch on a
// thread of its own, so that it is written while the connection writes the
// rows; otherwise, or when no thread can be started, when asked for.
// `command` outlives the future and is only read meanwhile.
std::future<Result<std::string>> storable_text_aside(const Command& command) {
  const auto write = [&command]() -> Result<std::string> {
    std::string text = exact_text(command);
    if (auto storable = live::storable_texts(text); !storable) {
      return std::unexpected(storable.error());
    }
    return text;
  };
  const auto* batch = std::get_if<command::Batch>(&command);
  if (batch != nullptr && batch->commands.size() >= batch_worth_a_thread) {
    try {
      return std::async(std::launch::async, write);
    } catch (const std::system_error&) {
      // No thread to spare: written in line instead.
    }
  }
  return std::async(std::launch::deferred, write);
}

// An optional build's answer as the body of the snapshot entries takes it.
auto refusing(const BuildOptional& build) {
  return [&build](const ProjectSnapshot& project) -> Result<std::optional<Command>> {
    auto built = build(project);
    if (!built) return refuse(built.error());
    return std::move(*built);
  };
}

using rows::history::history_table;
using rows::history::HistoryRow;

// The row an undo replays (the newest applied, with its inverse) or a redo (the oldest undone,
// with its command).
Result<std::optional<HistoryRow>> history_row(sqlite::Connection& connection,
                                              std::string_view project_id, bool undo) {
  static const rows::described::Select<HistoryRow> newest_applied(
      {"seq", "inverse_json"}, "WHERE project_id = ?1 AND undone = 0 ORDER BY seq DESC LIMIT 1");
  static const rows::described::Select<HistoryRow> oldest_undone(
      {"seq", "command_json"}, "WHERE project_id = ?1 AND undone = 1 ORDER BY seq ASC LIMIT 1");
  return (undo ? newest_applied : oldest_undone).first(connection, project_id);
}

// Moves the budget line and purchase order `part` names from `kept`, the
// stored budget, into `into`, and out of the part still to read.
void take_kept_entries(const Budget& kept, snapshot::Part& part, Budget& into) {
  const auto take = [](const auto& from, std::optional<std::string>& id, auto& to) {
    if (!id) return;
    if (const auto found = from.find(*id); found != from.end()) to.insert(*found);
    id.reset();
  };
  take(kept.lines, part.budget_line, into.lines);
  take(kept.purchase_orders, part.purchase_order, into.purchase_orders);
}

}  // namespace

std::string_view source_text(HistorySource source) {
  switch (source) {
    case HistorySource::Ui:
      return "ui";
    case HistorySource::Keyboard:
      return "keyboard";
    case HistorySource::Mcp:
      return "mcp";
  }
  return "ui";
}

Result<sqlite::Transaction> CommandExecutor::begin_write() {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  if (budget_state_ != nullptr) budget_state_->prepare(*connection_, project_id_);
  return store::begin_write(*connection_);
}

Result<Events> CommandExecutor::apply(const Command& command, HistorySource source) {
  auto transaction = begin_write();
  if (!transaction) return std::unexpected(transaction.error());
  return commit_command(std::move(*transaction), command, source);
}

Result<Events> CommandExecutor::commit_command(sqlite::Transaction transaction,
                                               const Command& command, HistorySource source) {
  if (auto checked = validated(command); !checked) return std::unexpected(checked.error());
  auto command_json = storable_text_aside(command);
  finance::CheckState fresh;
  finance::CheckState& budget = budget_state_ != nullptr ? *budget_state_ : fresh;
  budget.begin(*connection_, project_id_);
  Events events;
  auto inverse =
      mutation::execute(*connection_, project_id_, command, events, MutationMode::Edit, &budget);
  if (!inverse) return std::unexpected(inverse.error());
  if (auto checked = budget.check(*connection_, project_id_, command, *inverse); !checked) {
    return std::unexpected(checked.error());
  }
  if (auto touched = touch_project(*connection_, project_id_); !touched) {
    return std::unexpected(touched.error());
  }
  static const rows::described::Delete drop_redo(history_table, "project_id = ?1 AND undone = 1");
  if (auto dropped = drop_redo.run(*connection_, project_id_); !dropped) {
    return std::unexpected(dropped.error());
  }
  auto stored_text = command_json.get();
  if (!stored_text) return std::unexpected(stored_text.error());
  static const rows::described::Insert<HistoryRow> append({"seq"});
  HistoryRow entry{.command_json = std::move(*stored_text),
                   .inverse_json = exact_text(*inverse),
                   .source = std::string(source_text(source))};
  auto appended = append.run_returning(*connection_, project_id_, entry);
  if (!appended) return std::unexpected(appended.error());
  if (auto logged = live::log::record(*connection_, project_id_, sync::OperationKind::Apply,
                                      {.command = command, .json = entry.command_json},
                                      {.command = *inverse, .json = entry.inverse_json},
                                      appended->seq, std::nullopt);
      !logged) {
    return std::unexpected(logged.error());
  }
  budget.seal(*connection_, project_id_);
  if (auto committed = transaction.commit(); !committed) {
    return std::unexpected(committed.error());
  }
  budget.settle();
  return events;
}

Result<Events> CommandExecutor::undo() { return replay(Direction::Undo); }
Result<Events> CommandExecutor::redo() { return replay(Direction::Redo); }

Result<Events> CommandExecutor::replay(Direction direction) {
  auto transaction = begin_write();
  if (!transaction) return std::unexpected(transaction.error());
  const bool undo = direction == Direction::Undo;
  auto row = history_row(*connection_, project_id_, undo);
  if (!row) return std::unexpected(row.error());
  if (!*row) {
    if (auto committed = transaction->commit(); !committed) {
      return std::unexpected(committed.error());
    }
    return Events{};
  }
  auto stored = json::from_text<Command>(undo ? (*row)->inverse_json : (*row)->command_json);
  if (!stored) return std::unexpected(stored.error());
  const sync::OperationKind kind = undo ? sync::OperationKind::Undo : sync::OperationKind::Redo;
  // On an actively enrolled project the replay compensates the entry's Live operation instead.
  auto compensated = live::history::replay(*connection_, project_id_, (*row)->seq, kind);
  if (!compensated) return std::unexpected(compensated.error());
  const Command& command = *compensated ? (*compensated)->command : *stored;
  finance::CheckState fresh;
  finance::CheckState& budget = budget_state_ != nullptr ? *budget_state_ : fresh;
  budget.begin(*connection_, project_id_);
  const MutationMode mode = undo ? MutationMode::Undo : MutationMode::Redo;
  Events events;
  auto inverse = mutation::execute(*connection_, project_id_, command, events, mode, &budget);
  if (!inverse) return std::unexpected(inverse.error());
  if (auto checked = budget.check(*connection_, project_id_, command, *inverse); !checked) {
    return std::unexpected(checked.error());
  }
  // A redo stores its new inverse in the history row; the log then reuses that text.
  std::optional<std::string> inverse_json;
  if (!undo) inverse_json = json::to_text(*inverse);
  // Without a compensation the replay is an ordinary change for Live.
  std::optional<std::uint64_t> target;
  if (*compensated) target = (*compensated)->target;
  if (auto logged = live::log::record(
          *connection_, project_id_, target ? kind : sync::OperationKind::Apply,
          {.command = command}, {.command = *inverse, .json = inverse_json}, (*row)->seq, target);
      !logged) {
    return std::unexpected(logged.error());
  }
  if (auto touched = touch_project(*connection_, project_id_); !touched) {
    return std::unexpected(touched.error());
  }
  static const rows::described::Update<HistoryRow> mark_undone({"undone"}, "seq = ?1", 1);
  static const rows::described::Update<HistoryRow> mark_redone({"undone", "inverse_json"},
                                                               "seq = ?1", 1);
  const auto flipped =
      undo ? mark_undone.run(*connection_, HistoryRow{.undone = true}, (*row)->seq)
           : mark_redone.run(*connection_,
                             HistoryRow{.inverse_json = std::move(*inverse_json), .undone = false},
                             (*row)->seq);
  if (!flipped) return std::unexpected(flipped.error());
  if (events.empty()) events.push_back(domain_event::ProjectChanged{});
  budget.seal(*connection_, project_id_);
  if (auto committed = transaction->commit(); !committed) {
    return std::unexpected(committed.error());
  }
  budget.settle();
  return events;
}

Result<std::pair<std::string, Events>> CommandExecutor::register_asset(const ProjectAsset& asset,
                                                                       HistorySource source) {
  auto transaction = begin_write();
  if (!transaction) return std::unexpected(transaction.error());
  auto existing = rows::first(
      *connection_, "SELECT id FROM assets WHERE project_id = ?1 AND sha256 = ?2",
      [](const sqlite::Statement& row) -> Result<std::string> {
        auto id = row.text(0);
        if (!id) return std::unexpected(id.error());
        return std::move(*id);
      },
      project_id_, asset.sha256);
  if (!existing) return std::unexpected(existing.error());
  if (*existing) return std::pair{std::move(**existing), Events{}};
  const Command command{command::SetAsset{.id = asset.sha256, .value = asset}};
  auto events = commit_command(std::move(*transaction), command, source);
  if (!events) return std::unexpected(events.error());
  return std::pair{asset.sha256, std::move(*events)};
}

Result<std::size_t> CommandExecutor::store_element_keys(
    std::span<const rows::script::PendingKey> computed) {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  auto transaction = store::begin_write(*connection_);
  if (!transaction) return std::unexpected(transaction.error());
  const std::int64_t changes_before = finance::CheckState::changes(*connection_);
  auto stored = rows::script::store_keys(*connection_, computed);
  if (!stored) return stored;
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  if (budget_state_ != nullptr) budget_state_->pass_over(*connection_, changes_before);
  return stored;
}

Result<Events> CommandExecutor::apply_built(
    HistorySource source, const snapshot::Part* part,
    const std::function<Result<std::optional<Command>>(const ProjectSnapshot&)>& build) {
  auto transaction = begin_write();
  if (!transaction) return std::unexpected(transaction.error());
  // A budget entry comes from the check's kept finance row when it holds
  // one, which saves decoding the stored budget to find it.
  std::optional<snapshot::Part> rest;
  Budget kept_entries;
  if (part != nullptr && budget_state_ != nullptr && !part->budget &&
      (part->budget_line || part->purchase_order)) {
    budget_state_->begin(*connection_, project_id_);
    if (const Budget* kept = budget_state_->kept_budget()) {
      take_kept_entries(*kept, rest.emplace(*part), kept_entries);
      part = &*rest;
    }
  }
  const std::int64_t changes_before = finance::CheckState::changes(*connection_);
  auto project = part != nullptr ? snapshot::read_part(*connection_, project_id_, *part)
                                 : snapshot::read(*connection_, project_id_);
  if (!project) return std::unexpected(project.error());
  project->budget.lines.merge(kept_entries.lines);
  project->budget.purchase_orders.merge(kept_entries.purchase_orders);
  // A read writes nothing but the match keys a part's look-up computes.
  if (budget_state_ != nullptr) budget_state_->pass_over(*connection_, changes_before);
  auto built = build(*project);
  if (!built) return std::unexpected(std::move(built.error()));
  if (!*built) return Events{};
  return commit_command(std::move(*transaction), **built, source);
}

Result<Events> CommandExecutor::apply_optional_from_snapshot(HistorySource source,
                                                             const BuildOptional& build) {
  return apply_built(source, nullptr, refusing(build));
}

Result<Events> CommandExecutor::apply_optional_from_part(HistorySource source,
                                                         const snapshot::Part& part,
                                                         const BuildOptional& build) {
  return apply_built(source, &part, refusing(build));
}

Result<Events> CommandExecutor::apply_from_snapshot(HistorySource source, const Build& build) {
  return apply_built(source, nullptr,
                     [&build](const ProjectSnapshot& project) -> Result<std::optional<Command>> {
                       auto built = build(project);
                       if (!built) return refuse(built.error());
                       return std::optional<Command>{std::move(*built)};
                     });
}

Result<Events> CommandExecutor::apply_checked_from_snapshot(HistorySource source,
                                                            const BuildChecked& build) {
  return apply_built(source, nullptr,
                     [&build](const ProjectSnapshot& project) -> Result<std::optional<Command>> {
                       auto built = build(project);
                       if (!built) return std::unexpected(std::move(built.error()));
                       return std::optional<Command>{std::move(*built)};
                     });
}

}  // namespace kelvo::store::executor
