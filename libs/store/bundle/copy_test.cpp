/*
 * These tests run whole-bundle copies against real folders in a temporary directory and check what
 * arrives and what stays behind. Most share one fixture, a source bundle in which nearly every
 * entry exists to be kept by one kind of copy and dropped by another. A plain duplicate takes
 * whatever is not a leftover or Live state, while a template takes only registered assets under a
 * new project id. Failed or killed copies are judged by listing the parent directory, where a
 * partial target or a staging folder would show up. The last test starts from a bundle held in
 * memory instead.
 */
#include "store/assets/digest.hpp"
#include "store/bundle/bundle.hpp"
#include "store/files/temp_file.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/images.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::outcome;

void write_text(const fs::path& file, std::string_view text) { std::ofstream(file) << text; }

// A bundle "src" holding one registered asset, one stray asset file, a note
// beside the database, a named snapshot, leftovers of interrupted writes,
// one undo row and a Live attachment.
struct Copies : ::testing::Test {
  // Setup failures abort because gtest's ASSERT macros return from the function, which a
  // constructor does not allow. The database work comes first and the bundle is closed before the
  // loose files are added, so each test begins with a source that nobody holds open.
  Copies() {
    auto created = Bundle::create(source, "p1", "Night Shoot");
    if (!created) std::abort();
    auto stored = created->store_asset_bytes("a.png", image, false);
    if (!stored) std::abort();
    auto& c = created->connection();
    testing::run_sql(
        c, "INSERT INTO assets (id, project_id, sha256, mime, filename) VALUES ('a1', 'p1', '" +
               stored->sha256 + "', 'image/png', 'a.png')");
    // This row is what the summaries count as one shoot day, and its project_id shows later
    // whether a template carried dependent rows to the new id.
    testing::run_sql(c,
                     "INSERT INTO shoot_days (project_id, id, day_num, shoot_date, weather_json) "
                     "VALUES ('p1', 'd1', 1, '2025-03-14', 'null')");
    // Two undo rows with different fates: a duplicate drops the enrollment command and keeps the
    // DeleteTake one, so it ends with 1, while a template drops both and ends with 0.
    testing::run_sql(c,
                     "INSERT INTO undo_log (project_id, command_json, inverse_json, source) VALUES "
                     "('p1', '{\"SetLiveEnrollment\":{}}', '{}', 'ui'), ('p1', "
                     "'{\"DeleteTake\":{\"id\":\"t\"}}', '{}', 'ui')");
    if (!created->snapshot("before")) std::abort();
    if (!std::move(*created).close()) std::abort();
    write_text(source / "notes.txt", "call Sam");
    // The name has the length of a SHA-256 in hex, but no row in the assets table mentions it. A
    // duplicate copies it all the same and a template leaves it out.
    write_text(source / "assets" / std::string(64, 'f'), "stray");
    // One leftover sits at the top and one a level down, so that skipping them only at the top
    // would be noticed.
    fs::create_directories(source / ".tmpAbC123");
    fs::create_directories(source / "extra" / ".tmpXyZ789");
    write_text(source / "extra" / "keep.txt", "k");
    digest = assets::sha256(image);
  }
  std::int64_t count(const fs::path& bundle, const std::string& sql) {
    return testing::integer_of(bundle / "project.sqlite", sql);
  }

  // Members are initialised in declaration order, so dir has to stay above source, which is built
  // from its path.
  const testing::TempDir dir;
  const fs::path source = dir.path() / "src";
  const Bytes image = testing::solid_png(2, 2, {1, 2, 3});
  std::string digest;
};

TEST_F(Copies, RefusalsLeaveNothingBehind) {
  fs::create_directories(dir.path() / "taken");
  fs::create_directories(dir.path() / "plain");
  fs::create_symlink(source, dir.path() / "link");
  struct Case {
    fs::path from;
    fs::path to;
    std::string_view expected;
  };
  // The refused destinations cover a path with no final name ("/"), one ending in "..", one inside
  // the source, and ones equal to a parent of the source, such as copying src/extra onto src. An
  // existing folder is refused even when empty, as "taken" is. The link to the source is refused
  // although it leads to a valid bundle.
  const Case cases[] = {
      {source / "notes.txt", dir.path() / "a", testing::refused(Refusal::SourceNotProject)},
      {dir.path() / "link", dir.path() / "a", testing::refused(Refusal::SourceNotProject)},
      {source, "/", testing::refused(Refusal::NoDestination)},
      {source, dir.path() / "taken" / "..", testing::refused(Refusal::NoDestination)},
      {source, source / "inner", testing::refused(Refusal::CopyInsideSource)},
      {source / "extra", dir.path() / "src", testing::refused(Refusal::CopyInsideSource)},
      {source, dir.path(), testing::refused(Refusal::CopyInsideSource)},
      {source, dir.path() / "taken", "The destination already exists."},
      {dir.path() / "plain", dir.path() / "a", "No such file or directory"},
  };
  // Taken after the folders and the link are made, so any difference later comes from the copy
  // itself. Several cases aim at the same "a", which works only because none of them may create
  // it.
  const auto before = entries(dir.path());
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(Bundle::duplicate(c.from, c.to)), c.expected) << c.from << " -> " << c.to;
    EXPECT_EQ(entries(dir.path()), before) << c.to;
  }
  // A sibling whose name merely begins with the source's is outside it.
  EXPECT_EQ(outcome(Bundle::duplicate(source, dir.path() / "src2")), "ok");
}

TEST_F(Copies, ALinkedDatabaseOrALinkInsideTheSourceIsRefused) {
  fs::create_directories(dir.path() / "linked");
  // The folder itself is real and only the database in it is a link, so the refusal has to come
  // from examining the file and not the folder.
  fs::create_symlink(source / "project.sqlite", dir.path() / "linked" / "project.sqlite");
  EXPECT_EQ(outcome(Bundle::duplicate(dir.path() / "linked", dir.path() / "a")),
            testing::refused(Refusal::DatabaseFilesNotRegular));
  // The link lies below the top level, so it is met only once the copy is under way. The expected
  // text is the system's message for ELOOP, which opening a link with O_NOFOLLOW gives.
  fs::create_symlink("/etc/passwd", source / "extra" / "secret");
  EXPECT_EQ(outcome(Bundle::duplicate(source, dir.path() / "b")),
            "Too many levels of symbolic links");
  // Neither "a" nor "b" is listed, so the copy that failed half-way has also removed its staging
  // folder.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"linked", "src"}));
}

TEST_F(Copies, ADuplicateKeepsEverythingButLiveAndLeftovers) {
  const fs::path copy = dir.path() / "copy";
  const auto summary = Bundle::duplicate(source, copy);
  ASSERT_TRUE(summary) << outcome(summary);
  EXPECT_EQ(*summary, (summary::BundleSummary{.title = "Night Shoot", .shoot_days = 1}));
  EXPECT_EQ(entries(copy), (std::vector<std::string>{"assets", "extra", "notes.txt",
                                                     "project.sqlite", "snapshots"}));
  // The expected lists are in sorted order, which puts the digest before the name made of 64 f's.
  EXPECT_EQ(entries(copy / "assets"), (std::vector<std::string>{digest, std::string(64, 'f')}));
  EXPECT_EQ(entries(copy / "extra"), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(entries(copy / "snapshots"), std::vector<std::string>{"before"});
  EXPECT_EQ(count(copy, "SELECT count(*) FROM undo_log"), 1);
  EXPECT_EQ(count(copy, "SELECT count(*) FROM projects WHERE id = 'p1'"), 1);
  EXPECT_TRUE(Bundle::open(copy));
}

TEST_F(Copies, ATemplateMovesTheProjectToItsNewIdWithOnlyRegisteredAssets) {
  const fs::path copy = dir.path() / "tpl";
  // Two spaces count as an empty id. The refusal has to come before the target exists, since the
  // same path is used for the successful copy below.
  EXPECT_EQ(outcome(Bundle::duplicate_as_template(source, copy, "  ")),
            "Expected a nonempty identifier.");
  EXPECT_FALSE(fs::exists(copy));
  const auto summary = Bundle::duplicate_as_template(source, copy, "night-shift");
  ASSERT_TRUE(summary) << outcome(summary);
  EXPECT_TRUE(summary->is_sample);
  EXPECT_EQ(summary->shoot_days, 1u);
  // notes.txt and extra are gone because a template's file walk enters only assets. The snapshots
  // folder is present but empty, so "before" does not carry the old project along.
  EXPECT_EQ(entries(copy), (std::vector<std::string>{"assets", "project.sqlite", "snapshots"}));
  EXPECT_EQ(entries(copy / "assets"), std::vector<std::string>{digest});
  EXPECT_EQ(entries(copy / "snapshots"), std::vector<std::string>{});
  EXPECT_EQ(count(copy, "SELECT count(*) FROM undo_log"), 0);
  EXPECT_EQ(count(copy, "SELECT count(*) FROM projects WHERE id = 'night-shift'"), 1);
  EXPECT_EQ(count(copy, "SELECT count(*) FROM shoot_days WHERE project_id = 'night-shift'"), 1);
  EXPECT_EQ(count(copy, "SELECT count(*) FROM assets WHERE project_id = 'night-shift'"), 1);
}

TEST_F(Copies, ATemplateWhoseRegisteredFileIsMissingLeavesNothing) {
  // The row in the assets table stays while its file goes. The file walk visits only entries that
  // exist and would not miss it, so this pins that the operation as a whole still fails.
  fs::remove(source / "assets" / digest);
  EXPECT_EQ(outcome(Bundle::duplicate_as_template(source, dir.path() / "tpl", "t1")),
            "No such file or directory");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"src"});
}

TEST_F(Copies, AKilledCreateOrCopyLeavesNoStagingFolderPastTheNextOneBesideIt) {
  struct Work {
    std::string_view name;
    std::function<void()> run;
  };
  const auto in_dir = [&](std::string_view name) { return dir.path() / name; };
  // Each of these is cut off while its staging folder exists. Their targets "new", "copy" and
  // "tpl" must therefore never appear, which the listing at the end confirms.
  const Work killed[] = {
      {"a create", [&] { (void)Bundle::create(in_dir("new"), "p2", "New"); }},
      {"a duplicate", [&] { (void)Bundle::duplicate(source, in_dir("copy")); }},
      {"a template save",
       [&] {
         if (auto opened = Bundle::open(source)) (void)opened->save_template(in_dir("tpl"), "t1");
       }},
  };
  const Work next[] = {
      {"a create", [&] { (void)Bundle::create(in_dir("next"), "p3", "Next"); }},
      {"a duplicate", [&] { (void)Bundle::duplicate(source, in_dir("next")); }},
      {"an open", [&] { (void)Bundle::open(source); }},
  };
  // The staging folder beside the target, not the private copy an open reads.
  const auto staging = [&](const fs::path& entry) {
    return entry.parent_path() == dir.path() &&
           files::is_temp_name(entry.filename().string(), files::TempKind::Folder);
  };
  // Three interrupted operations times three following ones give nine runs, so each kind of
  // follow-up has to clear the leftovers of each kind of writer.
  for (const Work& cut : killed) {
    for (const Work& then : next) {
      const auto left = testing::killed_at_temporary(cut.run, staging);
      // Without a folder really left behind, the check after the next operation would pass without
      // proving anything.
      ASSERT_TRUE(left) << cut.name;
      EXPECT_EQ(left->parent_path(), dir.path()) << cut.name;
      then.run();
      EXPECT_FALSE(fs::exists(*left)) << cut.name << ", then " << then.name;
      // The next create or duplicate would be refused if its target were still there. After an
      // open there is nothing to remove, and remove_all accepts that.
      fs::remove_all(in_dir("next"));
    }
  }
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"src"});
}

TEST_F(Copies, UnderAnOpenUmaskACopyIsNoMoreOpenThanItsSource) {
  fs::permissions(source, fs::perms(0750));
  fs::permissions(source / "project.sqlite", fs::perms(0640));
  fs::permissions(source / "notes.txt", fs::perms(0600));
  fs::permissions(source / "extra", fs::perms(0700));
  fs::permissions(source / "snapshots" / "before", fs::perms(0600));
  // With a mask of 0 the system takes no bits away, so any mode asked for too widely shows up in
  // the result. The mask belongs to the whole process, so it is put back before the first ASSERT,
  // which could leave the test early.
  const mode_t mask = ::umask(0);  // the widest mask a user could have
  const auto duplicated = Bundle::duplicate(source, dir.path() / "copy");
  const auto templated = Bundle::duplicate_as_template(source, dir.path() / "tpl", "t1");
  ::umask(mask);
  ASSERT_TRUE(duplicated) << outcome(duplicated);
  ASSERT_TRUE(templated) << outcome(templated);
  const auto mode_of = [](const fs::path& entry) {
    return static_cast<unsigned>(fs::symlink_status(entry).permissions());
  };
  struct Case {
    fs::path entry;
    unsigned mode;
  };
  // For example notes.txt is 0600 in the source and must not become 0666 in the copy. The
  // template's snapshots folder is expected at 0750, the mode set on the source bundle's own
  // folder.
  const Case cases[] = {
      {"copy", 0750},
      {"copy/project.sqlite", 0640},
      {"copy/notes.txt", 0600},
      {"copy/extra", 0700},
      {"copy/snapshots/before", 0600},
      {"tpl", 0750},
      {"tpl/project.sqlite", 0640},
      {"tpl/snapshots", 0750},
  };
  for (const Case& c : cases) EXPECT_EQ(mode_of(dir.path() / c.entry), c.mode) << c.entry;
}

TEST(PublishMemory, WritesTheSandboxOutAsANewBundle) {
  const testing::TempDir dir;
  auto sandbox = Bundle::create_in_memory("p1", "Sandbox");
  ASSERT_TRUE(sandbox);
  const Bytes image = testing::solid_png(1, 1, {9, 9, 9});
  ASSERT_TRUE(sandbox->store_asset_bytes("i.png", image, false));
  ASSERT_EQ(outcome(sandbox->publish_memory(dir.path() / "out")), "ok");
  EXPECT_EQ(entries(dir.path() / "out"),
            (std::vector<std::string>{"assets", "project.sqlite", "snapshots"}));
  EXPECT_EQ(entries(dir.path() / "out" / "assets"),
            std::vector<std::string>{assets::sha256(image)});
  // The target now exists, so publishing again must fail, and the listing that follows shows that
  // it leaves no staging folder either.
  EXPECT_NE(outcome(sandbox->publish_memory(dir.path() / "out")), "ok");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out"});
  // Publishing writes a copy and does not turn the sandbox into a bundle on disk, which is why a
  // template can still be saved from it below.
  EXPECT_TRUE(std::holds_alternative<Memory>(sandbox->files()));

  const auto saved = sandbox->save_template(dir.path() / "tpl", "p2");
  ASSERT_TRUE(saved) << outcome(saved);
  EXPECT_EQ(saved->title, "Sandbox");

  auto on_disk = Bundle::open(dir.path() / "out");
  ASSERT_TRUE(on_disk);
  // A bundle opened from a folder has nothing in memory to publish and is refused by kind,
  // although the target is free.
  EXPECT_EQ(outcome(on_disk->publish_memory(dir.path() / "again")),
            testing::refused(Refusal::NotSandbox));
}

}  // namespace
}  // namespace kelvo::store::bundle
