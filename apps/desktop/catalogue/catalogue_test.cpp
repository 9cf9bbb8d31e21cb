/*
 * Compares the built catalogue with a hand-written table of names, error forms and documentation,
 * then checks argument keys, duplicate detection and the event list on their own. The main test
 * walks the catalogue and the table together, with form_name turning a command's error form into
 * the word the table uses. Neither execution nor argument names are in the table, so a change to
 * those has to be checked separately.
 */
#include "desktop/catalogue/catalogue.hpp"

#include "desktop/session/events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop {
namespace {

// Every interface command of the product in registry order, with the form
// its failures travel in and its documentation line (empty for most).
struct Contract {
  // The name the interface invokes, as registered, not the camelCase member of the bindings.
  std::string_view name;
  // One of text, message or none, or else the type name of the command's own error value, such as
  // OpenExternalError.
  std::string_view error;
  // Compared character for character, so the leading space of the documentation strings counts. A
  // row that leaves it out expects a command without documentation.
  std::string_view doc = {};
};
// Row order matters: the test searches forward only, so a new command needs its row at the place
// where its group puts it. The table has 154 rows, the same number the test expects of the
// catalogue.
constexpr Contract contract[] = {
    {"desktop_info", "text"},
    {"pick_open_path", "text"},
    {"pick_save_path", "text"},
    {"pick_directory", "text"},
    {"show_web_import", "text"},
    {"take_web_result", "text"},
    {"read_web_result", "text"},
    {"open_script_starter", "text"},
    {"get_project_snapshot", "text"},
    {"start_live_editor_session", "message"},
    {"get_saved_live_session", "text"},
    {"clear_saved_live_session", "text"},
    {"get_saved_company_session", "text"},
    {"clear_saved_company_session", "text"},
    {"issue_live_editor_phone_link", "text"},
    {"issue_prodco_pulse_phone_link", "text"},
    {"attach_live_sync", "message"},
    {"download_live_bundle", "message"},
    {"flush_live_sync", "message"},
    {"pull_live_sync", "message"},
    {"get_live_sync_status", "text"},
    {"start_live_company_session", "message"},
    {"get_live_company_overview", "message"},
    {"change_live_company", "message"},
    {"get_live_company_offboarding", "message"},
    {"preflight_live_company_offboarding", "message"},
    {"get_live_company_sms_allowance", "message"},
    {"get_live_sync_conflicts", "text"},
    {"get_live_confirmation_cache", "text"},
    {"get_prodco_branding", "message"},
    {"set_prodco_branding", "message"},
    {"undo_prodco_branding", "message"},
    {"get_prodco_pulse", "message"},
    {"export_prodco_statement", "message"},
    {"create_prodco_client_link", "message"},
    {"preview_live_call_sheet", "message"},
    {"resend_live_call_sheet_sms", "message"},
    {"archive_live_sync", "message"},
    {"change_live_lifecycle", "message"},
    {"set_live_editor_access", "message"},
    {"set_live_recipient_access", "message"},
    {"issue_live_recipient_link", "message"},
    {"undo_live_control", "message"},
    {"get_live_project_overview", "message"},
    {"publish_live_call_sheet", "message"},
    {"undo_live_call_sheet_publication", "message"},
    {"get_live_confirmation_roster", "message"},
    {"get_live_sms_allowance", "message"},
    {"get_av_script", "text"},
    {"get_history_status", "text"},
    {"import_asset", "message"},
    {"import_asset_bytes", "message",
     " Imports base64-encoded asset bytes from clipboard paste or drag-and-drop."},
    {"read_asset", "text", " Returns the asset bytes as standard base64."},
    {"extract_palette", "text"},
    {"extract_combined_palette", "text"},
    {"get_mcp_stdio_config", "message"},
    {"get_recent_projects", "text"},
    {"remove_recent_project", "text"},
    {"list_rolodex_people", "text"},
    {"save_person_to_rolodex", "text"},
    {"remove_rolodex_person", "text"},
    {"add_rolodex_person", "message"},
    {"export_rolodex_bundle", "message"},
    {"import_rolodex_bundle", "message"},
    {"undo_rolodex_change", "message"},
    {"get_company_header", "text"},
    {"set_company_header", "message"},
    {"get_default_company_header", "message"},
    {"set_default_company_header", "message"},
    {"undo_default_company_header_change", "message"},
    {"import_company_header_logo", "message"},
    {"save_as_project_template", "message"},
    {"create_from_template", "message"},
    {"duplicate_bundle", "message"},
    {"delete_bundle", "message"},
    {"reveal_in_file_manager", "text"},
    {"get_mcp_settings", "text"},
    {"set_mcp_settings", "text"},
    {"get_product_info", "text"},
    {"open_external", "OpenExternalError",
     " Opens an `https://` link on the brand domain or a configured release host in the default "
     "browser."},
    {"check_for_updates", "text"},
    {"get_dood", "text"},
    {"get_filtered_dood", "text"},
    {"get_schedule_overview", "text"},
    {"get_episode_groups", "text"},
    {"get_call_sheet_warnings", "text"},
    {"get_overhead_power", "text"},
    {"get_overhead_power_totals", "text"},
    {"get_shoot_day_pace", "text"},
    {"get_day_gear_checklist", "text"},
    {"get_strip_styles", "text"},
    {"get_boneyard_totals", "text"},
    {"apply_command", "message"},
    {"auto_schedule_boneyard", "message"},
    {"undo", "message"},
    {"redo", "message"},
    {"import_script", "message"},
    {"preview_script_revision", "text"},
    {"render_set_pack_preview", "message"},
    {"import_mms_sex", "message"},
    {"import_set_progress_json", "message"},
    {"import_roomplan", "message"},
    {"import_people_csv", "message"},
    {"get_script_pagination", "text"},
    {"get_element_occurrences", "text", " Every tagged occurrence of an element, in script order."},
    {"find_element_mentions", "text",
     " Every whole-word mention of an element's name in the script, tagged or not, in script "
     "order."},
    {"find_name_mentions", "text",
     " As `find_element_mentions` for a name with no element yet; nothing is reported as tagged."},
    {"open_bundle", "text"},
    {"create_project", "message"},
    {"create_sandbox_project", "text"},
    {"save_bundle", "message"},
    {"save_sandbox_as", "message"},
    {"render_pdf_preview", "text"},
    {"render_crew_page_preview", "text"},
    {"export_pdf", "message"},
    {"export_document", "message"},
    {"start_mcp", "message"},
    {"stop_mcp", "text"},
    {"get_mcp_status", "text"},
    {"finish_smoke", "text"},
    {"preview_budget_import", "text"},
    {"import_budget_rows", "message"},
    {"get_budget_totals", "text"},
    {"preview_board_budget", "text",
     " Price an alternate board on a detached snapshot, using the same schedule links and locks as "
     "Board A."},
    {"initialize_budget_template", "message"},
    {"get_budget_summary", "text",
     " Group subtotals, contingency and grand total, fringe detail and remaining figures."},
    {"replace_budget_template", "message",
     " Replaces every budget entry with `template` as one undo step. Confirm first."},
    {"get_daily_progress", "text"},
    {"export_production_bible", "message"},
    {"calculate_solar", "text"},
    {"find_nearest_hospitals", "text"},
    {"check_studio_zone", "text"},
    {"get_solar_position", "text"},
    {"get_solar_arc", "text"},
    {"get_overhead_north_angle", "text"},
    {"list_state_payroll_presets", "text"},
    {"get_shoot_day_solar", "text"},
    {"get_person_work_days", "text"},
    {"get_fixture_catalogue", "text"},
    {"get_grip_catalogue", "none", " Unpowered grip kit for the kit bin; never on a circuit."},
    {"set_fixture_favorites", "message"},
    {"get_office_contact", "text"},
    {"set_office_contact", "message"},
    {"get_project_defaults", "text"},
    {"set_project_defaults", "message"},
    {"get_project_planning_settings", "text"},
    {"set_project_planning_settings", "message"},
    {"list_rental_gear", "text"},
    {"set_gear_rental", "message"},
    {"get_person_kit_fee", "text"},
    {"set_person_kit_fee", "message"},
    {"set_element_packed", "message"},
    {"merge_elements", "message"},
    {"mark_shot_captured", "message"},
};

// An error value of the command's own is named by its type.
std::string form_name(const CommandDef& command) {
  // There is no default label, so a compiler with switch warnings on can report an enumerator
  // added later.
  switch (command.error) {
    case ErrorForm::Text:
      return "text";
    case ErrorForm::Message:
      return "message";
    case ErrorForm::Value: {
      // Describing the error takes a type registry; a fresh one is enough, since only the name is
      // read and the registry is then dropped.
      json::TypeRegistry types;
      return command.describe_error(types).name;
    }
    case ErrorForm::None:
      return "none";
  }
  // Reached only for a value outside the enumerators above. No table row holds this text, so the
  // comparison then fails.
  return "?";
}

TEST(Catalogue, CommandsFollowTheRegistryOrderWithTheirErrorFormAndDoc) {
  // Points at the row matched last. It is not moved past that row, because the next command has
  // another name and the search steps over it anyway; catalogue() has already stopped on
  // duplicates.
  auto next = std::begin(contract);
  for (const CommandDef& command : catalogue()) {
    // Searching from the last match makes order part of the test. If redo came before undo in the
    // catalogue, redo would match its row, and undo, whose row lies above, would run to the end of
    // the table.
    next = std::find_if(next, std::end(contract),
                        [&](const Contract& row) { return row.name == command.name; });
    // Has to be fatal, as the lines below dereference the iterator, which is not allowed at the
    // end of the table.
    ASSERT_NE(next, std::end(contract))
        << command.name << " is out of order or not a product command";
    EXPECT_EQ(form_name(command), next->error) << command.name;
    EXPECT_EQ(command.doc, next->doc) << command.name;
  }
  // The loop alone lets table rows be skipped. With names unique and in order, 154 matches in a
  // table of 154 rows leave none over, so this count is what catches a command dropped from a
  // group.
  EXPECT_EQ(catalogue().size(), 154u);
}

TEST(Catalogue, ArgumentKeysAreTheCamelCaseOfTheDeclaredNames) {
  const CommandDef* save = find_command(catalogue(), "pick_save_path");
  // A null result must end the test before its keys are read.
  ASSERT_NE(save, nullptr);
  // The entry is declared with suggested_name, so the stored keys are already the converted ones.
  EXPECT_THAT(save->keys, ::testing::ElementsAre("kind", "suggestedName"));
  // The digits stay attached to their word: the underscore goes and the letter after it is raised.
  EXPECT_EQ(camel_case("data_base64"), "dataBase64");
  EXPECT_EQ(camel_case("utc_offset_minutes"), "utcOffsetMinutes");
}

TEST(Catalogue, ADuplicateNameIsNamedOnce) {
  // The repeat is not adjacent: another command stands between, so comparing neighbours alone
  // would not find it.
  std::vector<CommandDef> twice{catalogue()[0], catalogue()[1], catalogue()[0]};
  EXPECT_EQ(
      duplicate_registration(twice),
      "Command 'desktop_info' is registered multiple times. Remove the duplicate registration.");
  // The absence of a duplicate is reported as an empty optional, not as an empty message.
  EXPECT_EQ(duplicate_registration(catalogue()), std::nullopt);
}

TEST(Events, AreListedByNameWithTheirPayloads) {
  json::TypeRegistry types;
  const auto events = event_defs(types);
  // The indexing below needs both entries, so a different count ends the test here.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "history-changed");
  // The payload is a reference by type name, not the spelled-out structure; the bindings use the
  // same name in __typedEvent<HistoryChanged>.
  EXPECT_EQ(events[0].payload, json::named_type("HistoryChanged"));
  EXPECT_EQ(events[1].name, "project-events");
  EXPECT_EQ(events[1].payload, json::named_type("ProjectEvents"));
}

}  // namespace
}  // namespace kelvo::desktop
