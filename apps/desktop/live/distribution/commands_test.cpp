// The company distribution commands against the fake Live service: what
// goes on the wire, what the interface receives, and each failure in the
// order the checks run.
#include "desktop/live/distribution/commands.hpp"

#include "core/json/json.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live_fake/fake_distribution.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live::distribution {
namespace {

using live_fake::Delivery;
using live_fake::FakeDistribution;
using live_fake::FakeLive;
using live_fake::Fault;
namespace fs = std::filesystem;

// A company id and a wrap's project id are refused with the same sentence, so both kinds of case
// below compare against this one.
constexpr std::string_view bad_id = "Invalid Live project, member, or shoot day identifier.";
constexpr std::string_view no_origin =
    "This Desktop build has no trusted Live service configured in VORLAN_LIVE_ORIGIN.";

// One fake service with the distribution endpoints on it, a valid access for "co-1" and a
// temporary folder for exports. The order of the members matters: the distribution is built on the
// fake, the access asks the distribution for its token, and the origin is a view of the text
// declared just before it. Moving a member above one it uses would read something not yet
// constructed.
class Company {
 public:
  Company() : distribution_(fake_), access_{"co-1", distribution_.admin_token("co-1")} {}

  [[nodiscard]] Origin origin() const { return origin_; }
  [[nodiscard]] const DesktopCompanyDistributionAccess& access() const { return access_; }
  FakeLive& fake() { return fake_; }
  FakeDistribution& distribution() { return distribution_; }
  [[nodiscard]] fs::path path(std::string_view name) const { return dir_.path() / name; }
  // Tests compare this count to show whether a refusal happened locally or only after a request
  // had gone out.
  [[nodiscard]] std::size_t sent() const { return fake_.requests().size(); }

 private:
  FakeLive fake_;
  // The view below needs a string that lives as long as the fixture, so the text is kept as a
  // member of its own.
  std::string origin_text_ = fake_.origin();
  Origin origin_ = origin_text_;
  FakeDistribution distribution_;
  DesktopCompanyDistributionAccess access_;
  store::testing::TempDir dir_;
};

// The result as the interface receives it, or the sentence.
template <class T>
std::string shown(const Answer<T>& answer) {
  // The prefix keeps a sentence from being mistaken for JSON, so one string comparison covers both
  // outcomes. A command that returns Null shows as "null".
  return answer ? json::to_text(*answer) : "error: " + answer.error();
}

TEST(CompanyPulse, HandsTheListOnInTheServicesOrderWithEveryKeyAndNulls) {
  Company company;
  // The three projects cover the accepted forms: an object with its keys in reverse and unknown
  // ones added, a positional array, and an object whose day is itself positional.
  company.distribution().set_pulse(
      "co-1",
      R"([{"today":{"meal_warnings":0,"turnaround_warnings":4294967295,"safety_warnings":2,)"
      R"("expected":12,"confirmed":9,"day_number":3,"shoot_day_id":"d3","confirmation_percent":150,)"
      R"("minutes_ahead":-45,"extra":[1]},"bootstrap_complete":false,"days":20,)"
      R"("client_name":"Acme","job_number":"J-7","title":"Night Shift","project_id":"p2","v":1},)"
      R"(["p1","Day One","J-1",null,"Beta",4,true,null],)"
      R"({"project_id":"p1","title":"T","job_number":"J","client_name":"C","days":0,)"
      R"("bootstrap_complete":true,"po_number":"PO-9","today":["d1",1,0,0,null,null,0,0,0]}])");
  // The order stays p2, p1, p1: nothing is sorted, and the repeated id is not merged. The missing
  // po_number of the first project and the null one of the second both come out as null. A
  // percentage of 150 and -45 minutes are passed on without being clamped.
  EXPECT_EQ(
      shown(get_prodco_pulse_at(company.origin(), company.access())),
      R"([{"project_id":"p2","title":"Night Shift","job_number":"J-7","po_number":null,)"
      R"("client_name":"Acme","days":20,"bootstrap_complete":false,"today":{"shoot_day_id":"d3",)"
      R"("day_number":3,"confirmed":9,"expected":12,"confirmation_percent":150,"minutes_ahead":-45,)"
      R"("safety_warnings":2,"turnaround_warnings":4294967295,"meal_warnings":0}},)"
      R"({"project_id":"p1","title":"Day One","job_number":"J-1","po_number":null,)"
      R"("client_name":"Beta","days":4,"bootstrap_complete":true,"today":null},)"
      R"({"project_id":"p1","title":"T","job_number":"J","po_number":"PO-9","client_name":"C",)"
      R"("days":0,"bootstrap_complete":true,"today":{"shoot_day_id":"d1","day_number":1,)"
      R"("confirmed":0,"expected":0,"confirmation_percent":null,"minutes_ahead":null,)"
      R"("safety_warnings":0,"turnaround_warnings":0,"meal_warnings":0}}])");
  // The last recorded request is the one just made. The token travels in the header alone, and the
  // target holds only the company id.
  const auto sent = company.fake().requests().back();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.target, "/v1/companies/co-1/pulse");
  EXPECT_EQ(sent.body, "");
  EXPECT_EQ(sent.header("Authorization"), "Bearer " + company.access().admin_token);

  // A company without projects is a valid answer and must not turn into an error.
  company.distribution().set_pulse("co-1", "[]");
  EXPECT_EQ(shown(get_prodco_pulse_at(company.origin(), company.access())), "[]");
}

TEST(CompanyPulse, OneBadValueSpoilsTheWholeReply) {
  // One good project whose day pulse ends in `day_tail`, in a list.
  const auto with_day = [](std::string_view day_tail) {
    // The text stops right after turnaround_warnings, so each tail has to begin with its own
    // comma. An empty tail leaves the day without meal_warnings.
    return R"([{"project_id":"p","title":"t","job_number":"j","client_name":"c","days":1,)"
           R"("bootstrap_complete":true,"today":{"shoot_day_id":"d","day_number":1,"confirmed":1,)"
           R"("expected":1,"safety_warnings":0,"turnaround_warnings":0)" +
           std::string(day_tail) + "}}]";
  };
  // Each reply has one thing wrong. 256 is one past what eight unsigned bits hold, and 2147483648
  // is one past the signed 32-bit maximum. The later rows drop bootstrap_complete, put a broken
  // project after a good one, send a bare object where a list is expected, and send no body at
  // all. The good project in front of the broken one is not salvaged.
  const std::vector<std::string> replies = {
      with_day(R"(,"meal_warnings":0,"confirmation_percent":256)"),
      with_day(R"(,"meal_warnings":0,"confirmation_percent":-1)"),
      with_day(R"(,"meal_warnings":0,"confirmation_percent":50.5)"),
      with_day(R"(,"meal_warnings":0,"minutes_ahead":2147483648)"),
      with_day(R"(,"meal_warnings":"0")"),
      with_day(R"(,"meal_warnings":0,"meal_warnings":0)"),
      with_day(""),  // no meal_warnings
      R"([{"project_id":"p","title":"t","job_number":"j","client_name":"c","days":1}])",
      R"([{"project_id":"p","title":"t","job_number":"j","client_name":"c","days":1,)"
      R"("bootstrap_complete":true},{"project_id":"q"}])",
      R"({"project_id":"p","title":"t","job_number":"j","client_name":"c","days":1,)"
      R"("bootstrap_complete":true})",
      "",
  };
  Company company;
  for (const std::string& reply : replies) {
    company.distribution().set_pulse("co-1", reply);
    // The sentence is the same for every reply, so the interface does not learn which field was at
    // fault.
    EXPECT_EQ(shown(get_prodco_pulse_at(company.origin(), company.access())),
              "error: Live returned an invalid response.")
        << reply;
  }
}

TEST(CompanyBranding, ReadsReplacesAndUndoesThroughTheServicesRevisions) {
  Company company;
  // A company that has never set its branding is at revision 0 with null branding, so the first
  // edit has to expect 0.
  EXPECT_EQ(shown(get_prodco_branding_at(company.origin(), company.access())),
            R"({"revision":0,"branding":null})");
  // The empty name and the subdomain with a space go out as typed; judging them is left to the
  // service.
  const DesktopBrandingEdit edit{.expected_revision = 0,
                                 .name = "",
                                 .slug = "acme",
                                 .subdomain = "Acme Films",
                                 .logo_png_base64 = std::nullopt};
  EXPECT_EQ(shown(set_prodco_branding_at(company.origin(), company.access(), edit)),
            R"({"revision":1,"branding":{"name":"","slug":"acme","host":"Acme Films.portal.test",)"
            R"("logo_png_base64":null}})");
  // The missing logo is written as an explicit null and the key is not left out, as the body below
  // shows.
  auto sent = company.fake().requests().back();
  EXPECT_EQ(sent.method, "PUT");
  EXPECT_EQ(sent.target, "/v1/companies/co-1/branding");
  EXPECT_EQ(sent.body, R"({"expected_revision":0,"name":"","slug":"acme","subdomain":"Acme Films",)"
                       R"("logo_png_base64":null})");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");

  // The first edit moved the service to revision 1, so this one expects 1. The logo text is not
  // valid base64 and still passes in both directions, because it is handled as plain text.
  const DesktopBrandingEdit logo{.expected_revision = 1,
                                 .name = "Acme",
                                 .slug = "acme",
                                 .subdomain = "acme",
                                 .logo_png_base64 = "not base64!"};
  EXPECT_EQ(shown(set_prodco_branding_at(company.origin(), company.access(), logo)),
            R"({"revision":2,"branding":{"name":"Acme","slug":"acme","host":"acme.portal.test",)"
            R"("logo_png_base64":"not base64!"}})");
  // The same edit again still expects revision 1 while the service is now at 2, so it is turned
  // down and nothing changes. The undo below therefore still names revision 2.
  EXPECT_EQ(shown(set_prodco_branding_at(company.origin(), company.access(), logo)),
            "error: Live cannot accept changes for this project in its current state.")
      << "a stale revision is the service's 409";

  // Undoing revision 2 brings back the content of revision 1 under the new number 3. The counter
  // moves forward on an undo as well, so an edit made afterwards has to expect 3.
  EXPECT_EQ(shown(undo_prodco_branding_at(company.origin(), company.access(), 2)),
            R"({"revision":3,"branding":{"name":"","slug":"acme","host":"Acme Films.portal.test",)"
            R"("logo_png_base64":null}})");
  sent = company.fake().requests().back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/v1/companies/co-1/branding/2/undo");
  EXPECT_EQ(sent.body, "");
  // The undo has no body, so it must not announce a content type either.
  EXPECT_EQ(sent.header("Content-Type"), std::nullopt);
  (void)undo_prodco_branding_at(company.origin(), company.access(), 0);
  // Only the target matters here, so the answer is dropped. Zero and, below, the largest unsigned
  // 32-bit value are both sent in plain decimal, as no range is checked before sending.
  EXPECT_EQ(company.fake().requests().back().target, "/v1/companies/co-1/branding/0/undo");
  (void)undo_prodco_branding_at(company.origin(), company.access(), 4'294'967'295);
  EXPECT_EQ(company.fake().requests().back().target, "/v1/companies/co-1/branding/4294967295/undo");
}

TEST(CompanyBranding, RepliesReadLeniently) {
  Company company;
  const std::string path = "/v1/companies/co-1/branding";
  // Unknown keys are skipped, and a missing branding or logo becomes null, but a branding without
  // its host spoils the reply. The third row gives both the settings and the branding as arrays.
  // The revision runs up to 4294967295; -1, one past the maximum and a repeated key all fail.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"revision":7,"x":{}})", R"({"revision":7,"branding":null})"},
      {R"({"revision":4294967295,"branding":{"host":"h","slug":"s","name":"n","y":1}})",
       R"({"revision":4294967295,"branding":{"name":"n","slug":"s","host":"h",)"
       R"("logo_png_base64":null}})"},
      {R"([1,["n","s","h","AA=="]])",
       R"({"revision":1,"branding":{"name":"n","slug":"s","host":"h","logo_png_base64":"AA=="}})"},
      {R"({"revision":-1})", "error: Live returned an invalid response."},
      {R"({"revision":4294967296})", "error: Live returned an invalid response."},
      {R"({"revision":1,"branding":{"name":"n","slug":"s"}})",
       "error: Live returned an invalid response."},
      {R"({"revision":1,"revision":1})", "error: Live returned an invalid response."},
  };
  for (const auto& [reply, interface] : cases) {
    // The scripted body takes the place of the fake's own answer for the next matching request,
    // which lets the test send replies that the fake would not produce itself.
    company.fake().script("GET", path, {Fault{.body = reply}});
    EXPECT_EQ(shown(get_prodco_branding_at(company.origin(), company.access())), interface)
        << reply;
  }
}

// A command of this family run with `origin` and `access`.
using Invoke = std::function<Answer<std::string>(Origin, const DesktopCompanyDistributionAccess&)>;

// The commands answer with different types. Turning each result into text gives them one
// signature, so they fit into a single table, while an error passes through unchanged.
template <class T>
Answer<std::string> as_text(Answer<T> answer) {
  if (!answer) return std::unexpected(answer.error());
  return json::to_text(*answer);
}

// Each of the five commands is run against each of the thirteen failures. A command that checked
// things in another order, or sent its request too early, would differ in the sentence or in the
// request count.
TEST(CompanyDistribution, EveryCommandRefusesInTheOrderTheChecksRun) {
  Company company;
  // The statement runs all use this one path. It must never come into being, since a leftover file
  // would make the next run fail with the "already exists" sentence instead of the expected one.
  const fs::path file = company.path("statement.pdf");
  struct Command {
    std::string_view name;
    std::string_view method;
    std::string_view path;
    Invoke run;
  };
  // The method and path of each row must match what the command sends for "co-1", because faults
  // are scripted under them. The statement's target and month are acceptable, so only the access,
  // the origin or the reply can make it fail.
  const std::vector<Command> commands = {
      {"pulse", "GET", "/v1/companies/co-1/pulse",
       [](Origin o, const auto& a) { return as_text(get_prodco_pulse_at(o, a)); }},
      {"branding", "GET", "/v1/companies/co-1/branding",
       [](Origin o, const auto& a) { return as_text(get_prodco_branding_at(o, a)); }},
      {"set branding", "PUT", "/v1/companies/co-1/branding",
       [](Origin o, const auto& a) { return as_text(set_prodco_branding_at(o, a, {})); }},
      {"undo branding", "POST", "/v1/companies/co-1/branding/1/undo",
       [](Origin o, const auto& a) { return as_text(undo_prodco_branding_at(o, a, 1)); }},
      {"statement", "GET", "/v1/companies/co-1/statement", [&file](Origin o, const auto& a) {
         return as_text(export_prodco_statement_at(o, a, statement_period::Month{"2026-11"},
                                                   DesktopStatementFormat::Pdf, file.string()));
       }}};
  // This token is valid for "co-1" only, which the row with another company's id relies on.
  const auto token = company.access().admin_token;
  // A row without a fault leaves the fake to answer normally. The last field says whether the
  // request is expected to reach the service; it defaults to no, as for the checks made locally.
  struct Failure {
    std::string_view what;
    DesktopCompanyDistributionAccess access;
    Origin origin;
    std::optional<Fault> fault = {};
    std::string sentence;
    bool sends = false;
  };
  // Two rows carry two mistakes to pin the order. The id ".." without an origin gives the id
  // sentence, so the id is checked before the origin; the token "with space" without an origin
  // gives the origin sentence, so the origin is checked before the token. In the rows that send,
  // the access is well formed and the refusal comes from the service or its reply. The last
  // length, 50331649, is 48 MiB plus one byte, which also exceeds the 40 MiB allowed for a
  // statement, so one row serves all commands.
  const std::vector<Failure> failures = {
      {"company id ..", {"..", token}, std::nullopt, {}, std::string(bad_id)},
      {"company id of 129 bytes",
       {std::string(129, 'a'), token},
       company.origin(),
       {},
       std::string(bad_id)},
      {"company id with a slash", {"co/1", token}, company.origin(), {}, std::string(bad_id)},
      {"company id with a space", {"co 1", token}, company.origin(), {}, std::string(bad_id)},
      {"a build without an origin",
       {"co-1", "with space"},
       std::nullopt,
       {},
       std::string(no_origin)},
      {"an origin this build refuses",
       {"co-1", token},
       "http://192.168.1.4/",
       {},
       "Live requires an HTTPS origin or a local test origin."},
      {"an empty token", {"co-1", ""}, company.origin(), {}, "A valid Live session is required."},
      {"a token with a space",
       {"co-1", "a b"},
       company.origin(),
       {},
       "A valid Live session is required."},
      {"a token with a non-ASCII byte",
       {"co-1", "t\xc3\xa9"},
       company.origin(),
       {},
       "A valid Live session is required."},
      {"another company's token",
       {"co-2", token},
       company.origin(),
       {},
       "This Live session does not permit the requested action.",
       true},
      {"a 500",
       {"co-1", token},
       company.origin(),
       Fault{.status = 500},
       "The Live service could not complete this request.",
       true},
      {"a body that breaks off",
       {"co-1", token},
       company.origin(),
       Fault{.delivery = Delivery::ShortBody, .length = 100},
       "Live response was interrupted.",
       true},
      {"a declared length past the limit",
       {"co-1", token},
       company.origin(),
       Fault{.delivery = Delivery::ShortBody, .length = 50'331'649},
       "Live response exceeds the sync payload limit.",
       true},
  };
  for (const auto& [name, method, path, run] : commands) {
    for (const Failure& failure : failures) {
      // The fault is scripted just before the run that uses it up, so it cannot spill over into
      // the next row.
      if (failure.fault) company.fake().script(method, path, {*failure.fault});
      const std::size_t before = company.sent();
      EXPECT_EQ(run(failure.origin, failure.access), std::unexpected(failure.sentence))
          << name << ": " << failure.what;
      // A failure that sends must add exactly one request, which also shows that the command does
      // not retry after a 500 or a broken body.
      EXPECT_EQ(company.sent(), before + (failure.sends ? 1 : 0)) << name << ": " << failure.what;
      EXPECT_FALSE(fs::exists(file)) << name << ": " << failure.what;
    }
  }
}

TEST(CompanyDistribution, TheInterfaceCommandsUseTheBuildsOrigin) {
  // With an origin built in, the commands would get past that check and the sentence expected
  // below would not appear.
  if (build_live_origin()) GTEST_SKIP() << "this build has a Live origin";
  desktop::testing::TestApp app;
  // The object is left open on purpose: each row adds its further arguments and then the closing
  // brace. The access itself is given in its positional form.
  const std::string access = R"({"access":["co-1","token"])";
  // Through the dispatcher an error arrives as a message object, not as the bare sentence that the
  // direct calls return.
  const std::string message = json::to_text(MessageObject{.message = std::string(no_origin)});
  // Each row has arguments that decode, including an unknown key "z" in the edit. The statement
  // row has the wrap id ".." and a relative path, both of which would be refused later; the
  // missing origin is still what gets reported, because the connection comes first.
  for (const auto& [command, extra] : std::vector<std::pair<std::string_view, std::string_view>>{
           {"get_prodco_pulse", ""},
           {"get_prodco_branding", ""},
           {"set_prodco_branding",
            R"(,"edit":{"expected_revision":1,"name":"n","slug":"s","subdomain":"d","z":0})"},
           {"undo_prodco_branding", R"(,"revision":4294967295)"},
           {"export_prodco_statement", R"(,"period":{"Wrap":".."},"format":"Csv","path":"x")"},
       }) {
    EXPECT_EQ(app.invoke(command, access + std::string(extra) + "}"),
              (desktop::Reply{.ok = false, .json = message}))
        << command;
  }
  // These arguments fail to decode: a revision outside the unsigned 32 bits, a "Month" without its
  // value, a period naming both kinds, a format in lower case, and an access without its token.
  for (const auto& [command, arguments] : std::vector<std::pair<std::string_view, std::string>>{
           {"undo_prodco_branding", access + R"(,"revision":4294967296})"},
           {"undo_prodco_branding", access + R"(,"revision":-1})"},
           {"export_prodco_statement", access + R"(,"period":"Month","format":"Csv","path":"/x"})"},
           {"export_prodco_statement",
            access + R"(,"period":{"Month":"1","Wrap":"p"},"format":"Csv","path":"/x"})"},
           {"export_prodco_statement",
            access + R"(,"period":{"Month":""},"format":"csv","path":"/x"})"},
           {"get_prodco_pulse", R"({"access":{"company_id":"co-1"}})"},
       }) {
    const auto reply = app.invoke(command, arguments);
    EXPECT_FALSE(reply.ok) << arguments;
    // Had the command body run, it would have answered with the origin sentence. Any other reply
    // shows that the call was stopped while its arguments were being read.
    EXPECT_NE(reply.json, message) << arguments;
  }
}

TEST(CompanyStatement, SavesTheBytesUnchangedAfterEveryPathCheck) {
  Company company;
  // The length 17 is spelled out because the text contains a zero byte, at which a plain literal
  // would end. Together with the line break and the 0xff byte it would reveal any treatment of the
  // statement as text.
  const std::string bytes("%PDF-1.7\r\n\0\xff tail", 17);
  company.distribution().set_statement("co-1", bytes);
  const fs::path file = company.path("November.pdf");
  // The month is not checked but encoded: its spaces become "+" and its ampersand "%26", so the
  // text stays one value and cannot start another query parameter.
  EXPECT_EQ(shown(export_prodco_statement_at(company.origin(), company.access(),
                                             statement_period::Month{"2026-11 & more"},
                                             DesktopStatementFormat::Pdf, file.string())),
            "null");
  // Binary mode keeps the line ending from being translated on reading, which would hide a
  // difference in the saved bytes.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_EQ(company.fake().requests().back().target,
            "/v1/companies/co-1/statement?format=pdf&month=2026-11+%26+more");
  EXPECT_EQ(company.fake().requests().back().body, "");

  // An empty month is still sent, as "month=" with nothing after it. The "@" is allowed in a
  // project id and is encoded as "%40".
  const std::vector<std::pair<DesktopStatementPeriod, std::string_view>> queries = {
      {statement_period::Month{""}, "?format=csv&month="},
      {statement_period::Wrap{"p-9@x"}, "?format=csv&project_id=p-9%40x"},
  };
  company.distribution().set_statement("co-1", "");
  int n = 0;
  for (const auto& [period, query] : queries) {
    // The counter gives each export a name of its own, since a second export to the same path
    // would be refused.
    const fs::path csv = company.path("wrap-" + std::to_string(++n));
    EXPECT_EQ(shown(export_prodco_statement_at(company.origin(), company.access(), period,
                                               DesktopStatementFormat::Csv, csv.string())),
              "null");
    EXPECT_EQ(company.fake().requests().back().target,
              "/v1/companies/co-1/statement" + std::string(query));
    EXPECT_TRUE(fs::is_regular_file(csv));
    EXPECT_EQ(fs::file_size(csv), 0u) << "an empty body gives an empty file";
  }
}

TEST(CompanyStatement, RefusesTheTargetBeforeAnyTrafficAndLeavesNoFileOnFailure) {
  Company company;
  const fs::path taken = company.path("taken.csv");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // first export looks at the path.
  std::ofstream(taken) << "mine";
  const std::string target = company.path("new.csv").string();
  const std::string taken_sentence =
      taken.string() + " already exists. Choose a different filename.";
  // Joining an empty name gives the folder's path with a trailing slash; taking the parent removes
  // the slash and leaves the folder itself. The row for a path ending in a slash uses the first
  // form.
  const fs::path folder = company.path("").parent_path();
  struct Case {
    std::string_view what;
    DesktopStatementPeriod period;
    std::string path;
    std::string sentence;
  };
  // The first two rows pair a bad path with the wrap id "..", which would be refused as well. They
  // expect the sentence about the path, so the path is checked before the id. The last two rows
  // give a free target and so get as far as the id.
  const std::vector<Case> cases = {
      {"a bare file name", statement_period::Wrap{".."}, "new.csv",
       "Choose an absolute file or project path."},
      {"an existing file", statement_period::Wrap{".."}, taken.string(), taken_sentence},
      {"an existing folder", statement_period::Month{""}, folder.string(),
       folder.string() + " already exists. Choose a different filename."},
      {"a path ending in a slash", statement_period::Month{""}, company.path("").string(),
       "Choose an export file."},
      {"no parent folder", statement_period::Month{""}, "/", "Choose an export file."},
      {"a wrap id ..", statement_period::Wrap{".."}, target, std::string(bad_id)},
      {"a wrap id with a slash", statement_period::Wrap{"p/1"}, target, std::string(bad_id)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(export_prodco_statement_at(company.origin(), company.access(), c.period,
                                               DesktopStatementFormat::Csv, c.path)),
              "error: " + c.sentence)
        << c.what;
  }
  // The access and origin are good throughout, so a count of zero shows that each refusal came
  // before the request was sent.
  EXPECT_EQ(company.sent(), 0u);
  std::ifstream in(taken);
  // The existing file keeps its content, and the count below finds it alone in the folder: no
  // empty target and no temporary file is left behind.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(company.path("")), {}), 1);
}

TEST(CompanyStatement, TakesExactlyFortyMebibytes) {
  Company company;
  const std::string path = "/v1/companies/co-1/statement";
  // The first reply is exactly 41943040 bytes and the second one byte longer. A chunked reply
  // declares no total length, so the excess shows only while reading. The third announces the
  // longer size in advance. The replies are used up in this order, one for each export.
  company.fake().script(
      "GET", path,
      {Fault{.body = "ab", .delivery = Delivery::Chunked, .length = statement_limit},
       Fault{.body = "ab", .delivery = Delivery::Chunked, .length = statement_limit + 1},
       Fault{.delivery = Delivery::ShortBody, .length = statement_limit + 1}});
  const fs::path whole = company.path("whole.csv");
  EXPECT_EQ(shown(export_prodco_statement_at(company.origin(), company.access(),
                                             statement_period::Month{"2026-01"},
                                             DesktopStatementFormat::Csv, whole.string())),
            "null");
  EXPECT_EQ(fs::file_size(whole), statement_limit);
  // Both oversized replies must give the same sentence. The second pass can reuse the path only
  // because the first left no file there.
  for (int i = 0; i < 2; ++i) {
    const fs::path over = company.path("over.csv");
    EXPECT_EQ(shown(export_prodco_statement_at(company.origin(), company.access(),
                                               statement_period::Month{"2026-01"},
                                               DesktopStatementFormat::Csv, over.string())),
              "error: Live response exceeds the sync payload limit.");
    EXPECT_FALSE(fs::exists(over));
  }
  // The one entry is the statement that was accepted.
  EXPECT_EQ(std::distance(fs::directory_iterator(company.path("")), {}), 1);
}

TEST(CompanyStatement, AFileThatAppearsDuringTheDownloadIsKept) {
  Company company;
  const fs::path file = company.path("late.pdf");
  // The delayed reply holds the export between its early look at the target and the final save,
  // which leaves time to create the file in between.
  company.fake().script("GET", "/v1/companies/co-1/statement",
                        {Fault{.body = "statement", .delay = std::chrono::milliseconds(300)}});
  // The export needs a thread of its own: with deferred launching it would not start until its
  // result was asked for, and the wait below would see no request.
  auto running = std::async(std::launch::async, [&] {
    return export_prodco_statement_at(company.origin(), company.access(),
                                      statement_period::Month{"2026-02"},
                                      DesktopStatementFormat::Pdf, file.string());
  });
  // The request goes out only after the target was found free. Once the fake has received it, a
  // file created now can be noticed by the final save alone.
  ASSERT_TRUE(company.fake().wait_for_requests(1, std::chrono::seconds(10)));
  std::ofstream(file) << "theirs";
  // The late conflict is reported in the same words as one found at the start, so the interface
  // needs no separate case for it.
  EXPECT_EQ(shown(running.get()),
            "error: " + file.string() + " already exists. Choose a different filename.");
  // The other writer's text must survive, and with a single entry in the folder the downloaded
  // statement was not left under another name either.
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
  EXPECT_EQ(std::distance(fs::directory_iterator(company.path("")), {}), 1);
}

}  // namespace
}  // namespace kelvo::desktop::live::distribution
