/*
 * Checks what `open_or_create_sample` leaves at the path and beside it from different starting
 * states, what a seeded bundle holds, and that separate seedings agree. The disk tests work in
 * temporary folders of their own and mostly read results back through a snapshot, the history or
 * the files themselves. `DiskSample` gives the seeding tests a sample that has been closed and
 * reopened, so they see stored data. The expected counts are literals, so a change to the sample's
 * tables has to be matched here.
 */
#include "store/sample/sample.hpp"

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/sample/content.hpp"
#include "store/sample/staging.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>

namespace kelvo::store::sample {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every entry of `folder` whose name starts with the staging prefix.
std::vector<std::string> staging_left_in(const fs::path& folder) {
  // The order of a directory listing is unspecified, so callers look only at the size or compare
  // with an empty list.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The prefix is spelled out here and must match the names `StagingFolder` gives. With another
    // prefix the "nothing left" checks would pass without seeing anything; the killed-build test,
    // which expects exactly one entry, would then fail.
    if (name.starts_with(".sample-")) left.push_back(name);
  }
  return left;
}

std::string text_of(const fs::path& file) {
  // Binary mode keeps the bytes unchanged, which the image comparison needs. A file that cannot be
  // opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OpenOrCreateSample, FirstStartBuildsTheWholeSampleAtItsPath) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  {
    // The bundle is closed and destroyed in this scope, so the checks below read what reached the
    // disk.
    auto bundle = open_or_create_sample(path);
    ASSERT_TRUE(bundle) << to_string(bundle.error());
    ASSERT_TRUE(std::move(*bundle).close());
  }
  EXPECT_TRUE(staging_left_in(dir.path()).empty());
  auto reopened = Bundle::open(path);
  ASSERT_TRUE(reopened) << to_string(reopened.error());
  const auto snapshot = reopened->project_snapshot();
  ASSERT_TRUE(snapshot) << to_string(snapshot.error());
  EXPECT_EQ(snapshot->project.id, "martini-shot");
  EXPECT_EQ(snapshot->project.title, "Martini Shot");
  EXPECT_EQ(snapshot->project.active_revision, "revision-white");
  EXPECT_EQ(reopened->history_depths(), (Result<HistoryDepths>{HistoryDepths{.undo = 1}}))
      << "the sample is one undo entry";
}

// A build killed half-way runs no clean-up of its own; the next start
// removes what it left and builds the sample anew.
TEST(OpenOrCreateSample, NextStartRemovesWhatAKilledBuildLeft) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  // A separate process is needed because SIGKILL ends it without running destructors; `building`
  // is still in scope at that moment, so its folder stays behind.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto building = StagingFolder::create(dir.path());
    // The temporary stream is destroyed at the end of the statement, so the file is written before
    // the signal.
    if (building) std::ofstream(building->path() / "half-built") << "seeding";
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms that the child died by the signal and did not leave in some way that could have
  // cleaned up.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Proves that there is something to remove; without it the last check could pass on a folder
  // that was never there.
  ASSERT_EQ(staging_left_in(dir.path()).size(), 1u);

  auto bundle = open_or_create_sample(path);
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  // Compared with an empty list, not tested with `empty()`, so a failure prints the names left.
  EXPECT_EQ(staging_left_in(dir.path()), std::vector<std::string>{});
}

TEST(OpenOrCreateSample, LaterStartOpensTheExistingSampleWithItsEdits) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  {
    auto bundle = open_or_create_sample(path);
    ASSERT_TRUE(bundle) << to_string(bundle.error());
    // Seeding makes "revision-white" active, so clearing it is an edit that a rebuilt sample would
    // not show.
    const auto edited = bundle->executor().apply(
        Command{command::SetActiveRevision{.id = std::nullopt}}, executor::HistorySource::Ui);
    ASSERT_TRUE(edited) << to_string(edited.error());
    ASSERT_TRUE(std::move(*bundle).close());
  }
  auto again = open_or_create_sample(path);
  ASSERT_TRUE(again) << to_string(again.error());
  const auto snapshot = again->project_snapshot();
  ASSERT_TRUE(snapshot) << to_string(snapshot.error());
  EXPECT_EQ(snapshot->project.active_revision, std::nullopt) << "the edit was kept";
  // The seeding batch is one entry and the edit the second. A sample built anew would show 1, and
  // a second seeding on top would show 3.
  EXPECT_EQ(again->history_depths(), (Result<HistoryDepths>{HistoryDepths{.undo = 2}}))
      << "seeded once only";
}

// Anything already at the path is opened as it is, never built over; the
// error is the one opening it gives.
TEST(OpenOrCreateSample, NeverBuildsOverWhatIsAtThePath) {
  // `make` is a plain function pointer, so the lambdas in the table must capture nothing.
  struct Case {
    std::string_view name;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"a plain file",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "not a project"; }},
      {"an empty folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a broken link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const fs::path path = dir.path() / "sample-production.kelvo";
    c.make(path);
    // Opening the path directly gives the error to expect, so the test does not fix which error
    // each kind of entry causes.
    const auto expected = Bundle::open(path);
    ASSERT_FALSE(expected) << c.name << ": opens as a bundle";
    const auto result = open_or_create_sample(path);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), expected.error()) << c.name << ": " << to_string(result.error());
    EXPECT_TRUE(staging_left_in(dir.path()).empty()) << c.name;
  }
}

TEST(OpenOrCreateSample, PlainFileAtThePathIsLeftUntouched) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  std::ofstream(path, std::ios::binary) << "notes";
  // The stream above is a temporary and already closed here, so the text is on disk before the
  // call.
  ASSERT_FALSE(open_or_create_sample(path));
  EXPECT_EQ(text_of(path), "notes");
}

// A POSIX rename may replace an empty folder with another folder, which makes this the case where
// a loss would be silent. Still empty means that neither a build nor the failed opening wrote into
// it.
TEST(OpenOrCreateSample, EmptyFolderAtThePathStaysEmpty) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  fs::create_directory(path);
  ASSERT_FALSE(open_or_create_sample(path));
  EXPECT_TRUE(fs::is_empty(path));
}

TEST(OpenOrCreateSample, MissingParentFolderIsANotFoundIoError) {
  const TempDir dir;
  const auto result = open_or_create_sample(dir.path() / "absent" / "sample-production.kelvo");
  ASSERT_FALSE(result);
  // Asserted first because `std::get` throws when the error holds another type.
  ASSERT_TRUE(result.error().is<IoError>()) << debug_string(result.error());
  EXPECT_EQ(std::get<IoError>(result.error().value).code,
            std::make_error_code(std::errc::no_such_file_or_directory));
  // The missing parent is reported, not created on the way.
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

TEST(OpenOrCreateSample, PathWithoutParentIsBuiltInTheWorkingFolder) {
  const TempDir dir;
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process. It is restored before the first ASSERT, which
  // would leave the test early and keep later tests in a folder that is about to go.
  fs::current_path(dir.path());
  auto bundle = open_or_create_sample("sample-production.kelvo");
  const std::vector<std::string> left = staging_left_in(".");
  fs::current_path(before);
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(fs::is_directory(dir.path() / "sample-production.kelvo"));
}

TEST(SampleInMemory, TwoSamplesAreEqualAndIndependent) {
  auto first = sample_in_memory();
  auto second = sample_in_memory();
  ASSERT_TRUE(first) << to_string(first.error());
  ASSERT_TRUE(second) << to_string(second.error());
  const auto a = first->project_snapshot();
  const auto b = second->project_snapshot();
  ASSERT_TRUE(a && b);
  // Compared as JSON text, so a difference in any written field shows.
  EXPECT_EQ(json::to_text(*a), json::to_text(*b));
  const auto edited = first->executor().apply(
      Command{command::SetActiveRevision{.id = std::nullopt}}, executor::HistorySource::Ui);
  ASSERT_TRUE(edited) << to_string(edited.error());
  const auto untouched = second->project_snapshot();
  ASSERT_TRUE(untouched);
  EXPECT_EQ(untouched->project.active_revision, "revision-white");
}

// A closed disk sample, reopened, and its snapshot.
struct DiskSample {
  // Members are initialised in declaration order and `path` is made from `dir`, so `dir` must stay
  // first. Holding it here keeps the folder for tests that open the bundle again.
  TempDir dir;
  fs::path path = dir.path() / "sample-production.kelvo";
  ProjectSnapshot snapshot;

  // The fatal gtest assertions return from the function and cannot be used in a constructor, so a
  // failure here aborts the whole test program.
  DiskSample() {
    {
      auto bundle = open_or_create_sample(path);
      if (!bundle || !std::move(*bundle).close()) std::abort();
    }
    auto reopened = Bundle::open(path);
    if (!reopened) std::abort();
    auto read = reopened->project_snapshot();
    if (!read) std::abort();
    snapshot = std::move(*read);
  }
};

TEST(SampleSeed, TheBundleHoldsEveryRecordOfTheSample) {
  const DiskSample sample;
  const ProjectSnapshot& s = sample.snapshot;
  struct Case {
    std::string_view records;
    std::size_t count, expected;
  };
  // Some counts depend on each other: the 96 strips are one for each of the 88 scenes plus 8
  // company moves, and the 13 shoot days have 13 call sheets.
  const Case cases[] = {
      {"scenes", s.scenes.size(), 88},
      {"elements", s.elements.size(), 110},
      {"actor names", s.actor_names.size(), 36},
      {"tags", s.tags.size(), 594},
      {"locations", s.locations.size(), 14},
      {"people", s.people.size(), 35},
      {"shoot days", s.shoot_days.size(), 13},
      {"strips", s.strips.size(), 96},
      {"call sheets", s.call_sheets.size(), 13},
      {"shots", s.shots.size(), 22},
      {"shot details", s.shot_details.size(), 22},
      {"overheads", s.overheads.size(), 4},
      {"boards", s.boards.size(), 5},
      {"assets", s.assets.size(), 52},
      {"budget groups", s.budget.groups.size(), 4},
      {"budget fringes", s.budget.fringes.size(), 7},
      {"budget variables", s.budget.variables.size(), 2},
      {"budget accounts", s.budget.accounts.size(), 14},
      {"budget lines", s.budget.lines.size(), 69},
      {"purchase orders", s.budget.purchase_orders.size(), 4},
      {"payments", s.budget.payments.size(), 4},
      {"daily actuals", s.daily.actuals.size(), 1},
      {"revisions", s.revisions.size(), 1},
  };
  // EXPECT lets the loop go on, so one run reports all the counts that differ.
  for (const Case& c : cases) EXPECT_EQ(c.count, c.expected) << c.records;
  EXPECT_EQ(s.budget.template_, BudgetTemplate::IndieNarrative);
  EXPECT_TRUE(s.daily.actuals.contains("day-1"));
  for (const auto& [id, asset] : s.assets) {
    // Assets are keyed by the hash of their content, so the key and the field have to agree.
    EXPECT_EQ(id, asset.sha256);
    // A fixed time, not the clock's; two seedings could not give identical snapshots otherwise.
    EXPECT_EQ(asset.added_at, "2027-08-16T09:00:00-05:00") << id;
  }
}

TEST(SampleSeed, HistoryHoldsTheOneBatchFromTheUserInterface) {
  const DiskSample sample;
  auto bundle = Bundle::open(sample.path);
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  // `group_concat` joins the sources of all rows, so plain "ui" also proves that there is one row;
  // two would read "ui,ui". The next query relies on that.
  const auto source = bundle->connection().query_text("SELECT group_concat(source) FROM undo_log");
  ASSERT_TRUE(source) << to_string(source.error());
  EXPECT_EQ(*source, "ui");
  const auto text = bundle->connection().query_text("SELECT command_json FROM undo_log");
  ASSERT_TRUE(text) << to_string(text.error());
  const auto recorded = json::from_text<Command>(*text);
  ASSERT_TRUE(recorded) << json::to_string(recorded.error());

  // This bundle only stores the images, to obtain the `art` that the commands are made from; the
  // batch is not applied to it.
  auto scratch = Bundle::create_in_memory(project_id, title);
  ASSERT_TRUE(scratch) << to_string(scratch.error());
  const auto art = store_art(*scratch, art_files());
  ASSERT_TRUE(art) << to_string(art.error());
  auto members = sample_commands(*art);
  ASSERT_TRUE(members) << to_string(members.error());
  // Checked before the next line moves the members away.
  EXPECT_EQ(members->size(), 1306u);
  EXPECT_EQ(*recorded, Command{command::Batch{std::move(*members)}});
}

// Two installations get the same project, byte for byte, and the same images.
TEST(SampleSeed, SeedingTwiceGivesIdenticalSnapshotsAndAssets) {
  // The two samples lie in different folders, so equal snapshots also show that the path does not
  // enter the data.
  const DiskSample first;
  const DiskSample second;
  EXPECT_EQ(json::to_text(first.snapshot), json::to_text(second.snapshot));
  // Maps file name to content; the map is sorted, so the listing order does not matter.
  const auto files_of = [](const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder / "assets"))
      files.emplace(entry.path().filename().string(), text_of(entry.path()));
    return files;
  };
  const auto assets = files_of(first.path);
  // Matches the asset count of the snapshot and rules out two empty folders comparing equal.
  EXPECT_EQ(assets.size(), 52u);
  EXPECT_EQ(assets, files_of(second.path));
}

TEST(SampleSeed, ArtMissingAPictureOrAFrameIsIncomplete) {
  auto scratch = Bundle::create_in_memory(project_id, title);
  ASSERT_TRUE(scratch) << to_string(scratch.error());
  const auto art = store_art(*scratch, art_files());
  ASSERT_TRUE(art) << to_string(art.error());
  // The art goes to both `append_shots` and `append_boards`, and either can fail; one path is
  // taken from the storyboards and one from the lookbook.
  for (const std::string_view path :
       {"storyboards/shot-58e.jpg", "lookbook/board-ferry/06-the-far-bank.jpg"}) {
    StoredArt partial = *art;
    // An erase count of 1 proves that the path was a key. A misspelt one would leave the art
    // complete.
    ASSERT_EQ(partial.erase(std::string(path)), 1u) << path;
    const auto commands = sample_commands(partial);
    ASSERT_FALSE(commands) << path;
    EXPECT_EQ(to_string(commands.error()), "Invalid command: The sample art is incomplete.")
        << path;
  }
}

}  // namespace
}  // namespace kelvo::store::sample
