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

// The registry order of every interface command of the product.
constexpr std::string_view registry_order[] = {
    "desktop_info",
    "pick_open_path",
    "pick_save_path",
    "pick_directory",
    "show_web_import",
    "take_web_result",
    "read_web_result",
    "open_script_starter",
    "get_project_snapshot",
    "start_live_editor_session",
    "get_saved_live_session",
    "clear_saved_live_session",
    "get_saved_company_session",
    "clear_saved_company_session",
    "issue_live_editor_phone_link",
    "issue_prodco_pulse_phone_link",
    "attach_live_sync",
    "download_live_bundle",
    "flush_live_sync",
    "pull_live_sync",
    "get_live_sync_status",
    "start_live_company_session",
    "get_live_company_overview",
    "change_live_company",
    "get_live_company_offboarding",
    "preflight_live_company_offboarding",
    "get_live_company_sms_allowance",
    "get_live_sync_conflicts",
    "get_live_confirmation_cache",
    "get_prodco_branding",
    "set_prodco_branding",
    "undo_prodco_branding",
    "get_prodco_pulse",
    "export_prodco_statement",
    "create_prodco_client_link",
    "preview_live_call_sheet",
    "resend_live_call_sheet_sms",
    "archive_live_sync",
    "change_live_lifecycle",
    "set_live_editor_access",
    "set_live_recipient_access",
    "issue_live_recipient_link",
    "undo_live_control",
    "get_live_project_overview",
    "publish_live_call_sheet",
    "undo_live_call_sheet_publication",
    "get_live_confirmation_roster",
    "get_live_sms_allowance",
    "get_av_script",
    "get_history_status",
    "import_asset",
    "import_asset_bytes",
    "read_asset",
    "extract_palette",
    "extract_combined_palette",
    "get_mcp_stdio_config",
    "get_recent_projects",
    "remove_recent_project",
    "list_rolodex_people",
    "save_person_to_rolodex",
    "remove_rolodex_person",
    "add_rolodex_person",
    "export_rolodex_bundle",
    "import_rolodex_bundle",
    "undo_rolodex_change",
    "get_company_header",
    "set_company_header",
    "get_default_company_header",
    "set_default_company_header",
    "undo_default_company_header_change",
    "import_company_header_logo",
    "save_as_project_template",
    "create_from_template",
    "duplicate_bundle",
    "delete_bundle",
    "reveal_in_file_manager",
    "get_mcp_settings",
    "set_mcp_settings",
    "get_product_info",
    "open_external",
    "check_for_updates",
    "get_dood",
    "get_filtered_dood",
    "get_schedule_overview",
    "get_episode_groups",
    "get_call_sheet_warnings",
    "get_overhead_power",
    "get_overhead_power_totals",
    "get_shoot_day_pace",
    "get_day_gear_checklist",
    "get_strip_styles",
    "get_boneyard_totals",
    "apply_command",
    "auto_schedule_boneyard",
    "undo",
    "redo",
    "import_script",
    "preview_script_revision",
    "render_set_pack_preview",
    "import_mms_sex",
    "import_set_progress_json",
    "import_roomplan",
    "import_people_csv",
    "get_script_pagination",
    "get_element_occurrences",
    "find_element_mentions",
    "find_name_mentions",
    "open_bundle",
    "create_project",
    "create_sandbox_project",
    "save_bundle",
    "save_sandbox_as",
    "render_pdf_preview",
    "render_crew_page_preview",
    "export_pdf",
    "export_document",
    "start_mcp",
    "stop_mcp",
    "get_mcp_status",
    "finish_smoke",
    "preview_budget_import",
    "import_budget_rows",
    "get_budget_totals",
    "preview_board_budget",
    "initialize_budget_template",
    "get_budget_summary",
    "replace_budget_template",
    "get_daily_progress",
    "export_production_bible",
    "calculate_solar",
    "find_nearest_hospitals",
    "check_studio_zone",
    "get_solar_position",
    "get_solar_arc",
    "get_overhead_north_angle",
    "list_state_payroll_presets",
    "get_shoot_day_solar",
    "get_person_work_days",
    "get_fixture_catalogue",
    "get_grip_catalogue",
    "set_fixture_favorites",
    "get_office_contact",
    "set_office_contact",
    "get_project_defaults",
    "set_project_defaults",
    "get_project_planning_settings",
    "set_project_planning_settings",
    "list_rental_gear",
    "set_gear_rental",
    "get_person_kit_fee",
    "set_person_kit_fee",
    "set_element_packed",
    "merge_elements",
    "mark_shot_captured",
};

TEST(Catalogue, CommandsFollowTheRegistryOrder) {
  std::vector<std::string_view> present;
  for (const CommandDef& command : catalogue()) present.push_back(command.name);
  auto next = std::begin(registry_order);
  for (const std::string_view name : present) {
    next = std::find(next, std::end(registry_order), name);
    ASSERT_NE(next, std::end(registry_order))
        << name << " is out of order or not a product command";
  }
  EXPECT_EQ(present.size(), 94u);
}

TEST(Catalogue, ArgumentKeysAreTheCamelCaseOfTheDeclaredNames) {
  const CommandDef* save = find_command(catalogue(), "pick_save_path");
  ASSERT_NE(save, nullptr);
  EXPECT_THAT(save->keys, ::testing::ElementsAre("kind", "suggestedName"));
  EXPECT_EQ(camel_case("data_base64"), "dataBase64");
  EXPECT_EQ(camel_case("utc_offset_minutes"), "utcOffsetMinutes");
}

TEST(Catalogue, ADuplicateNameIsNamedOnce) {
  std::vector<CommandDef> twice{catalogue()[0], catalogue()[1], catalogue()[0]};
  EXPECT_EQ(
      duplicate_registration(twice),
      "Command 'desktop_info' is registered multiple times. Remove the duplicate registration.");
  EXPECT_EQ(duplicate_registration(catalogue()), std::nullopt);
}

TEST(Events, AreListedByNameWithTheirPayloads) {
  json::TypeRegistry types;
  const auto events = event_defs(types);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "history-changed");
  EXPECT_EQ(events[0].payload, json::named_type("HistoryChanged"));
  EXPECT_EQ(events[1].name, "project-events");
  EXPECT_EQ(events[1].payload, json::named_type("ProjectEvents"));
}

}  // namespace
}  // namespace kelvo::desktop
