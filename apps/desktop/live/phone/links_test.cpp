// The phone-link test and the three link commands against the fake Live
// service: the two project links through the open project's Live client,
// the pulse link through a company request, and the failures of each in
// the order the checks run.
#include "desktop/live/phone/links.hpp"

#include "core/json/json.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live_fake/fake_distribution.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live::phone {
namespace {

using live_fake::FakeDistribution;
using live_fake::FakeLive;
using live_fake::Fault;
namespace fs = std::filesystem;

// Expected sentences are spelled out here rather than taken from the code under test, so a changed
// wording fails the tests.
constexpr std::string_view invalid_link = "Live returned an invalid phone link.";
constexpr std::string_view bad_id = "Invalid Live project, member, or shoot day identifier.";

TEST(PhoneLink, PassesOnlyATokenRightUnderTheMobilePageOfTheSameOrigin) {
  const std::string editor = "https://live.example.com/m/editor/";
  struct Case {
    std::string link;
    std::string_view base;
    std::string_view path;
    bool passes;
  };
  // The passing rows cover the ends of the token alphabet's ranges and a base with zero, one or
  // three trailing slashes. A base of "/" strips to nothing, so the prefix is just "/m/pulse/" and
  // "/m/pulse/t" passes with the token "t". The failing rows have an empty token, a byte outside
  // the alphabet, the wrong page, or an origin that differs, even if only in spelling, as with
  // ":443". The last row has a link shorter than its prefix.
  const std::vector<Case> cases = {
      {editor + "AZaz09-._", "https://live.example.com/", "editor", true},
      {editor + "x", "https://live.example.com", "editor", true},
      {editor + "x", "https://live.example.com///", "editor", true},
      {"/m/pulse/t", "/", "pulse", true},
      {editor, "https://live.example.com/", "editor", false},
      {editor + "t/", "https://live.example.com/", "editor", false},
      {editor + "t?q=1", "https://live.example.com/", "editor", false},
      {editor + "t#f", "https://live.example.com/", "editor", false},
      {editor + "t%41", "https://live.example.com/", "editor", false},
      {editor + "t u", "https://live.example.com/", "editor", false},
      {editor + "t\xc3\xa9", "https://live.example.com/", "editor", false},
      {editor + "t", "https://live.example.com/", "pulse", false},
      {"https://live.example.com/m/pulse/t", "https://live.example.com/", "editor", false},
      {"https://LIVE.example.com/m/editor/t", "https://live.example.com/", "editor", false},
      {"https://live.example.com:443/m/editor/t", "https://live.example.com/", "editor", false},
      {"http://live.example.com/m/editor/t", "https://live.example.com/", "editor", false},
      {"https://live.example.com.evil/m/editor/t", "https://live.example.com/", "editor", false},
      {"", "", "editor", false},
  };
  for (const Case& c : cases) {
    const auto result = checked(c.link, c.base, c.path);
    if (c.passes) {
      EXPECT_EQ(result, c.link) << c.link;
    } else {
      EXPECT_EQ(result, std::unexpected(std::string(invalid_link))) << c.link;
    }
  }
}

TEST(PulsePhoneLink, PostsWithoutABodyAndChecksTheLinkAgainstTheCompanyOrigin) {
  FakeLive fake;
  FakeDistribution distribution(fake);
  const std::string origin = fake.origin();
  const company::DesktopCompanyAccess access{"co-1", distribution.admin_token("co-1")};
  const auto link = issue_prodco_pulse_phone_link_at(origin, access);
  ASSERT_TRUE(link) << link.error();
  // The fake's origin ends in "/", so "m/pulse/" follows it directly; checked strips that slash
  // and puts it back with its own "/m/".
  EXPECT_EQ(json::to_text(*link), R"({"url":")" + origin + R"(m/pulse/P-2"})");
  const auto sent = fake.requests().back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/v1/companies/co-1/pulse-links");
  EXPECT_EQ(sent.body, "");
  // With no body there must be no content type either.
  EXPECT_EQ(sent.header("Content-Type"), std::nullopt);
  EXPECT_EQ(sent.header("Authorization"), "Bearer " + access.admin_token);

  struct Failure {
    std::string_view what;
    company::DesktopCompanyAccess access;
    std::optional<std::string_view> origin;
    // Scripted as the service's answer; unset where the refusal must come before anything is sent.
    std::optional<std::string> reply;
    std::string sentence;
  };
  // The first three rows fix the order of the local checks: a bad id wins over a missing origin,
  // and a missing origin wins over an empty token. In the others the service answers, and the
  // answer is refused.
  const std::vector<Failure> failures = {
      {"company id ..", {"..", access.admin_token}, std::nullopt, {}, std::string(bad_id)},
      {"a build without an origin",
       {"co-1", ""},
       std::nullopt,
       {},
       "This Desktop build has no trusted Live service configured."},
      {"an empty token", {"co-1", ""}, origin, {}, "A valid Live session is required."},
      {"an editor link", access, origin, R"({"url":")" + origin + R"(m/editor/t"})",
       std::string(invalid_link)},
      {"a link on another origin", access, origin,
       R"({"url":"https://live.example.com/m/pulse/t"})", std::string(invalid_link)},
      {"a reply without url", access, origin, R"({"link":"x"})",
       "Live returned an invalid response."},
  };
  for (const Failure& failure : failures) {
    if (failure.reply) {
      fake.script("POST", "/v1/companies/co-1/pulse-links", {Fault{.body = *failure.reply}});
    }
    const std::size_t before = fake.requests().size();
    EXPECT_EQ(issue_prodco_pulse_phone_link_at(failure.origin, failure.access),
              std::unexpected(failure.sentence))
        << failure.what;
    // One more request for a scripted reply and none otherwise: local refusals stay local, and a
    // bad answer is not asked for again.
    EXPECT_EQ(fake.requests().size(), before + (failure.reply ? 1 : 0)) << failure.what;
  }
}

TEST(PulsePhoneLink, TheInterfaceCommandAnswersTheBareSentence) {
  // A build with an origin would get past the refusal expected first and try to reach that
  // service.
  if (build_live_origin()) GTEST_SKIP() << "this build has a Live origin";
  desktop::testing::TestApp app;
  // The access record is given here as an array and in the next call as an object; both forms
  // reach the same checks.
  EXPECT_EQ(
      app.invoke("issue_prodco_pulse_phone_link", R"({"access":["co-1","t"]})"),
      (desktop::Reply{.ok = false,
                      .json = R"("This Desktop build has no trusted Live service configured.")"}));
  EXPECT_EQ(app.invoke("issue_prodco_pulse_phone_link",
                       R"({"access":{"company_id":"..","admin_token":"t"}})"),
            (desktop::Reply{.ok = false, .json = json::to_text(std::string(bad_id))}));
}

// An office whose saved project "p1" is attached to the fake.
class Office {
 public:
  // Members are built in declaration order, so the fake exists before the distribution and the
  // token that depend on it. The bundle is attached and closed before the application is built on
  // the same folder, so the application starts from the saved attachment.
  Office() : distribution_(fake_), token_(fake_.issue_editor_token("p1")) {
    const fs::path folder = dir_.path() / "film.kelvo";
    desktop::testing::make_bundle(folder, "p1");
    auto bundle = open_disk(folder, true);
    EXPECT_TRUE(bundle);
    EXPECT_TRUE(bundle->attach_live("p1", fake_.origin(), "desktop-1", false));
    EXPECT_TRUE(std::move(*bundle).close());
    app_ = std::make_unique<desktop::testing::TestApp>(folder, true);
  }

  // The token is that of "p1" whatever live_id is passed, so access("p2") gives a record that is
  // well formed but names another project.
  [[nodiscard]] std::string access(std::string_view live_id = "p1") const {
    return fmt::format(R"({{"live_id":{},"editor_token":{}}})", json::to_text(std::string(live_id)),
                       json::to_text(token_));
  }
  desktop::Reply invoke(std::string_view command, const std::string& arguments) {
    return app_->invoke(command, arguments);
  }
  FakeLive& fake() { return fake_; }

 private:
  FakeLive fake_;
  FakeDistribution distribution_;
  store::testing::TempDir dir_;
  std::string token_;
  // Held by pointer because it can be built only once the constructor body has prepared the
  // folder. As the last member it goes first, while the fake and the folder object still exist.
  std::unique_ptr<desktop::testing::TestApp> app_;
};

desktop::Reply ok(std::string json) { return {.ok = true, .json = std::move(json)}; }
// The two project commands report failures differently: the client link wraps the sentence in a
// message object, the editor link returns it as a plain JSON string.
desktop::Reply message(std::string_view sentence) {
  return {.ok = false, .json = json::to_text(MessageObject{.message = std::string(sentence)})};
}
desktop::Reply bare(std::string_view sentence) {
  return {.ok = false, .json = json::to_text(std::string(sentence))};
}

TEST(ProjectLinks, IssueOnTheOpenProjectsLiveProject) {
  Office office;
  const std::string origin = office.fake().origin();
  struct Call {
    std::string_view command;
    std::string arguments;
    std::string target;
    desktop::Reply reply;
  };
  // The ids travel in the path and the body stays empty. The client link lies on another host and
  // has a query, and is still passed on, so the mobile page rule is not applied to it.
  const std::vector<Call> calls = {
      {"issue_live_editor_phone_link",
       R"({"access":)" + office.access() + R"(,"shootDayId":"d-1"})",
       "/v1/projects/p1/editor-links/d-1", ok(R"({"url":")" + origin + R"(m/editor/E.d-1_1"})")},
      {"create_prodco_client_link",
       R"({"access":)" + office.access() + R"(,"recipientId":"r@1","shootDayId":"d-1"})",
       "/v1/projects/p1/portal-links/r@1/d-1",
       ok(R"({"url":"http://client.example.net/p1/r@1/d-1?t=1"})")},
  };
  for (const Call& call : calls) {
    EXPECT_EQ(office.invoke(call.command, call.arguments), call.reply) << call.command;
    const auto sent = office.fake().requests().back();
    EXPECT_EQ(sent.method, "POST") << call.command;
    EXPECT_EQ(sent.target, call.target) << call.command;
    EXPECT_EQ(sent.body, "") << call.command;
  }
}

TEST(ProjectLinks, RefuseInTheOrderTheChecksRun) {
  Office office;
  const std::string origin = office.fake().origin();
  struct Failure {
    std::string_view command;
    std::string arguments;
    std::optional<std::string> reply;  // scripted on the link's path
    desktop::Reply answer;
  };
  const std::string editor = R"({"access":)" + office.access();
  // Without a reply the refusal is local: a bad id, or an access record for "p2" while "p1" is
  // open. With one, the fault is in the answer: the wrong page, a slash after the token, a url
  // that is not text, or no url at all. Where both ids of a client link are bad the sentence is
  // the same for either, so that row does not show which is checked first.
  const std::vector<Failure> failures = {
      {"issue_live_editor_phone_link", editor + R"(,"shootDayId":".."})", {}, bare(bad_id)},
      {"issue_live_editor_phone_link",
       R"({"access":)" + office.access("p2") + R"(,"shootDayId":"d"})",
       {},
       bare("This Live session belongs to a different project.")},
      {"issue_live_editor_phone_link", editor + R"(,"shootDayId":"d"})",
       R"({"url":")" + origin + R"(m/pulse/t"})", bare(invalid_link)},
      {"issue_live_editor_phone_link", editor + R"(,"shootDayId":"d"})",
       R"({"url":")" + origin + R"(m/editor/t/"})", bare(invalid_link)},
      {"issue_live_editor_phone_link", editor + R"(,"shootDayId":"d"})", R"({"url":1})",
       bare("Live returned an invalid response.")},
      {"create_prodco_client_link",
       editor + R"(,"recipientId":"r/1","shootDayId":".."})",
       {},
       message(bad_id)},
      {"create_prodco_client_link",
       editor + R"(,"recipientId":"r","shootDayId":".."})",
       {},
       message(bad_id)},
      {"create_prodco_client_link", editor + R"(,"recipientId":"r","shootDayId":"d"})", R"({})",
       message("Live returned an invalid response.")},
  };
  for (const Failure& failure : failures) {
    if (failure.reply) {
      // The path must match the ids in the arguments, "r" and "d", for the scripted reply to be
      // the one served.
      const std::string path = failure.command == "create_prodco_client_link"
                                   ? "/v1/projects/p1/portal-links/r/d"
                                   : "/v1/projects/p1/editor-links/d";
      office.fake().script("POST", path, {Fault{.body = *failure.reply}});
    }
    const std::size_t before = office.fake().requests().size();
    EXPECT_EQ(office.invoke(failure.command, failure.arguments), failure.answer)
        << failure.arguments;
    EXPECT_EQ(office.fake().requests().size(), before + (failure.reply ? 1 : 0))
        << failure.arguments;
  }

  // This application has no project folder, so the commands are refused although the access record
  // is one that works above.
  desktop::testing::TestApp in_memory;
  EXPECT_EQ(in_memory.invoke("issue_live_editor_phone_link", editor + R"(,"shootDayId":"d"})"),
            bare("Save this production as a project before using Live."));
  EXPECT_EQ(in_memory.invoke("create_prodco_client_link",
                             editor + R"(,"recipientId":"r","shootDayId":"d"})"),
            message("Save this production as a project before using Live."));
}

}  // namespace
}  // namespace kelvo::desktop::live::phone
