// The tool table: each tool's name, description, hints, input schema and
// handler, declared once. Read handlers share one shape: read the input,
// take one snapshot under the bundle lock, build the answer after it. Write
// handlers share another: read the input, then commit the builder's command,
// built on the part of the project the tool reads, through the server's
// write flow.
#include "mcp/schema.hpp"
#include "mcp/server.hpp"
#include "mcp/tools/reads.hpp"
#include "mcp/writes/writes.hpp"

#include <array>

namespace kelvo::mcp {
namespace {

// Build is a template argument, so each tool gets a function of its own with the common handler
// signature, which a plain pointer in the constexpr table can hold. The arguments are left unnamed
// because Build has no use for them.
template <tools::ReadAnswer (*Build)(const ProjectSnapshot&)>
CallOutcome read_without_input(const McpServer& server, const json::Value&) {
  // The snapshot is a local value that Build reads through a const reference, so an answer must
  // own its data and not point into the snapshot, which is gone when the handler returns.
  auto snapshot = server.snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  auto answer = Build(*snapshot);
  // An answer can still be refused after a good snapshot, for example when the budget can't be
  // evaluated; that error reaches the caller unchanged, just as a snapshot error does.
  if (!answer) return std::unexpected(std::move(answer.error()));
  return structured_result(std::move(*answer));
}

// Adds typed input to the same flow. Input is named separately from Build, and the compiler
// rejects a pair that doesn't fit: get_call_sheet, for instance, can be combined with DayId but
// not with DayFilter.
template <class Input, tools::ReadAnswer (*Build)(const ProjectSnapshot&, const Input&)>
CallOutcome read_with_input(const McpServer& server, const json::Value& arguments) {
  // Arguments are read before the snapshot is taken, so a malformed call is refused without
  // locking or reading the bundle.
  auto input = read_arguments<Input>(arguments);
  if (!input) return std::unexpected(std::move(input.error()));
  auto snapshot = server.snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  // Whether an id exists can only be decided here, against the snapshot: {"scene_id":"S1"} passes
  // the argument check above and is then refused by get_scene_script.
  auto answer = Build(*snapshot, *input);
  if (!answer) return std::unexpected(std::move(answer.error()));
  return structured_result(std::move(*answer));
}

// Leaves input_schema at its default, as there is no input type to describe. The template
// arguments choose between the two overloads: a function alone selects this one, an input type
// followed by a function selects the next.
template <tools::ReadAnswer (*Build)(const ProjectSnapshot&)>
constexpr ToolDef read_tool(std::string_view name, std::string_view description) {
  return {.name = name,
          .description = description,
          .kind = ToolKind::Read,
          .handler = &read_without_input<Build>};
}

// The schema and the handler are made from the same Input, so the arguments a client is told about
// and those the handler reads come from one type. Setting them separately would let the two drift
// apart.
template <class Input, tools::ReadAnswer (*Build)(const ProjectSnapshot&, const Input&)>
constexpr ToolDef read_tool(std::string_view name, std::string_view description) {
  return {.name = name,
          .description = description,
          .kind = ToolKind::Read,
          .input_schema = &input_schema<Input>,
          .handler = &read_with_input<Input, Build>};
}

// A builder of a command from the part of the project that its Reads names.
template <class Input>
using Builder = store::Result<Command> (*)(const ProjectSnapshot&, const Input&);
// Chooses which part of the project to read from the input alone. It runs before any project data
// is available, so it can't depend on what the project holds.
template <class Input>
using Reads = store::snapshot::Part (*)(const Input&);

// Takes a write from arguments to commit. Build and Read belong together: Build sees the project
// as loaded for the part that Read names, so a builder that starts to use further records needs
// its Read function widened too.
template <class Input, Builder<Input> Build, Reads<Input> Read>
CallOutcome write_from_part(const McpServer& server, const json::Value& arguments) {
  // Bad arguments return before server.write is called, so they can't cause a partial edit.
  auto input = read_arguments<Input>(arguments);
  if (!input) return std::unexpected(std::move(input.error()));
  // The lambda borrows input, which lives until this function returns. That holds as long as the
  // server calls the builder during write; storing it for later would leave a dangling reference.
  // The project is passed in by the server instead of being captured, so the command is built on
  // what the write flow itself has read.
  return server.write(Read(*input),
                      [&input](const ProjectSnapshot& project) { return Build(project, *input); });
}

// The caller states the kind because it can't be derived from the types: create_shots_for_scene
// appends and is additive, while upsert_person can change an existing record and is destructive,
// though both are built the same way.
template <class Input, Builder<Input> Build, Reads<Input> Read>
constexpr ToolDef write_tool(std::string_view name, ToolKind kind, std::string_view description) {
  // Input, Build and Read are repeated together in the handler, so RecordEdit can serve several
  // tools: person, location, line and order differ in their functions and not in their input type.
  return {.name = name,
          .description = description,
          .kind = kind,
          .input_schema = &input_schema<Input>,
          .handler = &write_from_part<Input, Build, Read>};
}

// For commands that follow from the input alone, such as a department note. Build returns a
// Command and not a Result, so it has no way to refuse; a builder that must check the project
// first belongs with write_from_part.
template <class Input, Command (*Build)(const Input&)>
CallOutcome write_without_snapshot(const McpServer& server, const json::Value& arguments) {
  auto input = read_arguments<Input>(arguments);
  if (!input) return std::unexpected(std::move(input.error()));
  // Uses the overload that takes a finished command, so no part is named and no project is handed
  // to a builder.
  return server.write(Build(*input));
}

using namespace tools;
using namespace writes;
using production::DayId;

// The write tools.
constexpr std::array write_tools{
    ToolDef{.name = "add_department_note",
            .description = "Set a department note on the current version of a shoot day's call "
                           "sheet, or create the first version.",
            .kind = ToolKind::DestructiveWrite,
            .input_schema = &input_schema<DepartmentNote>,
            .handler = &write_without_snapshot<DepartmentNote, &department_note>},
    ToolDef{.name = "add_lookbook_note",
            .description = "Append a note at x,y on an existing lookbook board, optionally "
                           "referencing scene IDs.",
            .kind = ToolKind::AdditiveWrite,
            .input_schema = &input_schema<LookbookNote>,
            .handler = &write_without_snapshot<LookbookNote, &note>},
    write_tool<SceneShots, &shots_command, &shots_part>(
        "create_shots_for_scene", ToolKind::AdditiveWrite,
        "Append shots in the supplied order to one scene as an undoable batch."),
    write_tool<StripboardDraft, &draft_command, &draft_part>(
        "suggest_stripboard_order", ToolKind::AdditiveWrite,
        "Save a complete proposed stripboard as a separate undoable draft. The main board is "
        "never modified."),
    write_tool<CallSheetCalls, &calls, &calls_part>(
        "set_call_sheet_calls", ToolKind::DestructiveWrite,
        "Patch selected cast, crew, or background calls on the latest sheet for the day, "
        "creating version one if needed. Use local times in the HH:MM:SS.s format returned "
        "by get_call_sheet."),
    write_tool<DailyEdit, &daily, &daily_part>(
        "update_daily_progress", ToolKind::DestructiveWrite,
        "Patch a shoot day's actuals or individual shot statuses as one undoable edit. Use "
        "local timestamps in the YYYY-MM-DD HH:MM:SS.s format returned by "
        "get_daily_progress."),
    write_tool<SceneTags, &tag_command, &tag_part>(
        "tag_scene_elements", ToolKind::DestructiveWrite,
        "Tag a scene with named elements, creating any missing elements and updating "
        "matching tags as one undoable batch."),
    write_tool<RecordEdit, &person, &person_part>(
        "upsert_person", ToolKind::DestructiveWrite,
        "Create or patch a project directory person by ID. To create, provide name and "
        "optionally dept and role. Changes accept fields returned by list_people except "
        "is_global_saved."),
    write_tool<RecordEdit, &location, &location_part>(
        "upsert_location", ToolKind::DestructiveWrite,
        "Create or patch a location by ID. To create, provide name. Changes accept the "
        "location fields returned by list_locations."),
    write_tool<RecordEdit, &line, &line_part>(
        "upsert_budget_line", ToolKind::DestructiveWrite,
        "Create or patch a budget line by ID. To create, provide account_id, description and "
        "rate_cents. Quantity is quantity_hundredths (default 100). Changes can also include "
        "unit, locked, schedule_link, day_breakdown, fringe_enabled, fringe_ids, "
        "quantity_variable_id and rate_multiplier_variable_id."),
    write_tool<RecordEdit, &order, &order_part>(
        "record_purchase_order", ToolKind::DestructiveWrite,
        "Create or patch a purchase order by ID. To create, provide line_id, number, vendor "
        "and integer amount_cents."),
};

// The script and schedule group.
constexpr std::array script_tools{
    read_tool<&get_project_summary>("get_project_summary",
                                    "Get the project identity, title, and production counts."),
    read_tool<&list_scenes>("list_scenes",
                            "List scene IDs, numbers, headings, page lengths, and breakdown tags."),
    read_tool<SceneId, &get_scene_script>("get_scene_script",
                                          "Read the ordered script blocks for a scene by its ID."),
    read_tool<&get_stripboard>("get_stripboard",
                               "Get shoot days, ordered strips including the boneyard, and "
                               "any saved alternate boards."),
    read_tool<&get_dood>("get_dood",
                         "Get Day Out of Days codes and work, hold, and paid day totals for "
                         "project elements."),
    read_tool<SceneFilter, &list_shots>("list_shots",
                                        "List shots, optionally limited to one scene ID."),
    read_tool<PowerFilter, &get_overhead_power_summary>(
        "get_overhead_power_summary",
        "Get per-circuit power loads and overloads, optionally for one overhead ID."),
    read_tool<DayFilter, &get_call_sheet_warnings>(
        "get_call_sheet_warnings",
        "Get page load, meals, shift length, and turnaround warnings for one or all shoot "
        "days."),
};

// The production group.
constexpr std::array production_tools{
    read_tool<DayFilter, &list_gear>(
        "list_gear",
        "List tagged gear and overhead fixtures needed by shoot day. Omit shoot_day_id for "
        "every scheduled day."),
    read_tool<&list_people>("list_people",
                            "List project directory people with their IDs, roles, contact "
                            "details, and work dates."),
    read_tool<&list_locations>("list_locations",
                               "List project locations with their IDs, logistics, hospital "
                               "details, and scout asset IDs."),
    read_tool<DayId, &get_call_sheet>(
        "get_call_sheet",
        "Get the shoot day and latest saved call sheet with its ID. The call_sheet field is "
        "null when a sheet has yet to be created."),
    read_tool<&list_lookbook_boards>("list_lookbook_boards",
                                     "List lookbook boards and their positioned items with "
                                     "stable IDs and image asset references."),
    read_tool<&list_budget_lines>("list_budget_lines",
                                  "List ordered budget line inputs with their IDs and the "
                                  "accounts, variables, and fringes they can reference."),
    read_tool<&get_budget_summary>("get_budget_summary",
                                   "Get evaluated budget totals, contingency, and remaining "
                                   "balances in the project currency. Amounts are integer "
                                   "cents."),
    read_tool<&list_purchase_orders_and_actuals>(
        "list_purchase_orders_and_actuals",
        "List purchase orders and actual payments by ID, including line links, integer "
        "cents, and receipt asset IDs."),
    read_tool<DayId, &get_daily_progress>(
        "get_daily_progress",
        "Get the daily production report, including actuals, completed scenes and setups, "
        "shot statuses, and meal penalties."),
};

}  // namespace

// Returns a reference to one shared table that lasts until the program ends, so callers may hold
// on to it. Building it needs no server or bundle.
const ToolTable& full_tool_table() {
  // A function-local static is initialized once, on the first call, even if several threads arrive
  // together. The lambda is called on the spot so that the table can be filled in a loop and still
  // be const afterwards.
  static const ToolTable table = [] {
    // Joins the three groups at compile time: 8 script, 9 production and 11 write tools make 28
    // entries. A tool added to one of these arrays is picked up here, but a new array has to be
    // added to this call.
    static constexpr auto tools = join_tools(script_tools, production_tools, write_tools);
    ToolTable built;
    // Tools are stored under their names, so a name must be unique across all three arrays, not
    // just within its own.
    for (const ToolDef& tool : tools) built.emplace(tool.name, tool);
    return built;
  }();
  return table;
}

}  // namespace kelvo::mcp
