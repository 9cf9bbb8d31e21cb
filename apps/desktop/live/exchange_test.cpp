#include "desktop/live/exchange.hpp"

#include "core/json/json.hpp"
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/live_fake/fake_sync.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/live/log.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/live_project.hpp"
#include "store/testing/peer_wait.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::live {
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
    service_.reset();
    fake_ = std::make_unique<live_fake::FakeLive>();
    service_ = std::make_unique<live_fake::FakeSync>(*fake_, 4);
    token_ = fake_->issue_editor_token("p1");
  }

  store::testing::TempDir dir_;
  std::unique_ptr<live_fake::FakeLive> fake_ = std::make_unique<live_fake::FakeLive>();
  std::unique_ptr<live_fake::FakeSync> service_ = std::make_unique<live_fake::FakeSync>(*fake_, 4);
  std::string token_ = fake_->issue_editor_token("p1");
};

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

std::uint32_t undo_depth(TestApp& app) {
  auto session = app.app().lock_session();
  auto bundle = session->bundle();
  return (*bundle)->history_depths()->undo;
}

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

TEST_F(LiveExchange, EditorsConvergeThroughTheService) {
  for (const std::uint32_t seed : {7U, 11U, 23U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    reset_service();
    const std::string tag = std::to_string(seed);
    auto a = editor("a" + tag, "c1-" + tag);
    auto b = editor("b" + tag, "c2-" + tag);
    const fs::path fresh = copy("f" + tag, "");
    Generator generate(seed);
    TestApp* editors[] = {a.get(), b.get()};
    // The start's own history predates the enrollment: never undone here.
    const std::uint32_t base_undo = undo_depth(*a);
    for (int step = 0; step < 40; ++step) {
      TestApp& who = *editors[generate.below(2)];
      auto session = who.app().lock_session();
      auto bundle = session->editable_bundle();
      ASSERT_TRUE(bundle);
      auto executor = (*bundle)->executor();
      switch (generate.below(8)) {
        case 0:
          if ((*bundle)->history_depths()->undo > base_undo) static_cast<void>(executor.undo());
          break;
        case 1:
          static_cast<void>(executor.redo());
          break;
        case 2:
        case 3: {
          const auto mode = generate.below(3) == 0 ? ExchangeMode::Pull : ExchangeMode::Flush;
          { auto released = std::move(*bundle); }
          { auto released = std::move(session); }
          ASSERT_EQ(result(run(who, mode)), "ok");
          break;
        }
        default:
          static_cast<void>(executor.apply(generate.any(), store::executor::HistorySource::Ui));
      }
    }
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
    ASSERT_EQ(outcome(baseline->merge_live_response(sync::SyncResponse{.operations = kept})), "ok");
    EXPECT_EQ(json::to_text(*baseline->project_snapshot()), state(*a));
  }
}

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

TEST_F(LiveExchange, EachFaultEndsTheExchangeWithItsSentenceAndLosesNothing) {
  auto a = editor("a", "c1");
  ASSERT_EQ(edit(*a, scene_edit("local")), "ok");
  sync::Operation changed = first_pending(*a);
  changed.command = scene_edit("forged");
  const sync::Operation past_bound{.client_id = "c9",
                                   .lamport = store::live::log::max_lamport + 1,
                                   .command = scene_edit("late")};
  struct Case {
    std::string_view name;
    live_fake::Fault fault;
    std::string sentence;
  };
  const Case cases[] = {
      {"time-out",
       {.delay = std::chrono::milliseconds(3'000)},
       "Live could not be reached. Your local project remains available offline."},
      {"5xx", {.status = 503}, "The Live service could not complete this request."},
      {"dropped mid-body",
       {.body = R"({"operations":[)", .delivery = live_fake::Delivery::ShortBody, .length = 500},
       "Live response was interrupted."},
      {"malformed", {.body = "{]"}, "Live returned an invalid response."},
      {"oversize",
       {.delivery = live_fake::Delivery::Chunked, .length = sync_payload_limit + 1},
       "Live response exceeds the sync payload limit."},
      {"cursor stays",
       {.body = R"({"operations":[],"has_more":true})"},
       "Live did not advance its sync cursor."},
      {"changed echo",
       {.body = page_of(changed)},
       "Invalid command: A Live operation ID has different contents."},
      {"Lamport past the bound",
       {.body = page_of(past_bound)},
       "Invalid command: Invalid Live client ID or clock."},
  };
  // Only the stalled reply waits out a short time-out; the others have room
  // to deliver their body on a loaded machine (the oversize one is 48 MiB).
  const TestTransport quick{.connect_timeout = std::chrono::milliseconds(500),
                            .total_timeout = std::chrono::milliseconds(500)};
  const TestTransport roomy{.connect_timeout = std::chrono::milliseconds(500)};
  const auto before = local(*a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->script("POST", sync_path, {c.fault});
    const TestTransport& transport = c.fault.delay > std::chrono::milliseconds(0) ? quick : roomy;
    const auto failed =
        exchange_on(a->app(), token_, nullptr, ExchangeMode::Flush, std::stop_token{}, transport);
    EXPECT_EQ(result(failed), c.sentence);
    EXPECT_EQ(local(*a), before);
  }
  const auto flushed = run(*a, ExchangeMode::Flush);
  ASSERT_EQ(result(flushed), "ok");
  EXPECT_EQ(flushed->pending, 0U);
  EXPECT_EQ(service_->operations().size(), 1U);
}

// Apart, one editor removes an element the other tags on a scene. The
// removal sorts first (same time, smaller client id), so the tag no longer
// applies once it is merged and stays logged without effect on both sides.
TEST_F(LiveExchange, AnEditThatNoLongerAppliesAfterTheOtherSideIsConflicted) {
  auto remover = editor("remover", "c1");
  auto tagger = editor("tagger", "c2");
  const Command added = store::testing::element("eX", "KETTLE");
  ASSERT_EQ(edit(*tagger, added), "ok");
  ASSERT_EQ(result(run(*tagger, ExchangeMode::Flush)), "ok");
  ASSERT_EQ(result(run(*remover, ExchangeMode::Pull)), "ok");

  ASSERT_EQ(edit(*remover, store::testing::element("eX", std::nullopt)), "ok");
  ASSERT_EQ(edit(*tagger,
                 Command{command::TagElement{.scene_id = "s1",
                                             .element_id = "eX",
                                             .value = Tag{.span = std::nullopt, .quantity = 1}}}),
            "ok");
  ASSERT_EQ(result(run(*remover, ExchangeMode::Flush)), "ok");
  const auto flushed = run(*tagger, ExchangeMode::Flush);
  ASSERT_EQ(result(flushed), "ok");
  EXPECT_EQ(flushed->conflicted, 1U);
  ASSERT_EQ(result(run(*remover, ExchangeMode::Pull)), "ok");

  const std::vector<DesktopLiveConflict> tag{
      {.client_id = "c2", .lamport = service_->operations().back().lamport}};
  for (TestApp* who : {tagger.get(), remover.get()}) {
    EXPECT_EQ(who->invoke("get_live_sync_conflicts").json, json::to_text(tag));
    const auto status =
        json::from_text<DesktopLiveStatus>(who->invoke("get_live_sync_status").json);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->conflicted, 1U);
  }
  EXPECT_EQ(state(*tagger), state(*remover));
}

// The child's reports to the parent, one byte each.
constexpr char edit_returned = 'E';
constexpr char flush_started = 'F';
constexpr char merge_held = 'M';

// Where the child stops inside a merge of its flush, holding the bundle's write transaction
// until it is killed: at the `echo`th echo it acknowledges, counted over every page, or, with
// `at_commit`, as the transaction that holds that echo is about to commit.
struct MergeStop {
  int echo = 0;  // 0: nowhere
  bool at_commit = false;
};

// What the SQLite hooks of the child keep.
struct MergeHold {
  MergeStop stop;
  int report = -1;
  int echoes = 0;  // op_log rows updated so far: a flush updates them only to acknowledge
};

[[noreturn]] void hold_until_killed(const MergeHold& hold) {
  if (::write(hold.report, &merge_held, 1) != 1) _exit(3);
  while (true) ::pause();
}

void on_row_change(void* context, int change, const char*, const char* table, sqlite3_int64) {
  auto& hold = *static_cast<MergeHold*>(context);
  if (change != SQLITE_UPDATE || std::string_view(table) != "op_log") return;
  if (++hold.echoes == hold.stop.echo && !hold.stop.at_commit) hold_until_killed(hold);
}

// Only the merge's own commit can follow one of its updates.
int on_commit(void* context) {
  const auto& hold = *static_cast<MergeHold*>(context);
  if (hold.stop.at_commit && hold.echoes >= hold.stop.echo) hold_until_killed(hold);
  return 0;
}

// In the child: `edits` scene edits, each reported once its apply returned,
// then one flush, held at `stop` when there is one. Never returns; the
// parent kills it.
[[noreturn]] void edit_then_flush(const fs::path& folder, const std::string& token, int edits,
                                  MergeStop stop, int report) {
  TestApp app(folder, true);
  for (int i = 0; i < edits; ++i) {
    if (edit(app, scene_edit("take " + std::to_string(i))) != "ok") _exit(2);
    if (::write(report, &edit_returned, 1) != 1) _exit(3);
  }
  MergeHold hold{.stop = stop, .report = report};  // lives as long as the child
  if (stop.echo > 0) {
    auto session = app.app().lock_session();
    sqlite3* db = (*session->bundle())->connection().handle();
    sqlite3_update_hook(db, on_row_change, &hold);
    sqlite3_commit_hook(db, on_commit, &hold);
  }
  if (::write(report, &flush_started, 1) != 1) _exit(3);
  static_cast<void>(exchange(app.app(), token, ExchangeMode::Flush));
  _exit(0);
}

// Whether `report` brings the child's "held in the merge" within the peer patience.
bool held_in_merge(int report) {
  char byte = 0;
  return store::testing::read_by(report, {&byte, 1}, store::testing::patience_deadline()) == 1 &&
         byte == merge_held;
}

std::int64_t count(TestApp& app, std::string_view sql) {
  auto session = app.app().lock_session();
  return (*session->bundle())->connection().query_integer(sql).value_or(-1);
}

// A flush killed with SIGKILL at chosen moments, each provoked rather than
// timed, loses no edit that returned, keeps no part of a merge it had not
// committed, and the next flush converges without sending any operation
// twice.
TEST_F(LiveExchange, AFlushKilledAtAnyMomentLosesNothingAndSendsNothingTwice) {
  constexpr int edits = 18;  // five pages of four, the last of two
  struct Moment {
    std::string_view name;
    std::vector<live_fake::Fault> faults;  // for the first sync request
    MergeStop stop;                        // none: killed once the first request arrived
    std::int64_t acknowledged;             // echoes of the pages committed before the kill
  };
  const Moment moments[] = {
      {"request sent", {{.delay = std::chrono::seconds(60)}}, {}, 0},
      {"reply half read",
       {{.body = std::string(4'096, ' '), .stall = std::chrono::seconds(60)}},
       {},
       0},
      {"first page merging", {}, {.echo = 2}, 0},
      {"first page merged, not committed", {}, {.echo = 1, .at_commit = true}, 0},
      {"third page merging", {}, {.echo = 10}, 8},
      {"third page merged, not committed", {}, {.echo = 9, .at_commit = true}, 8},
      {"last page merging", {}, {.echo = edits}, 16},
  };
  int round = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    reset_service();
    const fs::path folder = copy("k" + std::to_string(++round), "c1");
    if (!m.faults.empty()) fake_->script("POST", sync_path, m.faults);
    const std::size_t sent = fake_->requests().size();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      edit_then_flush(folder, token_, edits, m.stop, report[1]);
    }
    close(report[1]);
    int returned = 0;
    char byte = 0;
    const auto deadline = store::testing::patience_deadline();
    while (store::testing::read_by(report[0], {&byte, 1}, deadline) == 1 && byte == edit_returned)
      ++returned;
    EXPECT_EQ(byte, flush_started);
    const bool reached = m.stop.echo > 0
                             ? held_in_merge(report[0])
                             : fake_->wait_for_requests(sent + 1, std::chrono::seconds(10));
    close(report[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(reached) << "the flush never reached the moment";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the flush ended before the kill";

    TestApp reopened(folder, true);
    EXPECT_EQ(count(reopened,
                    "SELECT count(*) FROM pragma_integrity_check WHERE "
                    "integrity_check <> 'ok'"),
              0);
    EXPECT_EQ(logged(reopened).size(), static_cast<std::size_t>(returned));
    EXPECT_EQ(count(reopened, "SELECT count(*) FROM op_log WHERE acknowledged = 1"), m.acknowledged)
        << "a merge the kill interrupted left some of its acknowledgements";
    EXPECT_EQ(count(reopened, "SELECT count(*) FROM op_log WHERE inverse_json IS NULL"), 0);
    EXPECT_EQ(count(reopened,
                    "SELECT count(*) FROM op_log o JOIN undo_log u ON "
                    "u.seq = o.local_history_seq AND u.undone = 0"),
              returned)
        << "a pending edit lost its history entry";
    EXPECT_NE(state(reopened).find("take " + std::to_string(edits - 1)), std::string::npos);
    const auto flushed = run(reopened, ExchangeMode::Flush);
    ASSERT_EQ(result(flushed), "ok");
    EXPECT_EQ(flushed->pending, 0U);
    const auto kept = service_->operations();
    std::set<Key> keys;
    for (const auto& operation : kept) keys.emplace(operation.client_id, operation.lamport);
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(edits));
    EXPECT_EQ(keys, logged(reopened));
    EXPECT_EQ(count(reopened, "SELECT count(*) FROM op_log WHERE acknowledged = 1"), edits);
  }
}

TEST_F(LiveExchange, AnAssetIdFromTheServiceMustBeItsDeclaredDigest) {
  auto a = editor("a", "c1");
  const std::string digest(64, 'a');
  struct Case {
    std::string id;
    std::string_view sentence;
    std::size_t requests;  // the page, and the asset's GET when the id passes
  };
  const Case cases[] = {
      {"../../escape", "Live returned an invalid response.", 1},
      {std::string(64, 'A'), "Live returned an invalid response.", 1},
      {std::string(64, 'b'), "Live returned an invalid response.", 1},
      // The declared digest passes and is fetched (the fake has no such file).
      {digest, "The Live service could not complete this request.", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const sync::Operation declares{
        .client_id = "c9",
        .lamport = 1,
        .command = Command{command::SetAsset{
            .id = c.id,
            .value = ProjectAsset{.sha256 = digest, .mime = "image/png", .filename = "x.png"}}}};
    fake_->script("POST", sync_path, {{.body = page_of(declares)}});
    const std::size_t sent = fake_->requests().size();
    EXPECT_EQ(result(run(*a, ExchangeMode::Pull)), c.sentence);
    EXPECT_EQ(fake_->requests().size(), sent + c.requests);
  }
}

TEST_F(LiveExchange, AnEndpointThisBuildDoesNotTrustNeverSeesTheToken) {
  const fs::path folder = copy("forged", "");
  {
    auto opened = store::bundle::Bundle::open(folder);
    ASSERT_TRUE(opened);
    ASSERT_EQ(outcome(opened->attach_live("p1", "https://live.example.com/", "c1", false)), "ok");
    ASSERT_EQ(outcome(std::move(*opened).close()), "ok");
  }
  TestApp app(folder, true);
  EXPECT_EQ(result(run(app, ExchangeMode::Flush)),
            "Live requires an HTTPS origin or a local test origin.");
}

TEST_F(LiveExchange, StatusCommandsAnswerWithoutAnEnrollment) {
  TestApp app(copy("plain", ""), false);
  EXPECT_EQ(app.invoke("get_live_sync_status").json, "null");
  EXPECT_EQ(app.invoke("get_live_sync_conflicts").json, "[]");
  EXPECT_EQ(app.invoke("get_live_confirmation_cache").json, "[]");
  const auto pulled = app.invoke("pull_live_sync", R"({"editorToken":"t"})");
  EXPECT_FALSE(pulled.ok);
}

}  // namespace
}  // namespace kelvo::desktop::live
