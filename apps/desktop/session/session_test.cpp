#include "desktop/session/session.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/sqlite/connection.hpp"
#include "store/testing/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using testing::RecordingEvents;
using testing::TestApp;
using Emitted = RecordingEvents::Emitted;
using store::executor::HistorySource;

// The value is the same for every id, so tests that count edits depend only on how many commands
// were applied.
Command new_element(std::string id) {
  return Command{command::SetElement{.id = std::move(id),
                                     .value = Element{.category = "Props", .name = "Lamp"}}};
}

// Throws where a gtest assertion would not do: ASSERT macros return from the enclosing function
// and so fit only functions returning void. Works for results whose error store::to_string
// accepts.
void must(const auto& result) {
  if (!result) throw std::runtime_error(store::to_string(result.error()));
}

// The guard lasts until the helper returns, so the caller may use methods that lock the bundle
// right after. A failed ASSERT here leaves only this helper; the calling test goes on.
void edit(Session& session, std::string id) {
  auto bundle = session.editable_bundle();
  ASSERT_TRUE(bundle) << bundle.error();
  must((*bundle)->executor().apply(new_element(std::move(id)), HistorySource::Ui));
}

void undo(Session& session) {
  auto bundle = session.editable_bundle();
  ASSERT_TRUE(bundle) << bundle.error();
  must((*bundle)->executor().undo());
}

Session sandbox() {
  auto session = TestApp::sandbox();
  if (!session) throw std::runtime_error(session.error());
  return std::move(*session);
}

// Separates a failed check, which throws, from its three valid answers, which the tests compare
// directly.
std::optional<WebStarterOpen> discard(Session& session, std::optional<std::string> token) {
  auto answer = session.web_discard_required(token);
  if (!answer) throw std::runtime_error(answer.error());
  return *answer;
}

// Records a failure and returns an empty string on any other answer, so the test continues and its
// later token comparisons may fail as well.
std::string confirm_token(const std::optional<WebStarterOpen>& answer) {
  if (!answer || !std::holds_alternative<web_starter_open::ConfirmDiscard>(*answer)) {
    ADD_FAILURE() << "expected ConfirmDiscard";
    return {};
  }
  return std::get<web_starter_open::ConfirmDiscard>(*answer).token;
}

const std::optional<WebStarterOpen> project_changed =
    WebStarterOpen{web_starter_open::ProjectChanged{}};

// Follows the applied head through edits and undos: none, then 1 after "e1", moved on by "e2",
// back after the undo, moved on again by "e3", and finally back at the baseline. Each answer
// depends on the head at that moment, not on how many calls were made.
TEST(DiscardToken, GuardsExactlyTheConfirmedState) {
  Session session = sandbox();
  EXPECT_EQ(discard(session, std::nullopt), std::nullopt) << "a fresh sandbox loses nothing";

  edit(session, "e1");
  const std::string first = confirm_token(discard(session, std::nullopt));
  // A version-4 UUID, the session id, then a colon and the head: the first edit of a fresh sandbox
  // has head 1.
  EXPECT_THAT(first, ::testing::MatchesRegex(
                         "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}:1"));
  EXPECT_EQ(discard(session, first), std::nullopt) << "the confirmed state";

  edit(session, "e2");
  // The stale token is answered with a fresh confirmation, not ProjectChanged, because there is
  // still unsaved work to confirm.
  const std::string second = confirm_token(discard(session, first));
  EXPECT_NE(second, first);

  undo(session);
  edit(session, "e3");  // drops the undone entry from the history
  const std::string third = confirm_token(discard(session, second));
  EXPECT_NE(third, second) << "a new edit never reuses an undone edit's token";

  // Takes back "e3" and "e1"; "e2" was undone earlier, so no edit remains applied.
  undo(session);
  undo(session);
  EXPECT_EQ(discard(session, third), project_changed) << "back at the baseline";
  // The same state without a token: nothing is lost and nothing was confirmed, so the switch may
  // go ahead.
  EXPECT_EQ(discard(session, std::nullopt), std::nullopt);
}

// The edit is applied before the session exists, so create takes it as the baseline. Undoing it
// leaves no head at all, which differs from that baseline and therefore needs confirming; the
// absent head is written as 0.
TEST(DiscardToken, ACompletelyUndoneHistoryEndsInZero) {
  auto bundle = store::bundle::Bundle::create_in_memory("sandbox", "Night Shift");
  ASSERT_TRUE(bundle);
  must(bundle->executor().apply(new_element("e1"), HistorySource::Ui));
  auto session = Session::create(std::move(*bundle), {}, false);
  ASSERT_TRUE(session) << session.error();
  undo(*session);
  EXPECT_THAT(confirm_token(discard(*session, std::nullopt)), ::testing::EndsWith(":0"));
}

// With a path the answer is given without comparing heads: none without a token, ProjectChanged
// with one, whatever its text.
TEST(DiscardToken, AnOnDiskProjectLosesNothing) {
  const store::testing::TempDir dir;
  testing::make_bundle(dir.path() / "film.kelvo");
  auto session = TestApp::on_disk(dir.path() / "film.kelvo", true);
  ASSERT_TRUE(session) << session.error();
  EXPECT_EQ(discard(*session, std::nullopt), std::nullopt);
  EXPECT_EQ(discard(*session, "anything"), project_changed);
}

// Both projects have a single applied edit, so it is the session id renewed by replace that has to
// tell their tokens apart.
TEST(DiscardToken, AReplacedProjectRefusesAnEarlierToken) {
  Session session = sandbox();
  edit(session, "e1");
  const std::string before = confirm_token(discard(session, std::nullopt));
  auto next = store::bundle::Bundle::create_in_memory("other", "Day Shift");
  ASSERT_TRUE(next);
  must(next->executor().apply(new_element("e1"), HistorySource::Ui));
  ASSERT_TRUE(session.replace(std::move(*next), {}, false, false));
  // The new project needs confirming at all only because replace clears the baseline; its edit,
  // made before the switch, counts as unsaved.
  EXPECT_NE(confirm_token(discard(session, before)), before);
}

// Two edits give an undo depth of 2. The edits themselves emit nothing, so the recorded list holds
// just what the one publish call sent.
TEST(Publish, EmitsHistoryThenEventsWithTheirExactPayloads) {
  TestApp app;
  auto session = app.app().lock_session();
  edit(*session, "e1");
  edit(*session, "e2");
  session->publish(app.services(), {DomainEvent{domain_event::ProjectChanged{}}});
  EXPECT_THAT(
      app.events.emitted(),
      ::testing::ElementsAre(Emitted{"history-changed", R"({"undo_depth":2,"redo_depth":0})"},
                             Emitted{"project-events", R"(["ProjectChanged"])"}));
  EXPECT_TRUE(app.recent.noted().empty()) << "an in-memory project has no recent-projects entry";
}

// Contrasts the session's method, which returns early on an empty list, with the free function,
// which emits in any case.
TEST(Publish, AnEmptyChangeEmitsNothingButTheCommonTailAlwaysEmits) {
  TestApp app;
  auto session = app.app().lock_session();
  session->publish(app.services(), {});
  EXPECT_TRUE(app.events.emitted().empty());
  auto bundle = session->bundle();
  ASSERT_TRUE(bundle);
  // The free function expects its caller to hold the guard. The path decides the recent-projects
  // entry by itself: this bundle is in memory and is still noted under the path given.
  publish(app.services(), "/films/night.kelvo", **bundle, {});
  EXPECT_THAT(
      app.events.emitted(),
      ::testing::ElementsAre(Emitted{"history-changed", R"({"undo_depth":0,"redo_depth":0})"},
                             Emitted{"project-events", "[]"}));
  ASSERT_EQ(app.recent.noted().size(), 1u);
  EXPECT_EQ(app.recent.noted()[0].first, "/films/night.kelvo");
  EXPECT_EQ(app.recent.noted()[0].second.title, "Night Shift");
}

// All the sinks fail at once. The captured lines follow the order of the steps, which shows that
// an early failure does not cut off the later ones.
TEST(Publish, FailuresGoToStandardErrorAndTheChangeStays) {
  TestApp app;
  app.events.failure = "the window is gone";
  app.recent.failure = "disk full";
  auto session = app.app().lock_session();
  auto bundle = session->bundle();
  ASSERT_TRUE(bundle);
  ::testing::internal::CaptureStderr();
  publish(app.services(), "/films/night.kelvo", **bundle, {});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Could not update recent projects: disk full\n"
            "Could not notify the window of a history change: the window is gone\n"
            "Could not notify the window of a project change: the window is gone\n");
}

// The exception destroys the guard while the stack unwinds, and that is what poisons the mutex. A
// guard released normally would leave the bundle usable.
TEST(Session, APoisonedBundleIsUnavailableUntilReplaced) {
  TestApp app;
  auto session = app.app().lock_session();
  try {
    auto bundle = session->bundle();
    ASSERT_TRUE(bundle);
    throw std::runtime_error("a holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(session->snapshot().error(), "The active project is unavailable.");
  EXPECT_EQ(session->editable_bundle().error(), "The active project is unavailable.");
  // An in-memory project has to read its head for this answer, so the check fails instead of
  // claiming that nothing would be lost.
  EXPECT_EQ(session->web_discard_required(std::nullopt).error(),
            "The active project is unavailable.");
  session->publish(app.services(), {DomainEvent{domain_event::ProjectChanged{}}});
  EXPECT_TRUE(app.events.emitted().empty()) << "publishing stays silent";
  auto next = store::bundle::Bundle::create_in_memory("other", "Day Shift");
  ASSERT_TRUE(next);
  // Installing needs no lock on the old bundle here: an in-memory project is not saved first. The
  // new bundle comes with an unpoisoned mutex.
  ASSERT_TRUE(session->replace(std::move(*next), {}, false, false));
  EXPECT_TRUE(session->snapshot());
}

// The second half creates an in-memory session with the read-only flag set, to show that the flag
// counts only together with a path.
TEST(Session, ReadOnlyOnDiskRefusesEditsButASandboxNever) {
  const store::testing::TempDir dir;
  testing::make_bundle(dir.path() / "film.kelvo");
  auto read_only = TestApp::on_disk(dir.path() / "film.kelvo", false);
  ASSERT_TRUE(read_only) << read_only.error();
  EXPECT_EQ(read_only->editable_bundle().error(), "Reopen the project to edit it.");
  auto bundle = store::bundle::Bundle::create_in_memory("sandbox", "Night Shift");
  ASSERT_TRUE(bundle);
  auto flagged = Session::create(std::move(*bundle), {}, true);
  ASSERT_TRUE(flagged);
  EXPECT_TRUE(flagged->editable_bundle());
}

// The first poll compares with the version read when the session was created, so it stays quiet.
// The later ones show that a change is seen and then remembered.
TEST(PollExternalChanges, AnnouncesAnotherProgramsCommitOnce) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::make_bundle(folder);
  TestApp app(folder, true);
  auto session = app.app().lock_session();
  ASSERT_TRUE(session->poll_external_changes(app.services()));
  EXPECT_TRUE(app.events.emitted().empty()) << "nothing changed yet";
  {
    // A second connection to the same folder plays the other program. Its scope closes it before
    // the session polls.
    auto other = store::bundle::Bundle::open(folder);
    ASSERT_TRUE(other);
    must(other->executor().apply(new_element("e1"), HistorySource::Mcp));
  }
  ASSERT_TRUE(session->poll_external_changes(app.services()));
  EXPECT_THAT(
      app.events.emitted(),
      ::testing::ElementsAre(Emitted{"history-changed", R"({"undo_depth":1,"redo_depth":0})"},
                             Emitted{"project-events", R"(["ProjectChanged"])"}));
  ASSERT_EQ(app.recent.noted().size(), 1u);
  // The entry carries the canonical folder, which can differ from the path the test used when the
  // temporary directory lies behind a link.
  EXPECT_EQ(app.recent.noted()[0].first, fs::canonical(folder));
  app.events.clear();
  ASSERT_TRUE(session->poll_external_changes(app.services()));
  EXPECT_TRUE(app.events.emitted().empty()) << "the same commit is announced once";
}

// The commit is made after the read-only session has opened, so the silence comes from the poll's
// early return and not from a version that was already current.
TEST(PollExternalChanges, ReadOnlyProjectsAreNeverWatched) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::make_bundle(folder);
  TestApp app(folder, false);
  {
    auto other = store::bundle::Bundle::open(folder);
    ASSERT_TRUE(other);
    must(other->executor().apply(new_element("e1"), HistorySource::Mcp));
  }
  ASSERT_TRUE(app.app().lock_session()->poll_external_changes(app.services()));
  EXPECT_TRUE(app.events.emitted().empty());
}

// Starts with an in-memory project, which has no folder that a separate process could be given,
// and then checks the exact argument order: mode flag, canonical project folder, scope word.
TEST(StdioConfig, NamesTheExecutableTheProjectAndTheScope) {
  EXPECT_EQ(sandbox().stdio_config(McpScope::Edit).error(),
            "Open a saved project to configure MCP over stdio.");
  const store::testing::TempDir dir;
  testing::make_bundle(dir.path() / "film.kelvo");
  auto session = TestApp::on_disk(dir.path() / "film.kelvo", true);
  ASSERT_TRUE(session);
  const auto config = session->stdio_config(McpScope::ReadOnly);
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->command, fs::read_symlink("/proc/self/exe").string());
  EXPECT_THAT(config->args,
              ::testing::ElementsAre(
                  "--mcp-stdio", fs::canonical(dir.path() / "film.kelvo").string(), "read-only"));
  EXPECT_EQ(json::to_text(*config),
            json::to_text(McpStdioConfig{.command = config->command, .args = config->args}));
}

// A server task whose behaviour the test scripts.
class FakeServer final : public McpServerTask {
 public:
  // Shared between the test and the fake: the session owns the server and destroys it when
  // stopping, yet the test still has to read what was called.
  struct State {
    bool shut_down = false;
    bool aborted = false;
    std::chrono::milliseconds waited{0};
  };
  FakeServer(std::shared_ptr<State> state, std::optional<McpOutcome> ends_with)
      : state_(std::move(state)), ends_with_(std::move(ends_with)) {}
  void shutdown() override { state_->shut_down = true; }
  // Returns at once whatever the limit and only records it, so the timeout case costs no real
  // time.
  std::optional<McpOutcome> wait_for(std::chrono::milliseconds limit) override {
    state_->waited = limit;
    return ends_with_;
  }
  // The same scripted value as wait_for, so a fake with an ending counts as already finished when
  // it is installed.
  std::optional<McpOutcome> outcome() override { return ends_with_; }
  void abort() override { state_->aborted = true; }

 private:
  std::shared_ptr<State> state_;
  std::optional<McpOutcome> ends_with_;  // none: never ends by itself
};

McpTask fake_task(std::shared_ptr<FakeServer::State> state, std::optional<McpOutcome> ends_with) {
  return McpTask{.url = "http://127.0.0.1:47529/mcp",
                 .handle = std::make_unique<FakeServer>(std::move(state), std::move(ends_with))};
}

// With no ending scripted, the wait yields none and stop_mcp takes its abort path. The stop still
// succeeds, and the state afterwards is Stopped, not Error.
TEST(McpTask, StopWaitsTwoSecondsThenAbortsWithoutAReport) {
  Session session = sandbox();
  auto state = std::make_shared<FakeServer::State>();
  session.install_mcp(fake_task(state, std::nullopt));
  EXPECT_EQ(session.mcp_state(),
            McpRunState{mcp_run_state::Running{.url = "http://127.0.0.1:47529/mcp"}});
  EXPECT_TRUE(session.stop_mcp());
  EXPECT_TRUE(state->shut_down);
  EXPECT_EQ(state->waited, std::chrono::milliseconds(2'000));
  EXPECT_TRUE(state->aborted);
  EXPECT_EQ(session.mcp_state(), McpRunState{mcp_run_state::Stopped{}});
}

// Each ending is looked at twice, in separate sessions, because both stop_mcp and mcp_state take
// the finished task away.
TEST(McpTask, EndingsAreReportedByStopAndByTheStatus) {
  struct Case {
    std::string_view what;
    McpOutcome ending;
    std::expected<void, std::string> stopped;
    std::string state_message;
  };
  // The second case is where the two views differ: a clean return is a success for stop_mcp, since
  // the server was being stopped, but an error for mcp_state, since nobody had asked it to end.
  const Case cases[] = {
      {"listener failed", std::unexpected("Address already in use"),
       std::unexpected("Address already in use"), "Address already in use"},
      {"returned unasked", McpOutcome{}, {}, "Local MCP stopped unexpectedly."},
  };
  for (const Case& c : cases) {
    Session stopping = sandbox();
    stopping.install_mcp(fake_task(std::make_shared<FakeServer::State>(), c.ending));
    EXPECT_EQ(stopping.stop_mcp(), c.stopped) << c.what;

    Session watched = sandbox();
    watched.install_mcp(fake_task(std::make_shared<FakeServer::State>(), c.ending));
    EXPECT_EQ(watched.mcp_state(), McpRunState{mcp_run_state::Error{.message = c.state_message}})
        << c.what;
    // The task is gone after the first query, so this answer can come only from the stored
    // message.
    EXPECT_EQ(watched.mcp_state(), McpRunState{mcp_run_state::Error{.message = c.state_message}})
        << c.what << ": stays";
    // Succeeds without a server and clears the stored message on the way, which the next check
    // relies on.
    EXPECT_TRUE(watched.stop_mcp()) << "no server left to stop";
    EXPECT_EQ(watched.mcp_state(), McpRunState{mcp_run_state::Stopped{}})
        << c.what << ": stop clears the error";
  }
}

// One callback is used on both sides of a project switch. It is made first, so it carries the
// generation of the original sandbox.
TEST(McpEvents, WritesReachTheWindowOnlyForTheProjectTheyWereMadeFor) {
  TestApp app;
  auto session = app.app().lock_session();
  const auto callback = session->mcp_events_callback(app.services());
  edit(*session, "e1");
  // Run on the thread that holds the session lock, which works because the callback locks only the
  // bundle and the gate. The guard taken by edit is already released.
  callback({DomainEvent{domain_event::ElementChanged{.id = "e1"}}});
  EXPECT_THAT(
      app.events.emitted(),
      ::testing::ElementsAre(Emitted{"history-changed", R"({"undo_depth":1,"redo_depth":0})"},
                             Emitted{"project-events", R"([{"ElementChanged":{"id":"e1"}}])"}));
  app.events.clear();
  auto next = store::bundle::Bundle::create_in_memory("other", "Day Shift");
  ASSERT_TRUE(next);
  // Installing the next project raises the generation, so the callback kept from before no longer
  // matches.
  ASSERT_TRUE(session->replace(std::move(*next), {}, false, false));
  // A tool call of the stopped server finishing late.
  callback({DomainEvent{domain_event::ElementChanged{.id = "e2"}}});
  EXPECT_TRUE(app.events.emitted().empty());
}

// The new bundle is valid for the store, which accepts the edit, but fails the snapshot check that
// replace makes before it touches the current project.
TEST(Replace, ARefusedSnapshotLeavesEverythingAsItWas) {
  Session session = sandbox();
  auto state = std::make_shared<FakeServer::State>();
  session.install_mcp(fake_task(state, std::nullopt));
  auto next = store::bundle::Bundle::create_in_memory("other", "Day Shift");
  ASSERT_TRUE(next);
  Element huge{
      .category = "Props", .name = "Lamp", .metadata = json::Value(std::uint64_t{1} << 60)};
  // The metadata value is 2^60 = 1152921504606846976, above 2^53 - 1 = 9007199254740991, the
  // largest integer a JavaScript number holds exactly together with all smaller ones.
  must(next->executor().apply(Command{command::SetElement{.id = "e1", .value = huge}},
                              HistorySource::Ui));
  EXPECT_EQ(session.replace(std::move(*next), {}, false, false).error(),
            "Project JSON exceeds the supported JavaScript integer range.");
  EXPECT_FALSE(state->shut_down) << "the MCP server keeps running";
  EXPECT_EQ(session.snapshot()->project.title, "Night Shift");
}

// The failure comes after the point where replace acts on the current project: the server is
// stopped first, then the save fails, and none of the fields that describe the project have
// changed.
TEST(Replace, AFailedSaveKeepsTheCurrentProjectButStopsItsServer) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::make_bundle(folder);
  auto session = TestApp::on_disk(folder, true);
  ASSERT_TRUE(session) << session.error();
  // Gives the project content that must still be readable after the failed switch.
  edit(*session, "e1");
  auto state = std::make_shared<FakeServer::State>();
  session->install_mcp(fake_task(state, std::nullopt));
  // Another program reading the project keeps its log from being emptied.
  auto reader =
      store::sqlite::Connection::open((folder / "project.sqlite").string(), SQLITE_OPEN_READONLY);
  ASSERT_TRUE(reader);
  // BEGIN alone takes no lock in SQLite; the SELECT starts the read transaction, which stays open
  // because nothing ends it. The connection must therefore live until replace has been tried.
  ASSERT_TRUE(reader->execute_batch("BEGIN; SELECT count(*) FROM projects;"));
  auto next = store::bundle::Bundle::create_in_memory("other", "Day Shift");
  ASSERT_TRUE(next);
  // The last argument asks for the save, and the project is on disk and writable, so the
  // checkpoint is attempted.
  EXPECT_EQ(session->replace(std::move(*next), {}, false, true).error(),
            "Could not checkpoint the project while another connection was active.");
  EXPECT_TRUE(state->shut_down);
  EXPECT_EQ(session->path(), fs::canonical(folder));
  EXPECT_EQ(session->snapshot()->elements.size(), 1u) << "the current project stays open";
}

// The path is resolved before replace is reached, so the message is the system's own and the
// server keeps running.
TEST(Open, AMissingFolderFailsBeforeAnythingIsStopped) {
  Session session = sandbox();
  auto state = std::make_shared<FakeServer::State>();
  session.install_mcp(fake_task(state, std::nullopt));
  const store::testing::TempDir dir;
  const fs::path missing = dir.path() / "missing.kelvo";
  EXPECT_EQ(session.open(missing, true).error(), "No such file or directory");
  EXPECT_FALSE(state->shut_down);
}

// Opening through a link shows that the session keeps the resolved folder, so the same project has
// one path however it was reached. Each mode starts from a fresh sandbox with its own server.
TEST(Open, InstallsTheCanonicalFolderWritableOrReadOnly) {
  const store::testing::TempDir dir;
  testing::make_bundle(dir.path() / "film.kelvo", "p9", "Day Shift");
  fs::create_directory_symlink(dir.path() / "film.kelvo", dir.path() / "link.kelvo");
  for (const bool writable : {true, false}) {
    Session session = sandbox();
    auto state = std::make_shared<FakeServer::State>();
    session.install_mcp(fake_task(state, std::nullopt));
    const auto opened = session.open(dir.path() / "link.kelvo", writable);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->project.title, "Day Shift");
    EXPECT_EQ(session.path(), fs::canonical(dir.path() / "film.kelvo"));
    EXPECT_EQ(session.read_only(), !writable);
    EXPECT_TRUE(state->shut_down) << "the server never outlives its project";
    // Ties the mode to its effect: the bundle can be edited exactly when it was opened writable.
    EXPECT_EQ(session.editable_bundle().has_value(), writable);
  }
}

// A bundle at `folder` attached to Live project "p1" as client "desk-1".
store::live::LiveStatus enrolled_bundle(const fs::path& folder) {
  testing::make_bundle(folder);
  // The bundle closes when the helper returns, so the session can open the folder afterwards; the
  // status is returned as a copy that outlives it.
  auto bundle = Bundle::open(folder);
  if (!bundle) throw std::runtime_error(store::to_string(bundle.error()));
  must(bundle->attach_live("p1", "https://live.test/", "desk-1", false));
  auto status = bundle->live_status();
  // Two things can be missing: the read may fail, or it may succeed and find no enrollment.
  if (!status || !*status) throw std::runtime_error("the bundle was not attached");
  return **status;
}

// Follows one credential through two switches: issued and tied to a folder while a sandbox is
// open, started when that folder is opened, and ended when another project takes its place.
TEST(Open, StartsTheCredentialDownloadedForTheOpenedBundleAndWakesTheOldOne) {
  const store::testing::TempDir dir;
  const fs::path downloaded = dir.path() / "downloaded.kelvo";
  const store::live::LiveStatus status = enrolled_bundle(downloaded);
  Session session = sandbox();
  Background& background = session.background();
  // Expires an hour from now, so expiry plays no part in the answers below.
  background.issued(status.live_id, status.endpoint, status.client_id, "t1", unix_now() + 3'600,
                    std::nullopt);
  // Spelled with a trailing "." on purpose: open passes on the canonical path, so the match must
  // not depend on how the folder was written.
  background.downloaded(downloaded / ".", status, "t1");

  ASSERT_TRUE(session.open(downloaded, true));
  const auto first = background.attempt(status, unix_now());
  ASSERT_TRUE(first) << "opening the downloaded bundle starts its credential";

  testing::make_bundle(dir.path() / "other.kelvo");
  // This bundle was never attached, so replace hands over no enrollment and no credential starts
  // for it.
  ASSERT_TRUE(session.open(dir.path() / "other.kelvo", true));
  EXPECT_TRUE(first->wake.stop_requested()) << "the exchange of the old project is woken";
  // The same enrollment and nearly the same time as before, so the refusal comes from the switch.
  EXPECT_EQ(background.attempt(status, unix_now()), std::nullopt);
}

// The folder itself is real and only the database inside it is a link, so resolving the folder's
// path does not remove the link and the store has to refuse it.
TEST(Open, ALinkedDatabaseIsRefusedInBothModes) {
  const store::testing::TempDir dir;
  testing::make_bundle(dir.path() / "real.kelvo");
  fs::create_directory(dir.path() / "linked.kelvo");
  fs::create_symlink(dir.path() / "real.kelvo" / "project.sqlite",
                     dir.path() / "linked.kelvo" / "project.sqlite");
  for (const bool writable : {true, false}) {
    EXPECT_EQ(open_disk(dir.path() / "linked.kelvo", writable).error(),
              "Invalid command: The project database must be a regular file.")
        << (writable ? "writable" : "read-only");
  }
}

// The same folder is tried in both modes against one session, so the first refusal must leave that
// session able to try again.
TEST(Open, ADamagedBundleIsRefusedWithItsCauseInBothModes) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::make_bundle(folder);
  {
    auto bundle = store::bundle::Bundle::open(folder);
    ASSERT_TRUE(bundle);
    // Foreign keys are switched off so that dropping a table other rows may refer to goes through.
    // The block closes the bundle before the session opens it.
    ASSERT_TRUE(bundle->connection().execute_batch("PRAGMA foreign_keys = OFF; DROP TABLE people"));
  }
  Session session = sandbox();
  for (const bool writable : {true, false}) {
    EXPECT_EQ(session.open(folder, writable).error(), "no such table: people")
        << (writable ? "writable" : "read-only");
  }
  // Neither attempt got as far as installing, so the snapshot still comes from the sandbox.
  EXPECT_EQ(session.snapshot()->project.title, "Night Shift") << "the open project stays";
}

}  // namespace
}  // namespace kelvo::desktop
