/*
 * Applies one command to a project's rows and returns the command that undoes it. Control enters
 * through execute, which gathers the caller's arguments into a Context, and run then visits the
 * command variant to reach the production module, the finance module or a handle overload. Batches
 * and commands that stand for a planned one come back into run, so nested commands share one
 * connection, mode, budget state and event list. Each step hands its inverse upward, and a Batch
 * collects those of its members and reverses them.
 */
#include "store/executor/dispatch.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/planners/rain_swap.hpp"
#include "core/planners/rental_push.hpp"
#include "store/executor/av.hpp"
#include "store/executor/dispatch_internal.hpp"
#include "store/executor/field_capture.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/executor/production.hpp"
#include "store/executor/strip_moves.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/snapshot/snapshot.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::store::executor::mutation {

namespace internal {

Result<Command> announce(Context& context, Result<Applied> applied) {
  if (!applied) return std::unexpected(applied.error());
  context.events.push_back(std::move(applied->event));
  return std::move(applied->inverse);
}

}  // namespace internal

namespace {

using internal::Context;
// The handlers of dispatch_*.cpp, overloaded by command like those below.
using internal::handle;

// Declared ahead because the Batch and derived handlers recurse into it, while Dispatch, which it
// needs, has to follow those handlers.
Result<Command> run(Context& context, const Command& command);

// Undo has to take back the last change first: members A, B, C leave inverses A', B', C', and the
// returned Batch runs C', B', A'.
Command reversed_batch(std::vector<Command> inverses) {
  std::reverse(inverses.begin(), inverses.end());
  return Command{command::Batch{.commands = std::move(inverses)}};
}

// Walks the members in order and gathers one inverse per command run. With members finance,
// finance, strip, finance, the first two go to execute_all together, and the strip and the last
// finance command each go through run. A nested Batch counts as one member whose inverse is itself
// a Batch; an empty Batch returns an empty one. The first failure ends the walk, and events
// already appended by earlier members stay in the list.
Result<Command> handle(Context& context, const command::Batch& batch) {
  std::vector<Command> inverses;
  inverses.reserve(batch.commands.size());
  const std::span<const Command> members = batch.commands;
  for (auto member = members.begin(); member != members.end();) {
    // Finance commands side by side change the row once.
    const auto run_end = std::find_if_not(member, members.end(), finance::is_finance_command);
    // The distance is 0 when the member is not a finance command and 1 when it stands alone; both
    // cases take the ordinary path through run below.
    if (run_end - member > 1) {
      auto applied = finance::execute_all(context.connection, context.project_id,
                                          std::span(member, run_end), context.budget);
      if (!applied) return std::unexpected(applied.error());
      // Events and inverses are taken in the order returned, since the reversal at the end relies
      // on inverses being listed in the order of execution.
      for (Applied& one : *applied) {
        context.events.push_back(std::move(one.event));
        inverses.push_back(std::move(one.inverse));
      }
      member = run_end;
      continue;
    }
    auto inverse = run(context, *member);
    if (!inverse) return inverse;
    inverses.push_back(std::move(*inverse));
    ++member;
  }
  return reversed_batch(std::move(inverses));
}

// The derived commands run in the same mode and list as the command they
// stand for; its history keeps the original, so a redo plans afresh.
Result<Command> run_derived(Context& context, Result<Command> derived) {
  if (!derived) return derived;
  // The inverse returned is that of the derived command, so an undo takes back the rows really
  // written.
  return run(context, *derived);
}

// What the rain-swap planner reads of the project: the day, its strips and
// the boneyard's, and the scenes of the day's strips and of the covers (of
// the boneyard it needs only which scene each strip names).
Result<ProjectSnapshot> rain_swap_part(Context& context, const command::RainSwapDay& swap) {
  auto& connection = context.connection;
  const auto project_id = context.project_id;
  ProjectSnapshot part;
  auto day = rows::schedule::shoot_day_rows().get(connection, project_id, swap.shoot_day_id);
  if (!day) return std::unexpected(day.error());
  // An unknown day is no error here: the planner gets an empty snapshot and decides what to
  // answer.
  if (!*day) return part;
  part.shoot_days.emplace_back(swap.shoot_day_id, std::move(**day));
  // A set, so a scene that is both on the day and a cover is read once: strips naming s1 and s2
  // with covers s2 and s3 give three reads.
  std::set<std::string> scene_ids(swap.cover_scene_ids.begin(), swap.cover_scene_ids.end());
  // The empty optional stands for the boneyard. It also makes the test on list below fail, which
  // keeps the boneyard's scenes from being loaded.
  for (const auto list :
       {std::optional<std::string_view>(swap.shoot_day_id), std::optional<std::string_view>()}) {
    auto strips = rows::schedule::strips(connection, project_id, list);
    if (!strips) return std::unexpected(strips.error());
    for (auto& entry : strips->strips) {
      const auto* scene = std::get_if<strip_kind::Scene>(&entry.second.kind);
      // The scene pointer looks into entry, so its id has to be copied out before entry is moved
      // into the snapshot on the next step.
      if (list && scene != nullptr) scene_ids.insert(scene->scene_id);
      part.strips.push_back(std::move(entry));
    }
  }
  for (const std::string& id : scene_ids) {
    auto scene = rows::script::scene_rows().get(connection, project_id, id);
    if (!scene) return std::unexpected(scene.error());
    // A scene id without a row is left out of the snapshot rather than failing the read.
    if (*scene) part.scenes.emplace_back(id, std::move(**scene));
  }
  return part;
}

// Plans on the partial snapshot first and writes only through run, so a refused plan leaves the
// rows as they were.
Result<Command> handle(Context& context, const command::RainSwapDay& swap) {
  auto project = rain_swap_part(context, swap);
  if (!project) return std::unexpected(project.error());
  auto planned = rain_swap::plan(*project, swap.shoot_day_id, swap.cover_scene_ids);
  if (!planned) return refuse(rain_swap::to_string(planned.error()));
  return run(context, *planned);
}

Result<Command> handle(Context& context, const command::MoveStrip& move) {
  // A view into the command's own string, which outlives the call to move_strip.
  const auto to_day =
      move.to_day_id ? std::optional<std::string_view>(*move.to_day_id) : std::nullopt;
  return internal::announce(context, move_strip(context.connection, context.project_id, move.id,
                                                to_day, move.position, context.mode));
}

Result<Command> handle(Context& context, const command::PushGearToBudget& push) {
  auto project = snapshot::read(context.connection, context.project_id);
  if (!project) return std::unexpected(project.error());
  auto planned = rental_push::push_to_budget(*project, push.gear_ids, push.account_id);
  if (!planned) return refuse(reports::rental::to_string(planned.error()));
  // The planned command is built here from stored data, so it is validated before run applies it;
  // a failure returns before anything is written.
  if (auto checked = kelvo::validate(*planned); !checked)
    return std::unexpected(Error{checked.error()});
  return run(context, *planned);
}

Result<Command> handle(Context& context, const command::ApplyFieldCapture& capture) {
  // A scout photo is written directly and yields only an inverse, so its event is added here.
  // Other edits are turned into a command, and the handler of that command adds the events.
  if (const auto* scout = std::get_if<field_edit::ScoutPhoto>(&capture.edit)) {
    auto inverse = field_capture::scout(context.connection, context.project_id, scout->location_id,
                                        scout->asset_id, scout->value, context.mode);
    if (!inverse) return inverse;
    context.events.push_back(domain_event::LocationChanged{.id = scout->location_id});
    return inverse;
  }
  return run_derived(context,
                     field_capture::command(context.connection, context.project_id, capture.edit));
}

Result<Command> handle(Context& context, const command::DeleteTake& remove) {
  auto change = rows::takes::remove(context.connection, context.project_id, remove.id);
  if (!change) return std::unexpected(change.error());
  // The row module's change is repacked as Applied so that announce can record it like other
  // results.
  return internal::announce(context, Applied{std::move(change->inverse), std::move(change->event)});
}

Result<Command> handle(Context& context, const command::UpsertAvRow& upsert) {
  // The event list goes in as well, so whatever upsert appends comes before the event that
  // announce adds from its result.
  return internal::announce(context, av::upsert(context.connection, context.project_id, upsert.id,
                                                upsert.row, context.events, context.mode));
}

Result<Command> handle(Context& context, const command::DeleteAvRow& remove) {
  return internal::announce(context, av::remove(context.connection, context.project_id, remove.id));
}

Result<Command> handle(Context& context, const command::ReorderAvRows& reorder) {
  return internal::announce(context, av::reorder(context.connection, context.project_id,
                                                 reorder.scene_id, reorder.row_ids));
}

Result<Command> handle(Context& context, const command::CreateShotFromAvRow& create) {
  // create_shot supplies a command; running it through run_derived is what applies it and produces
  // the events and the inverse.
  return run_derived(context, av::create_shot(context.connection, context.project_id, create.row_id,
                                              create.shot_id));
}

// The declared handler picks the code. The production and finance modules
// take the command whole; every other command needs its own `handle`
// overload, or this does not compile.
struct Dispatch {
  Context& context;
  const Command& command;  // the visited command, for the modules that take it whole

  template <class T>
  Result<Command> operator()(const T& payload) {
    auto& c = context;
    constexpr command::Handler handler = command::Traits<T>::handler;
    // Branches not taken are discarded at compile time, so payloads of the production and finance
    // modules need no handle overload. Production appends to the event list itself, while finance
    // returns an Applied that announce records.
    if constexpr (handler == command::Handler::Production) {
      return production::execute(c.connection, c.project_id, command, c.mode, c.events);
    } else if constexpr (handler == command::Handler::Finance) {
      return internal::announce(c, finance::execute(c.connection, c.project_id, command, c.budget));
    } else {
      // A new Handler value without a branch above stops the build here instead of falling through
      // to handle.
      static_assert(handler == command::Handler::Own);
      // Overloads in this unnamed namespace must be declared above Dispatch: at instantiation,
      // argument-dependent lookup searches only the namespaces of the argument types, which do not
      // include this one.
      return handle(c, payload);
    }
  }
};

Result<Command> run(Context& context, const Command& command) {
  // The cast gives visit the variant itself, while Dispatch keeps the same object as a whole
  // Command.
  return std::visit(Dispatch{context, command}, static_cast<const CommandVariant&>(command));
}

}  // namespace

Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                        const Command& command, Events& events, MutationMode mode,
                        finance::CheckState* budget) {
  // Context holds references and a view and owns nothing, so the arguments must outlive the call.
  // Events are appended to whatever the list already holds.
  Context context{connection, project_id, events, mode, budget};
  return run(context, command);
}

}  // namespace kelvo::store::executor::mutation
