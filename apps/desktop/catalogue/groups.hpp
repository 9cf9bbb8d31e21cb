// The catalogue's groups of commands, each a step of the registry order,
// and the shorthands their entries are written with.
#pragma once

#include "desktop/ipc/command.hpp"

#include <vector>

namespace kelvo::desktop::catalogue_groups {

// As inline constexpr variables, these shorthands are one object each across the files that
// include the header.
inline constexpr auto async = Execution::Async;
inline constexpr auto sync = Execution::Sync;
// The bindings type such a failure as a plain string.
inline constexpr auto text = ErrorForm::Text;
// The bindings type such a failure as MessageObject, an object with one member, Message.
inline constexpr auto message = ErrorForm::Message;

// live_commands.cpp
std::vector<CommandDef> live_sessions();
std::vector<CommandDef> live_sync();
std::vector<CommandDef> live_company();
std::vector<CommandDef> live_sync_records();
std::vector<CommandDef> live_distribution();
std::vector<CommandDef> live_project_actions();
std::vector<CommandDef> live_controls();

// desktop_commands.cpp
std::vector<CommandDef> desktop_and_web_import();
// The declarations here are grouped by source file, not by registry order: this group runs after
// live_controls, as listed in build().
std::vector<CommandDef> reads_and_assets();
std::vector<CommandDef> user_preferences();
std::vector<CommandDef> bundle_files();
std::vector<CommandDef> settings_and_product();

// project_commands.cpp
std::vector<CommandDef> schedule_queries();
std::vector<CommandDef> import_commands();
std::vector<CommandDef> project_lifecycle();
std::vector<CommandDef> documents();
std::vector<CommandDef> mcp_server();

// edit_commands.cpp
std::vector<CommandDef> edits();

// production_commands.cpp
std::vector<CommandDef> budget_and_progress();
std::vector<CommandDef> sun_and_place();
std::vector<CommandDef> production_settings();
std::vector<CommandDef> rentals_and_set_side();

}  // namespace kelvo::desktop::catalogue_groups
