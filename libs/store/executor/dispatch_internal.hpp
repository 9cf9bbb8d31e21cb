// The dispatch's own handlers, one `handle` overload per command, split by
// the records they write (the rest sit in dispatch.cpp). Each takes the
// call's context and the payload and returns the inverse; events go onto
// the context's list.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/executor/budget_check.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::store::executor::mutation::internal {

struct Context {
  sqlite::Connection& connection;
  std::string_view project_id;
  Events& events;
  MutationMode mode;
  finance::CheckState* budget;  // the budget check's kept state; may be null
  [[nodiscard]] bool new_input() const { return checks_new_input(mode); }
  // Unit agreement is checked only for a new edit.
  [[nodiscard]] bool edit() const { return mode == MutationMode::Edit; }
};

// A Batch of `commands` in order: a composite inverse.
[[nodiscard]] inline Command batch_of(std::vector<Command> commands) {
  return Command{command::Batch{.commands = std::move(commands)}};
}

// Runs a handler's Applied result: its event goes onto the list once it
// succeeded, its inverse is returned.
[[nodiscard]] Result<Command> announce(Context& context, Result<Applied> applied);

// Script: scenes and their scheduling fields, elements, tags, revisions.
[[nodiscard]] Result<Command> handle(Context& context, const command::SetScene& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetSceneScheduling& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetElement& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::TagElement& tag);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetScriptRevision& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetActiveRevision& set);

// Schedule: shoot days, their units, strips.
[[nodiscard]] Result<Command> handle(Context& context, const command::SetShootDay& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetShootDayUnit& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetStrip& set);

// Visuals: shots, overhead plans, takes.
[[nodiscard]] Result<Command> handle(Context& context, const command::SetShot& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetOverhead& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetOverheadNorth& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::UpsertOverheadNode& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::UpsertTake& upsert);

// Assets, boards and the Live enrollment.
[[nodiscard]] Result<Command> handle(Context& context, const command::SetAsset& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetBoard& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetBoardItem& set);
[[nodiscard]] Result<Command> handle(Context& context, const command::SetLiveEnrollment& set);

}  // namespace kelvo::store::executor::mutation::internal
