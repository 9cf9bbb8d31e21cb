// The desktop groups: panels, web import, assets, preferences, bundle files and product.
// Each file of groups compiles apart: a command's argument and result codecs,
// instantiated here, are what the catalogue's compile spends its memory on.
#include "desktop/catalogue/groups.hpp"
#include "desktop/commands/assets.hpp"
#include "desktop/commands/desktop_info.hpp"
#include "desktop/commands/history.hpp"
#include "desktop/commands/mcp_control.hpp"
#include "desktop/commands/palettes.hpp"
#include "desktop/commands/snapshot_queries.hpp"
#include "desktop/dialogs/dialogs.hpp"
#include "desktop/import/starter_bundle.hpp"
#include "desktop/live/open_external.hpp"
#include "desktop/preference_commands/company_header.hpp"
#include "desktop/preference_commands/mcp_settings.hpp"
#include "desktop/preference_commands/recent_projects.hpp"
#include "desktop/preference_commands/rolodex.hpp"
#include "desktop/preference_commands/rolodex_transfer.hpp"
#include "desktop/product/product.hpp"
#include "desktop/project_files/project_files.hpp"
#include "desktop/web_import/web_import.hpp"
#include "desktop/web_import/window.hpp"

namespace kelvo::desktop::catalogue_groups {

// The desktop's information and file panels, web import with the script starter
// sandbox, and the project snapshot.
std::vector<CommandDef> desktop_and_web_import() {
  // An entry gives the function, the name it is invoked by, its execution, its error form and its
  // argument names. The names pair with the function's parameters by position, since C++ offers no
  // parameter names to look up; the types come from the function itself. For pick_save_path the
  // second name, suggested_name, becomes the key suggestedName, and the generated call is
  // pickSavePath(kind, suggestedName). Renaming a C++ function leaves the quoted name alone, and
  // that is the one the interface depends on.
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

// The A/V script, the history depths, assets and palettes.
std::vector<CommandDef> reads_and_assets() {
  // The text in the last position is the documentation, kept with its leading space because
  // catalogue_test.cpp compares it exactly. The two import commands fail with a message object
  // while the other entries fail with plain text, so moving an entry to the other form changes the
  // error type its callers receive. asset_id and asset_ids become the separate keys assetId and
  // assetIds.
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
  // Execution is chosen entry by entry here: seven are sync and nine async, and neighbours differ,
  // as with save_person_to_rolodex and remove_rolodex_person. The catalogue test does not compare
  // execution, so a swapped word would pass it. Error forms differ as well: get_company_header
  // fails with text, get_default_company_header with a message. Copying a neighbouring entry as a
  // pattern therefore needs both words checked.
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
  // The first path differs by entry: templatePath for create_from_template, sourcePath for
  // duplicate_bundle, both followed by destPath. Swapping the two names would exchange the paths a
  // caller hands over, and the compiler could not tell if both have the same type.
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
  // ErrorForm::Value is written out because the shorthands cover only Text and Message. With it
  // the interface gets the command's own error type, which the catalogue test expects to be named
  // OpenExternalError. The two adjacent literals join into one documentation string, so where they
  // are split has no effect on that test's comparison.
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

}  // namespace kelvo::desktop::catalogue_groups
