/*
 * Runs the control and publishing commands by name through App::invoke, with JSON arguments,
 * against a fake Live service, and compares the exact reply text and the requests that went out.
 * The first test covers successful calls whose effects build on one another, the second covers
 * refusals that must send nothing, and the third plants a chosen answer before each call. Each
 * test makes its own AttachedProject, so service state carries over between the rows of a table
 * but not between tests.
 */
#include "desktop/live/controls/changes.hpp"

#include "desktop/live/controls/publishing.hpp"
#include "desktop/testing/attached_project.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::live::controls {
namespace {

using live_fake::Fault;
using testing::AttachedProject;
using testing::message;
using testing::Wire;

const std::string json_type = "application/json";
constexpr std::string_view identifier = "Invalid Live project, member, or shoot day identifier.";

// One successful call: the command, the exact request it must put on the wire and the exact JSON
// it must return.
struct Case {
  std::string_view command;
  // Starts with a comma, because run splices it in directly after the access object.
  std::string args;  // besides "access"
  Wire wire;
  std::string reply;
};

// Runs the rows in order against one service, so later rows see what
// earlier ones changed.
void run(AttachedProject& live, std::span<const Case> cases) {
  for (const Case& c : cases) {
    // Doubled braces are literal braces to fmt, so a row with ,"action":"pause" becomes
    // {"access":...,"action":"pause"}.
    const std::string args = fmt::format(R"({{"access":{}{}}})", live.access(), c.args);
    EXPECT_EQ(live.app->invoke(c.command, args), (Reply{.ok = true, .json = c.reply})) << args;
    // The expected list holds this row's request alone, so the check relies on sent() leaving out
    // what earlier rows sent. It also fails if a command sends a second request.
    EXPECT_EQ(live.sent(), std::vector{c.wire}) << args;
  }
}

TEST(LiveControlChanges, SendTheirRequestsAndRelayTheReceipts) {
  AttachedProject live;
  // A double cannot hold 2^53 + 1 and would round it to 9007199254740992. Starting here makes the
  // first receipt, 9007199254740993, show any step that passes the number through floating point.
  live.live.set_controls("p1", {.control_seq = 9'007'199'254'740'992});  // the next is 2^53 + 1
  // The order of rows matters. The first six take the numbers ending in 993 to 998 one after
  // another, and the undo names 995, the number given to the editor's admission three rows
  // earlier. An undo takes a new number itself, 998. The two lifecycle rows also show that an
  // action is accepted both as a plain string and as an object with a null value. The last row
  // undoes version 1, which the row before it published, and so gets version 0.
  const Case cases[] = {
      {"set_live_recipient_access",
       R"(,"recipientId":"p-1","enabled":true)",
       {.method = "PUT", .target = "/v1/projects/p1/recipients/p-1"},
       R"({"seq":"9007199254740993"})"},
      {"set_live_recipient_access",
       R"(,"recipientId":"p-1","enabled":false)",
       {.method = "DELETE", .target = "/v1/projects/p1/recipients/p-1"},
       R"({"seq":"9007199254740994"})"},
      {"set_live_editor_access",
       R"(,"actorId":"a.b@c_d-1","enabled":true)",
       {.method = "PUT", .target = "/v1/projects/p1/editors/a.b@c_d-1"},
       R"({"seq":"9007199254740995"})"},
      {"change_live_lifecycle",
       R"(,"action":"pause")",
       {.method = "POST",
        .target = "/v1/projects/p1/lifecycle",
        .body = R"({"action":"pause"})",
        .content_type = json_type},
       R"({"status":"paused","control_seq":"9007199254740996"})"},
      {"change_live_lifecycle",
       R"(,"action":{"resume":null})",
       {.method = "POST",
        .target = "/v1/projects/p1/lifecycle",
        .body = R"({"action":"resume"})",
        .content_type = json_type},
       R"({"status":"active","control_seq":"9007199254740997"})"},
      // The editor's admission, undone by its seq in canonical form.
      {"undo_live_control",
       R"(,"controlSeq":"+0009007199254740995")",
       {.method = "POST", .target = "/v1/projects/p1/controls/9007199254740995/undo"},
       R"({"seq":"9007199254740998"})"},
      {"issue_live_recipient_link",
       R"(,"recipientId":"p-1","shootDayId":"d-2")",
       {.method = "POST", .target = "/v1/projects/p1/links/p-1/d-2"},
       R"({"url":"https://live.example/r/p-1/d-2"})"},
      {"publish_live_call_sheet",
       R"(,"shootDayId":"d-2")",
       {.method = "POST", .target = "/v1/projects/p1/publish/d-2"},
       R"({"version":1,"changed":true,"recipients":0})"},
      {"undo_live_call_sheet_publication",
       R"(,"shootDayId":"d-2","expectedVersion":1)",
       {.method = "POST",
        .target = "/v1/projects/p1/publish/d-2/undo",
        .body = R"({"expected_version":1})",
        .content_type = json_type},
       R"({"version":0,"changed":true,"recipients":0})"},
  };
  run(live, cases);
  // Looks at the service's own state, not just the replies: the list of editors is empty because
  // the sixth row undid the third, and the phase is active because the resume followed the pause.
  const auto controls = live.live.controls("p1");
  EXPECT_TRUE(controls.editors.empty());
  EXPECT_EQ(controls.phase, "active");
}

TEST(LiveControlChanges, RefuseInTheirOrderOfChecks) {
  AttachedProject live;
  // Pairs another project's id with this project's own token, so the project id is the only thing
  // wrong with the access.
  const std::string other = AttachedProject::access("p2", live.token);
  struct Failure {
    std::string_view label;
    std::string_view command;
    // Complete, unlike Case::args, because some rows need an access other than the default one.
    std::string args;  // the whole argument object
    std::string reply;
  };
  // Builds the arguments for rows whose access is good, so that the fault lies in the remaining
  // arguments.
  const auto with = [&](std::string_view rest) {
    return fmt::format(R"({{"access":{}{}}})", live.access(), rest);
  };
  // The first four rows fail while the arguments are decoded, before the command's own checks;
  // 4294967296 is 2^32, one more than a u32 can hold. The others fail in the command itself.
  // 9223372036854775808 is 2^63, one past the largest signed 64-bit value. Rows with two faults
  // pin the order of checks, since the reply names only the first fault found: sequence zero with
  // another project reports the sequence, while another project with the day ".." reports the
  // project. The token "a b" gets through open and is refused only when the request is built.
  const Failure cases[] = {
      {"an action that does not exist", "change_live_lifecycle", with(R"(,"action":"archive")"),
       R"("invalid args `action` for command `change_live_lifecycle`: unknown variant )"
       R"(`archive`, expected `pause` or `resume`")"},
      {"a sequence as a number", "undo_live_control", with(R"(,"controlSeq":42)"),
       R"("invalid args `controlSeq` for command `undo_live_control`: invalid type: integer )"
       R"(`42`, expected a string")"},
      {"enabled as text", "set_live_editor_access", with(R"(,"actorId":"a","enabled":"true")"),
       R"("invalid args `enabled` for command `set_live_editor_access`: invalid type: string )"
       R"(\"true\", expected a boolean")"},
      {"a version past 32 bits", "undo_live_call_sheet_publication",
       with(R"(,"shootDayId":"d","expectedVersion":4294967296)"),
       R"("invalid args `expectedVersion` for command `undo_live_call_sheet_publication`: )"
       R"(invalid value: integer `4294967296`, expected u32")"},
      // The sequence is judged before the project is looked at.
      {"sequence zero, other project", "undo_live_control",
       fmt::format(R"({{"access":{},"controlSeq":"0"}})", other),
       message("Invalid Live control sequence.")},
      {"sequence past 64 bits", "undo_live_control", with(R"(,"controlSeq":"9223372036854775808")"),
       message("Invalid Live control sequence.")},
      // The open checks come before the path's ids.
      {"other project and bad day", "publish_live_call_sheet",
       fmt::format(R"({{"access":{},"shootDayId":".."}})", other),
       message("This Live session belongs to a different project.")},
      {"both link ids bad", "issue_live_recipient_link",
       with(R"(,"recipientId":"a/b","shootDayId":"")"), message(identifier)},
      {"bad day", "publish_live_call_sheet", with(R"(,"shootDayId":"day 7")"), message(identifier)},
      {"bad recipient", "set_live_recipient_access", with(R"(,"recipientId":"","enabled":true)"),
       message(identifier)},
      {"token checked when the request is built", "publish_live_call_sheet",
       fmt::format(R"({{"access":{},"shootDayId":"d"}})", AttachedProject::access("p1", "a b")),
       message("A valid Live session is required.")},
  };
  for (const Failure& c : cases) {
    EXPECT_EQ(live.app->invoke(c.command, c.args).json, c.reply) << c.label;
    // An empty list shows that the refusal came before any traffic, which the reply text alone
    // would not prove.
    EXPECT_EQ(live.sent(), std::vector<Wire>{}) << c.label;
  }
}

TEST(LiveControlChanges, RelayTheServicesRefusalsAndTestIssuedLinks) {
  AttachedProject live;
  const std::string link_args =
      fmt::format(R"({{"access":{},"recipientId":"p","shootDayId":"d"}})", live.access());
  // One call whose answer is planted in advance. The path must be the one the command will
  // request, or the planted answer is not the one it meets.
  struct Scripted {
    std::string_view label;
    std::string_view command;
    std::string args;
    std::string_view path;
    Fault answer;
    std::string reply;
  };
  // A 409 gives the same sentence for a lifecycle change and for an undo. Live must send seq as a
  // number, although the interface receives it as text, so "5" in quotes is refused. A publication
  // may arrive as an array in field order: [7,true,12] is read as version 7, changed true,
  // recipients 12. The localhost link passes because the test service's own origin is plain http.
  // Of the two refused links, the https one fails only on its user name "me", the ftp one only on
  // its scheme.
  const Scripted cases[] = {
      {"409 to a lifecycle change", "change_live_lifecycle",
       fmt::format(R"({{"access":{},"action":"pause"}})", live.access()),
       "/v1/projects/p1/lifecycle", Fault{.status = 409},
       message("Live cannot accept changes for this project in its current state.")},
      {"409 to a stale undo", "undo_live_call_sheet_publication",
       fmt::format(R"({{"access":{},"shootDayId":"d","expectedVersion":3}})", live.access()),
       "/v1/projects/p1/publish/d/undo", Fault{.status = 409},
       message("Live cannot accept changes for this project in its current state.")},
      {"a receipt whose seq is text", "undo_live_control",
       fmt::format(R"({{"access":{},"controlSeq":"5"}})", live.access()),
       "/v1/projects/p1/controls/5/undo", Fault{.body = R"({"seq":"5"})"},
       message("Live returned an invalid response.")},
      {"a publication without recipients", "publish_live_call_sheet",
       fmt::format(R"({{"access":{},"shootDayId":"d"}})", live.access()),
       "/v1/projects/p1/publish/d", Fault{.body = R"({"version":1,"changed":true})"},
       message("Live returned an invalid response.")},
      {"a positional publication", "publish_live_call_sheet",
       fmt::format(R"({{"access":{},"shootDayId":"d"}})", live.access()),
       "/v1/projects/p1/publish/d", Fault{.body = "[7,true,12]"},
       R"({"version":7,"changed":true,"recipients":12})"},
      {"a local http link from a local origin", "issue_live_recipient_link", link_args,
       "/v1/projects/p1/links/p/d", Fault{.body = R"({"url":"http://localhost:3000/r"})"},
       R"({"url":"http://localhost:3000/r"})"},
      {"a link with a user name", "issue_live_recipient_link", link_args,
       "/v1/projects/p1/links/p/d", Fault{.body = R"({"url":"https://me@live.example/r"})"},
       message("Live returned an invalid external link.")},
      {"a link of another scheme", "issue_live_recipient_link", link_args,
       "/v1/projects/p1/links/p/d", Fault{.body = R"({"url":"ftp://live.example/r"})"},
       message("Live returned an invalid external link.")},
  };
  for (const Scripted& c : cases) {
    // Planted before the call, since the command sends and reads within invoke.
    live.live.script("POST", c.path, {c.answer});
    EXPECT_EQ(live.app->invoke(c.command, c.args).json, c.reply) << c.label;
    // Exactly one request, so a 409 or an unreadable body is reported without a retry.
    EXPECT_EQ(live.sent().size(), 1u) << c.label;
  }
}

}  // namespace
}  // namespace kelvo::desktop::live::controls
