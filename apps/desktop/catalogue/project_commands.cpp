// The open project groups: schedule queries, imports, lifecycle, documents and MCP.
// Each file of groups compiles apart: a command's argument and result codecs,
// instantiated here, are what the catalogue's compile spends its memory on.
#include "desktop/catalogue/groups.hpp"
#include "desktop/commands/mcp_control.hpp"
#include "desktop/commands/project_lifecycle.hpp"
#include "desktop/import/mms.hpp"
#include "desktop/import/people.hpp"
#include "desktop/import/preview.hpp"
#include "desktop/import/roomplan.hpp"
#include "desktop/import/script.hpp"
#include "desktop/import/script_queries.hpp"
#include "desktop/import/set_progress.hpp"
#include "desktop/output/document_export.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/output/previews.hpp"
#include "desktop/product/product.hpp"
#include "desktop/reports/schedule_queries.hpp"

namespace kelvo::desktop::catalogue_groups {

// The schedule screens' queries.
std::vector<CommandDef> schedule_queries() {
  // Every entry here is async and fails with `text`. The three queries with a `filter` use the
  // same argument name, while get_dood takes none. get_shoot_day_pace receives the moment of
  // observation and the UTC offset from its caller, so the moment asked about is part of the
  // request.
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

// The imports and the script queries.
std::vector<CommandDef> import_commands() {
  // The handlers come from two namespaces, but the published name carries none, so it must be
  // unique across the whole catalogue; the duplicate check that build_registry relies on stops the
  // process otherwise. The file imports fail with `message` and the script queries with `text`.
  // render_set_pack_preview fails with `message` too, although preview_script_revision beside it
  // uses `text`, so the word "preview" does not settle the error form.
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
  // The error form does not follow from whether a command writes: open_bundle and
  // create_sandbox_project fail with `text`, the other three with `message`. Take it from the
  // entry, not from a neighbour. A sandbox is created from a title alone, and a path is first
  // named in save_sandbox_as; create_project needs both at once, and save_bundle takes neither.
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
  // The two previews fail with `text` and take no path. The two exports fail with `message` and
  // take the destination as their last argument. render_pdf_preview and export_pdf both call their
  // subject `report`.
  return {
      command<&render_pdf_preview>("render_pdf_preview", async, text, {"report"}),
      command<&render_crew_page_preview>("render_crew_page_preview", async, text, {"shoot_day_id"}),
      command<&export_pdf>("export_pdf", async, message, {"report", "path"}),
      command<&export_document>("export_document", async, message, {"format", "path"}),
  };
}

// The MCP server controls and the smoke run's end.
std::vector<CommandDef> mcp_server() {
  // start_mcp takes neither a bundle nor a scope, unlike the --mcp-stdio mode, which reads both
  // from the command line. finish_smoke is the one sync entry of the group and the only one with
  // an argument.
  return {
      command<&start_mcp>("start_mcp", async, message, {}),
      command<&stop_mcp>("stop_mcp", async, text, {}),
      command<&get_mcp_status>("get_mcp_status", async, text, {}),
      command<&product::finish_smoke>("finish_smoke", sync, text, {"error"}),
  };
}

}  // namespace kelvo::desktop::catalogue_groups
