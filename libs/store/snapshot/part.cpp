/*
 * Runs the reads a Part names one after another on one connection and gathers their results into a
 * single ProjectSnapshot. One Status is carried through the sequence: a step runs only while it is
 * still good, so the first error stops the later reads and is the one returned. The small
 * templates turn the different kinds of read result (a whole value, one optional record, one
 * optional map entry) into that Status and a filled field.
 */
#include "store/snapshot/part.hpp"

#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/visuals.hpp"

#include <map>
#include <utility>

namespace kelvo::store::snapshot {

namespace {

// Replaces all of `out` when the read succeeded and leaves it untouched when it failed.
template <class T>
Status into(Result<T> read, T& out) {
  if (!read) return std::unexpected(read.error());
  out = std::move(*read);
  return {};
}

// The record of `id` as the only entry of `out`, none when not stored.
template <class T>
Status one(const rows::Rows<T>& table, sqlite::Connection& connection, std::string_view project_id,
           const std::string& id, json::Keyed<T>& out) {
  auto found = table.get(connection, project_id, id);
  if (!found) return std::unexpected(found.error());
  if (*found) out.emplace_back(id, std::move(**found));
  return {};
}

// The entry read under `id` into `out`, none when not stored.
template <class T>
Status entry(Result<std::optional<T>> read, const std::string& id, std::map<std::string, T>& out) {
  if (!read) return std::unexpected(read.error());
  // Replaces an entry already there, so a part naming both the budget and one of its lines ends
  // with that line once.
  if (*read) out.insert_or_assign(id, std::move(**read));
  return {};
}

Status day_with_sheet(sqlite::Connection& connection, std::string_view project_id,
                      const std::string& id, ProjectSnapshot& out) {
  if (auto day = one(rows::schedule::shoot_day_rows(), connection, project_id, id, out.shoot_days);
      !day) {
    return day;
  }
  // Looked up by the day's id even when no such day was stored; finding no sheet is not an error.
  auto sheet = rows::production::latest_sheet(connection, project_id, id);
  if (!sheet) return std::unexpected(sheet.error());
  if (*sheet) out.call_sheets.push_back(std::move(**sheet));
  return {};
}

Status strips(sqlite::Connection& connection, std::string_view project_id, ProjectSnapshot& out) {
  // The days only order the strips; the part does not hold them.
  auto days = rows::schedule::shoot_day_rows().list(connection, project_id);
  if (!days) return std::unexpected(days.error());
  return into(rows::schedule::all_strips(connection, project_id, *days), out.strips);
}

}  // namespace

Result<ProjectSnapshot> read_part(sqlite::Connection& connection, std::string_view project_id,
                                  const Part& part) {
  ProjectSnapshot out;
  Status status;
  if (part.person) {
    status = one(rows::production::person_rows(), connection, project_id, *part.person, out.people);
  }
  if (status && part.location) {
    status = one(rows::production::location_rows(), connection, project_id, *part.location,
                 out.locations);
  }
  if (status && part.scene) {
    status = one(rows::script::scene_rows(), connection, project_id, *part.scene, out.scenes);
  }
  // scene_shots without a scene reads nothing, as the shots are found through the scene's id.
  if (status && part.scene && part.scene_shots) {
    status = into(rows::visuals::scene_shots(connection, project_id, *part.scene), out.shots);
  }
  if (status && part.shoot_day) {
    status = day_with_sheet(connection, project_id, *part.shoot_day, out);
  }
  // Every element already covers the keyed ones, so element_keys is not looked at when both are
  // set.
  if (status && part.elements) {
    status = into(rows::script::elements(connection, project_id), out.elements);
  } else if (status && !part.element_keys.empty()) {
    status = into(rows::script::elements_by_key(connection, project_id, part.element_keys),
                  out.elements);
  }
  if (status && part.strips) status = strips(connection, project_id, out);
  // Must come before the line and the purchase order below: this assigns the whole budget and
  // would drop entries they had already inserted.
  if (status && part.budget)
    status = into(rows::finance::read_budget(connection, project_id), out.budget);
  if (status && part.budget_line) {
    status = entry(rows::finance::read_line(connection, project_id, *part.budget_line),
                   *part.budget_line, out.budget.lines);
  }
  if (status && part.purchase_order) {
    status = entry(rows::finance::read_purchase_order(connection, project_id, *part.purchase_order),
                   *part.purchase_order, out.budget.purchase_orders);
  }
  if (status && part.daily)
    status = into(rows::finance::read_daily(connection, project_id), out.daily);
  // What earlier steps had filled is dropped with `out`; the caller gets the error alone.
  if (!status) return std::unexpected(status.error());
  return out;
}

}  // namespace kelvo::store::snapshot
