/*
 * Tests the exchange between projects on disk and the fake Live service. The LiveExchange fixture
 * builds one start project, and the tests open copies of it as separate editors. run performs an
 * exchange, edit changes an editor's project, and state, logged and local read it back for
 * comparison. The cases cover convergence, transport and content faults, asset ids, a refused
 * origin, conflicts and a project that was never attached.
 */
#include "desktop/live_ipc/exchange.hpp"

#include "core/json/json.hpp"
#include "desktop/live_ipc/exchange_testing.hpp"
#include "desktop/live_ipc/testing/fake_live.hpp"
#include "desktop/live_ipc/testing/fake_sync.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/live/log.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::live_ipc {
namespace {

namespace fs = std::filesystem;
using desktop::testing::TestApp;
using store::testing::Generator;
using store::testing::outcome;
using Key = std::pair<std::string, std::uint64_t>;  // client id, Lamport time

constexpr std::string_view sync_path = "/v1/projects/p1/sync";

std::string result(const std::expected<DesktopLiveStatus, std::string>& status) {
  return status ? "ok" : status.error();
}

// Two editors of one Live project "p1" on disk, each a copy of one budgeted
// production attached under its own client id, and the fake service.
class LiveExchange : public ::testing::Test {
 protected:
  // Builds the start project that the copies are taken from. It aborts on failure because the
  // ASSERT macros cannot be used in a constructor, and it closes the bundle before any test copies
  // the folder.
  LiveExchange() {
    auto created = store::bundle::Bundle::create(start(), "p1", "Film");
    if (!created) std::abort();
    store::testing::run_sql(created->connection(), std::string(store::testing::fixture));
    for (const Command& command : Generator::budget()) {
      if (!created->executor().apply(command, store::executor::HistorySource::Ui)) std::abort();
    }
    if (!std::move(*created).close()) std::abort();
  }

  fs::path start() const { return dir_.path() / "start"; }

  // A copy of the start attached as `client` to the fake's project, or
  // (empty client) not attached.
  fs::path copy(std::string_view name, std::string_view client) {
    const fs::path folder = dir_.path() / name;
    fs::copy(start(), folder, fs::copy_options::recursive);
    // Each attached copy needs its own client id, since operations are told apart by client id and
    // Lamport time.
    if (!client.empty()) {
      auto opened = store::bundle::Bundle::open(folder);
      EXPECT_TRUE(opened) << outcome(opened);
      EXPECT_EQ(outcome(opened->attach_live("p1", fake_->origin(), client, false)), "ok");
      EXPECT_EQ(outcome(std::move(*opened).close()), "ok");
    }
    return folder;
  }
  std::unique_ptr<TestApp> editor(std::string_view name, std::string_view client) {
    return std::make_unique<TestApp>(copy(name, client), true);
  }

  std::expected<DesktopLiveStatus, std::string> run(TestApp& app, ExchangeMode mode) {
    return exchange(app.app(), token_, mode);
  }

  // A new service with nothing kept, for a case that needs one.
  void reset_service() {
    // The old FakeSync goes first, then its FakeLive is replaced. The new FakeSync must install
    // its routes on the new fake, and the token is issued again by the service that will receive
    // it.
    service_.reset();
    fake_ = std::make_unique<testing::FakeLive>();
    service_ = std::make_unique<testing::FakeSync>(*fake_, 4);
    token_ = fake_->issue_editor_token("p1");
  }

  store::testing::TempDir dir_;
  std::unique_ptr<testing::FakeLive> fake_ = std::make_unique<testing::FakeLive>();
  // Declared after fake_ because members initialise in order and both service_ and token_ use it.
  // A page size of 4 makes a longer log arrive over several pages.
  std::unique_ptr<testing::FakeSync> service_ = std::make_unique<testing::FakeSync>(*fake_, 4);
  std::string token_ = fake_->issue_editor_token("p1");
};

// Applies one command as an interface edit and returns "ok" or the error text. The session lock is
// held only until the return, so a following run finds it free.
std::string edit(TestApp& app, const Command& command) {
  auto session = app.app().lock_session();
  auto bundle = session->editable_bundle();
  if (!bundle) return bundle.error();
  return outcome((*bundle)->executor().apply(command, store::executor::HistorySource::Ui));
}

std::string state(TestApp& app) {
  auto snapshot = app.app().lock_session()->snapshot();
  return snapshot ? json::to_text(*snapshot) : snapshot.error();
}

// Keys of the operations in this editor's own Live log, in the same form as the keys taken from
// the service, so the two sets can be compared directly.
std::set<Key> logged(TestApp& app) {
  auto session = app.app().lock_session();
  auto bundle = session->bundle();
  std::set<Key> keys;
  auto rows = store::live::log::operations((*bundle)->connection(), "p1", false, std::nullopt);
  EXPECT_TRUE(rows) << outcome(rows);
  if (rows) {
    for (const auto& row : *rows) keys.emplace(row.operation.client_id, row.operation.lamport);
  }
  return keys;
}

// Makes random edits and exchanges on two editors, then flushes and compares them with each other,
// the service and a fresh merge. The seeds are fixed so that a failing round can be run again. tag
// gives each round its own folders and client ids, because dir_ is shared by all three rounds.
TEST_F(LiveExchange, EditorsConvergeThroughTheService) {
  for (const std::uint32_t seed : {7U, 11U, 23U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    reset_service();
    const std::string tag = std::to_string(seed);
    auto a = editor("a" + tag, "c1-" + tag);
    auto b = editor("b" + tag, "c2-" + tag);
    // Left unattached until the end, so it holds only the start and takes no part in the
    // exchanges.
    const fs::path fresh = copy("f" + tag, "");
    Generator generate(seed);
    TestApp* editors[] = {a.get(), b.get()};
    for (int step = 0; step < 40; ++step) {
      TestApp& who = *editors[generate.below(2)];
      auto session = who.app().lock_session();
      auto bundle = session->editable_bundle();
      ASSERT_TRUE(bundle);
      auto executor = (*bundle)->executor();
      // Of the values 0 to 7, 0 undoes, 1 redoes, 2 and 3 exchange, and 4 to 7 apply a generated
      // command.
      switch (generate.below(8)) {
        case 0:
          // The result is dropped because a refusal is acceptable: early in a round there may be
          // nothing to undo.
          static_cast<void>(executor.undo());
          break;
        case 1:
          static_cast<void>(executor.redo());
          break;
        case 2:
        case 3: {
          const auto mode = generate.below(3) == 0 ? ExchangeMode::Pull : ExchangeMode::Flush;
          { auto released = std::move(*bundle); }
          { auto released = std::move(session); }
          // The bundle and then the session were released above, because run works on the same app
          // and needs its session.
          ASSERT_EQ(result(run(who, mode)), "ok");
          break;
        }
        default:
          static_cast<void>(executor.apply(generate.any(), store::executor::HistorySource::Ui));
      }
    }
    // The first editor flushes twice: its first flush cannot bring what the second sends
    // afterwards, so without the last pass those edits could be missing from it.
    for (TestApp* who : {a.get(), b.get(), a.get()}) {
      const auto flushed = run(*who, ExchangeMode::Flush);
      ASSERT_EQ(result(flushed), "ok");
      EXPECT_EQ(flushed->pending, 0U);
    }
    EXPECT_EQ(state(*a), state(*b));
    const auto kept = service_->operations();
    // The model keeps one operation per key and refuses a resend that differs,
    // so each edit is there once with the content first sent.
    std::set<Key> keys;
    for (const auto& operation : kept) keys.emplace(operation.client_id, operation.lamport);
    EXPECT_EQ(keys.size(), kept.size());
    EXPECT_EQ(logged(*a), keys);
    EXPECT_EQ(logged(*b), keys);
    // A copy of the start that merges the whole log shows the same project.
    auto baseline = store::bundle::Bundle::open(fresh);
    ASSERT_TRUE(baseline);
    ASSERT_EQ(outcome(baseline->attach_live("p1", fake_->origin(), "fresh-" + tag, false)), "ok");
    // The kept operations are merged as one response, without paging or a request, so this checks
    // the merge apart from the transport.
    ASSERT_EQ(outcome(baseline->merge_live_response(sync::SyncResponse{.operations = kept})), "ok");
    EXPECT_EQ(json::to_text(*baseline->project_snapshot()), state(*a));
  }
}

// A SetScene on s1 whose value differs between calls in the synopsis alone, so two editors using
// it edit the same scene.
Command scene_edit(std::string_view synopsis) {
  Scene value = store::testing::record<Scene>(
      R"({"script":{"number":"9","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
      R"("location":"FLAT","time_of_day":"Day","length":{"eighths":3,"manual":false},)"
      R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
      R"("script_day":null,"location_id":null,"status":"Unchanged","is_cover_set":false})");
  value.synopsis = std::string(synopsis);
  return Command{command::SetScene{.id = "s1", .value = std::move(value)}};
}

// The first pending operation of the open project, as the service would echo it.
sync::Operation first_pending(TestApp& app) {
  auto session = app.app().lock_session();
  auto bundle = session->editable_bundle();
  auto request = (*bundle)->live_request();
  EXPECT_TRUE(request && !request->operations.empty());
  return request->operations.front();
}

std::string page_of(const sync::Operation& operation) {
  return R"({"operations":[)" + json::to_text(operation) + R"(],"has_more":false})";
}

// What a failed exchange must leave alone: the pending count and the history.
std::pair<std::string, std::string> local(TestApp& app) {
  return {app.invoke("get_live_sync_status").json, app.invoke("get_history_status").json};
}

// One pending edit meets each scripted fault in turn. before is taken once, so harm done by an
// earlier case also shows in the later ones. The flush at the end shows that the edit was still
// pending and reached the service as a single operation.
TEST_F(LiveExchange, EachFaultEndsTheExchangeWithItsSentenceAndLosesNothing) {
  auto a = editor("a", "c1");
  ASSERT_EQ(edit(*a, scene_edit("local")), "ok");
  sync::Operation changed = first_pending(*a);
  // Keeps the client id and Lamport time of the pending edit but changes its content, which the
  // merge must refuse.
  changed.command = scene_edit("forged");
  // One above max_lamport is the smallest clock value past the bound.
  const sync::Operation past_bound{.client_id = "c9",
                                   .lamport = store::live::log::max_lamport + 1,
                                   .command = scene_edit("late")};
  struct Case {
    std::string_view name;
    testing::Fault fault;
    std::string sentence;
  };
  // The oversize body is one byte past the limit and sent in chunks, so no Content-Length
  // announces its size and the reader must count. The "cursor stays" page is empty yet claims
  // more, which would have the client ask for the same page again if it were accepted.
  const Case cases[] = {
      {"time-out", {.delay = std::chrono::milliseconds(3'000)},
       "Live could not be reached. Your local project remains available offline."},
      {"5xx", {.status = 503}, "The Live service could not complete this request."},
      {"dropped mid-body",
       {.body = R"({"operations":[)", .delivery = testing::Delivery::ShortBody, .length = 500},
       "Live response was interrupted."},
      {"malformed", {.body = "{]"}, "Live returned an invalid response."},
      {"oversize",
       {.delivery = testing::Delivery::Chunked, .length = sync_payload_limit + 1},
       "Live response exceeds the sync payload limit."},
      {"cursor stays", {.body = R"({"operations":[],"has_more":true})"},
       "Live did not advance its sync cursor."},
      {"changed echo", {.body = page_of(changed)},
       "Invalid command: A Live operation ID has different contents."},
      {"Lamport past the bound", {.body = page_of(past_bound)},
       "Invalid command: Invalid Live client ID or clock."},
  };
  // The total limit of 500 ms is well under the 3,000 ms delay, so the time-out case ends early.
  const TestTransport quick{.connect_timeout = std::chrono::milliseconds(500),
                            .total_timeout = std::chrono::milliseconds(500)};
  const auto before = local(*a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->script("POST", sync_path, {c.fault});
    const auto failed = exchange_with_transport(a->app(), token_, nullptr, ExchangeMode::Flush,
                                                std::stop_token{}, &quick);
    EXPECT_EQ(result(failed), c.sentence);
    EXPECT_EQ(local(*a), before);
  }
  const auto flushed = run(*a, ExchangeMode::Flush);
  ASSERT_EQ(result(flushed), "ok");
  EXPECT_EQ(flushed->pending, 0U);
  EXPECT_EQ(service_->operations().size(), 1U);
}

// The declared sha256 is 64 times "a". The three ids are a path that climbs out of a folder, the
// same digest in upper case, and a well-formed digest of other content; each must be refused
// because it is not exactly the declared text.
TEST_F(LiveExchange, AnAssetIdFromTheServiceMustBeItsDeclaredDigest) {
  auto a = editor("a", "c1");
  const std::string digest(64, 'a');
  for (const std::string& id : {std::string("../../escape"), std::string(64, 'A'), std::string(64, 'b')}) {
    SCOPED_TRACE(id);
    const sync::Operation declares{
        .client_id = "c9",
        .lamport = 1,
        .command = Command{command::SetAsset{
            .id = id,
            .value = ProjectAsset{.sha256 = digest, .mime = "image/png", .filename = "x.png"}}}};
    fake_->script("POST", sync_path, {{.body = page_of(declares)}});
    // Counted just before the run, so the check below allows the one sync request and nothing
    // after it.
    const std::size_t sent = fake_->requests().size();
    EXPECT_EQ(result(run(*a, ExchangeMode::Pull)), "Live returned an invalid response.");
    EXPECT_EQ(fake_->requests().size(), sent + 1) << "no request for the asset";
  }
}

TEST_F(LiveExchange, AnEndpointThisBuildDoesNotTrustNeverSeesTheToken) {
  const fs::path folder = copy("forged", "");
  {
    auto opened = store::bundle::Bundle::open(folder);
    ASSERT_TRUE(opened);
    // Attaching accepts this plain HTTP address, so the refusal under test has to come from the
    // exchange.
    ASSERT_EQ(outcome(opened->attach_live("p1", "http://live.example.com/", "c1", false)), "ok");
    ASSERT_EQ(outcome(std::move(*opened).close()), "ok");
  }
  TestApp app(folder, true);
  EXPECT_EQ(result(run(app, ExchangeMode::Flush)),
            "Live requires an HTTPS origin or a local test origin.");
}

TEST_F(LiveExchange, ASameSceneEditMadeApartLeavesOneConflictListedAndCounted) {
  auto a = editor("a", "c1");
  auto b = editor("b", "c2");
  ASSERT_EQ(edit(*a, scene_edit("from a")), "ok");
  ASSERT_EQ(edit(*b, scene_edit("from b")), "ok");
  ASSERT_EQ(result(run(*a, ExchangeMode::Flush)), "ok");
  ASSERT_EQ(result(run(*b, ExchangeMode::Flush)), "ok");
  // The first editor flushes again to receive the second one's edit, which reached the service
  // after its first flush. Only then can the two states be equal.
  ASSERT_EQ(result(run(*a, ExchangeMode::Flush)), "ok");
  EXPECT_EQ(state(*a), state(*b));
  const auto conflicts = b->invoke("get_live_sync_conflicts");
  ASSERT_TRUE(conflicts.ok) << conflicts.json;
  const auto listed = json::from_text<std::vector<DesktopLiveConflict>>(conflicts.json);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1U);
  const auto status = json::from_text<json::Value>(b->invoke("get_live_sync_status").json);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->find("conflicted")->as_u64(), 1U);
}

// The project was never attached: its status is null and both lists are empty, so those commands
// answer without an error, while a pull is refused.
TEST_F(LiveExchange, StatusCommandsAnswerWithoutAnEnrollment) {
  TestApp app(copy("plain", ""), false);
  EXPECT_EQ(app.invoke("get_live_sync_status").json, "null");
  EXPECT_EQ(app.invoke("get_live_sync_conflicts").json, "[]");
  EXPECT_EQ(app.invoke("get_live_confirmation_cache").json, "[]");
  const auto pulled = app.invoke("pull_live_sync", R"({"editorToken":"t"})");
  EXPECT_FALSE(pulled.ok);
}

}  // namespace
}  // namespace kelvo::desktop::live_ipc
