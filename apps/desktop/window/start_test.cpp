/*
 * Runs start_session on temporary folders and checks the session it returns, the text it prints
 * and the files it leaves. RefusedStart sets up a refused sample and records its contents, so a
 * test can compare the folder afterwards. One test goes on through commands on a TestApp, to see
 * the refusal outlast a failed open and end with a successful one.
 */
#include "desktop/window/start.hpp"

#include "core/json/json.hpp"
#include "desktop/commands/desktop_info.hpp"
#include "desktop/testing/refused_projects.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kelvo::desktop::window {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// A failed read gives 99, which matches neither of the counts expected here, 0 and 1, so it cannot
// pass for an empty list.
std::size_t recent_count(const preferences::Preferences& preferences) {
  return preferences.read([](const preferences::Settings& s) { return s.recent.size(); })
      .value_or(99);
}

// Asks through the command the application answers, not the session itself. An unreadable reply
// also returns nullopt, but the expectation above it has failed the test by then.
std::optional<std::string> start_refusal(TestApp& app) {
  const Reply reply = app.invoke("desktop_info");
  EXPECT_TRUE(reply.ok) << reply.json;
  auto info = json::from_text<DesktopInfo>(reply.json);
  EXPECT_TRUE(info) << reply.json;
  return info ? info->start_refusal : std::nullopt;
}

std::string path_args(const fs::path& folder) {
  // json::to_text adds the quotes and escapes, so /tmp/a becomes {"path":"/tmp/a"}; the doubled
  // braces are literal ones to fmt.
  return fmt::format(R"({{"path":{}}})", json::to_text(folder.string()));
}

// A data folder whose sample is refused the way `kind` makes it.
struct RefusedStart {
  explicit RefusedStart(const testing::RefusedKind& kind) {
    fs::create_directories(data);
    kind.make(sample);
    // Taken after the sample is made, as the state every later comparison expects.
    before = testing::folder_contents(sample);
  }
  store::testing::TempDir dir;
  fs::path data = dir.path() / "app.kelvo.desktop";
  fs::path sample = sample_folder(data);
  std::map<std::string, std::string> before;
  // Members are initialised in this order before the constructor body runs, so the preferences
  // load while the data folder does not exist yet.
  std::unique_ptr<preferences::Preferences> preferences = preferences::Preferences::load(data);
};

TEST(StartSession, ARefusedSampleStartsAStandInThatNamesTheFolderAndTheCause) {
  for (const testing::RefusedKind& kind : testing::refused_kinds()) {
    RefusedStart start(kind);
    ::testing::internal::CaptureStderr();
    auto session = start_session(start.data, *start.preferences);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(session) << kind.name << ": " << session.error();
    const std::string refusal = "Could not open " + start.sample.string() + ": " + kind.cause;
    EXPECT_EQ(session->start_refusal(), refusal) << kind.name;
    EXPECT_EQ(err, refusal + "\n") << kind.name;
    EXPECT_EQ(session->path(), fs::path()) << kind.name << ": the stand-in lives in memory";
    EXPECT_TRUE(session->editable_bundle()) << kind.name;
    EXPECT_EQ(testing::folder_contents(start.sample), start.before)
        << kind.name << ": the refused sample was changed";
    EXPECT_EQ(recent_count(*start.preferences), 0u) << kind.name;
  }
}

TEST(StartSession, TheStandInOpensOrCreatesAnotherProjectAndTheRefusalGoesWithIt) {
  // Picked by position; the assertion below stops the test if the list is reordered and another
  // kind lands here.
  const testing::RefusedKind& newer = testing::refused_kinds()[3];
  ASSERT_EQ(newer.cause, "Unsupported project schema version 13.");
  for (const std::string_view way : {"open", "create"}) {
    RefusedStart start(newer);
    ::testing::internal::CaptureStderr();
    TestApp app(start_session(start.data, *start.preferences));
    // The text is dropped, but the capture must end: GoogleTest allows one at a time and the next
    // round starts another.
    static_cast<void>(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(start_refusal(app), "Could not open " + start.sample.string() + ": " + newer.cause);
    // The interface's own open of the refused folder gives the bare sentence:
    // the window shows which folder it asked for.
    EXPECT_EQ(app.invoke("open_bundle", path_args(start.sample)), dispatch_failure(newer.cause));
    EXPECT_TRUE(start_refusal(app)) << "a failed open leaves the refusal standing";

    const fs::path other = start.dir.path() / "other.kelvo";
    if (way == "open") {
      testing::make_bundle(other, "p2", "Day Shift");
      ASSERT_TRUE(app.invoke("open_bundle", path_args(other)).ok);
    } else {
      ASSERT_TRUE(app.invoke("create_project", fmt::format(R"({{"path":{},"title":"Day Shift"}})",
                                                           json::to_text(other.string())))
                      .ok);
    }
    EXPECT_EQ(start_refusal(app), std::nullopt) << way;
    // Reads the title back from the open project, which shows the session was replaced and not
    // just its refusal cleared.
    EXPECT_NE(app.invoke("get_project_snapshot").json.find(R"("title":"Day Shift")"),
              std::string::npos)
        << way;
    EXPECT_EQ(testing::folder_contents(start.sample), start.before) << way;
  }
}

TEST(StartSession, TheFirstStartMakesTheSampleAndListsIt) {
  const store::testing::TempDir dir;
  const fs::path data = dir.path() / "app.kelvo.desktop";
  fs::create_directories(data);
  auto preferences = preferences::Preferences::load(data);
  // The first round creates the sample and the second opens the same folder; the count stays 1, so
  // a restart adds no second entry.
  for (int start = 1; start <= 2; ++start) {
    ::testing::internal::CaptureStderr();
    auto session = start_session(data, *preferences);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "start " << start;
    ASSERT_TRUE(session) << session.error();
    EXPECT_EQ(session->start_refusal(), std::nullopt);
    // The session holds the resolved path, so a temporary folder reached through a symbolic link
    // would not match the plain one.
    EXPECT_EQ(session->path(), fs::canonical(sample_folder(data)));
    EXPECT_EQ(session->snapshot()->project.title, "Martini Shot");
    EXPECT_EQ(recent_count(*preferences), 1u);
  }
}

}  // namespace
}  // namespace kelvo::desktop::window
