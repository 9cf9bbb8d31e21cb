/*
 * Tests the MCP settings commands together with the access tokens that the preferences keep for
 * each scope. A fake server installed in the session counts its shutdowns and ends with a chosen
 * outcome, which shows when a change stops the server and what happens when stopping fails. Failed
 * saves are brought about by putting a plain file where the data folder belongs, and the tests
 * then check that the values in memory have not moved.
 */
#include "desktop/preference_commands/mcp_settings.hpp"

#include "desktop/preferences/preferences.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using desktop::testing::TestApp;
using preferences::default_mcp_port;
using preferences::Preferences;
using preferences::Settings;

// A server task that ends when told to, with `ending` as its outcome.
class FakeServer final : public McpServerTask {
 public:
  // The counter belongs to the fixture, so a test can read it without holding on to the task,
  // which the session owns.
  FakeServer(std::atomic<int>& shutdowns, McpOutcome ending)
      : shutdowns_(shutdowns), ending_(std::move(ending)) {}
  void shutdown() override { ++shutdowns_; }
  // Answers at once, whatever the timeout, so stopping the server costs a test no waiting time.
  std::optional<McpOutcome> wait_for(std::chrono::milliseconds) override { return ending_; }
  // Empty, unlike wait_for, so the server counts as running until it is told to stop.
  std::optional<McpOutcome> outcome() override { return std::nullopt; }
  void abort() override {}

 private:
  std::atomic<int>& shutdowns_;
  McpOutcome ending_;
};

class McpSettingsTest : public ::testing::Test {
 protected:
  // The default ending is a success; a test passes std::unexpected to get a server that ended with
  // an error.
  void start_server(McpOutcome ending = {}) {
    app.app().lock_session()->install_mcp(
        McpTask{.url = "http://127.0.0.1:47529/mcp",
                .handle = std::make_unique<FakeServer>(shutdowns, std::move(ending))});
  }
  // The value is raw JSON and is inserted as it stands, so {"port":0,"scope":"Edit"} is sent as
  // {"value":{"port":0,"scope":"Edit"}}.
  Reply set(std::string_view value) {
    return app.invoke("set_mcp_settings", std::string(R"({"value":)") + std::string(value) + "}");
  }
  fs::path file() const { return app.preferences->path(); }

  TestApp app;
  std::atomic<int> shutdowns{0};
};

TEST_F(McpSettingsTest, TokensAreMadeOncePerScopeAndKept) {
  EXPECT_EQ(app.invoke("get_mcp_settings"),
            (Reply{.ok = true, .json = R"({"port":47529,"scope":"ReadOnly"})"}));
  // This first call makes the token and saves it, which is why the file can be examined below.
  const auto first = app.preferences->mcp_connection_settings();
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->port, default_mcp_port);
  EXPECT_EQ(first->scope, mcp::McpScope::ReadOnly);
  EXPECT_TRUE(std::regex_match(first->bearer_token, std::regex("[0-9a-f]{64}")))
      << first->bearer_token;
  EXPECT_NE(desktop::testing::contents(file()).find(first->bearer_token), std::string::npos);
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);
  // With the file gone, any save would bring it back, so its absence after the next call shows
  // that the token came from memory.
  fs::remove(file());
  EXPECT_EQ(app.preferences->mcp_connection_settings(), first);
  EXPECT_FALSE(fs::exists(file())) << "an existing token needs no save";

  EXPECT_EQ(set(R"({"port":47529,"scope":"Edit"})"),
            (Reply{.ok = true, .json = R"({"port":47529,"scope":"Edit"})"}));
  const auto edit = app.preferences->mcp_connection_settings();
  ASSERT_TRUE(edit);
  EXPECT_NE(edit->bearer_token, first->bearer_token);
  EXPECT_EQ(edit->scope, mcp::McpScope::Edit);
  ASSERT_TRUE(set(R"({"port":47529,"scope":"ReadOnly"})").ok);
  EXPECT_EQ(app.preferences->mcp_connection_settings()->bearer_token, first->bearer_token)
      << "switching back hands out the old token";
  // Loads the file afresh to look past the values in memory: the Edit token is still stored
  // although the scope is ReadOnly again.
  const auto reloaded = Preferences::load(file().parent_path());
  EXPECT_EQ(reloaded->read([](const Settings& s) { return s.edit_token; }), edit->bearer_token);
}

TEST_F(McpSettingsTest, ChangingTheSettingsStopsARunningServerAndTheSameSettingsDoNot) {
  start_server();
  EXPECT_EQ(set(R"({"port":0,"scope":"Edit"})"),
            (Reply{.ok = false, .json = R"("Choose a fixed, nonzero MCP port.")"}));
  EXPECT_EQ(set(R"({"port":47529,"scope":"ReadOnly"})"),
            (Reply{.ok = true, .json = R"({"port":47529,"scope":"ReadOnly"})"}));
  // Covers both calls above: neither the refused port nor the unchanged settings touched the
  // server.
  EXPECT_EQ(shutdowns, 0);
  EXPECT_FALSE(fs::exists(file())) << "nothing written";
  EXPECT_EQ(set(R"({"port":9000,"scope":"ReadOnly"})"),
            (Reply{.ok = true, .json = R"({"port":9000,"scope":"ReadOnly"})"}));
  EXPECT_EQ(shutdowns, 1);
  EXPECT_TRUE(
      std::holds_alternative<mcp_run_state::Stopped>(app.app().lock_session()->mcp_state()));
  // The previous change already stopped the server, and stopping when none runs is no error.
  EXPECT_EQ(set(R"({"port":9001,"scope":"ReadOnly"})"),
            (Reply{.ok = true, .json = R"({"port":9001,"scope":"ReadOnly"})"}))
      << "no server: only saved";
}

TEST_F(McpSettingsTest, AServerThatEndedWithAnErrorKeepsTheOldSettings) {
  start_server(std::unexpected("Address already in use"));
  EXPECT_EQ(set(R"({"port":9000,"scope":"Edit"})"),
            (Reply{.ok = false, .json = R"("Address already in use")"}));
  // The stop failed before the save was tried, so neither the port nor the scope changed.
  EXPECT_EQ(app.invoke("get_mcp_settings"),
            (Reply{.ok = true, .json = R"({"port":47529,"scope":"ReadOnly"})"}));
}

TEST_F(McpSettingsTest, AnUnwritableFileFailsChangesButNotAnExistingToken) {
  // Made while the folder can still be written; from here on it has to come from memory.
  const auto token = app.preferences->mcp_connection_settings();
  ASSERT_TRUE(token);
  fs::remove_all(file().parent_path());
  // A file in place of the folder makes every save below it fail, even for a user whom permission
  // bits would not stop.
  desktop::testing::write(file().parent_path(), "a file where the data folder was");
  EXPECT_EQ(app.invoke("get_mcp_settings"),
            (Reply{.ok = true, .json = R"({"port":47529,"scope":"ReadOnly"})"}));
  start_server();
  EXPECT_EQ(set(R"({"port":9000,"scope":"Edit"})"),
            (Reply{.ok = false, .json = R"("Not a directory")"}));
  EXPECT_EQ(shutdowns, 1) << "stopped before the failed save";
  EXPECT_EQ(app.preferences->mcp_connection_settings(), token);
  // The failed save must leave the values in memory as they were too, not only the file.
  EXPECT_EQ(app.invoke("get_mcp_settings"),
            (Reply{.ok = true, .json = R"({"port":47529,"scope":"ReadOnly"})"}));
}

TEST_F(McpSettingsTest, AFailedSaveHandsOutNoNewToken) {
  desktop::testing::write(file().parent_path(), "a file where the data folder was");
  EXPECT_EQ(app.preferences->mcp_connection_settings().error(), "Not a directory");
  // A token that could not be saved must not stay in memory, or the next call would hand it out as
  // an existing one.
  EXPECT_EQ(app.preferences->read([](const Settings& s) { return s.read_only_token; }),
            std::nullopt);
}

}  // namespace
}  // namespace kelvo::desktop
