/*
 * Runs both commands through the app's dispatcher against a fake Live service and checks the
 * replies and, in most tests, the traffic. The fixture gives each of its tests an attached
 * project; the enrollment test builds one per case because it varies the enrollment itself. Cases
 * sit in tables, and a loop scripts the service where needed, invokes the command and compares.
 * Reading the sent requests also clears them, so each check covers only what was sent since the
 * last read.
 */
#include "desktop/live/publish_actions/commands.hpp"

#include "desktop/live/transport/transport.hpp"
#include "desktop/testing/attached_project.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::live::publish_actions {
namespace {

using desktop::Reply;
using live_fake::Delivery;
using live_fake::Fault;
using testing::AttachedProject;
using testing::message;
using testing::Wire;

constexpr std::string_view json_type = "application/json";

// Doubled braces come out of fmt as single ones. The values are inserted without JSON escaping, so
// they must not contain quotes or backslashes.
std::string preview_args(std::string_view day, std::string_view token) {
  return fmt::format(R"({{"shootDayId":"{}","editorToken":"{}"}})", day, token);
}

std::string resend_args(std::string_view day, std::string_view recipient, std::string_view request,
                        std::string_view token) {
  return fmt::format(
      R"({{"shootDayId":"{}","recipientId":"{}","requestId":"{}","editorToken":"{}"}})", day,
      recipient, request, token);
}

// GoogleTest builds a new fixture for each TEST_F, so publications and access changes do not carry
// over from one test to the next.
class PublishActions : public ::testing::Test {
 protected:
  // Admits the recipients and publishes `day` through the controls.
  void publish(std::string_view day, std::vector<std::string_view> recipients) {
    // ASSERT_TRUE returns from the enclosing function on failure, so it compiles only in a
    // function returning void. The access record is already JSON and goes in without quotes.
    for (const std::string_view id : recipients) {
      ASSERT_TRUE(live_.app
                      ->invoke("set_live_recipient_access",
                               fmt::format(R"({{"access":{},"recipientId":"{}","enabled":true}})",
                                           live_.access(), id))
                      .ok);
    }
    // Comes after the admissions, so that the publication includes these recipients. The setup
    // traffic is then discarded, leaving the caller an empty record of requests.
    ASSERT_TRUE(
        live_.app
            ->invoke("publish_live_call_sheet",
                     fmt::format(R"({{"access":{},"shootDayId":"{}"}})", live_.access(), day))
            .ok);
    (void)live_.sent();
  }

  AttachedProject live_;
};

// Publishes day-7 for p-1 and p-2, then swaps p-2 for p-3. The preview must therefore report p-1
// as unchanged, p-3 as changed and p-2 as removed. The day "a/b c" has no publication: its version
// is 0, both current recipients count as changed and none is removed.
TEST_F(PublishActions, PreviewAndResendGoToTheEnrolledProjectAndRelayTheReply) {
  publish("day-7", {"p-1", "p-2"});
  ASSERT_TRUE(live_.app
                  ->invoke("set_live_recipient_access",
                           fmt::format(R"({{"access":{},"recipientId":"p-2","enabled":false}})",
                                       live_.access()))
                  .ok);
  ASSERT_TRUE(live_.app
                  ->invoke("set_live_recipient_access",
                           fmt::format(R"({{"access":{},"recipientId":"p-3","enabled":true}})",
                                       live_.access()))
                  .ok);
  (void)live_.sent();
  // Shared by all expected recipients. For p-3 it stands beside "changed":true, so the recipient's
  // flag cannot be worked out from the diff alone.
  const std::string unchanged_diff =
      R"("diff":{"call_time_changed":null,"location_changed":false,"scenes_pushed":[]})";
  // `args` and `reply` own their text because they are built at run time; views of those
  // temporaries would dangle once the table is initialized.
  struct Case {
    std::string_view command;
    std::string args;
    Wire wire;
    std::string reply;
  };
  const Case cases[] = {
      {"preview_live_call_sheet",
       preview_args("day-7", live_.token),
       {.method = "GET", .target = "/v1/projects/p1/publish/day-7/preview"},
       R"({"current_version":1,"changed":true,"recipients":[{"recipient_id":"p-1","changed":false,)" +
           unchanged_diff + R"(},{"recipient_id":"p-3","changed":true,)" + unchanged_diff +
           R"(}],"removed_recipient_ids":["p-2"]})"},
      // Unchecked ids: each is one encoded segment, and the service decides.
      {"preview_live_call_sheet",
       preview_args("a/b c", live_.token),
       {.method = "GET", .target = "/v1/projects/p1/publish/a%2Fb%20c/preview"},
       R"({"current_version":0,"changed":true,"recipients":[{"recipient_id":"p-1","changed":true,)" +
           unchanged_diff + R"(},{"recipient_id":"p-3","changed":true,)" + unchanged_diff +
           R"(}],"removed_recipient_ids":[]})"},
      {"resend_live_call_sheet_sms",
       resend_args("day-7", "p-1", "r-1", live_.token),
       {.method = "POST",
        .target = "/v1/projects/p1/confirmations/day-7/p-1/sms-resend",
        .body = R"({"request_id":"r-1"})",
        .content_type = std::string(json_type)},
       R"({"request_id":"r-1","state":"queued"})"},
      {"resend_live_call_sheet_sms",
       resend_args("day-7", "p-2", "", live_.token),
       {.method = "POST",
        .target = "/v1/projects/p1/confirmations/day-7/p-2/sms-resend",
        .body = R"({"request_id":""})",
        .content_type = std::string(json_type)},
       R"({"request_id":"","state":"queued"})"},
  };
  // The cases change no access or publication, so each expectation rests on the setup above and
  // not on the case before it.
  for (const Case& c : cases) {
    const Reply reply = live_.app->invoke(c.command, c.args);
    // The parentheses are needed: braces do not shield the comma between the two members from the
    // macro's argument splitting.
    EXPECT_EQ(reply, (Reply{.ok = true, .json = c.reply})) << c.args;
    // Comparing with a list of one also proves that a command sends a single request, with no
    // retry or extra lookup.
    EXPECT_EQ(live_.sent(), std::vector{c.wire}) << c.args;
  }
}

// Replaces the fake's own answer with fixed text to show the reply being parsed and rewritten, not
// passed through: "note" is dropped, the members come out in record order and the array form
// becomes an object. A state in the wrong case and an empty body both end in the same message.
TEST_F(PublishActions, ServiceRepliesAreReadByTheirRecordsRules) {
  // The ids d and p here must match those given to resend_args below, or the scripted answer would
  // not meet the request.
  constexpr std::string_view target = "/v1/projects/p1/confirmations/d/p/sms-resend";
  struct Case {
    std::string body;
    Reply reply;
  };
  const Case cases[] = {
      {R"({"state":"uncertain","note":"x","request_id":"r"})",
       {.ok = true, .json = R"({"request_id":"r","state":"uncertain"})"}},
      {R"(["r","capped"])", {.ok = true, .json = R"({"request_id":"r","state":"capped"})"}},
      {R"({"request_id":"r","state":"Sent"})",
       {.json = message("Live returned an invalid response.")}},
      {"", {.json = message("Live returned an invalid response.")}},
  };
  for (const Case& c : cases) {
    // One scripted answer per iteration, used up by the single request that follows.
    live_.live.script("POST", target, {Fault{.body = c.body}});
    EXPECT_EQ(
        live_.app->invoke("resend_live_call_sheet_sms", resend_args("d", "p", "r", live_.token)),
        c.reply)
        << c.body;
  }
}

// Each case fails at one stage, and the message together with the request count shows which. Where
// a case has two faults, the earlier check must win: with both token and day empty, the reply is
// about the session and not about the identifier.
TEST_F(PublishActions, FailuresComeInTheirOrderAsMessages) {
  const std::string preview = "/v1/projects/p1/publish/d/preview";
  const std::string identifier = "Invalid Live project, member, or shoot day identifier.";
  struct Case {
    std::string_view label;
    std::string_view command;
    std::string args;
    std::vector<Fault> script;  // the service's next answers to the preview path
    Reply reply;
    // 0 when the command must fail before any traffic, 1 when the failure lies in the service's
    // answer.
    std::size_t sent;
  };
  // The body case uses limit - 16 characters of request id; with the 17 bytes around them that
  // makes limit + 1. The status cases show that 401 and 409 have sentences of their own, while 404
  // gets a general one.
  const Case cases[] = {
      {"missing argument",
       "preview_live_call_sheet",
       R"({"editorToken":"t"})",
       {},
       {.json = R"("invalid args `shootDayId` for command `preview_live_call_sheet`: command )"
                R"(preview_live_call_sheet missing required key shootDayId")"},
       0},
      {"token checked before the path",
       "preview_live_call_sheet",
       preview_args("", ""),
       {},
       {.json = message("A valid Live session is required.")},
       0},
      {"empty day",
       "preview_live_call_sheet",
       preview_args("", live_.token),
       {},
       {.json = message(identifier)},
       0},
      {"dot day",
       "preview_live_call_sheet",
       preview_args(".", live_.token),
       {},
       {.json = message(identifier)},
       0},
      {"dot-dot recipient",
       "resend_live_call_sheet_sms",
       resend_args("d", "..", "r", live_.token),
       {},
       {.json = message(identifier)},
       0},
      // {"request_id":""} is 17 bytes: one byte past the limit, never sent.
      {"body past the limit",
       "resend_live_call_sheet_sms",
       resend_args("d", "p", std::string(sync_payload_limit - 16, 'r'), live_.token),
       {},
       {.json = message("Live data exceeds the sync payload limit.")},
       0},
      {"401",
       "preview_live_call_sheet",
       preview_args("d", live_.token),
       {Fault{.status = 401}},
       {.json = message("The Live session has expired. Sign in again.")},
       1},
      {"404",
       "preview_live_call_sheet",
       preview_args("d", live_.token),
       {Fault{.status = 404}},
       {.json = message("The Live service could not complete this request.")},
       1},
      {"409",
       "preview_live_call_sheet",
       preview_args("d", live_.token),
       {Fault{.status = 409}},
       {.json = message("Live cannot accept changes for this project in its current state.")},
       1},
      {"too large",
       "preview_live_call_sheet",
       preview_args("d", live_.token),
       {Fault{.delivery = Delivery::Chunked, .length = 50'331'649}},
       {.json = message("Live response exceeds the sync payload limit.")},
       1},
      {"broken off",
       "preview_live_call_sheet",
       preview_args("d", live_.token),
       {Fault{.body = "{", .delivery = Delivery::ShortBody, .length = 100}},
       {.json = message("Live response was interrupted.")},
       1},
      {"no location_changed",
       "preview_live_call_sheet",
       preview_args("d", live_.token),
       {Fault{.body =
                  R"({"current_version":1,"changed":true,"recipients":[{"recipient_id":"p",)"
                  R"("changed":true,"diff":{"scenes_pushed":[]}}],"removed_recipient_ids":[]})"}},
       {.json = message("Live returned an invalid response.")},
       1},
  };
  for (const Case& c : cases) {
    // Only preview cases for day d carry a script, so one method and path suffice. The others send
    // nothing and would leave a script unused for the next case.
    if (!c.script.empty()) live_.live.script("GET", preview, c.script);
    EXPECT_EQ(live_.app->invoke(c.command, c.args), c.reply) << c.label;
    // This read also empties the record, so it has to run in every iteration for the next count to
    // start from zero.
    EXPECT_EQ(live_.sent().size(), c.sent) << c.label;
  }
}

// The suite name differs from the fixture's because GoogleTest does not allow TEST and TEST_F to
// share one suite.
TEST(PublishActionsEnrollment, IsReadFromAnyOpenProjectAndItsOriginMustBeTrusted) {
  struct Case {
    std::string_view label;
    bool writable;
    bool attached;
    std::string_view endpoint;  // empty: the fake's
    std::string_view token;     // empty: the fake's token
    std::string reply;
  };
  // The blank token accompanies the enrollment and origin failures, whose own sentences must still
  // come back: those checks precede the token's. A bare trailing slash passes as an origin, since
  // the last case gets as far as connecting, whereas the path "/live" is refused.
  const Case cases[] = {
      {"read-only project", false, true, "", "", R"({"request_id":"r","state":"queued"})"},
      {"not attached, whatever the token", true, false, "", " ",
       message("This project is not attached to Live.")},
      {"an origin this build does not trust", true, true, "https://elsewhere.example", " ",
       message("Live requires an HTTPS origin or a local test origin.")},
      {"an origin with a path", true, true, "http://127.0.0.1:9/live", " ",
       message("Live requires an HTTPS origin or a local test origin.")},
      {"nobody listening", true, true, "http://127.0.0.1:1/", "",
       message("Live could not be reached. Your local project remains available offline.")},
  };
  for (const Case& c : cases) {
    AttachedProject live({.writable = c.writable, .attached = c.attached, .endpoint = c.endpoint});
    // Scripted for every case, though only the read-only project gets far enough to receive it.
    live.live.script("POST", "/v1/projects/p1/confirmations/d/p/sms-resend",
                     {Fault{.body = R"({"request_id":"r","state":"queued"})"}});
    // The fake's token exists only once the project has been built, so the table marks it with an
    // empty string.
    const std::string token = c.token.empty() ? live.token : std::string(c.token);
    const Reply reply =
        live.app->invoke("resend_live_call_sheet_sms", resend_args("d", "p", "r", token));
    EXPECT_EQ(reply.json, c.reply) << c.label;
  }
}

}  // namespace
}  // namespace kelvo::desktop::live::publish_actions
