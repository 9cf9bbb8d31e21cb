#include "desktop/catalogue/catalogue.hpp"

#include "desktop/dialogs/dialogs.hpp"
#include "desktop/finance/budget_queries.hpp"
#include "desktop/finance/budget_templates.hpp"
#include "desktop/finance/daily_progress.hpp"
#include "desktop/project_files/project_files.hpp"
#include "desktop/commands/history.hpp"
#include "desktop/commands/mcp_control.hpp"
#include "desktop/commands/project_lifecycle.hpp"
#include "desktop/commands/project_snapshot.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/preferences/company/header.hpp"
#include "desktop/preferences/mcp_settings.hpp"
#include "desktop/preferences/recent.hpp"
#include "desktop/preferences/rolodex/commands.hpp"
#include "desktop/preferences/rolodex/transfer.hpp"
#include "desktop/product/product.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace kelvo::desktop {
namespace {

constexpr auto async = Execution::Async;
constexpr auto sync = Execution::Sync;
constexpr auto text = ErrorForm::Text;
constexpr auto message = ErrorForm::Message;

std::vector<CommandDef> build() {
  std::vector<CommandDef> commands{
      command<&pick_open_path>("pick_open_path", async, text, {"kind"}),
      command<&pick_save_path>("pick_save_path", async, text, {"kind", "suggested_name"}),
      command<&pick_directory>("pick_directory", async, text, {}),
      command<&get_project_snapshot>("get_project_snapshot", async, text, {}),
      command<&get_av_script>("get_av_script", async, text, {}),
      command<&get_history_status>("get_history_status", async, text, {}),
      command<&get_mcp_stdio_config>("get_mcp_stdio_config", async, message, {"scope"}),
      command<&get_recent_projects>("get_recent_projects", async, text, {}),
      command<&remove_recent_project>("remove_recent_project", sync, text, {"path"}),
      command<&list_rolodex_people>("list_rolodex_people", sync, text, {}),
      command<&save_person_to_rolodex>("save_person_to_rolodex", async, text, {"person_id"}),
      command<&remove_rolodex_person>("remove_rolodex_person", sync, text, {"id"}),
      command<&add_rolodex_person>("add_rolodex_person", async, text, {"id"}),
      command<&export_rolodex_bundle>("export_rolodex_bundle", async, text, {"path"}),
      command<&import_rolodex_bundle>("import_rolodex_bundle", async, text, {"path"}),
      command<&undo_rolodex_change>("undo_rolodex_change", sync, text, {}),
      command<&get_company_header>("get_company_header", async, text, {}),
      command<&set_company_header>("set_company_header", async, text, {"header"}),
      command<&get_default_company_header>("get_default_company_header", sync, text, {}),
      command<&set_default_company_header>("set_default_company_header", sync, text, {"header"}),
      command<&undo_default_company_header_change>("undo_default_company_header_change", sync, text, {}),
      command<&import_company_header_logo>("import_company_header_logo", async, text, {"path"}),
      command<&save_as_project_template>("save_as_project_template", async, message, {"path"}),
      command<&create_from_template>("create_from_template", async, message, {"template_path", "dest_path"}),
      command<&duplicate_bundle>("duplicate_bundle", async, message, {"source_path", "dest_path"}),
      command<&delete_bundle>("delete_bundle", async, message, {"path"}),
      command<&reveal_in_file_manager>("reveal_in_file_manager", async, text, {"path"}),
      command<&get_mcp_settings>("get_mcp_settings", sync, text, {}),
      command<&set_mcp_settings>("set_mcp_settings", async, text, {"value"}),
      command<&product::get_product_info>("get_product_info", sync, text, {}),
      command<&product::check_for_updates>("check_for_updates", async, text, {}),
      command<&apply_command>("apply_command", async, message, {"command", "source"}),
      command<&undo>("undo", async, message, {}),
      command<&redo>("redo", async, message, {}),
      command<&open_bundle>("open_bundle", async, text, {"path"}),
      command<&create_project>("create_project", async, message, {"path", "title"}),
      command<&create_sandbox_project>("create_sandbox_project", async, text, {"title"}),
      command<&save_bundle>("save_bundle", async, message, {}),
      command<&save_sandbox_as>("save_sandbox_as", async, message, {"path"}),
      command<&render_pdf_preview>("render_pdf_preview", async, text, {"report"},
                                   " The PDF bytes of the document the report names, for the viewer."),
      command<&export_pdf>("export_pdf", async, text, {"report", "path"},
                           " Writes the document the report names to a new PDF file; never replaces a file."),
      command<&start_mcp>("start_mcp", async, message, {}),
      command<&stop_mcp>("stop_mcp", async, text, {}),
      command<&get_mcp_status>("get_mcp_status", async, text, {}),
      command<&product::finish_smoke>("finish_smoke", sync, text, {"error"}),
      command<&get_budget_totals>("get_budget_totals", async, text, {},
                                  " Every line's quantities, rate and cost totals, every account's totals and the "
                                  "grand totals."),
      command<&preview_board_budget>("preview_board_budget", async, text, {"board_id"},
                                     " The budget totals and summary as they would stand with the alternate board's "
                                     "strip order."),
      command<&initialize_budget_template>("initialize_budget_template", async, text, {"template"},
                                           " Lays a built-in template out on a budget that is still empty."),
      command<&get_budget_summary>("get_budget_summary", async, text, {},
                                   " Groups, accounts with fringes and actuals, payments, contingency and total."),
      command<&replace_budget_template>("replace_budget_template", async, text, {"template"},
                                        " Replaces the whole budget with a built-in template, as one undo step."),
      command<&get_daily_progress>("get_daily_progress", async, text, {"shoot_day_id"},
                                   " What a shoot day scheduled against what was recorded."),
  };
  if (auto duplicate = duplicate_registration(commands)) {
    fmt::print(stderr, "{}\n", *duplicate);
    std::abort();
  }
  return commands;
}

}  // namespace

const std::vector<CommandDef>& catalogue() {
  static const std::vector<CommandDef> commands = build();
  return commands;
}

}  // namespace kelvo::desktop
