// Shoot days, their units and stripboard strips.
#include "store/executor/dispatch_internal.hpp"
#include "store/executor/strip_moves.hpp"
#include "store/rows/details.hpp"
#include "store/rows/schedule.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::store::executor::mutation::internal {

// The old day is read first because both the write and the inverse need it. When the id had no
// row, old holds an empty value, and the inverse is a SetShootDay without a value, which takes the
// new day away again.
Result<Command> handle(Context& context, const command::SetShootDay& set) {
  auto old = rows::schedule::shoot_day_rows().get(context.connection, context.project_id, set.id);
  if (!old) return std::unexpected(old.error());
  if (auto written = rows::schedule::put_shoot_day(context.connection, context.project_id, set.id,
                                                   *old, set.value);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::ScheduleChanged{.affected_days = {set.id}});
  return Command{command::SetShootDay{.id = set.id, .value = std::move(*old)}};
}

// Changes one field of an existing day; unlike SetShootDay it cannot create the day, so a missing
// row is an error.
Result<Command> handle(Context& context, const command::SetShootDayUnit& set) {
  auto day = rows::schedule::shoot_day_rows().get(context.connection, context.project_id,
                                                  set.shoot_day_id);
  if (!day) return std::unexpected(day.error());
  if (!*day) return std::unexpected(Error{Error::Missing{"Shoot day", set.shoot_day_id}});
  std::string old_unit = (*day)->unit;
  // Setting the unit a day already has skips the agreement check, since nothing would change.
  if (context.edit() && set.unit != old_unit) {
    if (auto agreed = rows::schedule::check_shoot_day_unit(context.connection, context.project_id,
                                                           set.shoot_day_id, set.unit);
        !agreed) {
      return std::unexpected(agreed.error());
    }
  }
  // Addresses the unit column alone, so the day's other fields need not be read back and
  // rewritten.
  if (auto written =
          rows::production::set_detail(context.connection, context.project_id, set.shoot_day_id,
                                       "shoot_days", "unit", std::optional<std::string>(set.unit));
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::ScheduleChanged{.affected_days = {set.shoot_day_id}});
  return Command{
      command::SetShootDayUnit{.shoot_day_id = set.shoot_day_id, .unit = std::move(old_unit)}};
}

Result<Command> handle(Context& context, const command::SetStrip& set) {
  auto old = rows::schedule::strip_rows().get(context.connection, context.project_id, set.id);
  if (!old) return std::unexpected(old.error());
  const auto& value = set.value;
  // True when the strip is new, changes its day or changes its kind. Reordering within the same
  // day leaves it false, as does a removal, so neither triggers the unit check.
  const bool placed_anew =
      value && (!*old || (*old)->day_id != value->day_id || (*old)->kind != value->kind);
  if (context.edit() && placed_anew) {
    const auto day = value->day_id ? std::optional<std::string_view>(*value->day_id) : std::nullopt;
    if (auto agreed = check_strip_unit(context.connection, context.project_id, value->kind, day);
        !agreed) {
      return std::unexpected(agreed.error());
    }
  }
  if (auto written = rows::schedule::strip_rows().put(context.connection, context.project_id,
                                                      set.id, *old, value);
      !written) {
    return std::unexpected(written.error());
  }
  domain_event::ScheduleChanged changed;
  // Both lists touched are reported, the new one first: a move from day A to day B gives B, A, and
  // an edit within A gives A twice. A strip outside any day adds an empty entry. The old day must
  // be read before old is moved into the inverse.
  if (value) changed.affected_days.push_back(value->day_id);
  if (*old) changed.affected_days.push_back((*old)->day_id);
  context.events.push_back(std::move(changed));
  return Command{command::SetStrip{.id = set.id, .value = std::move(*old)}};
}

}  // namespace kelvo::store::executor::mutation::internal
