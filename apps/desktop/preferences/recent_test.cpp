/*
 * Checks the order, matching and saving of the recent-projects list through the public methods of
 * `Preferences`. The fixture starts from an empty folder; tests note, stamp or remove rows and
 * then inspect either the live object or a second one loaded from the same folder, which proves
 * that the change reached the disk. Several tests delete the file first or start without one, so
 * that its presence afterwards shows whether a call wrote anything.
 */
#include "desktop/preferences/recent.hpp"

#include "desktop/preferences/preferences.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace kelvo::desktop::preferences {
namespace {

namespace fs = std::filesystem;
using desktop::testing::contents;
using desktop::testing::write;
using store::summary::BundleSummary;

// Small fixed figures; a test varies `shoot_days` when it needs a row that differs from an earlier
// one at the same path.
BundleSummary figures(std::string title, std::uint32_t shoot_days = 3) {
  return BundleSummary{.title = std::move(title),
                       .shoot_days = shoot_days,
                       .page_eighths = 17,
                       .strip_colors = {{"#FFFFFF", 2}}};
}

std::vector<RecentProject> rows(const Preferences& preferences) {
  return *preferences.read([](const Settings& settings) { return settings.recent; });
}

std::vector<std::string> paths(const Preferences& preferences) {
  std::vector<std::string> listed;
  for (const RecentProject& row : rows(preferences)) listed.push_back(row.bundle_path);
  return listed;
}

class RecentProjectsTest : public ::testing::Test {
 protected:
  store::testing::TempDir dir;
  // Declared after `dir` because members are initialised in declaration order and the load needs
  // the folder's path.
  std::unique_ptr<Preferences> preferences = Preferences::load(dir.path());
  fs::path file() const { return preferences->path(); }
  std::unique_ptr<Preferences> reloaded() const { return Preferences::load(dir.path()); }
};

TEST_F(RecentProjectsTest, NotingTheFirstProjectAgainWritesOnlyWhenAFigureChanged) {
  ASSERT_TRUE(preferences->note_summary("/films/a", figures("A")));
  EXPECT_EQ(
      contents(file()),
      R"({"recent":[{"bundle_path":"/films/a","title":"A","shoot_days":3,"page_eighths":17,"scene_strips":0,)"
      R"("banners":0,"day_breaks":0,"boneyard":0,"strip_colors":{"#FFFFFF":2}}],"rolodex":[],)"
      R"("mcp":{"port":47529,"scope":"ReadOnly"},"read_only_token":null,"edit_token":null})");
  // With the file gone, a write would bring it back, so its absence below proves that the second
  // call skipped the save.
  fs::remove(file());
  ASSERT_TRUE(preferences->note_summary("/films/a", figures("A")));
  EXPECT_FALSE(fs::exists(file())) << "unchanged figures write nothing";
  ASSERT_TRUE(preferences->note_summary("/films/a", figures("A", 4)));
  EXPECT_EQ(rows(*reloaded()).front().shoot_days, 4u);
}

TEST_F(RecentProjectsTest, NotingMovesARowToTheFrontKeepingItsOpenedTime) {
  for (const char* title : {"a", "b", "c", "d", "e"})
    ASSERT_TRUE(preferences->note_summary(fs::path("/f") / title, figures(title)));
  ASSERT_TRUE(preferences->note_opened("/f/a"));
  // "a" was noted first of five and lies at the back, where stamping leaves it: `note_opened` does
  // not reorder.
  const auto stamped = rows(*preferences).back().last_opened_at;
  ASSERT_TRUE(stamped.has_value());
  EXPECT_TRUE(
      std::regex_match(*stamped, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,9})?Z)")))
      << *stamped;
  ASSERT_TRUE(preferences->note_summary("/f/a", figures("a", 9)));
  EXPECT_EQ(paths(*reloaded()), (std::vector<std::string>{"/f/a", "/f/e", "/f/d", "/f/c", "/f/b"}));
  // The fresh summary carries no time, so this one can only have come from the row that was
  // replaced.
  EXPECT_EQ(rows(*reloaded()).front().last_opened_at, stamped);
}

TEST_F(RecentProjectsTest, KeepsTheNewestTwentyFourRows) {
  // The 25th insertion makes 25 rows and cuts the last, "/f/1", which leaves 25 down to 2.
  for (int n = 1; n <= 25; ++n)
    ASSERT_TRUE(preferences->note_summary("/f/" + std::to_string(n), figures("t")));
  const auto listed = paths(*reloaded());
  ASSERT_EQ(listed.size(), 24u);
  EXPECT_EQ(listed.front(), "/f/25");
  EXPECT_EQ(listed.back(), "/f/2") << "the oldest is dropped";
}

TEST_F(RecentProjectsTest, NotingComparesTextButRemovingComparesComponents) {
  ASSERT_TRUE(preferences->note_summary("/a/b", figures("one")));
  ASSERT_TRUE(preferences->note_summary("/a/b/", figures("two")));
  ASSERT_TRUE(preferences->note_summary("/a//b", figures("three")));
  ASSERT_TRUE(preferences->note_summary("/a/bc", figures("other")));
  // Three spellings of one folder differ as text and so keep three rows beside "/a/bc".
  EXPECT_EQ(paths(*preferences).size(), 4u);
  // One call removes all three spellings. "/a/bc" stays because whole components are compared, not
  // a leading piece of text.
  ASSERT_TRUE(preferences->remove_project("/a/b/"));
  EXPECT_EQ(paths(*reloaded()), std::vector<std::string>{"/a/bc"});
}

TEST_F(RecentProjectsTest, RemovingAlsoDropsTheCanonicalPath) {
  const fs::path real = dir.path() / "real.kelvo";
  fs::create_directory(real);
  // The list holds the real path while removal is asked for through the link, so the match can
  // only come from the canonical form. The folder must exist for that, as a missing path does not
  // resolve.
  fs::create_symlink(real, dir.path() / "alias.kelvo");
  ASSERT_TRUE(preferences->note_summary(real, figures("real")));
  ASSERT_TRUE(preferences->remove_project(dir.path() / "alias.kelvo"));
  EXPECT_TRUE(paths(*preferences).empty());
  fs::remove(file());
  ASSERT_TRUE(preferences->remove_project("/not/listed"));
  EXPECT_TRUE(fs::exists(file())) << "rewritten even when nothing matched";
}

TEST_F(RecentProjectsTest, OpeningStampsOnlyAListedPath) {
  ASSERT_TRUE(preferences->note_opened(""));
  EXPECT_FALSE(fs::exists(file())) << "an empty path does nothing at all";
  // Unlike the empty path, this one reaches the save: the file appears although no row was added
  // or stamped.
  ASSERT_TRUE(preferences->note_opened("/not/listed"));
  EXPECT_TRUE(fs::exists(file()));
  EXPECT_TRUE(rows(*preferences).empty());
}

TEST_F(RecentProjectsTest, RefusesAPathThatIsNotUnicode) {
  // The byte 0xFF occurs in no valid UTF-8 text. The refusal comes before the lock and the save,
  // hence no file.
  EXPECT_EQ(preferences->note_summary("/films/\xff", figures("x")).error(),
            "The project path is not valid Unicode.");
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(RecentProjectsTest, OptionalMembersReadWithTheirDefaultsAndAreWrittenOnlyWhenSet) {
  // The unnamed stream is closed at the end of the statement, so the text is complete on disk
  // before the reload.
  std::ofstream(file())
      << R"({"recent":[{"bundle_path":"/x","title":"X","shoot_days":1,"page_eighths":2,)"
         R"("scene_strips":3,"banners":4,"day_breaks":5,"boneyard":6,"last_opened_at":null,"extra":1}]})";
  const auto loaded = reloaded();
  const RecentProject expected{.bundle_path = "/x",
                               .title = "X",
                               .shoot_days = 1,
                               .page_eighths = 2,
                               .scene_strips = 3,
                               .banners = 4,
                               .day_breaks = 5,
                               .boneyard = 6};
  EXPECT_EQ(rows(*loaded), std::vector{expected});
  // The null time and the extra key of the input are gone, and the colours that were absent now
  // appear as an empty object.
  EXPECT_EQ(
      json::to_text(expected),
      R"({"bundle_path":"/x","title":"X","shoot_days":1,"page_eighths":2,"scene_strips":3,"banners":4,)"
      R"("day_breaks":5,"boneyard":6,"strip_colors":{}})");
  // With the three optional members set they must be written, or the round trip would lose them
  // and the comparison fail.
  RecentProject full = expected;
  full.last_opened_at = "2026-03-01T09:30:12.25Z";
  full.company = "Hollow Films";
  full.is_sample = true;
  EXPECT_EQ(json::from_text<RecentProject>(json::to_text(full)), full);
}

TEST_F(RecentProjectsTest, TheSampleIsListedOnlyOnAnEmptyList) {
  const fs::path sample = dir.path() / "sample.kelvo";
  testing::make_bundle(sample, "s1", "The Sample");
  auto bundle = store::bundle::Bundle::open(sample);
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(preferences->note_initial_sample(sample, *bundle));
  EXPECT_EQ(paths(*preferences), std::vector<std::string>{sample.string()});
  EXPECT_EQ(rows(*preferences).front().title, "The Sample");
  ASSERT_TRUE(preferences->note_summary("/other", figures("o")));
  // Had this call noted the sample again, it would have moved to the front; the order below shows
  // that the list was left alone.
  ASSERT_TRUE(preferences->note_initial_sample(sample, *bundle));
  EXPECT_EQ(paths(*preferences), (std::vector<std::string>{"/other", sample.string()}))
      << "a second start changes nothing";
}

}  // namespace
}  // namespace kelvo::desktop::preferences
