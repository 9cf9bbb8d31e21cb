/*
 * Drives the background sync against a fake Live service and checks which requests reach it and
 * whether the credential survives. `Attached` is the common setup: a bundle on disk attached to
 * the fake's project, the application opened on it and a token from the fake. The outcome test
 * needs no service, the tick tests call `tick` on their own thread, and the run tests start the
 * loop on a second one. A tick sends nothing until a credential has been issued.
 */
#include "desktop/live/background.hpp"

#include "desktop/live/network.hpp"
#include "desktop/live/transport/error.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/live_fake/fake_sync.hpp"
#include "desktop/testing/disk_project.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvo::desktop::live {
namespace {

namespace fs = std::filesystem;
using background::outcome;
using background::tick;
using live_fake::Delivery;
using live_fake::FakeLive;
using live_fake::Fault;
using std::chrono::milliseconds;

constexpr std::string_view project = "p1";  // the test bundles' project id
constexpr std::string_view client = "desk-1";
// Faults are scripted for this exact target and `syncs` counts only it, so requests to other paths
// don't disturb the counts.
const std::string sync_path = "/v1/projects/p1/sync";

// The application on a bundle on disk attached to the fake's project "p1",
// and the editor token the fake issued for it.
struct Attached {
  // The member order matters: the service and the attachment need the fake first, and destruction
  // runs in reverse, so the application goes before the folder and the fake it uses.
  FakeLive fake;
  live_fake::FakeSync service{fake, 50};
  desktop::testing::DiskProject project;
  std::optional<desktop::testing::TestApp> core;
  std::string token;

  Attached() {
    {
      // A separate handle attaches the bundle, and its scope ends before the application opens the
      // same folder. A constructor can't use ASSERT, which returns from its function, so a failed
      // setup throws.
      auto bundle = Bundle::open(project.folder);
      if (!bundle || !bundle->attach_live(live::project, fake.origin(), client, false))
        throw std::runtime_error("cannot attach the test bundle");
    }
    core.emplace(project.folder, true);
    token = fake.issue_editor_token(live::project);
  }
  App& app() { return core->app(); }
  // The same three ids the constructor attached the bundle with. A credential issued for them
  // matches the open project; changing one of them makes a mismatch.
  store::live::LiveStatus status() {
    return {.live_id = std::string(live::project),
            .endpoint = fake.origin(),
            .client_id = std::string(client)};
  }
  // An editor session issued for the open, attached project.
  void issue() {
    // The ids are read before the session is locked. The credential lasts an hour, longer than the
    // tests wait, and the last argument puts it to work at once; with nullopt there it would stay
    // pending.
    const store::live::LiveStatus ids = status();
    app().lock_session()->background().issued(ids.live_id, ids.endpoint, ids.client_id, token,
                                              unix_now() + 3'600, ids);
  }
  bool running() { return app().lock_session()->background().running(); }
  std::size_t syncs() {
    std::size_t count = 0;
    for (const auto& request : fake.requests()) count += request.target == sync_path ? 1 : 0;
    return count;
  }
};

// `outcome` compares whole sentences, so an error text from elsewhere, or one that only resembles
// a refusal, keeps the credential.
TEST(BackgroundOutcome, OnlyTheServicesRefusalsOfTheSessionEndTheCredential) {
  struct Case {
    std::string_view failure;  // empty: success
    CredentialOutcome outcome;
  };
  const Case cases[] = {
      {"", CredentialOutcome::Kept},
      {to_string(TransportError::Rejected), CredentialOutcome::Ended},   // 400 and 422
      {to_string(TransportError::Expired), CredentialOutcome::Ended},    // 401
      {to_string(TransportError::Forbidden), CredentialOutcome::Ended},  // 403, or archived
      {to_string(TransportError::Conflict), CredentialOutcome::Kept},    // 409
      {to_string(TransportError::Failed), CredentialOutcome::Kept},      // 5xx
      {to_string(TransportError::Unreachable), CredentialOutcome::Kept},
      {to_string(TransportError::Cancelled), CredentialOutcome::Kept},
      {"The open project changed during Live sync.", CredentialOutcome::Kept},
      {"The Live service rejected the request",
       CredentialOutcome::Kept},  // only the exact sentence
  };
  for (const Case& c : cases) {
    const std::expected<DesktopLiveStatus, std::string> result =
        c.failure.empty() ? std::expected<DesktopLiveStatus, std::string>(DesktopLiveStatus{})
                          : std::unexpected(std::string(c.failure));
    EXPECT_EQ(outcome(result), c.outcome) << c.failure;
  }
}

// The first tick meets the scripted fault, the second the fake's normal answer. After a 401 the
// credential is gone and the count stays at 1; after a 503 it is kept and the second tick makes it
// 2.
TEST(BackgroundTick, EndsTheCredentialOnlyWhenTheServiceRefusesTheSession) {
  struct Case {
    std::string_view name;
    Fault fault;
    bool kept;
  };
  const Case cases[] = {
      {"400", {.status = 400}, false},
      {"422", {.status = 422}, false},
      {"401", {.status = 401}, false},
      {"403", {.status = 403}, false},
      {"409", {.status = 409}, true},
      {"500", {.status = 500}, true},
      {"503", {.status = 503}, true},
      {"unreachable", {.delivery = Delivery::CloseBeforeHead}, true},
  };
  for (const Case& c : cases) {
    // Each case gets its own fake and project, so the count starts at zero and an ended credential
    // can't affect the next case.
    Attached attached;
    attached.issue();
    attached.fake.script("POST", sync_path, {c.fault});
    // A default stop token can never be triggered, so nothing but the service's answer or the
    // credential itself ends this exchange.
    tick(attached.app(), {});
    EXPECT_EQ(attached.syncs(), 1u) << c.name;
    EXPECT_EQ(attached.running(), c.kept) << c.name;
    tick(attached.app(), {});
    EXPECT_EQ(attached.syncs(), c.kept ? 2u : 1u) << c.name << ": the next tick retries if kept";
  }
}

TEST(BackgroundTick, SendsTheProjectsEditsWithoutAnyCommand) {
  Attached attached;
  {
    // The block gives the session lock back before `issue` and `tick`, which both take it
    // themselves.
    auto session = attached.app().lock_session();
    auto bundle = session->editable_bundle();
    ASSERT_TRUE(bundle) << bundle.error();
    const Command lamp{
        command::SetElement{.id = "e1", .value = Element{.category = "Props", .name = "Lamp"}}};
    ASSERT_TRUE((*bundle)->executor().apply(lamp, store::executor::HistorySource::Ui));
  }
  attached.issue();
  tick(attached.app(), {});
  ASSERT_EQ(attached.service.operations().size(), 1u);
  EXPECT_EQ(attached.service.operations().front().client_id, client);
  auto session = attached.app().lock_session();
  auto bundle = session->bundle();
  ASSERT_TRUE(bundle) << bundle.error();
  const auto status = (*bundle)->live_status();
  // Two checks: the read itself can fail, and a read that works can still find no enrollment.
  ASSERT_TRUE(status && *status);
  EXPECT_EQ((*status)->pending, 0u) << "the service's echo was merged";
}

TEST(BackgroundTick, SyncsNothingWithoutARunningMatchingCredential) {
  struct Case {
    std::string_view name;
    std::function<void(Attached&)> arrange;
    bool syncs;
    bool running_after;
  };
  const Case cases[] = {
      {"issued for the open project", [](Attached& a) { a.issue(); }, true, true},
      {"no credential", [](Attached&) {}, false, false},
      {"a token this run never issued",
       [](Attached& a) { a.app().lock_session()->background().attach(a.status(), a.token); }, false,
       false},
      {"issued for another client",
       [](Attached& a) {
         // The credential agrees with itself on desk-2, so only the comparison with the open
         // project's desk-1 can refuse it. The mismatch also ends it: nothing is left running.
         store::live::LiveStatus other = a.status();
         other.client_id = "desk-2";
         auto session = a.app().lock_session();
         session->background().issued(other.live_id, other.endpoint, other.client_id, a.token,
                                      unix_now() + 3'600, other);
       },
       false, false},
      {"expired at this second",
       [](Attached& a) {
         // The expiry second itself is already too late: with `expires_at` equal to now, the tick
         // sends nothing. The clock can only move further past it before the tick, so the case
         // doesn't depend on timing.
         const store::live::LiveStatus ids = a.status();
         a.app().lock_session()->background().issued(ids.live_id, ids.endpoint, ids.client_id,
                                                     a.token, unix_now(), ids);
       },
       false, false},
  };
  for (const Case& c : cases) {
    Attached attached;
    c.arrange(attached);
    tick(attached.app(), {});
    EXPECT_EQ(attached.syncs(), c.syncs ? 1u : 0u) << c.name;
    EXPECT_EQ(attached.running(), c.running_after) << c.name;
  }
}

TEST(BackgroundTick, AReadOnlyProjectLeavesTheCredentialAlone) {
  Attached attached;
  {
    auto session = attached.app().lock_session();
    ASSERT_TRUE(session->open(attached.project.folder, false));
  }
  // Issued after the reopening, because opening a project ends the running credential. `decide`
  // then stops at the missing edit access, before it asks for a go-ahead.
  attached.issue();
  tick(attached.app(), {});
  EXPECT_EQ(attached.syncs(), 0u);
  EXPECT_TRUE(attached.running());
}

TEST(BackgroundTick, AnUnsavedProjectClearsEverySlot) {
  desktop::testing::TestApp core;  // an in-memory project
  const store::live::LiveStatus ids{
      .live_id = "p1", .endpoint = "https://live.test/", .client_id = "desk-1"};
  {
    auto session = core.app().lock_session();
    // Fills both slots: t1 is issued with the enrollment and runs, t2 without one and stays
    // pending.
    session->background().issued(ids.live_id, ids.endpoint, ids.client_id, "t1", unix_now() + 3'600,
                                 ids);
    session->background().issued(ids.live_id, ids.endpoint, ids.client_id, "t2", unix_now() + 3'600,
                                 std::nullopt);
  }
  tick(core.app(), {});
  auto session = core.app().lock_session();
  EXPECT_FALSE(session->background().running());
  // Attaching t2 would bring it back with its expiry if the pending slot still held it. A token
  // without a known expiry gets no go-ahead, so nullopt shows that this slot was cleared as well
  // as the running one.
  session->background().attach(ids, "t2");
  EXPECT_EQ(session->background().attempt(ids, unix_now()), std::nullopt)
      << "the pending credential went too: its token no longer keeps an expiry";
}

TEST(BackgroundRun, SyncsOnEveryTickOfAShortSchedule) {
  Attached attached;
  attached.issue();
  std::jthread loop([&attached](std::stop_token stop) {
    background::run(attached.app(), stop, milliseconds(20));
  });
  // Ticks fall due at 0, 20 and 40 ms, and later if an exchange overruns one; the ten seconds are
  // only an upper limit for a slow machine.
  EXPECT_TRUE(attached.fake.wait_for_requests(3, std::chrono::seconds(10)));
  // Assigning an empty jthread stops and joins the loop, so the checks below see a final state.
  loop = {};
  EXPECT_GE(attached.syncs(), 3u);
  EXPECT_TRUE(attached.running());
}

TEST(BackgroundRun, OpeningAnotherProjectWakesAStalledExchange) {
  Attached attached;
  attached.issue();
  // The delay is far longer than the waits below, so the exchange can't end in time by getting its
  // answer, only by being woken.
  attached.fake.script("POST", sync_path, {{.delay = std::chrono::minutes(10)}});
  // Declared after `attached`, so the loop is stopped and joined before the application it uses is
  // destroyed, even when an ASSERT below returns early.
  std::jthread loop([&attached](std::stop_token stop) { background::run(attached.app(), stop); });
  // Makes sure the exchange is under way before the other project is opened; otherwise there would
  // be nothing to wake.
  ASSERT_TRUE(attached.fake.wait_for_requests(1, std::chrono::seconds(10)));

  const store::testing::TempDir dir;
  desktop::testing::make_bundle(dir.path() / "other.kelvo", "p2");
  ASSERT_TRUE(attached.app().lock_session()->open(dir.path() / "other.kelvo", true));
  // The stalled exchange holds NETWORK until it is woken and lets go.
  std::stop_source give_up;
  auto turn = std::async(std::launch::async, [cancel = give_up.get_token()] {
    return NetworkTurn::wait(cancel).has_value();
  });
  const std::future_status waited = turn.wait_for(milliseconds(200));
  // Requested before `get`, so that a waiter still queued for NETWORK gives up and the test fails
  // instead of hanging. If the turn was already taken, this changes nothing.
  give_up.request_stop();
  EXPECT_EQ(waited, std::future_status::ready);
  EXPECT_TRUE(turn.get());
  EXPECT_FALSE(attached.running());
}

}  // namespace
}  // namespace kelvo::desktop::live
