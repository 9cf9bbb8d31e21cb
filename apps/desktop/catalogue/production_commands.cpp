// The production groups: budget, sun and place, settings, rentals and set side.
// Each file of groups compiles apart: a command's argument and result codecs,
// instantiated here, are what the catalogue's compile spends its memory on.
#include "desktop/catalogue/groups.hpp"
#include "desktop/commands/planners.hpp"
#include "desktop/finance/bible/command.hpp"
#include "desktop/finance/budget_queries.hpp"
#include "desktop/finance/budget_templates.hpp"
#include "desktop/finance/daily_progress.hpp"
#include "desktop/import/budget.hpp"
#include "desktop/paperwork/rentals.hpp"
#include "desktop/production/capture.hpp"
#include "desktop/production/fixtures.hpp"
#include "desktop/production/project_settings.hpp"
#include "desktop/production/sun_and_place.hpp"
#include "desktop/reports/schedule_queries.hpp"

namespace kelvo::desktop::catalogue_groups {

// The budget: table imports, totals, templates, daily progress and the
// production bible.
std::vector<CommandDef> budget_and_progress() {
  // Each entry takes the handler as a template argument, then the published name, how it runs, the
  // form of its errors, the argument names and sometimes a description. C++ gives a template no
  // parameter names, so the braces supply them, and renaming a handler's parameter leaves the
  // published argument as it was. Here reads and previews fail with `text`, while the row import,
  // the template writes and the export fail with `message`. Descriptions are joined from adjacent
  // literals, so a piece that continues keeps its trailing space: without it "the " and "same"
  // would read "thesame".
  return {
      command<&imports::preview_budget_import>("preview_budget_import", async, text,
                                               {"path", "mapping"}),
      command<&imports::import_budget_rows>("import_budget_rows", async, message, {"rows"}),
      command<&get_budget_totals>("get_budget_totals", async, text, {}),
      command<&preview_board_budget>("preview_board_budget", async, text, {"board_id"},
                                     " Price an alternate board on a detached snapshot, using the "
                                     "same schedule links and locks as Board A."),
      command<&initialize_budget_template>("initialize_budget_template", async, message,
                                           {"template"}),
      command<&get_budget_summary>("get_budget_summary", async, text, {},
                                   " Group subtotals, contingency and grand total, fringe detail "
                                   "and remaining figures."),
      command<&replace_budget_template>(
          "replace_budget_template", async, message, {"template"},
          " Replaces every budget entry with `template` as one undo step. Confirm first."),
      command<&get_daily_progress>("get_daily_progress", async, text, {"shoot_day_id"}),
      command<&finance::export_production_bible>("export_production_bible", async, message,
                                                 {"path"}),
  };
}

// Sun and place, payroll presets and people's work days.
std::vector<CommandDef> sun_and_place() {
  // The sync entries get all their input as arguments: a date, coordinates, an offset, or nothing
  // for the presets. The async ones take the id of an overhead, a shoot day or a person. Argument
  // names are part of each command's interface and are not uniform: calculate_solar has `latitude`
  // and `longitude`, the others `lat` and `lng`, so tidying them would change what callers must
  // send. Offsets are named in minutes, which lets half-hour zones fit: five and a half hours is
  // 330.
  return {
      command<&calculate_solar>("calculate_solar", sync, text,
                                {"date", "latitude", "longitude", "utc_offset_minutes"}),
      command<&find_nearest_hospitals>("find_nearest_hospitals", sync, text,
                                       {"lat", "lng", "limit"}),
      command<&check_studio_zone>("check_studio_zone", sync, text, {"lat", "lng"}),
      command<&get_solar_position>("get_solar_position", sync, text,
                                   {"date", "time", "lat", "lng", "utc_offset_minutes"}),
      command<&get_solar_arc>("get_solar_arc", sync, text,
                              {"date", "lat", "lng", "utc_offset_minutes"}),
      command<&get_overhead_north_angle>("get_overhead_north_angle", async, text, {"overhead_id"}),
      command<&list_state_payroll_presets>("list_state_payroll_presets", sync, text, {}),
      command<&get_shoot_day_solar>("get_shoot_day_solar", async, text, {"shoot_day_id"}),
      command<&get_person_work_days>("get_person_work_days", async, text, {"person_id"}),
  };
}

// The fixture and grip catalogues and the project settings.
std::vector<CommandDef> production_settings() {
  // The office contact, the defaults and the planning settings each have a getter without
  // arguments and a setter with one argument for the whole value, so no id picks a record.
  // get_grip_catalogue is the exception in this group: it is sync and declares ErrorForm::None, so
  // a handler that can fail would need another error form here as well.
  return {
      command<&get_fixture_catalogue>("get_fixture_catalogue", async, text, {}),
      command<&get_grip_catalogue>("get_grip_catalogue", sync, ErrorForm::None, {},
                                   " Unpowered grip kit for the kit bin; never on a circuit."),
      command<&set_fixture_favorites>("set_fixture_favorites", async, message, {"fixture_ids"}),
      command<&get_office_contact>("get_office_contact", async, text, {}),
      command<&set_office_contact>("set_office_contact", async, message, {"contact"}),
      command<&get_project_defaults>("get_project_defaults", async, text, {}),
      command<&set_project_defaults>("set_project_defaults", async, message, {"defaults"}),
      command<&get_project_planning_settings>("get_project_planning_settings", async, text, {}),
      command<&set_project_planning_settings>("set_project_planning_settings", async, message,
                                              {"settings"}),
  };
}

// Gear rentals, kit fees, packed elements, element merge and shots captured.
std::vector<CommandDef> rentals_and_set_side() {
  // Setters name the record first and the new value second. merge_elements and mark_shot_captured
  // take two ids instead, and there the order of the names matters most: swapping `source_id` and
  // `target_id` would still compile, yet each name would then label the other parameter and
  // callers would merge in the wrong direction.
  return {
      command<&list_rental_gear>("list_rental_gear", async, text, {}),
      command<&set_gear_rental>("set_gear_rental", async, message, {"gear_id", "rental"}),
      command<&get_person_kit_fee>("get_person_kit_fee", async, text, {"person_id"}),
      command<&set_person_kit_fee>("set_person_kit_fee", async, message, {"person_id", "fee"}),
      command<&set_element_packed>("set_element_packed", async, message, {"element_id", "packed"}),
      command<&merge_elements>("merge_elements", async, message, {"source_id", "target_id"}),
      command<&mark_shot_captured>("mark_shot_captured", async, message,
                                   {"shot_id", "shoot_day_id"}),
  };
}

}  // namespace kelvo::desktop::catalogue_groups
