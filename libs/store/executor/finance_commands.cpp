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
#include <functional>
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
          row.days.insert(c.shoot_day_id);
          std::optional<DailyActuals> previous = take_entry(finance.daily.actuals, c.shoot_day_id);
          if (c.value) finance.daily.actuals.insert_or_assign(c.shoot_day_id, *c.value);
          return Applied{.inverse = command::SetDailyActuals{.shoot_day_id = c.shoot_day_id,
                                                             .value = std::move(previous)},
                         .event = progress(c)};
        } else if constexpr (std::is_same_v<T, command::SetDailyShotStatus>) {
          row.days.insert(c.shoot_day_id);
          return set_shot_status(finance.daily, c);
        } else if constexpr (one_of<T, command::SetDailyShotElapsed,
                                    command::SetDailyShotCapture>) {
          row.days.insert(c.shoot_day_id);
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
      {.budget = row.budget || !row.lines.empty(), .daily = !row.days.empty()});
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

// Whether the records the daily records name exist.
struct Known {
  std::function<bool(std::string_view)> day, scene, shot;
};

// Calls `check` with the entries of `map` under `days` (every entry when
// none), in key order, until one fails.
template <class Map, class Check>
Status each_day(const Map& map, const std::set<std::string>* days, Check check) {
  if (days == nullptr) {
    for (const auto& [day_id, entry] : map) {
      if (auto checked = check(day_id, entry); !checked) return checked;
    }
    return {};
  }
  for (const std::string& day_id : *days) {
    if (const auto found = map.find(day_id); found != map.end()) {
      if (auto checked = check(found->first, found->second); !checked) return checked;
    }
  }
  return {};
}

// Checks what the entries under `days` (every day when none) name, in the
// order of the whole check: a fault among some days' entries, when the
// others hold, is the one the whole check finds first.
Status check_daily_entries(const DailyRecords& daily, const Known& known,
                           const std::set<std::string>* days) {
  const auto day_exists = [&known](const std::string& day_id, const auto&) -> Status {
    if (!known.day(day_id)) return std::unexpected(missing("Shoot day", day_id));
    return {};
  };
  if (auto checked = each_day(daily.actuals, days, day_exists); !checked) return checked;
  if (auto checked = each_day(daily.shot_statuses, days, day_exists); !checked) return checked;
  if (auto checked = each_day(
          daily.actuals, days,
          [&known](const std::string&, const DailyActuals& actuals) -> Status {
            for (const auto* list : {&actuals.completed_scene_ids, &actuals.pushed_scene_ids}) {
              for (const std::string& id : *list) {
                if (!known.scene(id)) {
                  return std::unexpected(missing("Completed scene", id));
                }
              }
            }
            return {};
          });
      !checked) {
    return checked;
  }
  if (auto checked = each_day(daily.shot_statuses, days,
                              [&known](const std::string&, const auto& statuses) -> Status {
                                for (const auto& [shot_id, status] : statuses) {
                                  if (!known.shot(shot_id)) {
                                    return std::unexpected(missing("Recorded shot", shot_id));
                                  }
                                }
                                return {};
                              });
      !checked) {
    return checked;
  }
  const auto filmed = [&daily](const std::string& day_id, const auto& per_shot) -> Status {
    const auto day = daily.shot_statuses.find(day_id);
    for (const auto& [shot_id, value] : per_shot) {
      if (day == daily.shot_statuses.end()) return refuse(Refusal::CaptureNotFilmed);
      const auto status = day->second.find(shot_id);
      if (status == day->second.end() || status->second != DailyShotStatus::Shot) {
        return refuse(Refusal::CaptureNotFilmed);
      }
    }
    return {};
  };
  if (auto checked = each_day(daily.shot_captures, days, filmed); !checked) return checked;
  return each_day(daily.shot_elapsed_seconds, days, filmed);
}

Status check_daily_references(const ProjectSnapshot& snapshot) {
  const DailyRecords& daily = snapshot.daily;
  // The id sets cost a pass over the project; without records none is needed.
  if (daily.actuals.empty() && daily.shot_statuses.empty() && daily.shot_captures.empty() &&
      daily.shot_elapsed_seconds.empty()) {
    return {};
  }
  const auto days = ids_of(snapshot.shoot_days);
  const auto scenes = ids_of(snapshot.scenes);
  const auto shots = ids_of(snapshot.shots);
  const auto in = [](const std::set<std::string_view>& ids) {
    return [&ids](std::string_view id) { return ids.contains(id); };
  };
  return check_daily_entries(daily, {.day = in(days), .scene = in(scenes), .shot = in(shots)},
                             nullptr);
}

}  // namespace

Status check_references(const ProjectSnapshot& project) {
  if (auto checked = check_receipts(project); !checked) return checked;
  return check_daily_references(project);
}

Status check_daily_references(const DailyRecords& daily, const reports::ScheduleIndex& index,
                              const std::set<std::string>& days) {
  const Known known{
      .day = [&index](std::string_view id) { return index.find<ShootDay>(id) != nullptr; },
      .scene = [&index](std::string_view id) { return index.find<Scene>(id) != nullptr; },
      .shot = [&index](std::string_view id) { return index.find<Shot>(id) != nullptr; },
  };
  return check_daily_entries(daily, known, &days);
}

Error missing(std::string_view record, std::string_view id) {
  return Error{Error::Missing{.record = record, .id = std::string(id)}};
}

bool is_finance_command(const Command& command) {
  return std::visit(
      [](const auto& c) {
        return command::Traits<std::decay_t<decltype(c)>>::handler == command::Handler::Finance;
      },
      static_cast<const CommandVariant&>(command));
}

void replay(KeptRow& row, const Command& command) {
  if (const auto* batch =
          std::get_if<command::Batch>(&static_cast<const CommandVariant&>(command))) {
    for (const Command& member : batch->commands) replay(row, member);
  } else {
    (void)change(row, command);
  }
}

Result<Applied> execute(sqlite::Connection& connection, std::string_view project_id,
                        const Command& command, CheckState* state) {
  auto applied = execute_all(connection, project_id, std::span(&command, 1), state);
  if (!applied) return std::unexpected(applied.error());
  return std::move(applied->front());
}

Result<std::vector<Applied>> execute_all(sqlite::Connection& connection,
                                         std::string_view project_id,
                                         std::span<const Command> members, CheckState* state) {
  if (!std::all_of(members.begin(), members.end(), is_finance_command)) {
    return refuse(Refusal::NotFinanceCommand);
  }
  std::optional<KeptRow> local;
  auto row = row_of(connection, project_id, state, local);
  if (!row) return std::unexpected(row.error());
  std::vector<Applied> applied;
  applied.reserve(members.size());
  for (const Command& member : members) applied.push_back(*change(**row, member));
  if (auto written = write(connection, project_id, **row); !written) {
    return std::unexpected(written.error());
  }
  return applied;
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
  return validate(*snapshot);
}

Status validate(const ProjectSnapshot& project) {
  const reports::BudgetProductionInput production(project, project.budget);
  if (const auto evaluated = evaluate(project.budget, production.input()); !evaluated) {
    return std::unexpected(evaluated.error());
  }
  return check_references(project);
}

}  // namespace kelvo::store::executor::finance
