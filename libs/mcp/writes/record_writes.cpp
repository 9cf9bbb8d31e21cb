/*
 * Turns edits of people, locations, budget lines, purchase orders, call sheets and daily actuals
 * into commands. A record edit takes one path: the stored record is looked up in the snapshot and
 * given to patch_record, which merges the changes through patch_object and reads the JSON back as
 * the typed record. When nothing is stored under the id, a starting object stands in, so the same
 * builder both updates and creates. The snapshot is const throughout and refusals are passed up
 * unchanged, so a caller gets either a whole command or an error.
 */
#include "core/text/white_space.hpp"
#include "core/validation/identifier.hpp"
#include "mcp/writes/writes.hpp"
#include "store/random_id.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kelvo::mcp::writes {
namespace {

// Shown after "Invalid command: ".
constexpr std::string_view no_changes = "Supply at least one field to update.";
constexpr std::string_view unsupported_field = "The update contains an unsupported field.";
constexpr std::string_view invalid_stored = "The stored record is invalid.";

// `is_global_saved` belongs to the rolodex, never to an AI client.
constexpr std::array<std::string_view, 16> person_keys = {"name",
                                                          "dept",
                                                          "role",
                                                          "role_preset",
                                                          "phone",
                                                          "email",
                                                          "deal_status",
                                                          "deal_memo_date",
                                                          "rate_cents",
                                                          "rate_unit",
                                                          "ot_rule_id",
                                                          "dietary",
                                                          "emergency_contact",
                                                          "work_days",
                                                          "cast_element_id",
                                                          "overtime"};
// The declared size has to match the list. A larger size would fill the tail with empty names, and
// the key check in patch_object would then accept an empty key.
constexpr std::array<std::string_view, 14> location_keys = {"name",
                                                            "address",
                                                            "lat",
                                                            "lng",
                                                            "parking_notes",
                                                            "basecamp",
                                                            "hospital_name",
                                                            "hospital_address",
                                                            "hospital_phone",
                                                            "hospital_hours",
                                                            "hospital_drive_minutes",
                                                            "utc_offset_minutes",
                                                            "permit_notes",
                                                            "scout_asset_ids"};
constexpr std::array<std::string_view, 12> line_keys = {
    "account_id",          "description",
    "quantity_hundredths", "quantity_variable_id",
    "rate_cents",          "rate_multiplier_variable_id",
    "fringe_ids",          "fringe_enabled",
    "schedule_link",       "locked",
    "day_breakdown",       "unit"};
constexpr std::array<std::string_view, 4> order_keys = {"line_id", "number", "vendor",
                                                        "amount_cents"};
// `pushed_scene_ids` is kept by the schedule, never patched by a client.
constexpr std::array<std::string_view, 6> actuals_keys = {"call", "first_shot",          "meals",
                                                          "wrap", "completed_scene_ids", "notes"};

constexpr std::string_view no_call_change = "Supply at least one call change.";

// Scans from the front, so the first of several entries with the same id is returned. The pointer
// refers into `records` and lasts only as long as that container is left unchanged; null means no
// such id.
template <class T>
const T* find_keyed(const json::Keyed<T>& records, const std::string& id) {
  const auto found = std::ranges::find(records, id, &std::pair<std::string, T>::first);
  return found == records.end() ? nullptr : &found->second;
}

template <class T>
const T* find_mapped(const std::map<std::string, T>& records, const std::string& id) {
  const auto found = records.find(id);
  return found == records.end() ? nullptr : &found->second;
}

// Applies `edits` to one call map of a sheet, in ascending id order; the
// first refusal ends it.
// The keys accepted in an entry are the fields its schema publishes.
template <class Times, class Fields>
store::Status call_map(std::map<std::string, Times>& target, const CallEdits<Fields>& edits) {
  // The accepted keys follow the type of the entry: cast and background edits may name pickup,
  // makeup and on_set, while a crew entry naming one of them is refused by patch_object as an
  // unsupported field.
  static constexpr auto accepted = json::field_keys<Fields>();
  for (const auto& [id, entry] : edits) {
    // Checked before the removal branch too, so a malformed id is refused even when its entry
    // would only erase.
    if (auto valid = validation::identifier(id); !valid) return std::unexpected(valid.error());
    // Absent changes remove the id's times, and erasing an id that has none does nothing. Present
    // but empty changes are a different case: they reach patch_object and are refused.
    if (!entry.changes) {
      target.erase(id);
      continue;
    }
    auto patched =
        patch_record(find_mapped(target, id), json::Value::Object{}, *entry.changes, accepted);
    if (!patched) return std::unexpected(std::move(patched.error()));
    // Replacing the whole entry loses no times, because the patch began from the stored ones.
    // Entries handled before a later refusal stay changed in `target`, so callers must pass a copy
    // they can drop.
    target.insert_or_assign(id, std::move(*patched));
  }
  return {};
}

}  // namespace

store::Result<json::Value> patch_object(json::Value base,
                                        const std::map<std::string, json::Value>& changes,
                                        std::span<const std::string_view> accepted) {
  if (changes.empty()) return store::refuse(no_changes);
  // A separate pass from the merge, and ahead of the base check, so an unsupported key is the
  // error reported even when the stored record is invalid as well.
  for (const auto& [key, value] : changes) {
    if (std::ranges::find(accepted, key) == accepted.end()) return store::refuse(unsupported_field);
  }
  if (!base.is_object()) return store::refuse(invalid_stored);
  // Null is stored as a value and the key is not removed: {"number": "7", "vendor": "A"} changed
  // by {"vendor": null} becomes {"number": "7", "vendor": null}. Whether null is allowed there is
  // left to the record's reader in patch_record.
  for (const auto& [key, value] : changes) base.as_object()[key] = value;
  return base;
}

// No snapshot comes in, so this can't tell whether the day already has a sheet and draws an id on
// every call. Only the department is trimmed; the note text is passed on as given.
Command department_note(const DepartmentNote& input) {
  return Command{command::SetDepartmentNote{
      .shoot_day_id = input.shoot_day_id,
      .new_sheet_id = store::random_uuid(),
      .department = std::string(text::trim_white_space(input.department)),
      .note = input.note}};
}

// Stored fields outside person_keys keep their values, since the whole record is the base; a
// client is refused only for naming them. A new person starts from the defaults of Person.
store::Result<Command> person(const ProjectSnapshot& snapshot, const RecordEdit& edit) {
  auto patched = patch_record(find_keyed(snapshot.people, edit.id), json::to_value(Person{}),
                              edit.changes, person_keys);
  if (!patched) return std::unexpected(std::move(patched.error()));
  return Command{command::SetPerson{.id = edit.id, .value = std::move(*patched)}};
}

// Works as person does: an unknown id starts from a default Location, so a change set of just a
// name leaves the other fields at their defaults.
store::Result<Command> location(const ProjectSnapshot& snapshot, const RecordEdit& edit) {
  auto patched = patch_record(find_keyed(snapshot.locations, edit.id), json::to_value(Location{}),
                              edit.changes, location_keys);
  if (!patched) return std::unexpected(std::move(patched.error()));
  return Command{command::SetLocation{.id = edit.id, .value = std::move(*patched)}};
}

store::Result<Command> line(const ProjectSnapshot& snapshot, const RecordEdit& edit) {
  // The two fields the line reader needs that a client creating a line may leave out.
  const json::Value start = json::Value::Object{{"quantity_hundredths", 100}, {"locked", false}};
  // Unlike people and locations, a new line doesn't start from a full default record. An unknown
  // id with {"rate_cents": 5000} is read back from just that rate, a quantity of 100 hundredths
  // (one unit) and locked false; if the reader needs more, the edit is refused with invalid_field.
  auto patched =
      patch_record(find_mapped(snapshot.budget.lines, edit.id), start, edit.changes, line_keys);
  if (!patched) return std::unexpected(std::move(patched.error()));
  // Lines and purchase orders share the EditBudget command, and the type of its edit tells them
  // apart.
  budget_edit::Line change;
  change.id = edit.id;
  change.value = std::move(*patched);
  return Command{command::EditBudget{.edit = std::move(change)}};
}

// A new order starts from an empty object, so its changes must supply every field the reader
// requires.
store::Result<Command> order(const ProjectSnapshot& snapshot, const RecordEdit& edit) {
  auto patched = patch_record(find_mapped(snapshot.budget.purchase_orders, edit.id),
                              json::Value::Object{}, edit.changes, order_keys);
  if (!patched) return std::unexpected(std::move(patched.error()));
  budget_edit::PurchaseOrder change;
  change.id = edit.id;
  change.value = std::move(*patched);
  return Command{command::EditBudget{.edit = std::move(change)}};
}

store::Result<Command> calls(const ProjectSnapshot& snapshot, const CallSheetCalls& input) {
  // Without this check an input with no edits would produce a command that rewrites the sheet
  // unchanged, or creates an empty one.
  if (input.cast_calls.empty() && input.crew_calls.empty() && input.background_calls.empty()) {
    return store::refuse(no_call_change);
  }
  // An unknown day is an error, while a known day without a call sheet is normal and gets a new
  // sheet below.
  if (find_keyed(snapshot.shoot_days, input.shoot_day_id) == nullptr) {
    return std::unexpected(store::Error::Missing{"Shoot day", input.shoot_day_id});
  }
  const std::pair<std::string, CallSheet>* latest = nullptr;
  for (const auto& entry : snapshot.call_sheets) {
    // With >= the later entry wins a tie: versions 1, 3, 3 in snapshot order select the second 3.
    if (entry.second.shoot_day_id == input.shoot_day_id &&
        (latest == nullptr || entry.second.version >= latest->second.version)) {
      latest = &entry;
    }
  }
  // An existing sheet keeps its id and its version, so the command replaces that sheet and adds no
  // new version.
  std::string id = latest != nullptr ? latest->first : store::random_uuid();
  // A copy, which is what lets call_map edit in place: if a later map is refused, the half-edited
  // sheet is dropped and the snapshot is untouched.
  CallSheet sheet = latest != nullptr ? latest->second
                                      : CallSheet{.shoot_day_id = input.shoot_day_id, .version = 1};
  if (auto applied = call_map(sheet.cast_calls, input.cast_calls); !applied) {
    return std::unexpected(std::move(applied.error()));
  }
  if (auto applied = call_map(sheet.background_calls, input.background_calls); !applied) {
    return std::unexpected(std::move(applied.error()));
  }
  if (auto applied = call_map(sheet.crew_calls, input.crew_calls); !applied) {
    return std::unexpected(std::move(applied.error()));
  }
  return Command{command::SetCallSheet{.id = std::move(id), .value = std::move(sheet)}};
}

store::Result<Command> daily(const ProjectSnapshot& snapshot, const DailyEdit& input) {
  std::vector<Command> commands;
  // The stored actuals are looked up only in this branch, in step with daily_part, which requests
  // them only when a patch is given. An empty patch still enters here and is refused for having no
  // changes.
  if (input.actuals) {
    auto patched = patch_record(find_mapped(snapshot.daily.actuals, input.shoot_day_id),
                                json::to_value(DailyActuals{}), *input.actuals, actuals_keys);
    if (!patched) return std::unexpected(std::move(patched.error()));
    commands.emplace_back(
        command::SetDailyActuals{.shoot_day_id = input.shoot_day_id, .value = std::move(*patched)});
  }
  // A status of none is passed on as it is, since that is how a status is cleared.
  for (const auto& [shot_id, status] : input.shot_statuses) {
    commands.emplace_back(command::SetDailyShotStatus{
        .shoot_day_id = input.shoot_day_id, .shot_id = shot_id, .value = status});
  }
  return Command{command::Batch{std::move(commands)}};
}

}  // namespace kelvo::mcp::writes
