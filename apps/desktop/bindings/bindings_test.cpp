/*
 * Renders the real command catalogue to TypeScript and compares pieces of the text with literal
 * excerpts, so a change of spelling, spacing or order in those parts of the generated module shows
 * up here. Most tests go through one helper that renders afresh on each call; the collision test
 * calls the renderer itself with a list of its own.
 */
#include "desktop/bindings/bindings.hpp"

#include "desktop/catalogue/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

std::string rendered() {
  auto text = render_bindings(catalogue());
  // The function returns a value, so the non-fatal ADD_FAILURE is used; the empty text returned
  // then makes the substring checks fail too.
  if (!text) ADD_FAILURE() << text.error();
  return text ? *text : std::string();
}

TEST(Bindings, TheSameCatalogueGivesTheSameBytes) { EXPECT_EQ(rendered(), rendered()); }

TEST(Bindings, CommandsCallTheirNamesWithTheCamelCaseKeys) {
  const std::string text = rendered();
  using ::testing::HasSubstr;
  EXPECT_THAT(
      text,
      HasSubstr(
          "  async pickSavePath(kind: SaveKind, suggestedName: string, options?: InvokeOptions): "
          "Promise<Result<string | null, string>> {\n"
          "    return __wrap<string | null, string>(__invoke<string | null>(\"pick_save_path\", "
          "{ kind, suggestedName }, options));\n"));
  EXPECT_THAT(text, HasSubstr("__invoke<string | null>(\"pick_directory\", undefined, options)"))
      << "a command without arguments sends no argument object";
  EXPECT_THAT(text, HasSubstr("async deleteBundle(path: string, options?: InvokeOptions): "
                              "Promise<Result<null, MessageObject>>"));
  EXPECT_THAT(text, HasSubstr("export type MessageObject = {\n  Message: string;\n};\n"));
  // The excerpt stops without a semicolon, so alternatives after Script are left open.
  EXPECT_THAT(text, HasSubstr("export type OpenKind =\n  /**\n   * A project bundle folder.\n   "
                              "*/\n  | \"Project\"\n  | \"Script\"\n"));
  EXPECT_THAT(text, HasSubstr("export type ProjectEvents = DomainEvent[];\n"));
  EXPECT_THAT(text, HasSubstr("export type McpRunState =\n"
                              "  | {\n    state: \"stopped\";\n  }\n"
                              "  | {\n    state: \"running\";\n    url: string;\n  }\n"
                              "  | {\n    state: \"error\";\n    message: string;\n  };\n"))
      << "a union of objects tagged by state, each with its own members";
  // Payload members keep their snake_case spelling, as in undo_depth, whereas command arguments
  // are turned into camelCase.
  EXPECT_THAT(
      text,
      HasSubstr(
          "export type HistoryChanged = {\n  undo_depth: number;\n  redo_depth: number;\n};\n"));
}

TEST(Bindings, EventsAreListedByName) {
  const std::string text = rendered();
  // The excerpt includes the closing brace, so a third event or another order would fail the
  // match.
  EXPECT_THAT(text, ::testing::HasSubstr(
                        "export const events = {\n"
                        "  historyChanged: __typedEvent<HistoryChanged>(\"history-changed\"),\n"
                        "  projectEvents: __typedEvent<ProjectEvents>(\"project-events\"),\n"
                        "};\n"));
}

TEST(Bindings, CommandsAreRenderedInCatalogueOrder) {
  const std::string text = rendered();
  std::size_t at = 0;
  for (const CommandDef& command : catalogue()) {
    // The opening parenthesis keeps a name from matching a longer one: undo must not be found at
    // undoLiveControl. Searching from the last hit is what checks the order.
    const std::size_t found = text.find("  async " + camel_case(command.name) + "(", at);
    ASSERT_NE(found, std::string::npos) << command.name;
    at = found;
  }
}

TEST(Bindings, CollidingMemberNamesStopTheExport) {
  std::vector<CommandDef> commands{catalogue()[0], catalogue()[0]};
  commands[1].name = "desktop__info";  // the same member name, desktopInfo
  EXPECT_EQ(render_bindings(commands).error(),
            "Two commands share the bindings member desktopInfo.");
}

}  // namespace
}  // namespace kelvo::desktop
