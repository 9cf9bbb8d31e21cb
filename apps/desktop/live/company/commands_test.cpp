// The company administration commands against the fake Live service: what
// goes on the wire, what the interface receives, and each failure in the
// order it can arise.
#include "desktop/live/company/commands.hpp"

#include "core/json/json.hpp"
#include "desktop/live/saved.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live_fake/fake_company.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::desktop::live::company {
namespace {

using live_fake::FakeCompanies;
using live_fake::FakeLive;
using live_fake::Fault;
using live_fake::Recorded;
namespace fs = std::filesystem;

// The sentences below are whole reply texts, envelope included, so a comparison also checks the
// JSON that failure_reply forms.
constexpr std::string_view no_trusted =
    R"({"Message":"This Desktop build has no trusted Live service configured."})";
constexpr std::string_view bad_id =
    R"({"Message":"Invalid Live project, member, or shoot day identifier."})";
constexpr std::string_view invalid = R"({"Message":"Live returned an invalid response."})";

// The reply the interface receives for `answer`, as the dispatcher forms it.
template <class T>
desktop::Reply received(const Answer<T>& answer) {
  // The error is the sentence itself; failure_reply puts it into the Message object, so tests
  // compare what the interface would read.
  if (!answer) return failure_reply(ErrorForm::Message, answer.error());
  return desktop::Reply{.ok = true, .json = json::to_text(*answer)};
}

// Reads the file whole. A file that cannot be opened gives an empty string, so a missing file
// shows up as a mismatch in the comparison.
std::string contents(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds the change through the JSON codec, so the tests cover the same decoding as the interface.
// Text that does not decode is recorded as a test failure, and the test goes on with a default
// change, an Administrator with an empty actor id.
DesktopCompanyChange change_of(std::string_view json_text) {
  auto read = json::from_text<DesktopCompanyChange>(json_text);
  EXPECT_TRUE(read) << json_text;
  return read.value_or(DesktopCompanyChange{});
}

// Gives each test a fresh fake service on which company co-1 has just been created and signed in
// to. Creating it already costs one request, so tests count from a mark taken before the call they
// examine.
class Company : public ::testing::Test {
 protected:
  Company() : companies_(fake_) {
    companies_.add_identity("identity-1");
    // Origin holds only a string_view, so the text is kept in a member that outlives each call
    // made with it.
    origin_ = fake_.origin();
    auto session = start_session_at(
        origin_, dir_.path(), "co-1", "identity-1",
        DesktopCompanyCreation{.name = "Northlight", .plan = DesktopCompanyPlan::JobCoded});
    // ASSERT macros cannot be used in a constructor. A failed sign-in is therefore recorded here,
    // and access_ stays empty for the test body.
    EXPECT_TRUE(session) << session.error();
    if (session) access_ = {.company_id = "co-1", .admin_token = session->token};
  }

  // The requests that arrived since `before`.
  std::vector<Recorded> since(std::size_t before) const {
    // The list is copied once, so both iterators belong to the same vector. A mark taken from an
    // earlier requests().size() keeps the start within it.
    auto all = fake_.requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }

  // Declared before companies_, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  FakeLive fake_;
  FakeCompanies companies_;
  // Receives the saved session file of start_session_at; a separate folder for each test keeps
  // sessions from carrying over.
  store::testing::TempDir dir_;
  std::string origin_;
  DesktopCompanyAccess access_;
};

// One change, its request and the interface's reply.
struct Wire {
  std::string_view change;
  std::string_view method;
  std::string_view target;
  std::string_view body;  // empty: no body
  std::string_view reply;
};

// The rows share one service and depend on their order: p-1 is admitted before it is paused, and
// the last row undoes the sequence number that the archive row received.
TEST_F(Company, EachChangeSendsItsOneRequest) {
  // The numbers start at 2^53 + 1, which a double cannot hold: 9007199254740993 would come back as
  // 9007199254740992, so a pass through floating point would show. The rows also cover lenient
  // reading: the extra administrator and project_id keys are dropped, an absent po_number is sent
  // as null, and {"pause":null} reads as "pause".
  const Wire wires[] = {
      {R"({"Admit":{"project_id":"p-1","job_number":"J 7","client_name":"Acme","administrator":true}})",
       "PUT", "/v1/companies/co-1/projects/p-1",
       R"({"client_name":"Acme","job_number":"J 7","po_number":null})",
       R"({"Changed":{"control_seq":9007199254740993,"status":"active"}})"},
      {R"({"Administrator":{"actor_id":"a.1","enabled":true}})", "PUT",
       "/v1/companies/co-1/administrators/a.1", "",
       R"({"Changed":{"control_seq":9007199254740994,"status":null}})"},
      {R"({"Administrator":{"actor_id":"a.1","enabled":false}})", "DELETE",
       "/v1/companies/co-1/administrators/a.1", "",
       R"({"Changed":{"control_seq":9007199254740995,"status":null}})"},
      {R"({"ProjectLifecycle":{"project_id":"p-1","action":{"pause":null}}})", "POST",
       "/v1/companies/co-1/projects/p-1/lifecycle", R"({"action":"pause"})",
       R"({"Changed":{"control_seq":9007199254740996,"status":"paused"}})"},
      {R"({"BindRecipient":{"actor_id":"a.1","project_id":"p-1","recipient_id":"r@9"}})", "PUT",
       "/v1/companies/co-1/projects/p-1/members/a.1/recipients/r@9", R"({"confirmed":true})",
       R"({"Changed":{"control_seq":9007199254740997,"status":null}})"},
      {R"({"CompanyLifecycle":{"action":"archive","project_id":"ignored"}})", "POST",
       "/v1/companies/co-1/lifecycle", R"({"action":"archive"})",
       R"({"Changed":{"control_seq":9007199254740998,"status":"archived"}})"},
      {R"({"Undo":{"control_seq":9007199254740998}})", "POST",
       "/v1/companies/co-1/controls/9007199254740998/undo", "",
       R"({"Changed":{"control_seq":9007199254740999,"status":null}})"},
  };
  for (const Wire& wire : wires) {
    // Taken anew for each row, so that since() returns just this row's request.
    const std::size_t before = fake_.requests().size();
    EXPECT_EQ(received(change_at(origin_, access_, change_of(wire.change))),
              (desktop::Reply{.ok = true, .json = std::string(wire.reply)}))
        << wire.change;
    const auto sent = since(before);
    // Fatal, because the checks below index sent[0], which does not exist if nothing was sent.
    ASSERT_EQ(sent.size(), 1u) << wire.change;
    EXPECT_EQ(sent[0].method, wire.method);
    EXPECT_EQ(sent[0].target, wire.target);
    EXPECT_EQ(sent[0].body, wire.body);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + access_.admin_token);
    // The header must be present exactly when there is a body; the Administrator and Undo rows
    // send neither.
    EXPECT_EQ(sent[0].header("Content-Type").has_value(), !wire.body.empty()) << wire.change;
  }
  // Confirms that the undo reached the archive change itself and did not merely get a receipt.
  EXPECT_TRUE(companies_.undone(9'007'199'254'740'998));
}

TEST_F(Company, ReadsPassTheRecordOnAsTheInterfaceTypesIt) {
  // p-2 is admitted before p-1, yet the overview below lists p-1 first, so the expected order is
  // not that of admission.
  ASSERT_TRUE(change_at(
      origin_, access_,
      change_of(
          R"({"Admit":{"project_id":"p-2","job_number":"J2","po_number":"PO-4","client_name":"Acme"}})")));
  ASSERT_TRUE(change_at(
      origin_, access_,
      change_of(R"({"Admit":{"project_id":"p-1","job_number":"J1","client_name":"Bee"}})")));
  // The repeat and the unsorted order are deliberate: the preflight reply must keep both.
  companies_.set_unresolved("a.1", {"p-2", "p-1", "p-2"});
  const std::size_t before = fake_.requests().size();
  // The whole text is compared, which fixes the key order and shows that an absent po_number is
  // written as null and not left out.
  EXPECT_EQ(received(overview_at(origin_, access_)).json,
            R"({"company_id":"co-1","owner":true,"name":"Northlight","plan":"job_coded",)"
            R"("status":"active","projects":[{"project_id":"p-1","status":"active",)"
            R"("job_number":"J1","po_number":null,"client_name":"Bee"},{"project_id":"p-2",)"
            R"("status":"active","job_number":"J2","po_number":"PO-4","client_name":"Acme"}]})");
  EXPECT_EQ(received(preflight_at(origin_, access_, "a.1")).json,
            R"({"unresolved_projects":["p-2","p-1","p-2"]})");
  // 4294967295 and 65535 are the largest values of the 32-bit and 16-bit fields. The used count
  // lies far above the limit of 1000 and is still passed on unchanged.
  EXPECT_EQ(received(sms_allowance_at(origin_, access_)).json,
            R"({"used":4294967295,"limit":1000,"topup_quantity":100,"topup_cents":65535})");
  const auto sent = since(before);
  // Three commands, three requests; the fatal check also keeps the index into targets in range.
  ASSERT_EQ(sent.size(), 3u);
  const std::string_view targets[] = {"/v1/companies/co-1",
                                      "/v1/companies/co-1/offboard/a.1/preflight",
                                      "/v1/companies/co-1/sms-allowance"};
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].method, "GET");
    EXPECT_EQ(sent[i].target, targets[i]);
    EXPECT_EQ(sent[i].body, "");
  }
}

// Follows one member from preflight through offboarding to the undo. Sequence numbers run on
// through the test: enabling the administrator takes ...993, the offboarding ...994 and the undo
// ...995.
TEST_F(Company, OffboardsAMemberEndToEndAndUndoesIt) {
  // Makes m-7 an administrator first, which the offboarding record below reports as
  // "administrator":true.
  ASSERT_TRUE(change_at(origin_, access_,
                        change_of(R"({"Administrator":{"actor_id":"m-7","enabled":true}})")));
  companies_.set_unresolved("m-7", {"p-2", "p-1"});
  auto preflight = preflight_at(origin_, access_, "m-7");
  ASSERT_TRUE(preflight);
  // The administrator settles every listed project: a recipient or no phone.
  const std::string offboard =
      R"({"Offboard":{"actor_id":"m-7","request_id":"4f1c2a9e-77aa-4d0e-9a55-0c6f9d1e2b3a",)"
      R"("recipient_ids":{"p-2":"r-2","p-0":"r-0"},"no_mobile_grants":["p-1"]}})";
  // Taken after the preflight, so only the offboarding request is counted.
  const std::size_t before = fake_.requests().size();
  const auto outcome = received(change_at(origin_, access_, change_of(offboard)));
  // Kept apart from its wrapper because it is compared twice: under "Offboarded" as the outcome of
  // the change, and bare when read back by request id.
  const std::string record =
      R"({"control_seq":9007199254740994,"subject":"m-7","occurred_at":1767225600000,)"
      R"("editors":2,"recipients":2,"administrator":true})";
  EXPECT_EQ(outcome, (desktop::Reply{.ok = true, .json = R"({"Offboarded":)" + record + "}"}));
  auto sent = since(before);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/v1/companies/co-1/offboard/m-7");
  // The actor id travels in the path and is absent from the body. The recipients were given as
  // p-2, p-0 but arrive as p-0, p-2, because std::map keeps its keys sorted.
  EXPECT_EQ(sent[0].body,
            R"({"no_mobile_grants":["p-1"],"recipient_ids":{"p-0":"r-0","p-2":"r-2"},)"
            R"("request_id":"4f1c2a9e-77aa-4d0e-9a55-0c6f9d1e2b3a"})");

  // The request id chosen by the caller is enough to fetch the same record again, without knowing
  // its sequence number.
  EXPECT_EQ(received(offboarding_at(origin_, access_, "4f1c2a9e-77aa-4d0e-9a55-0c6f9d1e2b3a")).json,
            record);
  // An undo is a change of its own: it names ...994 and gets the next number, ...995, in its
  // receipt.
  EXPECT_EQ(
      received(
          change_at(origin_, access_, change_of(R"({"Undo":{"control_seq":9007199254740994}})"))),
      (desktop::Reply{.ok = true,
                      .json = R"({"Changed":{"control_seq":9007199254740995,"status":null}})"}));
  EXPECT_TRUE(companies_.undone(9'007'199'254'740'994));
  // A second undo of the same change is the service's conflict.
  EXPECT_EQ(received(change_at(origin_, access_,
                               change_of(R"({"Undo":{"control_seq":9007199254740994}})")))
                .json,
            R"({"Message":"Live cannot accept changes for this project in its current state."})");
}

// Collects a reply and a request count for every case first, then compares them with a table. The
// count separates refusals made locally, with 0 requests, from failures that needed the service,
// with 1.
TEST_F(Company, FailuresArriveInTheOrderTheyArise) {
  // Pairs the token issued for co-1 with another company; both values are well formed, so only the
  // service can refuse them.
  const DesktopCompanyAccess other{.company_id = "co-2", .admin_token = access_.admin_token};
  // A slash would split the id into two path segments, so it must be refused before a path is
  // built.
  const DesktopCompanyAccess slash{.company_id = "co/1", .admin_token = access_.admin_token};
  const DesktopCompanyAccess spaced{.company_id = "co-1", .admin_token = "has space"};
  const std::size_t start = fake_.requests().size();
  const auto count = [&] { return fake_.requests().size() - start; };
  // Name, reply and number of requests for each case, in the order run.
  std::vector<std::pair<std::string_view, std::pair<desktop::Reply, std::size_t>>> seen;
  // Each command runs inside, so that only its own requests are counted.
  const auto run = [&](std::string_view name, auto command) {
    const std::size_t before = count();
    const auto reply = received(command());
    seen.push_back({name, {reply, count() - before}});
  };
  // Has two faults at once, no origin and a bad company id. The expected answer is the missing
  // origin, which shows that it is checked first.
  run("no origin",
      [&] { return change_at(std::nullopt, slash, change_of(R"({"Undo":{"control_seq":1}})")); });
  // The same bad id with a valid origin now gives the identifier error.
  run("company id",
      [&] { return change_at(origin_, slash, change_of(R"({"Undo":{"control_seq":1}})")); });
  // An empty id is refused too; it would leave an empty path segment.
  run("member id", [&] {
    return change_at(origin_, access_,
                     change_of(R"({"Administrator":{"actor_id":"","enabled":true}})"));
  });
  // Only the last of the ids is bad, so this shows that the check covers more than the company id.
  run("recipient id", [&] {
    return change_at(origin_, access_,
                     change_of(R"({"BindRecipient":{"actor_id":"a","project_id":"p",)"
                               R"("recipient_id":"r/../x"}})"));
  });
  // Two dots contain no slash but would name the parent segment of the path.
  run("request id", [&] { return offboarding_at(origin_, access_, ".."); });
  // The company id is valid here, so the refusal comes from the token, and still before anything
  // is sent.
  run("token", [&] { return overview_at(origin_, spaced); });
  run("another company", [&] { return overview_at(origin_, other); });
  // Valid JSON with status 200, but without the other keys of the overview; the reply fails as a
  // whole and is not filled with defaults.
  fake_.script("GET", "/v1/companies/co-1",
               {Fault{.status = 200, .body = R"({"company_id":"co-1"})"}});
  run("missing keys", [&] { return overview_at(origin_, access_); });
  // 12.0 equals a whole number but is written as a fraction, which an integer field does not
  // accept.
  fake_.script("GET", "/v1/companies/co-1/sms-allowance",
               {Fault{.status = 200,
                      .body = R"({"used":12.0,"limit":1,"topup_quantity":1,"topup_cents":1})"}});
  run("fraction", [&] { return sms_allowance_at(origin_, access_); });
  // 4294967296 is one more than the 32-bit editors field can hold. The negative occurred_at fits
  // its signed field and is not what fails.
  fake_.script("GET", "/v1/companies/co-1/offboarding/r1",
               {Fault{.status = 200,
                      .body = R"({"control_seq":0,"subject":"s","occurred_at":-5,)"
                              R"("editors":4294967296,"recipients":0,"administrator":false})"}});
  run("out of range", [&] { return offboarding_at(origin_, access_, "r1"); });
  // One byte over the limit. Blanks alone are not JSON either, so the size message shows that the
  // limit applies before decoding.
  fake_.script("GET", "/v1/companies/co-1",
               {Fault{.status = 200, .body = std::string(sync_payload_limit + 1, ' ')}});
  run("too large", [&] { return overview_at(origin_, access_); });
  // Goes to a port other than the fake's, so the fake counts no request.
  run("unreachable", [&] { return overview_at("http://127.0.0.1:1/", access_); });

  // In the order of the run calls above, since rows are matched by index; each holds the sentence
  // and the number of requests.
  const std::pair<std::string_view, std::pair<std::string_view, std::size_t>> expected[] = {
      {"no origin", {no_trusted, 0}},
      {"company id", {bad_id, 0}},
      {"member id", {bad_id, 0}},
      {"recipient id", {bad_id, 0}},
      {"request id", {bad_id, 0}},
      {"token", {R"({"Message":"A valid Live session is required."})", 0}},
      {"another company", {R"({"Message":"The Live session has expired. Sign in again."})", 1}},
      {"missing keys", {invalid, 1}},
      {"fraction", {invalid, 1}},
      {"out of range", {invalid, 1}},
      {"too large", {R"({"Message":"Live response exceeds the sync payload limit."})", 1}},
      {"unreachable",
       {R"({"Message":"Live could not be reached. Your local project remains available offline."})",
        0}},
  };
  // Fatal, so that the loop cannot index past the shorter list when a case is added on one side
  // only.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, expected[i].first);
    EXPECT_EQ(seen[i].second.first,
              (desktop::Reply{.ok = false, .json = std::string(expected[i].second.first)}))
        << seen[i].first;
    EXPECT_EQ(seen[i].second.second, expected[i].second.second) << seen[i].first;
  }
}

// Follows the saved file through a second sign-in, a switch of company and a failed save; the
// steps build on one another.
TEST_F(Company, TheSessionReplacesAnotherCompanysInTheSavedFile) {
  const fs::path file = dir_.path() / saved::file_name;
  const std::size_t before = fake_.requests().size();
  // Without a creation this signs in to the company the fixture made, which the body {} below
  // confirms.
  auto second = start_session_at(origin_, dir_.path(), "co-1", "identity-1", std::nullopt);
  ASSERT_TRUE(second) << second.error();
  const auto sent = since(before);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/v1/companies/co-1/admin-sessions");
  EXPECT_EQ(sent[0].body, "{}");
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer identity-1");
  // The session is copied into a new Answer because its token is needed again to build the
  // expected text.
  EXPECT_EQ(received(Answer<DesktopCompanySession>(*second)).json,
            R"({"token":")" + second->token +
                R"(","company_id":"co-1","expires_at":4102444800,"control_seq":null})");
  auto other = start_session_at(
      origin_, dir_.path(), "co-2", "identity-1",
      DesktopCompanyCreation{.name = "Second", .plan = DesktopCompanyPlan::Pooled});
  ASSERT_TRUE(other);
  EXPECT_EQ(fake_.requests().back().body, R"({"name":"Second","plan":"pooled"})");
  // The file has one company slot, so co-2 takes the place of co-1 and nothing of the earlier
  // session remains.
  EXPECT_EQ(contents(file),
            R"({"editors":{},"company":{"token":")" + other->token +
                R"(","company_id":"co-2","expires_at":4102444800,"control_seq":null}})");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that stat also reports; 0600 leaves reading and writing to
  // the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A file that does not read as saved sessions fails the save; the service's
  // session is not returned and the file stays as it was.
  std::ofstream(file, std::ios::trunc) << R"({"editors":[]})";
  // The temporary stream above closes at the end of its statement, so the text is in the file
  // before this call reads it. An array where "editors" should be an object makes it unreadable.
  auto refused = start_session_at(origin_, dir_.path(), "co-1", "identity-1", std::nullopt);
  ASSERT_FALSE(refused);
  // The error carries the position in the file, not one of the fixed Live sentences.
  EXPECT_NE(refused.error().find("line 1"), std::string::npos) << refused.error();
  EXPECT_EQ(contents(file), R"({"editors":[]})");

  // Two calls follow, but only the one with an origin reaches the service, hence quiet + 1.
  const std::size_t quiet = fake_.requests().size();
  EXPECT_EQ(
      received(start_session_at(std::nullopt, dir_.path(), "co-1", "identity-1", std::nullopt))
          .json,
      no_trusted);
  // The unreadable file is still in place, yet the service's refusal is what arrives: without a
  // session there is nothing to save.
  EXPECT_EQ(received(start_session_at(origin_, dir_.path(), "co-1", "wrong", std::nullopt)).json,
            R"({"Message":"The Live session has expired. Sign in again."})");
  EXPECT_EQ(fake_.requests().size(), quiet + 1);
  EXPECT_EQ(contents(file), R"({"editors":[]})");
}

// Checks the decoding of a change alone, with no service and no path checks.
TEST(CompanyChange, ReadsOnlyOneKeyObjectsOfFields) {
  // Covers a null po_number, an Offboard without no_mobile_grants, and negative sequence numbers
  // down to the lowest 64-bit value.
  const std::string_view accepted[] = {
      R"({"Admit":{"project_id":"p1","job_number":"J1","client_name":"C","po_number":null}})",
      R"({"Offboard":{"actor_id":"a1","request_id":"r1","recipient_ids":{}}})",
      R"({"Undo":{"control_seq":-3}})",
      R"({"Undo":{"control_seq":-9223372036854775808}})",
  };
  for (const std::string_view text : accepted)
    EXPECT_TRUE(json::from_text<DesktopCompanyChange>(text)) << text;
  // 9223372036854775808 is one past the largest signed 64-bit value. A null no_mobile_grants is
  // refused although the key may be left out: the default stands in for an absent key, not for
  // null.
  const std::string_view refused[] = {
      R"("Undo")",
      R"({"Undo":{"control_seq":1},"Administrator":{"actor_id":"a","enabled":true}})",
      R"({"Undo":[1]})",
      R"({})",
      R"({"Undo":{"control_seq":9223372036854775808}})",
      R"({"Undo":{"control_seq":42.0}})",
      R"({"CompanyLifecycle":{"action":"Archive"}})",
      R"({"Administrator":{"actor_id":"a1","enabled":"true"}})",
      R"({"Offboard":{"actor_id":"a1","request_id":"r1"}})",
      R"({"Offboard":{"actor_id":"a1","request_id":"r1","recipient_ids":{},"no_mobile_grants":null}})",
      R"({"Admit":{"project_id":null,"job_number":"J1","client_name":"C"}})",
      R"({"Remove":{"actor_id":"a1"}})",
  };
  for (const std::string_view text : refused)
    EXPECT_FALSE(json::from_text<DesktopCompanyChange>(text)) << text;
}

// Goes through the dispatcher by command name, so it also checks registration and argument
// decoding.
TEST(CompanyCommands, ABuildWithoutAnOriginSendsNothing) {
  // With a real origin built in, the calls below would go out to that service.
  if (build_live_origin()) GTEST_SKIP() << "this build has a Live origin";
  desktop::testing::TestApp app;
  const std::string access = R"({"company_id":"co-1","admin_token":"t"})";
  // The arguments must decode, or the reply would be about them and not about the origin. Argument
  // names are in camel case, while the keys inside the records keep their underscores; creation
  // may be left out.
  const std::pair<std::string_view, std::string> calls[] = {
      {"start_live_company_session", R"({"companyId":"co-1","identityToken":"t"})"},
      {"get_live_company_overview", R"({"access":)" + access + "}"},
      {"change_live_company",
       R"({"access":)" + access + R"(,"change":{"Undo":{"control_seq":0}}})"},
      {"get_live_company_offboarding", R"({"access":)" + access + R"(,"requestId":"r"})"},
      {"preflight_live_company_offboarding", R"({"access":)" + access + R"(,"actorId":"a"})"},
      {"get_live_company_sms_allowance", R"({"access":)" + access + "}"},
  };
  for (const auto& [name, arguments] : calls) {
    EXPECT_EQ(app.invoke(name, arguments),
              (desktop::Reply{.ok = false, .json = std::string(no_trusted)}))
        << name;
  }
  // Fails while the arguments are decoded, before the command runs, so the reply is a plain JSON
  // string and not a Message object.
  const desktop::Reply bare_name =
      app.invoke("change_live_company", R"({"access":)" + access + R"(,"change":"Undo"})");
  EXPECT_FALSE(bare_name.ok);
  // Only the start is compared; the rest is the decoder's own wording.
  EXPECT_TRUE(
      bare_name.json.starts_with(R"("invalid args `change` for command `change_live_company`)"))
      << bare_name.json;
}

}  // namespace
}  // namespace kelvo::desktop::live::company
