// The editor-session, archive, attach and download commands against the
// fake Live service, on real bundles in temporary folders.
#include "desktop/live/enroll.hpp"

#include "core/production/project_info.hpp"
#include "core/text/base64.hpp"
#include "desktop/live/editor_session.hpp"
#include "desktop/live/exchange.hpp"
#include "desktop/live/saved.hpp"
#include "desktop/live/saved_commands.hpp"
#include "desktop/live/transport/assets.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/live_fake/fake_sync.hpp"
#include "desktop/testing/disk_project.hpp"
#include "store/assets/digest.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/images.hpp"
#include "store/testing/still_assets.hpp"
#include "sync/bootstrap.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::desktop::live {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Served = live_fake::Answer;
using live_fake::FakeLive;
using live_fake::Fault;
using live_fake::ProjectCall;
using live_fake::Recorded;

std::string text_bytes(const store::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The arguments of open_bundle for `folder`.
std::string open_args(const fs::path& folder) {
  return json::to_text(json::Value(json::Value::Object{{"path", json::Value(folder.string())}}));
}

// Folds success and refusal into one string, so a single comparison covers both and a failing test
// prints the sentence or status it got instead.
std::string text_of(const Answer<DesktopLiveStatus>& answer) {
  return answer ? json::to_text(*answer) : answer.error();
}

// The whole status is compared as JSON, so the fields not set here are expected at their defaults
// as well.
DesktopLiveStatus status_of(std::string_view live_id, std::string_view endpoint,
                            bool archived = false) {
  DesktopLiveStatus status;
  status.live_id = live_id;
  status.endpoint = endpoint;
  status.client_id = "desk";
  status.archived = archived;
  return status;
}

// Provides a fake Live service that knows one identity, an editor token for "p1", and a project on
// disk whose id is "p1" too. The tests build their own application on that folder.
class Live : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build that does not trust the fake's origin would refuse the commands under test, so the
    // tests are skipped rather than failed.
    if (!trusted_origin(*checked_origin(fake_.origin()), build_live_origin())) {
      GTEST_SKIP() << "this build trusts no local test host";
    }
    fake_.add_identity("identity");
    token_ = fake_.issue_editor_token("p1");
  }

  // Reads `token_` at the time of the call, so a derived fixture that replaces the token in its
  // SetUp gets connections carrying the new one.
  LiveConnection connection(std::string live_id = "p1") const {
    return LiveConnection{.endpoint = fake_.origin(),
                          .live_id = std::move(live_id),
                          .client_id = "desk",
                          .editor_token = token_};
  }

  // Serves `baseline` on GET bootstrap and answers every sync page with
  // nothing more (or announces more for ever with `stuck`).
  void serve(const sync::Bootstrap& baseline, bool stuck = false) {
    // The text is made now and captured by value, so the route does not depend on `baseline`
    // staying alive, and later changes to it have no effect until `serve` is called again.
    const std::string body = json::to_text(baseline);
    fake_.route(endpoints::fetch_baseline,
                [body](const ProjectCall&) { return Served{.body = body}; });
    // The page carries no operations. With `stuck` it still claims that more follow, which is what
    // makes a download see an unchanged cursor.
    const std::string page = json::to_text(sync::SyncResponse{.has_more = stuck});
    fake_.route(endpoints::sync, [page](const ProjectCall&) { return Served{.body = page}; });
  }

  std::vector<std::string> targets() const {
    std::vector<std::string> seen;
    for (const Recorded& r : fake_.requests()) seen.push_back(r.method + " " + r.target);
    return seen;
  }

  // Declared first and therefore destroyed last among the fixture's members, so the service
  // outlives whatever a derived fixture builds on it.
  FakeLive fake_;
  std::string token_;
  desktop::testing::DiskProject project_;
};

TEST_F(Live, EditorSessionsAreSavedWithTheCalledOriginAndOfferedToTheBackground) {
  FakeLive fresh;  // the fixture's service holds "p1" already
  fresh.add_identity("identity");
  desktop::testing::TestApp app(project_.folder, true);
  // Without a Live id the command creates the project on Live under the open project's own id,
  // hence the "p1" in the first request's body. With an id, as below, it asks for a session on
  // that project and sends an empty object.
  auto created = start_editor_session(app.app(), fresh.origin(), std::nullopt, "identity");
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(created->endpoint, fresh.origin());
  auto joined = start_editor_session(app.app(), fresh.origin(), "p1", "identity");
  ASSERT_TRUE(joined) << joined.error();
  const auto requests = fresh.requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(requests[0].target, "/v1/projects");
  EXPECT_EQ(requests[0].body, R"({"project_id":"p1"})");
  EXPECT_EQ(requests[1].target, "/v1/projects/p1/editor-sessions");
  EXPECT_EQ(requests[1].body, "{}");
  // Both sessions belong to "p1", and the one read back is the later: joining replaced what
  // creating had saved.
  const auto saved = saved::get_saved_live_session(data_folder(app.app()), "p1");
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(*saved);
  EXPECT_EQ((*saved)->session, *joined);
  EXPECT_TRUE(app.app().lock_session()->background().running() == false)
      << "not attached yet: the credential waits";
}

TEST_F(Live, EditorSessionRefusalsComeBeforeAnyRequest) {
  // An application made without a folder has an unsaved production open.
  desktop::testing::TestApp sandbox;
  EXPECT_EQ(start_editor_session(sandbox.app(), std::nullopt, std::nullopt, "identity").error(),
            "This Desktop build has no trusted Live service configured in VORLAN_LIVE_ORIGIN.");
  // The sandbox refusal depends on the missing Live id. The same unsaved production succeeds at
  // the end of this test, where "p1" is named.
  EXPECT_EQ(start_editor_session(sandbox.app(), fake_.origin(), std::nullopt, "identity").error(),
            "Save this production as a project before activating Live.");
  EXPECT_EQ(start_editor_session(sandbox.app(), fake_.origin(), "p1", "a space").error(),
            "A valid Live session is required.");
  EXPECT_TRUE(fake_.requests().empty());
  EXPECT_TRUE(start_editor_session(sandbox.app(), fake_.origin(), "p1", "identity"))
      << "with a Live id an unsaved production gets a session";
}

TEST_F(Live, ArchiveSendsOnceAndLeavesTheEnrollmentOnAConflict) {
  desktop::testing::TestApp app(project_.folder, true);
  ASSERT_EQ(text_of(attach_live_sync(app.app(), connection(), true)),
            json::to_text(status_of("p1", fake_.origin())));
  EXPECT_TRUE(fake_.requests().empty()) << "a seed asks Live nothing";

  // The scripted conflict answers one request. The second archive further down reaches the fake's
  // own handling and succeeds.
  fake_.script("POST", "/v1/projects/p1/lifecycle", {Fault{.status = 409}});
  EXPECT_EQ(text_of(archive_live_sync(app.app(), token_)),
            "Live cannot accept changes for this project in its current state.");
  // Read from the bundle rather than from the reply, to show that the refused archive did not mark
  // the enrollment.
  EXPECT_EQ(text_of(live::status(*app.app().lock_session()->bundle().value())),
            json::to_text(status_of("p1", fake_.origin())));

  // Drops the events of the attach, so the two counted below come from the archive alone.
  app.events.clear();
  const std::string archived = json::to_text(status_of("p1", fake_.origin(), true));
  EXPECT_EQ(text_of(archive_live_sync(app.app(), token_)), archived);
  EXPECT_TRUE(fake_.archived("p1"));
  EXPECT_FALSE(app.app().lock_session()->background().running());
  const auto emitted = app.events.emitted();
  ASSERT_EQ(emitted.size(), 2U);
  EXPECT_EQ(emitted[1].name, "project-events");
  EXPECT_EQ(emitted[1].payload, R"(["ProjectChanged"])");
  // Counted after the successful archive; the repeat must return the same status without raising
  // this number.
  const std::size_t sent = fake_.requests().size();
  EXPECT_EQ(text_of(archive_live_sync(app.app(), token_)), archived);
  EXPECT_EQ(fake_.requests().size(), sent) << "already archived: nothing sent";
}

// Opens `other` while the fake holds `method` on `target` for a moment,
// then answers `body`; `command` runs meanwhile.
template <class Command>
auto switch_during(desktop::testing::TestApp& app, FakeLive& fake, const fs::path& other,
                   std::string_view method, std::string_view target, std::string body,
                   Command command) {
  // The delay keeps the reply back long enough for the other thread to open the second project
  // while the command is still waiting.
  fake.script(method, target, {Fault{.body = std::move(body), .delay = 300ms}});
  // Taken before the command runs. If two requests are already recorded, the opener waits for the
  // third, which is the one being held.
  const std::size_t arrived = fake.requests().size() + 1;
  std::thread opener([&] {
    // Once the request has arrived, the command is waiting on the network and no longer holds the
    // session, so the bundle can be opened. A failed ASSERT here ends only this thread's function,
    // not the test.
    ASSERT_TRUE(fake.wait_for_requests(arrived, 5s));
    EXPECT_TRUE(app.invoke("open_bundle", open_args(other)).ok);
  });
  auto answer = command();
  // Joined before returning, because the thread uses this function's arguments by reference.
  opener.join();
  return answer;
}

TEST_F(Live, AnEditorSessionIssuedAfterAProjectSwitchIsSavedButNotOffered) {
  // Another copy enrolled in p1, so a misdirected credential would start it.
  const desktop::testing::DiskProject other;
  {
    // The inner scope closes this bundle before the application opens the same folder.
    auto bundle = store::bundle::Bundle::open(other.folder);
    ASSERT_TRUE(bundle && bundle->attach_live("p1", fake_.origin(), "desk", false));
  }
  desktop::testing::TestApp app(project_.folder, true);
  const LiveEditorSession issued{
      .token = "t0ken", .project_id = "p1", .client_id = "desk", .expires_at = 4'102'444'800};
  auto answer = switch_during(
      app, fake_, other.folder, "POST", "/v1/projects/p1/editor-sessions", json::to_text(issued),
      [&] { return start_editor_session(app.app(), fake_.origin(), "p1", "identity"); });
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->token, "t0ken");
  // Saving goes by the Live id the session was issued for, so it does not depend on which project
  // is open when the reply comes.
  const auto saved = saved::get_saved_live_session(data_folder(app.app()), "p1");
  ASSERT_TRUE(saved && *saved);
  EXPECT_EQ((*saved)->session.token, "t0ken");
  EXPECT_FALSE(app.app().lock_session()->background().running())
      << "the project now open is not the one the session was asked for";
}

TEST_F(Live, AnArchiveAnsweredAfterAProjectSwitchLeavesTheOriginalToReopen) {
  const desktop::testing::DiskProject other;
  desktop::testing::TestApp app(project_.folder, true);
  ASSERT_TRUE(attach_live_sync(app.app(), connection(), true));
  const auto answer = switch_during(app, fake_, other.folder, "POST", "/v1/projects/p1/lifecycle",
                                    "{}", [&] { return archive_live_sync(app.app(), token_); });
  EXPECT_EQ(text_of(answer),
            "Live is archived. Reopen the original project to update its local status.");
  // Opened afresh from the folder, since the application now has the other project open. The
  // enrollment is still there and still unarchived.
  auto original = store::bundle::Bundle::open(project_.folder);
  ASSERT_TRUE(original);
  const auto kept = original->live_status();
  ASSERT_TRUE(kept && *kept);
  EXPECT_FALSE((*kept)->archived) << "the original bundle is not touched while closed";
}

TEST_F(Live, AttachWithoutSeedComparesWithTheBaseline) {
  desktop::testing::TestApp app(project_.folder, true);
  auto local = app.app().lock_session()->snapshot();
  ASSERT_TRUE(local);
  // One changed title is enough: the comparison covers the whole snapshot, not just the project
  // id.
  sync::Bootstrap differing{.snapshot = *local};
  differing.snapshot.project.title = "Day Shift";
  serve(differing);
  EXPECT_EQ(text_of(attach_live_sync(app.app(), connection(), false)),
            "This local copy differs from the Live baseline. Download the Live project into a "
            "new bundle.");
  // The id is compared before any fetch, so the baseline being served plays no part in this
  // refusal.
  EXPECT_EQ(text_of(attach_live_sync(app.app(), connection("p2"), false)),
            "This Live enrollment belongs to a different project.");
  serve(sync::Bootstrap{.snapshot = *local});
  EXPECT_EQ(text_of(attach_live_sync(app.app(), connection(), false)),
            json::to_text(status_of("p1", fake_.origin())));
  EXPECT_TRUE(app.app().lock_session()->background().running());
  const std::size_t sent = fake_.requests().size();
  // The bundle is enrolled by now, so the command takes the path that skips the baseline and
  // attaches again without a request.
  EXPECT_TRUE(attach_live_sync(app.app(), connection(), false));
  EXPECT_EQ(fake_.requests().size(), sent) << "already attached: no baseline fetched";
}

TEST_F(Live, AttachNoticesAProjectSwitchDuringTheFetch) {
  desktop::testing::TestApp app(project_.folder, true);
  auto local = app.app().lock_session()->snapshot();
  ASSERT_TRUE(local);
  serve(sync::Bootstrap{.snapshot = *local});
  const desktop::testing::DiskProject other;
  // The delayed body equals the local project, so the content check could not refuse it. The
  // switch alone accounts for the sentence expected below.
  fake_.script("GET", "/v1/projects/p1/bootstrap",
               {Fault{.body = json::to_text(sync::Bootstrap{.snapshot = *local}), .delay = 300ms}});
  std::thread opener([&] {
    ASSERT_TRUE(fake_.wait_for_requests(1, 5s));
    EXPECT_TRUE(app.invoke("open_bundle", open_args(other.folder)).ok);
  });
  EXPECT_EQ(text_of(attach_live_sync(app.app(), connection(), false)),
            "The open project changed during Live enrollment.");
  opener.join();
  // Read from disk to show that the project open at the start was left without an enrollment,
  // although its content matched.
  auto left = store::bundle::Bundle::open(project_.folder);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->live_status().value(), std::nullopt) << "nothing attached";
}

// A project "p2" on Live with three listed pictures.
class Download : public Live {
 protected:
  void SetUp() override {
    Live::SetUp();
    // GTEST_SKIP returns only from the function it stands in, so the base SetUp comes back here
    // and the skip has to be looked at again.
    if (IsSkipped()) return;
    token_ = fake_.issue_editor_token("p2");
    // An in-memory bundle supplies a valid snapshot for "p2"; the pictures are then added to that
    // snapshot and their bytes kept in `blobs_` by id.
    auto made = store::bundle::Bundle::create_in_memory("p2", "Downloaded");
    ASSERT_TRUE(made);
    baseline_.snapshot = made->project_snapshot().value();
    store::testing::add_still_assets(baseline_.snapshot, blobs_);
  }

  // Puts the bytes on the fake so that they can be fetched one by one. Tests that send the
  // payloads inline leave this out.
  void upload_assets() {
    auto http = LiveHttp::create(fake_.origin());
    for (const auto& [id, bytes] : blobs_) {
      ASSERT_TRUE(assets::upload(*http, "p2", token_, id, bytes, {}));
    }
  }

  fs::path destination() const { return place_.path() / "downloaded.kelvo"; }
  Answer<DesktopLiveStatus> run(desktop::testing::TestApp& app) {
    return download_live_bundle(app.app(), connection("p2"), destination().string());
  }

  // Holds nothing but the destination, so listing this folder shows what a download left behind.
  store::testing::TempDir place_;
  sync::Bootstrap baseline_;
  std::map<std::string, store::Bytes> blobs_;
};

TEST_F(Download, FetchesEachAssetAloneAndOpensAttached) {
  upload_assets();
  serve(baseline_);
  desktop::testing::TestApp app(project_.folder, true);
  EXPECT_EQ(text_of(run(app)), json::to_text(status_of("p2", fake_.origin())));
  EXPECT_EQ(store::testing::entries(place_.path()), std::vector<std::string>{"downloaded.kelvo"});
  const auto asked = targets();
  // The prefix keeps the bootstrap and sync requests out of the count, leaving one GET for each of
  // the three pictures.
  EXPECT_EQ(std::count_if(
                asked.begin(), asked.end(),
                [](const std::string& t) { return t.starts_with("GET /v1/projects/p2/assets/"); }),
            3);
  EXPECT_TRUE(app.invoke("open_bundle", open_args(destination())).ok);
  EXPECT_EQ(app.app().lock_session()->snapshot().value(), baseline_.snapshot);
  EXPECT_TRUE(app.app().lock_session()->background().running())
      << "the stored credential runs once its folder is opened";
}

TEST_F(Download, StagesInlinePayloads) {
  // The pictures are not uploaded in this test, so their bytes can reach the new bundle only
  // through the baseline's inline payloads.
  for (const auto& [id, bytes] : blobs_) baseline_.assets.emplace(id, text::encode_base64(bytes));
  serve(baseline_);
  desktop::testing::TestApp app(project_.folder, true);
  ASSERT_EQ(text_of(run(app)), json::to_text(status_of("p2", fake_.origin())));
  auto opened = store::bundle::Bundle::open(destination());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->project_snapshot().value(), baseline_.snapshot);
  for (const auto& [id, asset] : baseline_.snapshot.assets) {
    EXPECT_EQ(opened->live_asset_bytes(id, asset).value(), blobs_.at(id));
  }
}

TEST_F(Download, LeavesNothingBehindAfterAFailure) {
  upload_assets();
  desktop::testing::TestApp app(project_.folder, true);
  struct Case {
    std::string_view name;
    std::function<void()> arrange;
    std::string expected;
  };
  // The snapshot keeps its assets as a sequence of pairs, so this is the id of the first picture
  // the download asks for.
  const std::string first = baseline_.snapshot.assets[0].first;
  const std::vector<Case> cases{
      {"a cursor that does not move", [&] { serve(baseline_, true); },
       "Live did not advance its download cursor."},
      {"an existing destination",
       [&] {
         serve(baseline_);
         fs::create_directory(destination());
       },
       "File exists"},
      {"an asset whose bytes do not match",
       [&] {
         serve(baseline_);
         // Valid picture bytes, but not the ones the id is the digest of. The transport delivers
         // them and the refusal comes from the store when they are staged.
         fake_.script("GET", "/v1/projects/p2/assets/" + first,
                      {Fault{.body = text_bytes(store::testing::solid_png(2, 3, {.g = 9}))}});
       },
       "Invalid command: The Live asset does not match its declared content."},
      {"a baseline of another project",
       [&] {
         sync::Bootstrap other = baseline_;
         // The connection asks for "p2" while the baseline names "p3"; the mismatch is found
         // before any staging.
         other.snapshot.project.id = "p3";
         serve(other);
       },
       "Live returned a baseline for a different project."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Noted after `arrange`, because one case creates the destination itself. There the folder
    // must survive the failure; in the others the parent must end up empty.
    const bool existed = fs::exists(destination());
    EXPECT_EQ(text_of(run(app)), c.expected);
    EXPECT_EQ(store::testing::entries(place_.path()),
              existed ? std::vector<std::string>{"downloaded.kelvo"} : std::vector<std::string>{});
    // Clears the folder made by the existing-destination case, which would otherwise make the
    // later cases fail for the wrong reason.
    fs::remove_all(destination());
  }

  const std::size_t sent = fake_.requests().size();
  // These two calls fail on the path alone, the first on its missing parent folder and the second
  // on being relative, so the request count stays as it was.
  EXPECT_EQ(text_of(download_live_bundle(app.app(), connection("p2"),
                                         (place_.path() / "missing" / "x.kelvo").string())),
            "No such file or directory");
  EXPECT_EQ(text_of(download_live_bundle(app.app(), connection("p2"), "relative.kelvo")),
            "Choose an absolute file or project path.");
  EXPECT_EQ(fake_.requests().size(), sent) << "refused before the first request";
}

TEST_F(Download, AKilledDownloadLeavesNothingAtThePath) {
  upload_assets();
  serve(baseline_);
  const std::string first = baseline_.snapshot.assets[0].first;
  // Holding back the first picture stops the child in the middle of staging, after the baseline
  // has arrived and before the bundle can be finished.
  fake_.script("GET", "/v1/projects/p2/assets/" + first, {Fault{.delay = 30s}});
  desktop::testing::TestApp app(project_.folder, true);
  // Already includes the uploads, so the wait below counts just the two requests made by the
  // child.
  const std::size_t before = fake_.requests().size();
  // The child gets a copy of the application but only the calling thread. The fake's service keeps
  // running in the parent, which therefore sees and answers the child's requests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it never runs the fixture's teardown and cannot remove
  // temporary folders the parent still uses.
  if (child == 0) {
    (void)run(app);
    ::_exit(0);
  }
  ASSERT_TRUE(fake_.wait_for_requests(before + 2, 10s)) << "the bootstrap, then the first asset";
  ::kill(child, SIGKILL);
  int state = 0;
  // Reaps the child before the path is looked at. Ending by a signal proves that the kill stopped
  // it, rather than a download that ran to its end.
  ASSERT_EQ(::waitpid(child, &state, 0), child);
  EXPECT_TRUE(WIFSIGNALED(state));
  EXPECT_FALSE(fs::exists(destination()));
}

// Two copies of Live project "p1" on the fake service's sync model: the
// office's, which seeded it, and a collaborator's, downloaded from it. Each
// runs in its own application and is driven through the interface.
class Collaborators : public Live {
 protected:
  void SetUp() override {
    Live::SetUp();
    if (IsSkipped()) return;
    office_ = std::make_unique<desktop::testing::TestApp>(project_.folder, true);
    // The attach as a seed makes no request itself; the flush after it sends the project, so a
    // collaborator has a baseline to download.
    ASSERT_TRUE(attach_live_sync(office_->app(), connection(), true));
    const auto flushed = office_->invoke("flush_live_sync", token_args());
    ASSERT_TRUE(flushed.ok) << flushed.json;
  }

  std::string token_args() const {
    return json::to_text(json::Value(json::Value::Object{{"editorToken", json::Value(token_)}}));
  }

  // The arguments of apply_command for retitling the open project.
  static std::string retitle(desktop::testing::TestApp& app, std::string title) {
    // The command replaces the project's details as a whole, so the current ones are read first
    // and only the title is changed.
    ProjectDetails details = details_of(app.app().lock_session()->snapshot().value().project);
    details.title = std::move(title);
    const Command command{command::SetProjectDetails{.value = std::move(details)}};
    return R"({"command":)" + json::to_text(command) + R"(,"source":"Ui"})";
  }

  static std::string title(desktop::testing::TestApp& app) {
    return app.app().lock_session()->snapshot().value().project.title;
  }

  // The collaborator's application with the downloaded copy open.
  std::unique_ptr<desktop::testing::TestApp> download() {
    // This application starts on a project of its own, since the download writes a new bundle and
    // leaves the open one alone.
    auto app = std::make_unique<desktop::testing::TestApp>(elsewhere_.folder, true);
    LiveConnection joined = connection();
    // A client id different from the office's "desk", so the two copies are distinct clients of
    // the same Live project.
    joined.client_id = "desk-2";
    const fs::path copy = place_.path() / "copy.kelvo";
    DesktopLiveStatus expected = status_of("p1", fake_.origin());
    expected.client_id = joined.client_id;
    EXPECT_EQ(text_of(download_live_bundle(app->app(), joined, copy.string())),
              json::to_text(expected));
    EXPECT_TRUE(app->invoke("open_bundle", open_args(copy)).ok);
    return app;
  }

  live_fake::FakeSync service_{fake_, 4};
  // Declared after the service and so destroyed before it, which ends the office's application
  // while the fake can still answer.
  std::unique_ptr<desktop::testing::TestApp> office_;
  desktop::testing::DiskProject elsewhere_;  // what the collaborator has open before
  store::testing::TempDir place_;
};

TEST_F(Collaborators, ADownloadedCopyHasNothingToUndoAndItsEditsReachTheOthers) {
  // Made and flushed after the seed, so the collaborator has to receive this title from the
  // download as well.
  ASSERT_TRUE(office_->invoke("apply_command", retitle(*office_, "Late Shift")).ok);
  ASSERT_TRUE(office_->invoke("flush_live_sync", token_args()).ok);

  auto collaborator = download();
  EXPECT_EQ(title(*collaborator), "Late Shift") << "the edit after the baseline came down too";
  EXPECT_EQ(collaborator->invoke("get_history_status").json, R"({"undo_depth":0,"redo_depth":0})");
  collaborator->events.clear();
  const auto undone = collaborator->invoke("undo");
  EXPECT_TRUE(undone.ok);
  EXPECT_EQ(undone.json, "[]");
  EXPECT_TRUE(collaborator->events.emitted().empty()) << "nothing to undo, nothing announced";
  // Taken before the collaborator's edit, when nothing is pending, as the value the flush below
  // must return to.
  const std::string attached = collaborator->invoke("get_live_sync_status").json;
  EXPECT_NE(attached, "null");

  ASSERT_TRUE(collaborator->invoke("apply_command", retitle(*collaborator, "Day Shift")).ok);
  EXPECT_EQ(collaborator->invoke("flush_live_sync", token_args()).json, attached)
      << "sent and acknowledged: nothing pending";
  // The office learns of the edit by pulling. Its title is read from its own open project, which
  // closes the round from one copy to the other.
  ASSERT_TRUE(office_->invoke("pull_live_sync", token_args()).ok);
  EXPECT_EQ(title(*office_), "Day Shift");
}

// An attach the user made stays undoable, and the reply and the published
// events of its undo and redo say that the project changed as a whole, so
// the interface reads the Live status again.
TEST_F(Collaborators, UndoingTheOfficesOwnAttachIsAnnounced) {
  const std::string attached = office_->invoke("get_live_sync_status").json;
  struct Step {
    std::string_view command;
    std::string depths;
    std::string status;
  };
  // The attach is the one entry in the office's history, so undo moves the depths from 1 and 0 to
  // 0 and 1, and redo moves them back. The Live status follows: gone after the undo, and identical
  // to the first one after the redo.
  const std::vector<Step> steps{
      {"undo", R"({"undo_depth":0,"redo_depth":1})", "null"},
      {"redo", R"({"undo_depth":1,"redo_depth":0})", attached},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    office_->events.clear();
    const auto replied = office_->invoke(step.command);
    EXPECT_TRUE(replied.ok);
    EXPECT_EQ(replied.json, R"(["ProjectChanged"])");
    using Emitted = desktop::testing::RecordingEvents::Emitted;
    // The comparison is of the full list, so it fixes the order too: the new history depths come
    // first, then the project change.
    EXPECT_EQ(office_->events.emitted(),
              (std::vector<Emitted>{{"history-changed", step.depths},
                                    {"project-events", R"(["ProjectChanged"])"}}));
    EXPECT_EQ(office_->invoke("get_live_sync_status").json, step.status);
  }
}

}  // namespace
}  // namespace kelvo::desktop::live
