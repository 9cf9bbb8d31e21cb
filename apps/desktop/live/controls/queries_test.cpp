// The three control reads through the dispatcher against the fake Live
// service: what goes on the wire, what the interface receives, and each
// failure in the order the checks run.
#include "desktop/live/controls/queries.hpp"

#include "core/json/json.hpp"
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live::controls {
namespace {

using desktop::testing::TestApp;
using live_fake::Delivery;
using live_fake::FakeControls;
using live_fake::FakeLive;
using live_fake::Fault;
namespace fs = std::filesystem;

// Builds the failed reply the interface should see, encoding through MessageObject so that the
// sentence is escaped like any other JSON string.
desktop::Reply message(std::string_view sentence) {
  return desktop::Reply{.ok = false,
                        .json = json::to_text(MessageObject{.message = std::string(sentence)})};
}

// How the open project stands towards Live.
enum class Project : std::uint8_t {
  Attached,       // saved, writable, id "p1", attached at the fake's origin
  InMemory,       // never saved as a project
  ReadOnly,       // attached, but opened read-only
  NeverAttached,  // saved and writable, no enrollment
  LanHttp,        // attached at plain http on a LAN address
  Untrusted,      // attached at an https origin this build does not trust
  Unreachable,    // attached at a local port nobody listens on
};

// Holds one fake service, one editor token and a temporary directory, and opens apps on projects
// in a chosen state. Tests declare it before the app, so the app is destroyed first, while its
// folder and the service still exist.
class Office {
 public:
  Office() { token_ = fake_.issue_editor_token("p1"); }

  std::unique_ptr<TestApp> open(Project project) {
    // A TestApp built without a folder stands for a production that was never saved.
    if (project == Project::InMemory) return std::make_unique<TestApp>();
    // The counter gives each call a fresh folder, film-1.kelvo and then film-2.kelvo, so an
    // attachment made for one case cannot leak into the next.
    const fs::path folder = dir_.path() / ("film-" + std::to_string(++made_) + ".kelvo");
    desktop::testing::make_bundle(folder, "p1");
    // The enrollment is written straight into the bundle before any app sees it. This is how a
    // project can be attached to an origin that the checks should refuse.
    if (project != Project::NeverAttached) {
      auto bundle = open_disk(folder, true);
      EXPECT_TRUE(bundle);
      EXPECT_TRUE(bundle->attach_live("p1", endpoint(project), "desktop-1", false));
      // The bundle is closed before TestApp opens the same folder below.
      EXPECT_TRUE(std::move(*bundle).close());
    }
    // Read-only applies to the app's opening alone. The attachment above needed a writable bundle,
    // so such a project is still attached.
    return std::make_unique<TestApp>(folder, project != Project::ReadOnly);
  }

  // Both values go through the JSON encoder, so a test can pass an id like "p/1" and still send
  // well-formed arguments. The token stays the one issued for "p1" whatever id is given.
  [[nodiscard]] std::string access(std::string_view live_id = "p1") const {
    return fmt::format(R"({{"live_id":{},"editor_token":{}}})", json::to_text(std::string(live_id)),
                       json::to_text(token_));
  }
  [[nodiscard]] const std::string& token() const { return token_; }
  FakeLive& fake() { return fake_; }

 private:
  std::string endpoint(Project project) const {
    switch (project) {
      case Project::LanHttp:
        return "http://192.168.1.4/";
      case Project::Untrusted:
        return "https://live.example.com/";
      case Project::Unreachable:
        return "http://127.0.0.1:1/";
      // The remaining states that get this far, Attached and ReadOnly, use the fake's own origin.
      default:
        return fake_.origin();
    }
  }

  FakeLive fake_;
  store::testing::TempDir dir_;
  std::string token_;
  int made_ = 0;
};

struct Query {
  std::string_view command;
  std::string_view target;  // raw, as it reaches the service
  std::string_view extra;   // further arguments, each with its leading comma
};

// The order matters: the replies in the first test are matched to these rows by index.
constexpr Query queries[] = {
    {"get_live_project_overview", "/v1/projects/p1/status", ""},
    {"get_live_sms_allowance", "/v1/projects/p1/sms-allowance", ""},
    {"get_live_confirmation_roster", "/v1/projects/p1/confirmations/day-7",
     R"(,"shootDayId":"day-7")"},
};

// The access text is inserted as raw JSON, which lets a case send something other than an object.
// The extra part brings its own comma, so an empty one leaves valid JSON.
std::string arguments(const Query& query, std::string_view access) {
  return fmt::format(R"({{"access":{}{}}})", access, query.extra);
}

TEST(LiveControlQueries, SendOneBarelyAuthorisedGetAndPassTheRecordOn) {
  Office office;
  FakeControls controls;
  controls.phase = "paused";
  // This is 2^53 + 1, the first integer a double cannot hold. It comes back below as quoted text
  // with its last digit intact.
  controls.control_seq = 9'007'199'254'740'993;
  controls.editors = {{.actor_id = "owner@x", .paid = true, .owner = true}};
  // Two seats with one editor make the overview list an empty second seat, while active_editors
  // stays 1.
  controls.editor_seats = 2;
  controls.recipients = {"r1", "r2"};
  controls.publications["day-7"] = 3;
  // The receipt for day-8 must not appear in the roster, which is asked for day-7 only.
  controls.receipts = {
      {.shoot_day_id = "day-7",
       .recipient_id = "r2",
       .publication_version = 3,
       .confirmed_at = "2026-03-02 07:15:00.0 -08:00:00"},
      {.shoot_day_id = "day-8",
       .recipient_id = "r1",
       .publication_version = 1,
       .confirmed_at = "2026-03-03 07:15:00.0 +00:00:00"},
  };
  // This and the top-up price are the largest values their 32-bit and 16-bit fields hold, so a
  // narrower or signed read would show.
  controls.sms_used = 4'294'967'295;
  controls.topup_cents = 65'535;
  office.fake().set_controls("p1", controls);
  // Compared as whole strings, so key order, spacing and any extra key count too. The control
  // number is quoted while the other numbers are not.
  const std::string_view replies[] = {
      R"({"status":"paused","control_seq":"9007199254740993","active_editors":1,)"
      R"("recipient_count":2,"allow_extra_editors":false,"can_manage":true,)"
      R"("bootstrap_complete":true,"editors":[{"actor_id":"owner@x","occupied":true,)"
      R"("paid":true,"owner":true},{"actor_id":"","occupied":false,"paid":false,"owner":false}]})",
      R"({"used":4294967295,"limit":500,"topup_quantity":100,"topup_cents":65535})",
      R"({"version":3,"recipients":["r1","r2"],"receipts":[{"shoot_day_id":"day-7",)"
      R"("recipient_id":"r2","publication_version":3,"confirmed_at":"2026-03-02 07:15:00.0 -08:00:00"}]})",
  };
  auto app = office.open(Project::Attached);
  for (std::size_t i = 0; i < std::size(queries); ++i) {
    const Query& query = queries[i];
    // The fake keeps requests from earlier rounds, so each round measures growth from here.
    const std::size_t before = office.fake().requests().size();
    EXPECT_EQ(app->invoke(query.command, arguments(query, office.access())),
              (desktop::Reply{.ok = true, .json = std::string(replies[i])}))
        << query.command;
    const auto requests = office.fake().requests();
    // Stops the test unless exactly one request was added, which also keeps back() below off an
    // empty list.
    ASSERT_EQ(requests.size(), before + 1) << query.command;
    const auto& sent = requests.back();
    EXPECT_EQ(sent.method, "GET") << query.command;
    EXPECT_EQ(sent.target, query.target) << query.command;
    EXPECT_EQ(sent.body, "") << query.command;
    // A GET without a body must not announce a content type either.
    EXPECT_EQ(sent.header("Content-Type"), std::nullopt) << query.command;
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + office.token()) << query.command;
  }
}

// One way a query can fail. Fields left out mean an attached project, the office's own access, no
// scripted fault and no request reaching the fake.
struct Failure {
  std::string_view what;
  Project project = Project::Attached;
  std::optional<std::string> access = {};  // default: the office's own
  std::optional<Fault> fault = {};
  // An empty reply marks the case whose expected text names the command and so has to be built
  // inside the loop.
  desktop::Reply reply;
  // Counts what the fake receives, not what the client attempts: the unreachable project goes to
  // another port and stays false.
  bool sends = false;
};

TEST(LiveControlQueries, RefuseInTheOrderTheChecksRun) {
  Office office;
  const std::string spaced_token = R"({"live_id":"p1","editor_token":"with space"})";
  // Some rows carry two faults to fix the order. A malformed id on an unsaved production reports
  // the id, and a foreign id on a read-only project reports read-only. The two size rows show that
  // the limit is inclusive: a body of exactly that length passes the size check and fails only
  // when decoded, one byte more fails on size. The empty array fails for every query, either
  // because the record is not read from arrays at all or because its fields are missing.
  const std::vector<Failure> failures = {
      {.what = "access of the wrong type", .access = R"("p1")", .reply = {}},
      {.what = "Live id not a path segment",
       .project = Project::InMemory,
       .access = office.access("p/1"),
       .reply = message("Invalid Live project, member, or shoot day identifier.")},
      {.what = "in-memory production",
       .project = Project::InMemory,
       .reply = message("Save this production as a project before using Live.")},
      {.what = "read-only, even for another project",
       .project = Project::ReadOnly,
       .access = office.access("p2"),
       .reply = message("Reopen the project to edit it.")},
      {.what = "id differing only in case",
       .access = office.access("P1"),
       .reply = message("This Live session belongs to a different project.")},
      {.what = "never attached",
       .project = Project::NeverAttached,
       .reply = message(
           "This Desktop build has no trusted Live service configured in VORLAN_LIVE_ORIGIN.")},
      {.what = "plain http on a LAN host",
       .project = Project::LanHttp,
       .reply = message("Live requires an HTTPS origin or a local test origin.")},
      {.what = "https origin this build does not trust",
       .project = Project::Untrusted,
       .reply = message("Live requires an HTTPS origin or a local test origin.")},
      {.what = "token with a space",
       .access = spaced_token,
       .reply = message("A valid Live session is required.")},
      {.what = "nobody listening",
       .project = Project::Unreachable,
       .reply =
           message("Live could not be reached. Your local project remains available offline.")},
      {.what = "404",
       .fault = Fault{.status = 404},
       .reply = message("The Live service could not complete this request."),
       .sends = true},
      {.what = "422",
       .fault = Fault{.status = 422},
       .reply = message("The Live service rejected the request."),
       .sends = true},
      {.what = "401",
       .fault = Fault{.status = 401},
       .reply = message("The Live session has expired. Sign in again."),
       .sends = true},
      {.what = "403",
       .fault = Fault{.status = 403},
       .reply = message("This Live session does not permit the requested action."),
       .sends = true},
      {.what = "409",
       .fault = Fault{.status = 409},
       .reply = message("Live cannot accept changes for this project in its current state."),
       .sends = true},
      {.what = "a redirect",
       .fault = Fault{.status = 302, .headers = {{"Location", "https://elsewhere.example/"}}},
       .reply = message("The Live service could not complete this request."),
       .sends = true},
      {.what = "one byte past the limit",
       .fault = Fault{.delivery = Delivery::Chunked, .length = sync_payload_limit + 1},
       .reply = message("Live response exceeds the sync payload limit."),
       .sends = true},
      {.what = "broken off",
       .fault = Fault{.body = "{\"used\":", .delivery = Delivery::ShortBody, .length = 64},
       .reply = message("Live response was interrupted."),
       .sends = true},
      {.what = "exactly the limit, not the record",
       .fault = Fault{.delivery = Delivery::Chunked, .length = sync_payload_limit},
       .reply = message("Live returned an invalid response."),
       .sends = true},
      {.what = "204 without a body",
       .fault = Fault{.status = 204},
       .reply = message("Live returned an invalid response."),
       .sends = true},
      {.what = "null for the record",
       .fault = Fault{.body = "null"},
       .reply = message("Live returned an invalid response."),
       .sends = true},
      {.what = "an array missing a field",
       .fault = Fault{.body = "[]"},
       .reply = message("Live returned an invalid response."),
       .sends = true},
  };
  // Every failure runs against every query, which holds the three commands to the same checks and
  // sentences.
  for (const Query& query : queries) {
    for (const Failure& failure : failures) {
      // A new app on a new folder for each case, while the fake and its request log are shared.
      auto app = office.open(failure.project);
      // The fault is tied to the method and exact target, so a request sent elsewhere would not
      // meet it.
      if (failure.fault) office.fake().script("GET", query.target, {*failure.fault});
      const std::size_t before = office.fake().requests().size();
      const desktop::Reply expected =
          failure.reply.json.empty()
              ? dispatch_failure(fmt::format(
                    "invalid args `access` for command `{}`: invalid type: string \"p1\", "
                    "expected struct LiveControlAccess",
                    query.command))
              : failure.reply;
      EXPECT_EQ(
          app->invoke(query.command, arguments(query, failure.access.value_or(office.access()))),
          expected)
          << query.command << ": " << failure.what;
      // Checked beside the reply, since a right sentence alone would not show whether the request
      // was held back.
      EXPECT_EQ(office.fake().requests().size(), before + (failure.sends ? 1 : 0))
          << query.command << ": " << failure.what;
    }
  }
}

// The access is good in the table, so only the day id decides the outcome. No controls are set on
// the fake, as the accepted rows look at success and the target, not at the record.
TEST(LiveControlQueries, RosterChecksTheShootDayAfterOpeningTheClient) {
  Office office;
  auto app = office.open(Project::Attached);
  const desktop::Reply invalid = message("Invalid Live project, member, or shoot day identifier.");
  struct Day {
    std::string id;
    std::optional<std::string> target;  // none: refused before sending
  };
  // Accepted ids appear in the target unescaped, "@" included. The pair of 128 and 129 characters
  // shows the length limit holding through the whole command.
  const Day days[] = {
      {std::string(128, 'd'), "/v1/projects/p1/confirmations/" + std::string(128, 'd')},
      {"d@y.7_x-1", "/v1/projects/p1/confirmations/d@y.7_x-1"},
      {std::string(129, 'd'), std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"day/7", std::nullopt},
      {"day 7", std::nullopt},
      {"d\xC3\xA4y", std::nullopt},
  };
  for (const Day& day : days) {
    const std::size_t before = office.fake().requests().size();
    const desktop::Reply reply = app->invoke(
        "get_live_confirmation_roster",
        fmt::format(R"({{"access":{},"shootDayId":{}}})", office.access(), json::to_text(day.id)));
    const auto requests = office.fake().requests();
    if (day.target) {
      EXPECT_TRUE(reply.ok) << day.id << " " << reply.json;
      // Guards the back() call below and shows that the id led to one request, not several.
      ASSERT_EQ(requests.size(), before + 1) << day.id;
      EXPECT_EQ(requests.back().target, *day.target);
    } else {
      EXPECT_EQ(reply, invalid) << day.id;
      // An unchanged count shows the id was refused before anything was sent.
      EXPECT_EQ(requests.size(), before) << day.id;
    }
  }
  // Here both the project and the day are wrong. The project sentence wins, which fails if the day
  // check is ever moved ahead of opening the client.
  EXPECT_EQ(app->invoke("get_live_confirmation_roster",
                        fmt::format(R"({{"access":{},"shootDayId":".."}})", office.access("p2"))),
            message("This Live session belongs to a different project."));
}

}  // namespace
}  // namespace kelvo::desktop::live::controls
