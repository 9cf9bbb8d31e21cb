// A part of one project read as a ProjectSnapshot, for an edit that builds
// its command from a few records: reading the whole project inside the
// write would hold the write lock for a time that grows with the project.
// Each field the part names is filled as the whole read fills it (the same
// records in the same order), narrowed to one id where the part names one;
// every other field is left empty. Like the whole read it neither begins
// nor ends a transaction, and it writes nothing but the elements' pending
// match keys (rows::script::elements_by_key): run it inside the edit's own.
// One thread at a time, like the connection.
#pragma once

#include "core/model/element_key.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::snapshot {

struct Part {
  std::optional<std::string> person = {};    // people: that person, when stored
  std::optional<std::string> location = {};  // locations: that location, when stored
  std::optional<std::string> scene = {};     // scenes: that scene, when stored
  bool scene_shots = false;                  // shots: those of `scene`
  // shoot_days: that day, when stored; call_sheets: its latest version, if any.
  std::optional<std::string> shoot_day = {};
  bool elements = false;  // every element
  // elements, when not every element: those under these keys (element_key)
  // and the one with the highest cast number.
  std::vector<ElementKey> element_keys = {};
  bool strips = false;  // every strip of the main board and the boneyard
  bool budget = false;  // the budget as stored: no groups assigned, no shoot-day variables
  // budget.lines, budget.purchase_orders: that line, that order, when stored
  // (the rest of the budget left unread).
  std::optional<std::string> budget_line = {};
  std::optional<std::string> purchase_order = {};
  bool daily = false;  // the daily records
  friend bool operator==(const Part&, const Part&) = default;
};

// The first failing read ends the call. The project row is not read: the
// caller's edit names a project it has open.
[[nodiscard]] Result<ProjectSnapshot> read_part(sqlite::Connection& connection,
                                                std::string_view project_id, const Part& part);

}  // namespace kelvo::store::snapshot
