/*
 * Drives the four commands by name through a TestApp and compares the JSON replies with what is on
 * disk. The first test walks one folder through absent, saved, expired and cleared states, so its
 * steps depend on their order. The others check that error texts reach the reply and that the
 * commands are registered as synchronous.
 */
#include "desktop/live/saved_commands.hpp"

#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvo::desktop::live {
namespace {

using testing::TestApp;

// Gives an empty string for a file that cannot be opened as well as for an empty one, so a check
// for absence needs exists().
std::string contents(const std::filesystem::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

TEST(SavedSessionCommands, ReadAndForgetTheSavedSessions) {
  TestApp app;
  const auto folder = data_folder(app.app());
  EXPECT_EQ(folder, app.data_folder());
  const auto file = folder / saved::file_name;
  EXPECT_EQ(app.invoke("get_saved_live_session", R"({"liveId":"p1"})"),
            (Reply{.ok = true, .json = "null"}));
  EXPECT_FALSE(std::filesystem::exists(file)) << "a read writes nothing";

  const LiveEditorSession session{.token = "tok",
                                  .project_id = "p1",
                                  .client_id = "desk",
                                  .endpoint = "http://127.0.0.1:9/",
                                  .expires_at = unix_now() + 3'600,
                                  .control_seq = "42"};
  ASSERT_TRUE(saved::save_editor(folder, session));
  // Second 1 is long past, but saving does not check the new session's expiry, so this company
  // does reach the file.
  ASSERT_TRUE(saved::save_company(
      folder, DesktopCompanySession{.token = "admin", .company_id = "co", .expires_at = 1}));
  // Although this asks for the editor session, loading also drops the expired company and rewrites
  // the file without it.
  EXPECT_EQ(app.invoke("get_saved_live_session", R"({"liveId":"p1"})"),
            (Reply{.ok = true, .json = json::to_text(session)}));
  EXPECT_EQ(app.invoke("get_saved_company_session"), (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(contents(file).find("admin"), std::string::npos) << "the expired company is dropped";
  const std::string before = contents(file);
  // Neither clear finds a company or anything newly expired, so the text must still equal the copy
  // taken above.
  EXPECT_EQ(app.invoke("clear_saved_company_session"), (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(app.invoke("clear_saved_company_session"), (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(contents(file), before);
  EXPECT_EQ(app.invoke("clear_saved_live_session", R"({"liveId":"p1"})"),
            (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(app.invoke("get_saved_live_session", R"({"liveId":"p1"})"),
            (Reply{.ok = true, .json = "null"}));
}

TEST(SavedSessionCommands, FailWithTheOperationsTextOrTheArgumentError) {
  TestApp app;
  const auto folder = data_folder(app.app());
  std::filesystem::create_directories(folder);
  std::ofstream(folder / saved::file_name) << R"({"company":null})";
  // The file text is 16 characters long, so column 16 is its closing brace, where the object ends
  // without the required member.
  const std::string missing = R"("missing field `editors` at line 1 column 16")";
  EXPECT_EQ(app.invoke("get_saved_company_session"), (Reply{.ok = false, .json = missing}));
  EXPECT_EQ(app.invoke("clear_saved_live_session", R"({"liveId":"p1"})"),
            (Reply{.ok = false, .json = missing}));
  // The file is still unreadable here, yet the reply is about the argument: the operation is not
  // reached without a liveId.
  EXPECT_EQ(app.invoke("get_saved_live_session", "{}"),
            (Reply{.ok = false,
                   .json = R"("invalid args `liveId` for command `get_saved_live_session`: )"
                           R"(command get_saved_live_session missing required key liveId")"}));
  const Reply number = app.invoke("get_saved_live_session", R"({"liveId":5})");
  EXPECT_FALSE(number.ok);
  // Compares the start of the message and leaves its ending open.
  EXPECT_TRUE(number.json.starts_with(
      R"("invalid args `liveId` for command `get_saved_live_session`: invalid type: integer `5`)"))
      << number.json;
}

TEST(SavedSessionCommands, RunOnTheCallingThread) {
  for (const std::string_view name : {"get_saved_live_session", "clear_saved_live_session",
                                      "get_saved_company_session", "clear_saved_company_session"}) {
    const CommandDef* command = find_command(catalogue(), name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->execution, Execution::Sync) << name;
  }
}

}  // namespace
}  // namespace kelvo::desktop::live
