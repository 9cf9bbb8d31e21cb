// Each handler reads what it is about to replace before writing and builds
// the inverse from that read, so the inverse applied right after restores
// the old row, column or note exactly. Checks on new input (references,
// images) are skipped while undoing: a stored inverse puts back what was
// there, even if a reference has gone since. Guards that keep a deletion
// from leaving dangling ids run in every mode.
#include "store/executor/production.hpp"

#include "core/field_capture/scout_photos.hpp"
#include "core/json/json.hpp"
#include "core/production/role_preset.hpp"
#include "store/assets/rows.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/details.hpp"
#include "store/rows/insert.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"

#include <optional>
#include <type_traits>
#include <utility>

namespace kelvo::store::executor::production {

namespace {

// Each handler ends with this call, after its writes have succeeded, so a handler that fails adds
// no event. The inverse is returned for the caller to keep.
Result<Command> inverse_of(Command inverse, DomainEvent event, Events& events) {
  events.push_back(std::move(event));
  return inverse;
}

// Folds two failures into one error result: a read that failed, and a read that found no row,
// which becomes ProjectCount. A caller that gets a value can use it without a further test.
Result<ProjectInfo> read_project(sqlite::Connection& connection, std::string_view project_id) {
  auto project = rows::production::project_rows().get(connection, project_id);
  if (!project) return std::unexpected(project.error());
  if (!*project) return std::unexpected(Error{Error::ProjectCount{}});
  return std::move(**project);
}

// Replaces all four columns at once, so the details must be complete; a field left at its default
// overwrites what is stored.
Status write_details(sqlite::Connection& connection, std::string_view project_id,
                     const ProjectDetails& details) {
  return rows::execute(connection,
                       "UPDATE projects SET title = ?2, prodco = ?3, region_preset = ?4, "
                       "settings_json = ?5,\n"
                       "updated_at = CURRENT_TIMESTAMP WHERE id = ?1",
                       project_id, details.title, details.prodco, details.region_preset,
                       details.settings.to_text());
}

Result<Command> set_project_details(sqlite::Connection& connection, std::string_view project_id,
                                    const command::SetProjectDetails& command, Events& events) {
  // The read has to come before the write, or the inverse would carry the new values. For example,
  // changing the title from A to B returns a command with A, and running that one returns a
  // command with B, which serves as the redo.
  auto stored = read_project(connection, project_id);
  if (!stored) return std::unexpected(stored.error());
  if (auto written = write_details(connection, project_id, command.value); !written) {
    return std::unexpected(written.error());
  }
  return inverse_of(command::SetProjectDetails{details_of(*stored)}, domain_event::ProjectChanged{},
                    events);
}

// A person written without a preset is given one: an update keeps the
// stored preset, and a redo derives it as the edit did, so create, undo and
// redo never changes what the person may see.
std::optional<RolePreset> preset_of(const Person& person, const std::optional<Person>& stored,
                                    MutationMode mode) {
  // The first match wins: the preset the person carries, then the stored row, then the mode. A
  // stored row ends the search even if its own preset is empty. With no stored row, an undo gives
  // CrewDayScoped, while an edit or a redo derives the preset from department and role.
  if (person.role_preset) return person.role_preset;
  if (stored) return stored->role_preset;
  if (mode == MutationMode::Undo) return RolePreset::CrewDayScoped;
  return for_contact(person.dept, person.role);
}

Result<Command> set_person(sqlite::Connection& connection, std::string_view project_id,
                           const command::SetPerson& command, MutationMode mode, Events& events) {
  // A deletion carries no value and so has no reference to check; a person without a cast element
  // skips the lookup too.
  if (command.value && checks_new_input(mode) && command.value->cast_element_id) {
    if (auto found = rows::script::element_rows().require(connection, project_id,
                                                          *command.value->cast_element_id);
        !found) {
      return std::unexpected(found.error());
    }
  }
  if (command.value) {
    // A new person (each row of a contact import) is a plain insert, tried
    // before any look at what is stored.
    static const rows::BoundInsert insert(rows::production::person_table);
    // No stored person is passed because the insert below only counts if there was no row. If
    // there was one, the preset is worked out again further down with the stored row at hand.
    const std::optional<RolePreset> preset = preset_of(*command.value, std::nullopt, mode);
    // The command is const, so the preset travels beside the person and stands in for its
    // role_preset field.
    auto inserted = insert.run(
        connection, project_id, command.id, *command.value,
        rows::InPlaceOf<Person, std::optional<RolePreset>>{&Person::role_preset, preset});
    if (!inserted) return std::unexpected(inserted.error());
    // True means a row was added, and the inverse is then a SetPerson without a value, which
    // deletes it. False is not an error: the id is already in use, and control falls through to
    // the update below.
    if (*inserted) {
      return inverse_of(command::SetPerson{command.id, std::nullopt},
                        domain_event::PersonChanged{command.id}, events);
    }
  }
  // Reached by deletions and by values whose insert added no row.
  auto stored = rows::production::person_rows().get(connection, project_id, command.id);
  if (!stored) return std::unexpected(stored.error());
  std::optional<Person> person = command.value;
  // Worked on a copy, since the command stays as it is. A person sent without a preset takes over
  // the stored one here, so renaming somebody does not change their preset. On a deletion the copy
  // is empty and this is skipped.
  if (person) person->role_preset = preset_of(*person, *stored, mode);
  if (auto written =
          rows::production::person_rows().put(connection, project_id, command.id, *stored, person);
      !written) {
    return std::unexpected(written.error());
  }
  // The stored person moves only now, because put above still needed it.
  return inverse_of(command::SetPerson{command.id, std::move(*stored)},
                    domain_event::PersonChanged{command.id}, events);
}

// A deleted location takes its scout photo positions out of the settings;
// the returned details restore them on undo.
Result<std::optional<ProjectDetails>> drop_scout_photos(sqlite::Connection& connection,
                                                        std::string_view project_id,
                                                        std::string_view location_id) {
  auto project = read_project(connection, project_id);
  if (!project) return std::unexpected(project.error());
  ProjectDetails details = details_of(*project);
  // A second copy is kept because the removal below edits details in place.
  const ProjectDetails before = details;
  // False means the settings held nothing for this location. The empty optional then tells the
  // caller that nothing was written and the inverse needs no settings part.
  if (!remove_location_scout_photos(details.settings, location_id)) {
    return std::optional<ProjectDetails>{};
  }
  // Writes the settings column alone; title, prodco and region preset are untouched by a deleted
  // location.
  if (auto written = rows::execute(connection, "UPDATE projects SET settings_json=?2 WHERE id=?1",
                                   project_id, details.settings.to_text());
      !written) {
    return std::unexpected(written.error());
  }
  return std::optional{before};
}

Result<Command> set_location(sqlite::Connection& connection, std::string_view project_id,
                             const command::SetLocation& command, MutationMode mode,
                             Events& events) {
  // Photos are checked before the first write, and the first one that fails ends the command.
  if (command.value && checks_new_input(mode)) {
    for (const std::string& asset_id : command.value->scout_asset_ids) {
      if (auto image = assets::require_image(connection, project_id, asset_id, "Scout photo asset",
                                             Refusal::ScoutPhotoNotImported);
          !image) {
        return std::unexpected(image.error());
      }
    }
  }
  auto stored = rows::production::location_rows().get(connection, project_id, command.id);
  if (!stored) return std::unexpected(stored.error());
  std::optional<ProjectDetails> settings_before;
  // Deleting an id that has no row leaves the settings alone, so the inverse stays a single
  // command.
  if (!command.value && *stored) {
    auto dropped = drop_scout_photos(connection, project_id, command.id);
    if (!dropped) return std::unexpected(dropped.error());
    settings_before = std::move(*dropped);
  }
  if (auto written = rows::production::location_rows().put(connection, project_id, command.id,
                                                           *stored, command.value);
      !written) {
    return std::unexpected(written.error());
  }
  Command inverse = command::SetLocation{command.id, std::move(*stored)};
  if (settings_before) {
    // The location comes first, so its row is back before the settings that mention it.
    // SetProjectDetails holds the full details, not just the photo positions, which is why this
    // inverse is exact only when applied right after. The dispatch below has no branch for a
    // Batch, so it must be taken apart before its commands arrive there.
    inverse = command::Batch{{std::move(inverse), command::SetProjectDetails{*settings_before}}};
  }
  return inverse_of(std::move(inverse), domain_event::LocationChanged{command.id}, events);
}

// Stops at the first id that is not found and returns that error. Cast and background calls are
// keyed by element ids, crew calls by person ids, so the same text in two of these maps means two
// different records.
Status check_call_sheet_references(sqlite::Connection& connection, std::string_view project_id,
                                   const CallSheet& sheet) {
  for (const auto& [element_id, call] : sheet.cast_calls) {
    if (auto found = rows::script::element_rows().require(connection, project_id, element_id);
        !found) {
      return found;
    }
  }
  for (const auto& [element_id, call] : sheet.background_calls) {
    if (auto found = rows::script::element_rows().require(connection, project_id, element_id);
        !found) {
      return found;
    }
  }
  for (const auto& [person_id, call] : sheet.crew_calls) {
    if (auto found = rows::production::person_rows().require(connection, project_id, person_id);
        !found) {
      return found;
    }
  }
  // The second location is optional; a sheet without one passes.
  if (sheet.second_location_id) {
    return rows::production::location_rows().require(connection, project_id,
                                                     *sheet.second_location_id);
  }
  return {};
}

Result<Command> set_call_sheet(sqlite::Connection& connection, std::string_view project_id,
                               const command::SetCallSheet& command, MutationMode mode,
                               Events& events) {
  if (command.value && checks_new_input(mode)) {
    if (auto checked = check_call_sheet_references(connection, project_id, *command.value);
        !checked) {
      return std::unexpected(checked.error());
    }
  }
  auto stored = rows::production::call_sheet_rows().get(connection, project_id, command.id);
  if (!stored) return std::unexpected(stored.error());
  // Besides reporting the missing sheet, this keeps the day lookup below valid: with no new value
  // it reads the day from the stored sheet, which must then exist.
  if (!command.value && !*stored) {
    return std::unexpected(Error{Error::Missing{"Call sheet", command.id}});
  }
  if (auto written = rows::production::call_sheet_rows().put(connection, project_id, command.id,
                                                             *stored, command.value);
      !written) {
    return std::unexpected(written.error());
  }
  // Copied before the stored sheet moves into the inverse.
  const std::string day = command.value ? command.value->shoot_day_id : (*stored)->shoot_day_id;
  // A new sheet has no earlier day and a deleted one takes its day from the stored sheet, so in
  // both cases the two days are equal and one event goes out. A sheet moved from d1 to d2 gives
  // day d2 and day_before d1, and announces d2 first, then d1.
  const std::string day_before = *stored ? (*stored)->shoot_day_id : day;
  // A sheet moved to another day changes what both days show.
  if (day_before != day) events.push_back(domain_event::CallSheetChanged{day});
  return inverse_of(command::SetCallSheet{command.id, std::move(*stored)},
                    domain_event::CallSheetChanged{day_before}, events);
}

// Used for a day that has no sheet yet; the sheet starts at version 1 with the remaining fields at
// their defaults.
CallSheet new_sheet(std::string shoot_day_id) {
  return CallSheet{.shoot_day_id = std::move(shoot_day_id), .version = 1};
}

// Writes into the latest sheet of the day, or into a new one under new_sheet_id if the day has
// none. new_sheet_id is ignored when a sheet exists.
Result<Command> set_department_note(sqlite::Connection& connection, std::string_view project_id,
                                    const command::SetDepartmentNote& command, Events& events) {
  auto latest = rows::production::latest_sheet(connection, project_id, command.shoot_day_id);
  if (!latest) return std::unexpected(latest.error());
  std::string sheet_id;
  CallSheet sheet;
  std::optional<CallSheet> stored;
  if (*latest) {
    sheet_id = std::move((*latest)->first);
    // This has to be a copy. The next line moves the same sheet into stored for the inverse, so
    // swapping the two lines would edit a moved-from sheet.
    sheet = (*latest)->second;
    stored = std::move((*latest)->second);
  } else {
    auto taken =
        rows::production::call_sheet_rows().get(connection, project_id, command.new_sheet_id);
    if (!taken) return std::unexpected(taken.error());
    // The new id must be free, or the note would end up in a sheet that was not found for this
    // day.
    if (*taken) return std::unexpected(Error{Error::DuplicateCallSheetId{}});
    sheet_id = command.new_sheet_id;
    sheet = new_sheet(command.shoot_day_id);
  }
  // Checked in every mode and before the write, so a note for an unknown day creates no sheet.
  auto day = rows::schedule::shoot_day_rows().get(connection, project_id, command.shoot_day_id);
  if (!day) return std::unexpected(day.error());
  if (!*day) return std::unexpected(missing(command.shoot_day_id));
  // Replaces the note of this one department or adds it; the notes of other departments stay.
  sheet.department_notes.insert_or_assign(command.department, command.note);
  if (auto written = rows::production::call_sheet_rows().put(connection, project_id, sheet_id,
                                                             std::optional{std::move(sheet)});
      !written) {
    return std::unexpected(written.error());
  }
  // The inverse is a SetCallSheet, not another note. If the day had a sheet, it puts that whole
  // sheet back; if the sheet was created here, stored is empty and the inverse deletes it.
  return inverse_of(command::SetCallSheet{std::move(sheet_id), std::move(stored)},
                    domain_event::CallSheetChanged{command.shoot_day_id}, events);
}

// Set or clear one column beside a record; the inverse puts the old value back.
template <class Set, class V>
Result<Command> set_column(sqlite::Connection& connection, std::string_view project_id,
                           const Set& command, std::string_view table, std::string_view column,
                           DomainEvent event, Events& events) {
  // V must match the column's type, as with std::uint32_t for estimate_minutes. Table and column
  // are literals chosen in execute, not text from a command. A column without a value is read as
  // empty, and the inverse then clears it again.
  auto stored = rows::production::detail<V>(connection, project_id, command.id, table, column);
  if (!stored) return std::unexpected(stored.error());
  if (auto written = rows::production::set_detail<V>(connection, project_id, command.id, table,
                                                     column, command.value);
      !written) {
    return std::unexpected(written.error());
  }
  return inverse_of(Set{command.id, std::move(*stored)}, std::move(event), events);
}

// Works like set_column for the details of a shot taken together, so one inverse restores them in
// a single step.
Result<Command> set_shot_details(sqlite::Connection& connection, std::string_view project_id,
                                 const command::SetShotDetails& command, Events& events) {
  auto stored = rows::production::shot_detail(connection, project_id, command.id);
  if (!stored) return std::unexpected(stored.error());
  if (auto written =
          rows::production::set_shot_details(connection, project_id, command.id, command.value);
      !written) {
    return std::unexpected(written.error());
  }
  return inverse_of(command::SetShotDetails{command.id, std::move(*stored)},
                    domain_event::ShotChanged{command.id}, events);
}

Status check_strip_references(sqlite::Connection& connection, std::string_view project_id,
                              const AlternateStripboard& board) {
  for (const auto& [strip_id, strip] : board.strips) {
    // A strip need not have a day, and only a scene strip names a scene. A strip with neither
    // passes without a lookup.
    if (strip.day_id) {
      if (auto found =
              rows::schedule::shoot_day_rows().require(connection, project_id, *strip.day_id);
          !found) {
        return found;
      }
    }
    if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
      if (auto found = rows::script::scene_rows().require(connection, project_id, scene->scene_id);
          !found) {
        return found;
      }
    }
  }
  return {};
}

Result<Command> set_alternate_stripboard(sqlite::Connection& connection,
                                         std::string_view project_id,
                                         const command::SetAlternateStripboard& command,
                                         MutationMode mode, Events& events) {
  // Undo skips this, so an old board can return even if one of its days or scenes has been deleted
  // since.
  if (command.value && checks_new_input(mode)) {
    if (auto checked = check_strip_references(connection, project_id, *command.value); !checked) {
      return std::unexpected(checked.error());
    }
  }
  auto stored =
      rows::production::alternate_stripboard_rows().get(connection, project_id, command.id);
  if (!stored) return std::unexpected(stored.error());
  if (auto written = rows::production::alternate_stripboard_rows().put(
          connection, project_id, command.id, *stored, command.value);
      !written) {
    return std::unexpected(written.error());
  }
  // If there was no board before, stored is empty and the inverse removes the new one.
  return inverse_of(command::SetAlternateStripboard{command.id, std::move(*stored)},
                    domain_event::AlternateStripboardChanged{command.id}, events);
}

}  // namespace

// Runs one production command and returns the command that reverses it. The mode goes only to
// handlers that check new input or, for a person, derive a preset; the others act the same for
// edit, undo and redo.
Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                        const Command& command, MutationMode mode, Events& events) {
  return std::visit(
      [&](const auto& payload) -> Result<Command> {
        using T = std::decay_t<decltype(payload)>;
        // The branch is picked at compile time for each payload type, so a handler is only ever
        // instantiated with the command it expects.
        if constexpr (std::is_same_v<T, command::SetProjectDetails>) {
          return set_project_details(connection, project_id, payload, events);
        } else if constexpr (std::is_same_v<T, command::SetPerson>) {
          return set_person(connection, project_id, payload, mode, events);
        } else if constexpr (std::is_same_v<T, command::SetLocation>) {
          return set_location(connection, project_id, payload, mode, events);
        } else if constexpr (std::is_same_v<T, command::SetCallSheet>) {
          return set_call_sheet(connection, project_id, payload, mode, events);
        } else if constexpr (std::is_same_v<T, command::SetDepartmentNote>) {
          return set_department_note(connection, project_id, payload, events);
        } else if constexpr (std::is_same_v<T, command::SetSceneEstimate>) {
          // The template takes the event ready-made, because it cannot tell from the table name
          // which record type to announce.
          return set_column<T, std::uint32_t>(connection, project_id, payload, "scenes",
                                              "estimate_minutes",
                                              domain_event::SceneChanged{payload.id}, events);
        } else if constexpr (std::is_same_v<T, command::SetShotDetails>) {
          return set_shot_details(connection, project_id, payload, events);
        } else if constexpr (std::is_same_v<T, command::SetActorName>) {
          return set_column<T, std::string>(connection, project_id, payload, "elements",
                                            "actor_name", domain_event::ElementChanged{payload.id},
                                            events);
        } else if constexpr (std::is_same_v<T, command::SetAlternateStripboard>) {
          return set_alternate_stripboard(connection, project_id, payload, mode, events);
        } else {
          // Adding a command whose Traits name the Production handler without a branch above stops
          // the build here. At run time this branch is left for commands of other handlers, such
          // as a Batch, which are refused with no write and no event.
          static_assert(command::Traits<T>::handler != command::Handler::Production,
                        "every production command has its branch here");
          return refuse(Refusal::NotProductionCommand);
        }
      },
      static_cast<const CommandVariant&>(command));
}

}  // namespace kelvo::store::executor::production
