#include "store/executor/dispatch.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/planners/rain_swap.hpp"
#include "core/reports/rental.hpp"
#include "store/executor/av.hpp"
#include "store/executor/dispatch_internal.hpp"
#include "store/executor/field_capture.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/executor/production.hpp"
#include "store/executor/strip_moves.hpp"
#include "store/rows/takes.hpp"
#include "store/snapshot/snapshot.hpp"

#include <algorithm>
#include <type_traits>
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

template <class T, class... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

template <class T>
constexpr bool production_command =
    one_of<T, command::SetProjectDetails, command::SetPerson, command::SetLocation,
           command::SetCallSheet, command::SetDepartmentNote, command::SetSceneEstimate,
           command::SetShotDetails, command::SetActorName, command::SetAlternateStripboard>;

template <class T>
constexpr bool finance_command =
    one_of<T, command::EditBudget, command::SetDailyActuals, command::SetDailyShotStatus,
           command::SetDailyShotElapsed, command::SetDailyShotCapture>;

Result<Command> run(Context& context, const Command& command);

Command reversed_batch(std::vector<Command> inverses) {
  std::reverse(inverses.begin(), inverses.end());
  return Command{command::Batch{.commands = std::move(inverses)}};
}

Result<Command> run_batch(Context& context, const command::Batch& batch) {
  auto budget = finance::try_budget_batch(context.connection, context.project_id, batch.commands);
  if (!budget) return std::unexpected(budget.error());
  if (*budget) {
    for (std::size_t i = 0; i < batch.commands.size(); ++i) {
      context.events.push_back(domain_event::BudgetChanged{});
    }
    return reversed_batch(std::move(**budget));
  }
  std::vector<Command> inverses;
  inverses.reserve(batch.commands.size());
  for (const Command& member : batch.commands) {
    auto inverse = run(context, member);
    if (!inverse) return inverse;
    inverses.push_back(std::move(*inverse));
  }
  return reversed_batch(std::move(inverses));
}

// The derived commands run in the same mode and list as the command they
// stand for; its history keeps the original, so a redo plans afresh.
Result<Command> run_derived(Context& context, Result<Command> derived) {
  if (!derived) return derived;
  return run(context, *derived);
}

Result<Command> rain_swap(Context& context, const command::RainSwapDay& swap) {
  auto project = snapshot::read(context.connection, context.project_id);
  if (!project) return std::unexpected(project.error());
  auto planned = rain_swap::plan(*project, swap.shoot_day_id, swap.cover_scene_ids);
  if (!planned) return refuse(rain_swap::to_string(planned.error()));
  return run(context, *planned);
}

Result<Command> push_gear(Context& context, const command::PushGearToBudget& push) {
  auto project = snapshot::read(context.connection, context.project_id);
  if (!project) return std::unexpected(project.error());
  auto planned = reports::rental::push_to_budget(*project, push.gear_ids, push.account_id);
  if (!planned) return refuse(reports::rental::to_string(planned.error()));
  if (auto checked = kelvo::validate(*planned); !checked) return std::unexpected(Error{checked.error()});
  return run(context, *planned);
}

Result<Command> field_capture_edit(Context& context, const command::ApplyFieldCapture& capture) {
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

Result<Command> delete_take(Context& context, const command::DeleteTake& remove) {
  auto change = rows::takes::remove(context.connection, context.project_id, remove.id);
  if (!change) return std::unexpected(change.error());
  return internal::announce(context, Applied{std::move(change->inverse), std::move(change->event)});
}

struct Dispatch {
  Context& context;
  const Command& command;  // the visited command, for handlers that take it whole

  template <class T>
  Result<Command> operator()(const T& payload) {
    auto& c = context;
    if constexpr (production_command<T>) {
      return production::execute(c.connection, c.project_id, command, c.mode, c.events);
    } else if constexpr (finance_command<T>) {
      return internal::announce(c, finance::execute(c.connection, c.project_id, command));
    } else if constexpr (std::is_same_v<T, command::SetScene>) {
      return internal::set_scene(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetSceneScheduling>) {
      return internal::set_scene_scheduling(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetElement>) {
      return internal::set_element(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetShootDay>) {
      return internal::set_shoot_day(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetShootDayUnit>) {
      return internal::set_shoot_day_unit(c, payload);
    } else if constexpr (std::is_same_v<T, command::RainSwapDay>) {
      return rain_swap(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetStrip>) {
      return internal::set_strip(c, payload);
    } else if constexpr (std::is_same_v<T, command::MoveStrip>) {
      const auto to_day = payload.to_day_id ? std::optional<std::string_view>(*payload.to_day_id)
                                            : std::nullopt;
      return internal::announce(c, move_strip(c.connection, c.project_id, payload.id, to_day,
                                              payload.position, c.mode));
    } else if constexpr (std::is_same_v<T, command::TagElement>) {
      return internal::tag_element(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetShot>) {
      return internal::set_shot(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetOverhead>) {
      return internal::set_overhead(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetOverheadNorth>) {
      return internal::set_overhead_north(c, payload);
    } else if constexpr (std::is_same_v<T, command::UpsertOverheadNode>) {
      return internal::upsert_overhead_node(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetScriptRevision>) {
      return internal::set_script_revision(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetActiveRevision>) {
      return internal::set_active_revision(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetAsset>) {
      return internal::set_asset(c, payload);
    } else if constexpr (std::is_same_v<T, command::PushGearToBudget>) {
      return push_gear(c, payload);
    } else if constexpr (std::is_same_v<T, command::ApplyFieldCapture>) {
      return field_capture_edit(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetBoard>) {
      return internal::set_board(c, payload);
    } else if constexpr (std::is_same_v<T, command::SetBoardItem>) {
      return internal::set_board_item(c, payload);
    } else if constexpr (std::is_same_v<T, command::UpsertTake>) {
      return internal::upsert_take(c, payload);
    } else if constexpr (std::is_same_v<T, command::DeleteTake>) {
      return delete_take(c, payload);
    } else if constexpr (std::is_same_v<T, command::UpsertAvRow>) {
      return internal::announce(
          c, av::upsert(c.connection, c.project_id, payload.id, payload.row, c.events, c.mode));
    } else if constexpr (std::is_same_v<T, command::DeleteAvRow>) {
      return internal::announce(c, av::remove(c.connection, c.project_id, payload.id));
    } else if constexpr (std::is_same_v<T, command::ReorderAvRows>) {
      return internal::announce(
          c, av::reorder(c.connection, c.project_id, payload.scene_id, payload.row_ids));
    } else if constexpr (std::is_same_v<T, command::CreateShotFromAvRow>) {
      return run_derived(
          c, av::create_shot(c.connection, c.project_id, payload.row_id, payload.shot_id));
    } else if constexpr (std::is_same_v<T, command::SetLiveEnrollment>) {
      return internal::set_live_enrollment(c, payload);
    } else {
      static_assert(std::is_same_v<T, command::Batch>);
      return run_batch(c, payload);
    }
  }
};

Result<Command> run(Context& context, const Command& command) {
  return std::visit(Dispatch{context, command}, static_cast<const CommandVariant&>(command));
}

}  // namespace

Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                        const Command& command, Events& events, MutationMode mode) {
  Context context{connection, project_id, events, mode};
  return run(context, command);
}

}  // namespace kelvo::store::executor::mutation
