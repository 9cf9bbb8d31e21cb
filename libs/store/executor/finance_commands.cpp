// Every finance command is one read-modify-write of the row: take the
// stored pair (groups not assigned, so what the snapshot adds on reading is
// never written back by accident) from the check's kept row or a read,
// change it in memory, write back the changed document. The inverse is
// built from what was there before the change.
//
// Invariants kept here:
//  1. No inner map of shot_statuses, shot_captures or shot_elapsed_seconds is
//     stored empty: removing a day's last shot removes the day.
//  2. A capture or elapsed time is cleared whenever its shot stops being Shot,
//     and the inverse restores the status before them.
//  3. Groups are written only when a Group edit meets a budget that stores
//     none, and then exactly as the project shows them.
#include "store/executor/finance_commands.hpp"

#include "core/budget/edit.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/groups/groups.hpp"
#include "core/reports/budget_input.hpp"
#include "store/rows/finance.hpp"
#include "store/snapshot/snapshot.hpp"

#include <algorithm>
#include <set>
#include <type_traits>
#include <variant>

namespace kelvo::store::executor::finance {
namespace {

template <class T, class... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

// Before the first real group is added to a budget that stores none, store
// the groups every read creates: otherwise the read stops seeding them, and
// accounts filed under a seeded group (as the project showed them) would
// name a group that no longer exists. Returns the edits that undo the seeding.
std::vector<Command> store_shown_groups(Budget& budget) {
  std::vector<Command> restores;
  if (!budget.groups.empty() || budget.accounts.empty()) return restores;
  const BudgetMap<BudgetAccount> accounts = budget.accounts;
  assign_groups(budget);
  for (const auto& [id, account] : accounts) {
    if (budget.accounts.at(id) != account) {
      restores.push_back(command::EditBudget{.edit = budget_edit::Account{{id, account}}});
    }
  }
  for (const auto& [id, group] : budget.groups) {
    restores.push_back(command::EditBudget{.edit = budget_edit::Group{{id, std::nullopt}}});
  }
  return restores;
}

// Applies one budget edit and returns its inverse command.
Command edit_budget(Budget& budget, const BudgetEdit& edit) {
  std::vector<Command> seeding;
  if (std::holds_alternative<budget_edit::Group>(edit)) seeding = store_shown_groups(budget);
  Command restore = command::EditBudget{.edit = apply_edit(budget, edit)};
  if (seeding.empty()) return restore;
  // The edit's own restore first: when it names a seeded group it puts the
  // seeded record back, which the later removal then takes out.
  seeding.insert(seeding.begin(), std::move(restore));
  return command::Batch{.commands = std::move(seeding)};
}

template <class T>
std::optional<T> take_entry(std::map<std::string, T>& map, const std::string& key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  std::optional<T> out = std::move(found->second);
  map.erase(found);
  return out;
}

Applied set_shot_status(DailyRecords& daily, const command::SetDailyShotStatus& c) {
  const std::optional<DailyShotStatus> previous =
      set_day_value(daily.shot_statuses, c.shoot_day_id, c.shot_id, c.value);
  std::vector<Command> restores{command::SetDailyShotStatus{
      .shoot_day_id = c.shoot_day_id, .shot_id = c.shot_id, .value = previous}};
  if (c.value != DailyShotStatus::Shot) {
    if (auto capture = set_day_value<OffsetDateTime>(daily.shot_captures, c.shoot_day_id, c.shot_id,
                                                     std::nullopt)) {
      restores.push_back(command::SetDailyShotCapture{
          .shoot_day_id = c.shoot_day_id, .shot_id = c.shot_id, .value = std::move(capture)});
    }
    if (auto seconds = set_day_value<std::uint32_t>(daily.shot_elapsed_seconds, c.shoot_day_id,
                                                    c.shot_id, std::nullopt)) {
      restores.push_back(command::SetDailyShotElapsed{
          .shoot_day_id = c.shoot_day_id, .shot_id = c.shot_id, .value = seconds});
    }
  }
  return Applied{.inverse = command::Batch{.commands = std::move(restores)},
                 .event = domain_event::DailyProgressChanged{.shoot_day_id = c.shoot_day_id}};
}

domain_event::DailyProgressChanged progress(const auto& command) {
  return domain_event::DailyProgressChanged{.shoot_day_id = command.shoot_day_id};
}

PerDayShot<std::uint32_t>& shot_map(DailyRecords& daily, const command::SetDailyShotElapsed&) {
  return daily.shot_elapsed_seconds;
}
PerDayShot<OffsetDateTime>& shot_map(DailyRecords& daily, const command::SetDailyShotCapture&) {
  return daily.shot_captures;
}

// Notes in `row` what one budget edit changes.
void note(KeptRow& row, const BudgetEdit& edit) {
  if (const auto* line = std::get_if<budget_edit::Line>(&edit)) {
    row.lines.insert(line->id);
  } else {
    row.budget = true;
  }
}

// The change one command makes to the kept row, noted in it, or none for
// any other command.
std::optional<Applied> change(KeptRow& row, const Command& command) {
  rows::finance::Finance& finance = row.stored.finance;
  return std::visit(
      [&finance, &row](const auto& c) -> std::optional<Applied> {
        using T = std::decay_t<decltype(c)>;
        if constexpr (command::Traits<T>::handler == command::Handler::Finance) {
          // The check runs after every change of the row, and follows it.
          static_assert(command::Traits<T>::money == command::Money::Yes);
        }
        if constexpr (std::is_same_v<T, command::EditBudget>) {
          note(row, c.edit);
          return Applied{.inverse = edit_budget(finance.budget, c.edit),
                         .event = domain_event::BudgetChanged{}};
        } else if constexpr (std::is_same_v<T, command::SetDailyActuals>) {
          row.daily = true;
          std::optional<DailyActuals> previous = take_entry(finance.daily.actuals, c.shoot_day_id);
          if (c.value) finance.daily.actuals.insert_or_assign(c.shoot_day_id, *c.value);
          return Applied{.inverse = command::SetDailyActuals{.shoot_day_id = c.shoot_day_id,
                                                             .value = std::move(previous)},
                         .event = progress(c)};
        } else if constexpr (std::is_same_v<T, command::SetDailyShotStatus>) {
          row.daily = true;
          return set_shot_status(finance.daily, c);
        } else if constexpr (one_of<T, command::SetDailyShotElapsed,
                                    command::SetDailyShotCapture>) {
          row.daily = true;
          auto previous =
              set_day_value(shot_map(finance.daily, c), c.shoot_day_id, c.shot_id, c.value);
          return Applied{.inverse = T{.shoot_day_id = c.shoot_day_id,
                                      .shot_id = c.shot_id,
                                      .value = std::move(previous)},
                         .event = progress(c)};
        } else {
          static_assert(command::Traits<T>::handler != command::Handler::Finance,
                        "every finance command has its branch here");
          return std::nullopt;
        }
      },
      static_cast<const CommandVariant&>(command));
}

// The row the finance commands change: the kept one, or one read for this
// call alone when no state is kept (`local` holds it).
Result<KeptRow*> row_of(sqlite::Connection& connection, std::string_view project_id,
                        CheckState* state, std::optional<KeptRow>& local) {
  if (state != nullptr) {
    auto kept = state->finance_row(connection, project_id);
    if (!kept || *kept != nullptr) return kept;
  }
  auto stored = rows::finance::read_stored(connection, project_id);
  if (!stored) return std::unexpected(stored.error());
  return &local.emplace(KeptRow{.stored = std::move(*stored)});
}

// Writes what the notes of `row` say changed.
Status write(sqlite::Connection& connection, std::string_view project_id, KeptRow& row) {
  return rows::finance::write_changed(
      connection, project_id, row.stored,
      {.budget = row.budget || !row.lines.empty(), .daily = row.daily});
}

template <class T>
std::set<std::string_view> ids_of(const json::Keyed<T>& records) {
  std::set<std::string_view> out;
  for (const auto& [id, record] : records) out.insert(id);
  return out;
}

Status check_receipts(const ProjectSnapshot& snapshot) {
  std::set<std::string_view> receipts;
  for (const auto& [id, payment] : snapshot.budget.payments) {
    receipts.insert(payment.receipt_asset_ids.begin(), payment.receipt_asset_ids.end());
  }
  const auto assets = ids_of(snapshot.assets);
  for (const std::string_view id : receipts) {
    if (!assets.contains(id)) return std::unexpected(missing("Receipt asset", id));
  }
  return {};
}

template <class Map>
Status check_day_keys(const Map& map, const std::set<std::string_view>& days) {
  for (const auto& [day_id, entry] : map) {
    if (!days.contains(day_id)) return std::unexpected(missing("Shoot day", day_id));
  }
  return {};
}

Status check_daily_references(const ProjectSnapshot& snapshot) {
  const DailyRecords& daily = snapshot.daily;
  // The id sets cost a pass over the project; without records none is needed.
  if (daily.actuals.empty() && daily.shot_statuses.empty() && daily.shot_captures.empty() &&
      daily.shot_elapsed_seconds.empty()) {
    return {};
  }
  const auto days = ids_of(snapshot.shoot_days);
  if (auto checked = check_day_keys(daily.actuals, days); !checked) return checked;
  if (auto checked = check_day_keys(daily.shot_statuses, days); !checked) return checked;

  const auto scenes = ids_of(snapshot.scenes);
  for (const auto& [day_id, actuals] : daily.actuals) {
    for (const auto* list : {&actuals.completed_scene_ids, &actuals.pushed_scene_ids}) {
      for (const std::string& id : *list) {
        if (!scenes.contains(id)) return std::unexpected(missing("Completed scene", id));
      }
    }
  }
  const auto shots = ids_of(snapshot.shots);
  for (const auto& [day_id, statuses] : daily.shot_statuses) {
    for (const auto& [shot_id, status] : statuses) {
      if (!shots.contains(shot_id)) return std::unexpected(missing("Recorded shot", shot_id));
    }
  }
  const auto filmed = [&daily](const std::string& day_id, const std::string& shot_id) {
    const auto day = daily.shot_statuses.find(day_id);
    if (day == daily.shot_statuses.end()) return false;
    const auto status = day->second.find(shot_id);
    return status != day->second.end() && status->second == DailyShotStatus::Shot;
  };
  const auto all_filmed = [&filmed](const auto& per_day) {
    for (const auto& [day_id, per_shot] : per_day) {
      for (const auto& [shot_id, value] : per_shot) {
        if (!filmed(day_id, shot_id)) return false;
      }
    }
    return true;
  };
  if (!all_filmed(daily.shot_captures) || !all_filmed(daily.shot_elapsed_seconds)) {
    return refuse(Refusal::CaptureNotFilmed);
  }
  return {};
}

}  // namespace

Status check_references(const ProjectSnapshot& project) {
  if (auto checked = check_receipts(project); !checked) return checked;
  return check_daily_references(project);
}

Error missing(std::string_view record, std::string_view id) {
  return Error{Error::Missing{.record = record, .id = std::string(id)}};
}

Result<Applied> execute(sqlite::Connection& connection, std::string_view project_id,
                        const Command& command, CheckState* state) {
  std::optional<KeptRow> local;
  auto row = row_of(connection, project_id, state, local);
  if (!row) return std::unexpected(row.error());
  std::optional<Applied> applied = change(**row, command);
  if (!applied) return refuse(Refusal::NotFinanceCommand);
  if (auto written = write(connection, project_id, **row); !written) {
    return std::unexpected(written.error());
  }
  return std::move(*applied);
}

Result<std::optional<std::vector<Command>>> try_budget_batch(sqlite::Connection& connection,
                                                             std::string_view project_id,
                                                             std::span<const Command> members,
                                                             CheckState* state) {
  const auto is_budget_edit = [](const Command& member) {
    return std::holds_alternative<command::EditBudget>(member);
  };
  if (members.empty() || !std::all_of(members.begin(), members.end(), is_budget_edit)) {
    return std::nullopt;
  }
  std::optional<KeptRow> local;
  auto row = row_of(connection, project_id, state, local);
  if (!row) return std::unexpected(row.error());
  std::vector<Command> inverses;
  inverses.reserve(members.size());
  for (const Command& member : members) {
    const BudgetEdit& edit = std::get<command::EditBudget>(member).edit;
    note(**row, edit);
    inverses.push_back(edit_budget((*row)->stored.finance.budget, edit));
  }
  if (auto written = write(connection, project_id, **row); !written) {
    return std::unexpected(written.error());
  }
  return std::optional{std::move(inverses)};
}

bool needs_validation(const Command& command) {
  return can_change_money(command) || touches_schedule(command);
}

Status validate(sqlite::Connection& connection, std::string_view project_id) {
  const auto stored = rows::finance::finance_rows().exists(connection, project_id);
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) return {};
  const auto snapshot = snapshot::read(connection, project_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  const reports::BudgetProductionInput production(*snapshot, snapshot->budget);
  if (const auto evaluated = evaluate(snapshot->budget, production.input()); !evaluated) {
    return std::unexpected(evaluated.error());
  }
  return check_references(*snapshot);
}

}  // namespace kelvo::store::executor::finance
