#include "desktop/catalogue/catalogue.hpp"

#include "desktop/commands/assets.hpp"
#include "desktop/commands/desktop_info.hpp"
#include "desktop/commands/history.hpp"
#include "desktop/commands/mcp_control.hpp"
#include "desktop/commands/palettes.hpp"
#include "desktop/commands/planners.hpp"
#include "desktop/commands/project_lifecycle.hpp"
#include "desktop/commands/snapshot_queries.hpp"
#include "desktop/dialogs/dialogs.hpp"
#include "desktop/finance/bible/command.hpp"
#include "desktop/finance/budget_queries.hpp"
#include "desktop/finance/budget_templates.hpp"
#include "desktop/finance/daily_progress.hpp"
#include "desktop/import/budget.hpp"
#include "desktop/import/mms.hpp"
#include "desktop/import/people.hpp"
#include "desktop/import/preview.hpp"
#include "desktop/import/roomplan.hpp"
#include "desktop/import/script.hpp"
#include "desktop/import/script_queries.hpp"
#include "desktop/import/set_progress.hpp"
#include "desktop/import/starter_bundle.hpp"
#include "desktop/live/commands.hpp"
#include "desktop/live/company/commands.hpp"
#include "desktop/live/controls/changes.hpp"
#include "desktop/live/controls/publishing.hpp"
#include "desktop/live/controls/queries.hpp"
#include "desktop/live/distribution/client_link.hpp"
#include "desktop/live/distribution/commands.hpp"
#include "desktop/live/editor_session.hpp"
#include "desktop/live/enroll.hpp"
#include "desktop/live/open_external.hpp"
#include "desktop/live/phone/links.hpp"
#include "desktop/live/publish_actions/commands.hpp"
#include "desktop/live/saved_commands.hpp"
#include "desktop/output/document_export.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/output/previews.hpp"
#include "desktop/paperwork/rentals.hpp"
#include "desktop/preference_commands/company_header.hpp"
#include "desktop/preference_commands/mcp_settings.hpp"
#include "desktop/preference_commands/recent_projects.hpp"
#include "desktop/preference_commands/rolodex.hpp"
#include "desktop/preference_commands/rolodex_transfer.hpp"
#include "desktop/product/product.hpp"
#include "desktop/production/capture.hpp"
#include "desktop/production/fixtures.hpp"
#include "desktop/production/project_settings.hpp"
#include "desktop/production/sun_and_place.hpp"
#include "desktop/project_files/project_files.hpp"
#include "desktop/reports/schedule_queries.hpp"
#include "desktop/web_import/web_import.hpp"
#include "desktop/web_import/window.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace kelvo::desktop {
namespace {

constexpr auto async = Execution::Async;
constexpr auto sync = Execution::Sync;
constexpr auto text = ErrorForm::Text;
constexpr auto message = ErrorForm::Message;

// The desktop's information and file panels, web import with the script starter
// sandbox, and the project snapshot.
std::vector<CommandDef> desktop_and_web_import() {
  return {
      command<&desktop_info>("desktop_info", async, text, {}),
      command<&pick_open_path>("pick_open_path", async, text, {"kind"}),
      command<&pick_save_path>("pick_save_path", async, text, {"kind", "suggested_name"}),
      command<&pick_directory>("pick_directory", async, text, {}),
      command<&web_import::show_web_import>("show_web_import", async, text, {}),
      command<&web_import::take_web_result>("take_web_result", async, text, {}),
      command<&web_import::read_web_result>("read_web_result", async, text, {"contents"}),
      command<&imports::open_script_starter>("open_script_starter", async, text,
                                             {"title", "contents", "confirmation"}),
      command<&get_project_snapshot>("get_project_snapshot", async, text, {}),
  };
}

// Live editor sessions, the saved Live sessions and the phone links.
std::vector<CommandDef> live_sessions() {
  return {
      command<&live::start_live_editor_session>("start_live_editor_session", async, message,
                                                {"live_id", "identity_token"}),
      command<&live::get_saved_live_session>("get_saved_live_session", sync, text, {"live_id"}),
      command<&live::clear_saved_live_session>("clear_saved_live_session", sync, text, {"live_id"}),
      command<&live::get_saved_company_session>("get_saved_company_session", sync, text, {}),
      command<&live::clear_saved_company_session>("clear_saved_company_session", sync, text, {}),
      command<&live::phone::issue_live_editor_phone_link>("issue_live_editor_phone_link", async,
                                                          text, {"access", "shoot_day_id"}),
      command<&live::phone::issue_prodco_pulse_phone_link>("issue_prodco_pulse_phone_link", async,
                                                           text, {"access"}),
  };
}

// Attaching a project to Live, downloading a Live bundle, and the exchange.
std::vector<CommandDef> live_sync() {
  return {
      command<&live::attach_live_sync>("attach_live_sync", async, message,
                                       {"connection", "bootstrap"}),
      command<&live::download_live_bundle>("download_live_bundle", async, message,
                                           {"connection", "path"}),
      command<&live::flush_live_sync>("flush_live_sync", async, message, {"editor_token"}),
      command<&live::pull_live_sync>("pull_live_sync", async, message, {"editor_token"}),
      command<&live::get_live_sync_status>("get_live_sync_status", async, text, {}),
  };
}

// The Live company administration.
std::vector<CommandDef> live_company() {
  return {
      command<&live::start_live_company_session>("start_live_company_session", async, message,
                                                 {"company_id", "identity_token", "creation"}),
      command<&live::get_live_company_overview>("get_live_company_overview", async, message,
                                                {"access"}),
      command<&live::change_live_company>("change_live_company", async, message,
                                          {"access", "change"}),
      command<&live::get_live_company_offboarding>("get_live_company_offboarding", async, message,
                                                   {"access", "request_id"}),
      command<&live::preflight_live_company_offboarding>("preflight_live_company_offboarding",
                                                         async, message, {"access", "actor_id"}),
      command<&live::get_live_company_sms_allowance>("get_live_company_sms_allowance", async,
                                                     message, {"access"}),
  };
}

// What the exchange kept: sync conflicts and the confirmation cache.
std::vector<CommandDef> live_sync_records() {
  return {
      command<&live::get_live_sync_conflicts>("get_live_sync_conflicts", async, text, {}),
      command<&live::get_live_confirmation_cache>("get_live_confirmation_cache", async, text, {}),
  };
}

// The company's distribution: branding, pulse, statements and client links.
std::vector<CommandDef> live_distribution() {
  return {
      command<&live::distribution::get_prodco_branding>("get_prodco_branding", async, message,
                                                        {"access"}),
      command<&live::distribution::set_prodco_branding>("set_prodco_branding", async, message,
                                                        {"access", "edit"}),
      command<&live::distribution::undo_prodco_branding>("undo_prodco_branding", async, message,
                                                         {"access", "revision"}),
      command<&live::distribution::get_prodco_pulse>("get_prodco_pulse", async, message,
                                                     {"access"}),
      command<&live::distribution::export_prodco_statement>(
          "export_prodco_statement", async, message, {"access", "period", "format", "path"}),
      command<&live::distribution::create_prodco_client_link>(
          "create_prodco_client_link", async, message, {"access", "recipient_id", "shoot_day_id"}),
  };
}

// The open project's Live actions: call-sheet preview, text resend, archiving.
std::vector<CommandDef> live_project_actions() {
  return {
      command<&live::publish_actions::preview_live_call_sheet>(
          "preview_live_call_sheet", async, message, {"shoot_day_id", "editor_token"}),
      command<&live::publish_actions::resend_live_call_sheet_sms>(
          "resend_live_call_sheet_sms", async, message,
          {"shoot_day_id", "recipient_id", "request_id", "editor_token"}),
      command<&live::archive_live_sync>("archive_live_sync", async, message, {"editor_token"}),
  };
}

// The Live project controls: lifecycle, access, links, publications and
// confirmations.
std::vector<CommandDef> live_controls() {
  return {
      command<&live::controls::change_live_lifecycle>("change_live_lifecycle", async, message,
                                                      {"access", "action"}),
      command<&live::controls::set_live_editor_access>("set_live_editor_access", async, message,
                                                       {"access", "actor_id", "enabled"}),
      command<&live::controls::set_live_recipient_access>(
          "set_live_recipient_access", async, message, {"access", "recipient_id", "enabled"}),
      command<&live::controls::issue_live_recipient_link>(
          "issue_live_recipient_link", async, message, {"access", "recipient_id", "shoot_day_id"}),
      command<&live::controls::undo_live_control>("undo_live_control", async, message,
                                                  {"access", "control_seq"}),
      command<&live::controls::get_live_project_overview>("get_live_project_overview", async,
                                                          message, {"access"}),
      command<&live::controls::publish_live_call_sheet>("publish_live_call_sheet", async, message,
                                                        {"access", "shoot_day_id"}),
      command<&live::controls::undo_live_call_sheet_publication>(
          "undo_live_call_sheet_publication", async, message,
          {"access", "shoot_day_id", "expected_version"}),
      command<&live::controls::get_live_confirmation_roster>("get_live_confirmation_roster", async,
                                                             message, {"access", "shoot_day_id"}),
      command<&live::controls::get_live_sms_allowance>("get_live_sms_allowance", async, message,
                                                       {"access"}),
  };
}

// The A/V script, the history depths, assets and palettes.
std::vector<CommandDef> reads_and_assets() {
  return {
      command<&get_av_script>("get_av_script", async, text, {}),
      command<&get_history_status>("get_history_status", async, text, {}),
      command<&import_asset>("import_asset", async, message, {"path"}),
      command<&import_asset_bytes>(
          "import_asset_bytes", async, message, {"filename", "data_base64"},
          " Imports base64-encoded asset bytes from clipboard paste or drag-and-drop."),
      command<&read_asset>("read_asset", async, text, {"id"},
                           " Returns the asset bytes as standard base64."),
      command<&extract_palette>("extract_palette", async, text, {"asset_id"}),
      command<&extract_combined_palette>("extract_combined_palette", async, text, {"asset_ids"}),
  };
}

// The per-user preferences: MCP client configuration, recent projects, the
// rolodex and the company headers.
std::vector<CommandDef> user_preferences() {
  return {
      command<&get_mcp_stdio_config>("get_mcp_stdio_config", async, message, {"scope"}),
      command<&get_recent_projects>("get_recent_projects", async, text, {}),
      command<&remove_recent_project>("remove_recent_project", sync, text, {"path"}),
      command<&list_rolodex_people>("list_rolodex_people", sync, text, {}),
      command<&save_person_to_rolodex>("save_person_to_rolodex", async, text, {"person_id"}),
      command<&remove_rolodex_person>("remove_rolodex_person", sync, text, {"id"}),
      command<&add_rolodex_person>("add_rolodex_person", async, message, {"id"}),
      command<&export_rolodex_bundle>("export_rolodex_bundle", async, message, {"path"}),
      command<&import_rolodex_bundle>("import_rolodex_bundle", async, message, {"path"}),
      command<&undo_rolodex_change>("undo_rolodex_change", sync, message, {}),
      command<&get_company_header>("get_company_header", async, text, {}),
      command<&set_company_header>("set_company_header", async, message, {"header"}),
      command<&get_default_company_header>("get_default_company_header", sync, message, {}),
      command<&set_default_company_header>("set_default_company_header", sync, message, {"header"}),
      command<&undo_default_company_header_change>("undo_default_company_header_change", sync,
                                                   message, {}),
      command<&import_company_header_logo>("import_company_header_logo", async, message, {"path"}),
  };
}

// Templates, duplicates, Trash and reveal.
std::vector<CommandDef> bundle_files() {
  return {
      command<&save_as_project_template>("save_as_project_template", async, message, {"path"}),
      command<&create_from_template>("create_from_template", async, message,
                                     {"template_path", "dest_path"}),
      command<&duplicate_bundle>("duplicate_bundle", async, message, {"source_path", "dest_path"}),
      command<&delete_bundle>("delete_bundle", async, message, {"path"}),
      command<&reveal_in_file_manager>("reveal_in_file_manager", async, text, {"path"}),
  };
}

// The MCP connection settings, product information, links and updates.
std::vector<CommandDef> settings_and_product() {
  return {
      command<&get_mcp_settings>("get_mcp_settings", sync, text, {}),
      command<&set_mcp_settings>("set_mcp_settings", async, text, {"value"}),
      command<&product::get_product_info>("get_product_info", sync, text, {}),
      command<&live::open_external>(
          "open_external", async, ErrorForm::Value, {"url"},
          " Opens an `https://` link on the brand domain or a configured release host in the "
          "default browser."),
      command<&product::check_for_updates>("check_for_updates", async, text, {}),
  };
}

// The schedule screens' queries.
std::vector<CommandDef> schedule_queries() {
  return {
      command<&get_dood>("get_dood", async, text, {}),
      command<&get_filtered_dood>("get_filtered_dood", async, text, {"filter"}),
      command<&get_schedule_overview>("get_schedule_overview", async, text, {"filter"}),
      command<&get_episode_groups>("get_episode_groups", async, text, {"filter"}),
      command<&get_call_sheet_warnings>("get_call_sheet_warnings", async, text, {"shoot_day_id"}),
      command<&get_overhead_power>("get_overhead_power", async, text, {"overhead_id"}),
      command<&get_overhead_power_totals>("get_overhead_power_totals", async, text,
                                          {"overhead_id"}),
      command<&get_shoot_day_pace>("get_shoot_day_pace", async, text,
                                   {"shoot_day_id", "observed_at", "utc_offset_minutes"}),
      command<&get_day_gear_checklist>("get_day_gear_checklist", async, text, {"shoot_day_id"}),
      command<&get_strip_styles>("get_strip_styles", async, text,
                                 {"alternate_board_id", "dark_interior_night"}),
      command<&get_boneyard_totals>("get_boneyard_totals", async, text, {}),
  };
}

// Edits: apply, the boneyard auto-schedule, undo and redo.
std::vector<CommandDef> edits() {
  return {
      command<&apply_command>("apply_command", async, message, {"command", "source"}),
      command<&auto_schedule_boneyard>("auto_schedule_boneyard", async, message,
                                       {"target_eighths_per_day"}),
      command<&undo>("undo", async, message, {}),
      command<&redo>("redo", async, message, {}),
  };
}

// The imports and the script queries.
std::vector<CommandDef> import_commands() {
  return {
      command<&imports::import_script>("import_script", async, message, {"path", "revision"}),
      command<&imports::preview_script_revision>("preview_script_revision", async, text,
                                                 {"path", "review"}),
      command<&render_set_pack_preview>("render_set_pack_preview", async, message,
                                        {"shoot_day_id", "role_preset", "recipient_id"}),
      command<&imports::import_mms_sex>("import_mms_sex", async, message, {"path"}),
      command<&imports::import_set_progress_json>("import_set_progress_json", async, message,
                                                  {"path"}),
      command<&imports::import_roomplan>("import_roomplan", async, message,
                                         {"path", "scene_id", "name"}),
      command<&imports::import_people_csv>("import_people_csv", async, message, {"path"}),
      command<&imports::get_script_pagination>("get_script_pagination", async, text, {}),
      command<&imports::get_element_occurrences>(
          "get_element_occurrences", async, text, {"element_id"},
          " Every tagged occurrence of an element, in script order."),
      command<&imports::find_element_mentions>(
          "find_element_mentions", async, text, {"element_id"},
          " Every whole-word mention of an element's name in the script, tagged or not, in "
          "script order."),
      command<&imports::find_name_mentions>(
          "find_name_mentions", async, text, {"name"},
          " As `find_element_mentions` for a name with no element yet; nothing is reported as "
          "tagged."),
  };
}

// Opening, creating and saving projects and sandboxes.
std::vector<CommandDef> project_lifecycle() {
  return {
      command<&open_bundle>("open_bundle", async, text, {"path"}),
      command<&create_project>("create_project", async, message, {"path", "title"}),
      command<&create_sandbox_project>("create_sandbox_project", async, text, {"title"}),
      command<&save_bundle>("save_bundle", async, message, {}),
      command<&save_sandbox_as>("save_sandbox_as", async, message, {"path"}),
  };
}

// Printed documents, their previews and the file exports.
std::vector<CommandDef> documents() {
  return {
      command<&render_pdf_preview>("render_pdf_preview", async, text, {"report"}),
      command<&render_crew_page_preview>("render_crew_page_preview", async, text, {"shoot_day_id"}),
      command<&export_pdf>("export_pdf", async, message, {"report", "path"}),
      command<&export_document>("export_document", async, message, {"format", "path"}),
  };
}

// The MCP server controls and the smoke run's end.
std::vector<CommandDef> mcp_server() {
  return {
      command<&start_mcp>("start_mcp", async, message, {}),
      command<&stop_mcp>("stop_mcp", async, text, {}),
      command<&get_mcp_status>("get_mcp_status", async, text, {}),
      command<&product::finish_smoke>("finish_smoke", sync, text, {"error"}),
  };
}

// The budget: table imports, totals, templates, daily progress and the
// production bible.
std::vector<CommandDef> budget_and_progress() {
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

// Stops the process on a name registered twice.
void stop_on_duplicate(const std::vector<CommandDef>& commands) {
  if (auto duplicate = duplicate_registration(commands)) {
    fmt::print(stderr, "{}\n", *duplicate);
    std::abort();
  }
}

// The registry order is the order of these steps.
std::vector<CommandDef> build() {
  std::vector<CommandDef> commands;
  for (const auto step : {&desktop_and_web_import,
                          &live_sessions,
                          &live_sync,
                          &live_company,
                          &live_sync_records,
                          &live_distribution,
                          &live_project_actions,
                          &live_controls,
                          &reads_and_assets,
                          &user_preferences,
                          &bundle_files,
                          &settings_and_product,
                          &schedule_queries,
                          &edits,
                          &import_commands,
                          &project_lifecycle,
                          &documents,
                          &mcp_server,
                          &budget_and_progress,
                          &sun_and_place,
                          &production_settings,
                          &rentals_and_set_side}) {
    std::ranges::move(step(), std::back_inserter(commands));
  }
  stop_on_duplicate(commands);
  return commands;
}

}  // namespace

const std::vector<CommandDef>& catalogue() {
  static const std::vector<CommandDef> commands = build();
  return commands;
}

}  // namespace kelvo::desktop
