/*
 * Runs close_project against real projects in a folder and in memory, and checks what it leaves
 * behind: the ended credential, the emptied database log and the one failure it reports. The
 * helpers take the session lock and release it before returning, because close_project must take
 * it itself.
 */
#include "desktop/window/exit_sequence.hpp"

#include "desktop/testing/disk_project.hpp"
#include "store/bundle/database_files.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kelvo::desktop::window {
namespace {

namespace fs = std::filesystem;

// A server that has already ended with `outcome`.
class EndedServer final : public McpServerTask {
 public:
  // The outcome is there from the start, so stopping this server never takes up the waiting time.
  explicit EndedServer(McpOutcome outcome) : outcome_(std::move(outcome)) {}
  void shutdown() override {}
  std::optional<McpOutcome> wait_for(std::chrono::milliseconds) override { return outcome_; }
  std::optional<McpOutcome> outcome() override { return outcome_; }
  void abort() override {}

 private:
  McpOutcome outcome_;
};

// Nothing connects to the URL; only the stored failure matters, as the text that close_project may
// return.
void install_failed_server(App& app) {
  app.lock_session()->install_mcp(McpTask{
      .url = "http://127.0.0.1:1/mcp",
      .handle = std::make_unique<EndedServer>(std::unexpected(std::string("address in use")))});
}

// An edit, which waits in the database's log until the project is saved.
void add_lamp(App& app) {
  // Held to the end of the function, so the edit is complete and the lock free when the test goes
  // on.
  auto session = app.lock_session();
  auto bundle = session->editable_bundle();
  ASSERT_TRUE(bundle) << bundle.error();
  const Command lamp{
      command::SetElement{.id = "e1", .value = Element{.category = "Props", .name = "Lamp"}}};
  ASSERT_TRUE((*bundle)->executor().apply(lamp, store::executor::HistorySource::Ui));
}

// SQLite names its write-ahead log after the database file, with "-wal" added.
fs::path wal_of(const fs::path& folder) {
  return folder / (std::string(store::bundle::database_file) + "-wal");
}

TEST(ExitSequence, EndsTheBackgroundSyncCredentialAndWakesItsExchange) {
  testing::DiskProject project;
  testing::TestApp core(project.folder, true);
  const store::live::LiveStatus status{
      .live_id = "p1", .endpoint = "https://live.test/", .client_id = "desk-1"};
  // Declared outside the block so that the attempt outlives the session lock: its wake is examined
  // after the close, as a running exchange would see it.
  std::optional<Attempt> running;
  {
    auto session = core.app().lock_session();
    session->background().issued(status.live_id, status.endpoint, status.client_id, "t1",
                                 unix_now() + 3'600, status);
    running = session->background().attempt(status, unix_now());
  }
  ASSERT_TRUE(running);
  EXPECT_TRUE(close_project(core.app()));
  EXPECT_TRUE(running->wake.stop_requested());
  EXPECT_FALSE(core.app().lock_session()->background().running());
}

TEST(ExitSequence, LeavesAWritableProjectSelfContained) {
  testing::DiskProject project;
  testing::TestApp core(project.folder, true);
  add_lamp(core.app());
  ASSERT_GT(fs::file_size(wal_of(project.folder)), 0u)
      << "the edit should sit in the log until the save";
  EXPECT_TRUE(close_project(core.app()));
  // The log is emptied, not removed: the session still holds its project, and file_size would
  // throw if the file were gone.
  EXPECT_EQ(fs::file_size(wal_of(project.folder)), 0u);
}

TEST(ExitSequence, ASaveFailureWinsOverTheServersOwn) {
  testing::DiskProject project;
  testing::TestApp core(project.folder, true);
  add_lamp(core.app());
  install_failed_server(core.app());
  // Another program reading the project keeps its log from being emptied.
  auto reader = store::sqlite::Connection::open(
      (project.folder / store::bundle::database_file).string(), SQLITE_OPEN_READONLY);
  ASSERT_TRUE(reader);
  // BEGIN alone takes no snapshot in SQLite; the SELECT starts the read, which then lasts until
  // COMMIT and keeps the log in use.
  ASSERT_TRUE(reader->execute_batch("BEGIN; SELECT count(*) FROM projects;"));
  EXPECT_EQ(close_project(core.app()).error(),
            "Could not checkpoint the project while another connection was active.");
  ASSERT_TRUE(reader->execute_batch("COMMIT;"));
  // Only one failure is reported, once: the server is gone now.
  EXPECT_TRUE(close_project(core.app()));
}

// With no save to fail, the server's failure comes through. The second close succeeds because the
// first one already took the server away.
TEST(ExitSequence, ReportsTheServersFailureAndSavesNothingInMemory) {
  testing::TestApp core;  // in memory: nothing to save
  install_failed_server(core.app());
  EXPECT_EQ(close_project(core.app()).error(), "address in use");
  EXPECT_TRUE(close_project(core.app()));
}

}  // namespace
}  // namespace kelvo::desktop::window
