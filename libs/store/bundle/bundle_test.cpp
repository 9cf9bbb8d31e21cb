/*
 * Exercises a project bundle through its life: creation, opening, upgrading older schema versions,
 * snapshots, closing and the choice of a folder name. Tests that touch the disk work in a TempDir
 * and often hold the bundle in an inner scope, so that it is closed before a raw connection or a
 * folder listing looks at what it left. Outcomes are compared as text through error_text, which
 * makes the exact message part of what is tested. Older or damaged bundles come from fixtures that
 * the tests then alter with raw SQL or file operations. A refusal is usually checked by its
 * message and by what stayed unchanged on disk.
 */
#include "store/bundle/bundle.hpp"

#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::integer_of;
using testing::raw_connection;
using testing::run_sql;
using testing::TempDir;

// Turns success into the word "succeeded" and a failure into its message, so one EXPECT_EQ covers
// both outcomes and a table of cases can hold either as a plain string.
template <class T, class E>
std::string error_text(const std::expected<T, E>& result) {
  return result ? "succeeded" : std::string(to_string(result.error()));
}

TEST(BundleCreate, MakesAFolderThatOpensAtTheCurrentVersion) {
  const TempDir dir;
  const fs::path folder = dir.path() / "Night Shoot.kelvo";
  {
    // The inner scope ends the bundle's life before the folder is listed and opened again below.
    auto created = Bundle::create(folder, "p1", "Night Shoot");
    ASSERT_TRUE(created) << error_text(created);
    EXPECT_EQ(std::get<Disk>(created->files()).folder, folder);
    EXPECT_EQ(created->project_id(), "p1");
    // The fallbacks here and on the next check differ from the expected values on purpose: a
    // failed read yields {9, 9} or 7 and fails the test, where a fallback of zeros or nullopt
    // would hide the error.
    EXPECT_EQ(created->history_depths().value_or(HistoryDepths{9, 9}), (HistoryDepths{0, 0}));
    EXPECT_EQ(created->applied_history_head().value_or(7), std::nullopt);
    ASSERT_TRUE(std::move(*created).close());
  }
  // The exact list also shows that closing leaves no -wal or -shm file beside the database.
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"assets", "project.sqlite", "snapshots"}));
  // The parent holds the bundle alone, so the folder it was built in is gone too.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"Night Shoot.kelvo"}));
  auto opened = Bundle::open(folder);
  ASSERT_TRUE(opened) << error_text(opened);
  EXPECT_EQ(opened->project_id(), "p1");
  EXPECT_FALSE(opened->read_only());
}

// Covers two refusals of the arguments and two failures of the file system. The listings at the
// end show that no case left a folder behind and that the existing one kept its contents.
TEST(BundleCreate, RefusesAndLeavesNothingBehind) {
  const TempDir dir;
  fs::create_directory(dir.path() / "taken");
  fs::create_directory(dir.path() / "taken" / "keep");
  struct Case {
    fs::path folder;
    std::string id;
    std::string title;
    std::string error;
  };
  // The blank title and the blank id hold whitespace rather than nothing, so a test for an empty
  // string alone would let them through.
  const Case cases[] = {
      {dir.path() / "blank.kelvo", "p1", " \t ", "Project title cannot be blank."},
      {dir.path() / "noid.kelvo", "  ", "Film", "Expected a nonempty identifier."},
      {dir.path() / "taken", "p1", "Film", "File exists"},
      {dir.path() / "missing" / "film.kelvo", "p1", "Film", "No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(Bundle::create(c.folder, c.id, c.title)), c.error) << c.folder;
  }
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"taken"}));
  EXPECT_EQ(entries(dir.path() / "taken"), (std::vector<std::string>{"keep"}));
}

TEST(BundleCreate, FailedBuildRemovesItsStagingFolder) {
  const TempDir dir;
  // Deep enough that the staging folder can be made but SQLite refuses a
  // database path that long: the build fails half-way.
  fs::path parent = dir.path();
  while (parent.string().size() < 490) parent /= std::string(40, 'd');
  // Each round adds 41 characters, a slash and 40 letters. A temporary path of 30 characters stops
  // growing at 30 + 12 * 41 = 522, the first length not below 490. Single components stay short,
  // so making the folders themselves works.
  fs::create_directories(parent);
  const auto created = Bundle::create(parent / "f", "p1", "Film");
  EXPECT_EQ(error_text(created), "unable to open database file");
  // An empty listing means that neither the target "f" nor the half-built folder survived the
  // failure.
  EXPECT_EQ(entries(parent), std::vector<std::string>{});
}

// With no file behind it, a bundle accepts save() as a success with nothing to do, but refuses a
// snapshot, which would need a folder to go to. Its schema is at the current version 12 like that
// of a bundle on disk.
TEST(BundleInMemory, SavesAndSnapshotsNothing) {
  auto bundle = Bundle::create_in_memory("p1", "Sandbox");
  ASSERT_TRUE(bundle) << error_text(bundle);
  EXPECT_TRUE(std::holds_alternative<Memory>(bundle->files()));
  EXPECT_TRUE(bundle->save());
  EXPECT_EQ(error_text(bundle->snapshot("before.sqlite")),
            testing::refused(Refusal::SandboxSnapshot));
  EXPECT_EQ(bundle->connection().query_integer("PRAGMA user_version").value_or(-1), 12);
}

// Runs each test below once per older version. The parameter is the schema version that the bundle
// on disk starts from.
class OldBundle : public ::testing::TestWithParam<std::int64_t> {
 protected:
  // The index-only version has its own fixture because its number is above the current 12, so it
  // is not one of the steps that write_old_bundle is asked for here.
  static void write_bundle(const fs::path& folder, std::int64_t version) {
    if (version == index_only_version) {
      testing::write_index_only_bundle(folder);
    } else {
      testing::write_old_bundle(folder, version);
    }
  }
};

// Follows one writable open from the old file to the upgraded one: the data survives, one backup
// of the earlier state exists, and a second open finds nothing left to upgrade.
TEST_P(OldBundle, OpensUpgradedAfterOneVerifiedBackup) {
  const std::int64_t version = GetParam();
  const TempDir dir;
  const fs::path folder = dir.path() / "old.kelvo";
  write_bundle(folder, version);
  {
    // Plants a revision and points the project at it before the upgrade. The row must turn up in
    // the upgraded database and in the backup, so an upgrade that rebuilt a table and lost rows
    // would show. The scope closes this connection before the bundle is opened.
    auto old = raw_connection(folder / "project.sqlite");
    run_sql(
        old,
        "INSERT INTO script_revisions (id, project_id, label, color, imported_at, "
        "source_format) VALUES ('r1', 'p1', 'White', '#FFF', '2023-05-01 10:00:00.0 +00:00:00', "
        "'Fdx');"
        "UPDATE projects SET active_rev_id = 'r1'");
  }
  {
    auto opened = Bundle::open(folder);
    ASSERT_TRUE(opened) << error_text(opened);
    EXPECT_EQ(opened->connection().query_integer("PRAGMA user_version").value_or(-1), 12);
    EXPECT_EQ(opened->connection().query_text("SELECT active_rev_id FROM projects").value_or(""),
              "r1");
    // WAL is expected of the live database after a writable open, while the backup checked further
    // down must not be in that mode.
    EXPECT_EQ(opened->connection().query_text("PRAGMA journal_mode").value_or(""), "wal");
    EXPECT_EQ(opened->connection()
                  .query_integer("SELECT count(*) FROM sqlite_schema WHERE name = "
                                 "'op_log_unacknowledged'")
                  .value_or(-1),
              1);
  }
  const auto backups = entries(folder / "snapshots");
  // This has to be an ASSERT: the lines below index backups[0], which does not exist when the list
  // is empty.
  ASSERT_EQ(backups.size(), 1u);
  // The name carries the version the file had before the upgrade. For version 8,
  // pre-migration-v8-123.sqlite matches, and a name with v12 does not.
  EXPECT_TRUE(std::regex_match(
      backups[0], std::regex("pre-migration-v" + std::to_string(version) + "-[0-9]+\\.sqlite")))
      << backups[0];
  const fs::path backup = folder / "snapshots" / backups[0];
  // The old version number together with the planted row shows that the backup was taken before
  // the upgrade began and holds the data of that moment.
  EXPECT_EQ(integer_of(backup, "PRAGMA user_version"), version);
  EXPECT_EQ(integer_of(backup, "SELECT count(*) FROM script_revisions"), 1);
  // In "delete" mode the backup is a single file that can be moved or opened without a -wal file
  // next to it. Opening it read-only keeps the check from altering it.
  EXPECT_EQ(
      raw_connection(backup, SQLITE_OPEN_READONLY).query_text("PRAGMA journal_mode").value_or(""),
      "delete");

  ASSERT_TRUE(Bundle::open(folder));
  EXPECT_EQ(entries(folder / "snapshots").size(), 1u) << "a second open backs up again";
}

// A reader sees the current schema without the project on disk being upgraded. The version in the
// file, and the folder listing without a snapshots folder or side files, prove that nothing was
// written there.
TEST_P(OldBundle, ReadCopyIsUpgradedInMemoryOnly) {
  const std::int64_t version = GetParam();
  const TempDir dir;
  const fs::path folder = dir.path() / "old.kelvo";
  write_bundle(folder, version);
  {
    auto reader = Bundle::open_reader(folder);
    ASSERT_TRUE(reader) << error_text(reader);
    EXPECT_TRUE(reader->read_only());
    EXPECT_EQ(reader->project_id(), "p1");
    EXPECT_EQ(reader->connection().query_integer("PRAGMA user_version").value_or(-1), 12);
    // Upgrading the private copy needs writes, so this makes sure that the connection handed out
    // afterwards no longer allows them.
    EXPECT_EQ(error_text(reader->connection().execute_batch("UPDATE projects SET title = 'x'")),
              "attempt to write a readonly database");
  }
  EXPECT_EQ(integer_of(folder / "project.sqlite", "PRAGMA user_version"), version);
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"assets", "project.sqlite"}));
}

// Version 12 is absent because it is the current one: opening it makes no backup, which
// OpensUpgradedAfterOneVerifiedBackup demands.
INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, OldBundle,
                         ::testing::Values<std::int64_t>(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                         index_only_version));

// The index of unacknowledged operations only speeds a query: a writable
// open adds it and leaves the version at 12, a read-only open does without.
TEST(BundleOpen, AddsTheSpeedIndexWithoutChangingTheVersion) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::write_old_bundle(folder, 12);
  // Reads the file through a fresh raw connection each time, so the count shows what is stored and
  // not what an open bundle holds.
  const auto indexes = [&] {
    return integer_of(folder / "project.sqlite",
                      "SELECT count(*) FROM sqlite_schema WHERE name = 'op_log_unacknowledged'");
  };
  // The read-only open must come first. After the writable open the index is in the file, and a
  // count of 0 could no longer show that the read-only open left it out.
  ASSERT_TRUE(Bundle::open_read_only(folder));
  EXPECT_EQ(indexes(), 0);
  ASSERT_TRUE(Bundle::open(folder));
  EXPECT_EQ(indexes(), 1);
  EXPECT_EQ(integer_of(folder / "project.sqlite", "PRAGMA user_version"), 12);
  EXPECT_EQ(entries(folder / "snapshots"), std::vector<std::string>{}) << "no upgrade, no backup";
}

// Opens each damaged or outdated bundle in three ways and compares the whole message. Version 12
// is current, and version 13 is accepted for an upgrade in just the form that
// write_index_only_bundle produces. The other forms of 13 below are refused.
TEST(BundleOpen, RefusesWithTheExactSentenceAndLeavesTheFileAlone) {
  const TempDir dir;
  struct Case {
    std::string name;
    // A plain function pointer is enough because the lambdas capture nothing. Each one must create
    // the bundle folder itself; the loop makes no more than its parent.
    void (*prepare)(const fs::path& folder);
    std::string open;       // read-write open
    std::string read_only;  // read-only open
    std::string reader;     // private read copy
  };
  const Case cases[] = {
      {"version 0",
       [](const fs::path& f) {
         // A database that SQLite has just made has user_version 0, so one table without a version
         // set gives this case.
         fs::create_directory(f);
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "CREATE TABLE t (x)");
       },
       "Unsupported project schema version 0.", "Unsupported project schema version 0.",
       "Unsupported project schema version 0."},
      {"version 13 without the index",
       [](const fs::path& f) {
         // Raises the number alone. The file claims version 13 but has the content of 12, so the
         // number by itself does not get it accepted.
         testing::write_old_bundle(f, 12);
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "PRAGMA user_version = 13");
       },
       "Unsupported project schema version 13.", "Unsupported project schema version 13.",
       "Unsupported project schema version 13."},
      {"version 13 with more than the index",
       [](const fs::path& f) {
         // Starts from the accepted form of 13 and adds one column, so an unexpected schema is
         // refused even though the index is there.
         testing::write_index_only_bundle(f);
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "ALTER TABLE scenes ADD COLUMN mood TEXT");
       },
       "Unsupported project schema version 13.", "Unsupported project schema version 13.",
       "Unsupported project schema version 13."},
      {"version 13 read-only", [](const fs::path& f) { testing::write_index_only_bundle(f); },
       "succeeded",
       "Project schema version 13 requires an update. Open the project once with write access, "
       "then try again in read-only mode.",
       "succeeded"},
      {"version 14",
       [](const fs::path& f) {
         // The same content as the accepted version 13 with the number one higher, which leaves
         // the number as the sole reason for the refusal.
         testing::write_index_only_bundle(f);
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "PRAGMA user_version = 14");
       },
       "Unsupported project schema version 14.", "Unsupported project schema version 14.",
       "Unsupported project schema version 14."},
      {"version 11 read-only", [](const fs::path& f) { testing::write_old_bundle(f, 11); },
       "succeeded",
       "Project schema version 11 requires an update. Open the project once with write access, "
       "then try again in read-only mode.",
       "succeeded"},
      {"no project",
       [](const fs::path& f) {
         // The schema is intact and current here and in the next case; it is the number of rows in
         // projects, 0 and then 2, that makes the bundle unusable.
         testing::write_old_bundle(f, 12);
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "DELETE FROM projects");
       },
       "Expected exactly one project in the bundle.", "Expected exactly one project in the bundle.",
       "Expected exactly one project in the bundle."},
      {"two projects",
       [](const fs::path& f) {
         testing::write_old_bundle(f, 12);
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "INSERT INTO projects(id, title) VALUES ('p2', 'Other')");
       },
       "Expected exactly one project in the bundle.", "Expected exactly one project in the bundle.",
       "Expected exactly one project in the bundle."},
      {"linked database",
       [](const fs::path& f) {
         // The database behind the link is a good one of version 12, so the refusal can come from
         // nothing but the link in its place. The folder has to be made first to hold the link.
         testing::write_old_bundle(f.parent_path() / "elsewhere", 12);
         fs::create_directory(f);
         fs::create_symlink(f.parent_path() / "elsewhere" / "project.sqlite", f / "project.sqlite");
       },
       testing::refused(Refusal::DatabaseNotRegular), testing::refused(Refusal::DatabaseNotRegular),
       testing::refused(Refusal::DatabaseNotRegular)},
      {"log is a folder",
       [](const fs::path& f) {
         // SQLite would use these side files on its own when it opens the database, so a wrong
         // kind of file under one of their names is refused even with a sound project.sqlite.
         testing::write_old_bundle(f, 12);
         fs::create_directory(f / "project.sqlite-wal");
       },
       testing::refused(Refusal::DatabaseFilesNotRegular),
       testing::refused(Refusal::DatabaseFilesNotRegular),
       testing::refused(Refusal::DatabaseFilesNotRegular)},
      {"index is a link",
       [](const fs::path& f) {
         testing::write_old_bundle(f, 12);
         fs::create_symlink("/dev/null", f / "project.sqlite-shm");
       },
       testing::refused(Refusal::DatabaseFilesNotRegular),
       testing::refused(Refusal::DatabaseFilesNotRegular),
       testing::refused(Refusal::DatabaseFilesNotRegular)},
      {"no database", [](const fs::path& f) { fs::create_directory(f); },
       "No such file or directory", "No such file or directory", "No such file or directory"},
  };
  int round = 0;
  for (const Case& c : cases) {
    // A numbered parent per case, "1", "2" and so on, keeps apart the "elsewhere" folder that a
    // case may put beside its bundle.
    const fs::path folder = dir.path() / std::to_string(++round) / "film.kelvo";
    fs::create_directories(folder.parent_path());
    c.prepare(folder);
    // Taken after prepare and before the first open. The two read-only ways are tried before the
    // writable one, since that may upgrade the file and then the first two would meet version 12
    // instead.
    const auto before = entries(folder);
    EXPECT_EQ(error_text(Bundle::open_read_only(folder)), c.read_only) << c.name;
    EXPECT_EQ(error_text(Bundle::open_reader(folder)), c.reader) << c.name;
    EXPECT_EQ(entries(folder), before) << c.name;
    EXPECT_EQ(error_text(Bundle::open(folder)), c.open) << c.name;
    // A successful open may add a snapshots folder with a backup, so the listing has to match just
    // where the open was refused.
    if (c.open != "succeeded") {
      EXPECT_EQ(entries(folder), before) << c.name;
    }
  }
}

// The journal mode WAL is stored in the database file and outlasts the connection that set it. A
// refused open must therefore decide on the version before it switches modes, and a new connection
// here still finds SQLite's default, "delete".
TEST(BundleOpen, VersionZeroKeepsItsJournalMode) {
  const TempDir dir;
  fs::create_directory(dir.path() / "f");
  {
    auto c = raw_connection(dir.path() / "f" / "project.sqlite");
    run_sql(c, "CREATE TABLE t (x)");
  }
  EXPECT_FALSE(Bundle::open(dir.path() / "f"));
  EXPECT_EQ(raw_connection(dir.path() / "f" / "project.sqlite")
                .query_text("PRAGMA journal_mode")
                .value_or(""),
            "delete");
}

// A link to the bundle folder is accepted, unlike a link in place of the database. The bundle
// keeps the real path, so changing the link later does not redirect its files.
TEST(BundleOpen, ThroughALinkedFolderHoldsTheResolvedPath) {
  const TempDir dir;
  ASSERT_TRUE(Bundle::create(dir.path() / "real.kelvo", "p1", "Film"));
  fs::create_directory_symlink(dir.path() / "real.kelvo", dir.path() / "link.kelvo");
  auto opened = Bundle::open(dir.path() / "link.kelvo");
  ASSERT_TRUE(opened) << error_text(opened);
  EXPECT_EQ(std::get<Disk>(opened->files()).folder, dir.path() / "real.kelvo");
}

// Starts at version 8 with assets that have no size recorded, and expects the upgrade to fill in a
// size where a regular file with the asset's name exists. Anything else stays null without failing
// the open.
TEST(BundleOpen, FillsMissingAssetSizesFromRegularFilesOnly) {
  const TempDir dir;
  const fs::path folder = dir.path() / "old.kelvo";
  testing::write_old_bundle(folder, 8);
  const std::string present(64, 'a');
  const std::string linked(64, 'b');
  const std::string absent(64, 'c');
  {
    auto c = raw_connection(folder / "project.sqlite");
    // The fourth digest is no digest at all but a path that leads out of the assets folder to the
    // file "x" written below.
    for (const auto& [id, digest] :
         {std::pair{"a1", present}, {"a2", linked}, {"a3", absent}, {"a4", std::string("../x")}}) {
      ASSERT_TRUE(
          c.execute("INSERT INTO assets (id, project_id, sha256, mime, filename) VALUES (?1, 'p1', "
                    "?2, 'image/png', 'x.png')",
                    id, digest));
    }
  }
  {
    // Five bytes here give a1=5. The three bytes in "x" would appear as a4=3 if the name "../x"
    // were followed, and a2=5 would show that the link was.
    std::ofstream(folder / "assets" / present) << "12345";
    std::ofstream(folder / "x") << "123";
    fs::create_symlink(folder / "assets" / present, folder / "assets" / linked);
  }
  // The inner query fixes the order by id. The ifnull is needed because a null would make the
  // whole term null, and group_concat would then leave that asset out of the text.
  const std::string sizes =
      "SELECT group_concat(id || '=' || ifnull(byte_size, 'null'), ' ') FROM (SELECT * FROM assets "
      "ORDER BY id)";
  {
    auto reader = Bundle::open_reader(folder);
    ASSERT_TRUE(reader) << error_text(reader);
    EXPECT_EQ(reader->connection().query_text(sizes).value_or(""), "a1=5 a2=null a3=null a4=null");
  }
  EXPECT_EQ(integer_of(folder / "project.sqlite", "PRAGMA user_version"), 8)
      << "the copy wrote back";
  // The writable open must come to the same sizes as the reader's private copy, this time in the
  // project itself.
  auto opened = Bundle::open(folder);
  ASSERT_TRUE(opened) << error_text(opened);
  EXPECT_EQ(opened->connection().query_text(sizes).value_or(""), "a1=5 a2=null a3=null a4=null");
}

TEST(BundleSnapshot, WritesAPlainNameOnceAndRefusesOthers) {
  const TempDir dir;
  auto bundle = Bundle::create(dir.path() / "film.kelvo", "p1", "Film");
  ASSERT_TRUE(bundle) << error_text(bundle);
  // Removing the folder makes the first snapshot create it again instead of relying on the one
  // from create().
  fs::remove(dir.path() / "film.kelvo" / "snapshots");

  const auto written = bundle->snapshot("before.sqlite");
  ASSERT_TRUE(written) << error_text(written);
  EXPECT_EQ(*written, dir.path() / "film.kelvo" / "snapshots" / "before.sqlite");
  EXPECT_EQ(integer_of(*written, "SELECT count(*) FROM projects"), 1);
  const auto size = fs::file_size(*written);
  // Changes the live data so that an overwritten snapshot would show: the second call must fail,
  // and the file must keep its size and the title "Film".
  ASSERT_TRUE(bundle->connection().execute("UPDATE projects SET title = 'Changed'"));
  EXPECT_EQ(error_text(bundle->snapshot("before.sqlite")), "File exists");
  EXPECT_EQ(fs::file_size(*written), size);
  EXPECT_EQ(raw_connection(*written).query_text("SELECT title FROM projects").value_or(""), "Film");

  // The last name needs its length given: without the 3 the string would end at the zero byte and
  // become the acceptable name "a".
  const std::string refused[] = {
      "", ".", "..", "a/b", "a\\b", "/abs", ".hidden", ".tmpAbc123", std::string("a\0b", 3)};
  for (const std::string& name : refused) {
    EXPECT_EQ(error_text(bundle->snapshot(name)), "Expected a plain snapshot filename.") << name;
  }
  // Has to run before the accepted name below, which adds a second file to the folder.
  EXPECT_EQ(entries(dir.path() / "film.kelvo" / "snapshots"),
            std::vector<std::string>{"before.sqlite"});
  EXPECT_TRUE(bundle->snapshot(" spaced name").has_value());
}

// A snapshots/ entry that is not a real folder would send copies of the
// database wherever it points.
TEST(BundleSnapshot, RefusesASnapshotsFolderThatIsNotARealDirectory) {
  // Both routes into the folder, an explicit snapshot and the backup during an upgrade, are held
  // to this same sentence.
  constexpr std::string_view refused =
      "Invalid command: The bundle snapshots folder must be a real directory.";
  struct Case {
    std::string what;
    std::function<void(const fs::path& snapshots, const fs::path& outside)> make;
  };
  // The dangling link points to a name inside the outside folder, so code that created the missing
  // folder through the link would leave an entry there for the last check to find.
  const Case cases[] = {
      {"link to a folder",
       [](const fs::path& s, const fs::path& o) { fs::create_directory_symlink(o, s); }},
      {"dangling link",
       [](const fs::path& s, const fs::path& o) { fs::create_directory_symlink(o / "gone", s); }},
      {"plain file", [](const fs::path& s, const fs::path&) { std::ofstream(s) << "x"; }},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const fs::path outside = dir.path() / "elsewhere";
    fs::create_directory(outside);
    const fs::path current = dir.path() / "film.kelvo";
    const fs::path old = dir.path() / "old.kelvo";
    ASSERT_TRUE(Bundle::create(current, "p1", "Film"));
    testing::write_old_bundle(old, 11);
    // Gives both bundles the same bad entry. The current one opens without a backup and fails at
    // snapshot(); the old one needs its backup while opening and fails there.
    for (const fs::path& folder : {current, old}) {
      fs::remove_all(folder / "snapshots");
      c.make(folder / "snapshots", outside);
    }

    auto bundle = Bundle::open(current);
    ASSERT_TRUE(bundle) << error_text(bundle);
    EXPECT_EQ(error_text(bundle->snapshot("before.sqlite")), refused) << c.what;
    EXPECT_EQ(error_text(Bundle::open(old)), refused) << c.what;
    // Still 11, because an upgrade must not start when the backup that would allow a way back
    // could not be made.
    EXPECT_EQ(integer_of(old / "project.sqlite", "PRAGMA user_version"), 11) << c.what;
    EXPECT_EQ(entries(outside), std::vector<std::string>{}) << c.what;
  }
}

// The name ".." would be refused as well, so the read-only message shows which check runs first.
// Saving a read-only bundle succeeds.
TEST(BundleSnapshot, ReadOnlyIsRefusedBeforeTheName) {
  const TempDir dir;
  ASSERT_TRUE(Bundle::create(dir.path() / "film.kelvo", "p1", "Film"));
  auto bundle = Bundle::open_read_only(dir.path() / "film.kelvo");
  ASSERT_TRUE(bundle) << error_text(bundle);
  EXPECT_EQ(error_text(bundle->snapshot("..")), testing::refused(Refusal::BundleReadOnly));
  EXPECT_TRUE(bundle->save());
}

// A failed checkpoint at close is reported but loses nothing: the committed change remains in the
// WAL file, where the next open finds it.
TEST(BundleSave, BusyWhileAnotherConnectionHoldsAReadTransaction) {
  const TempDir dir;
  auto bundle = Bundle::create(dir.path() / "film.kelvo", "p1", "Film");
  ASSERT_TRUE(bundle) << error_text(bundle);
  ASSERT_TRUE(bundle->connection().execute("UPDATE projects SET title = 'One'"));
  auto other = raw_connection(dir.path() / "film.kelvo" / "project.sqlite");
  // BEGIN alone takes no snapshot in SQLite; the SELECT does. From then on this connection depends
  // on the state with the title "One", so the later change to "Two" cannot be fully checkpointed
  // away.
  run_sql(other, "BEGIN; SELECT count(*) FROM projects;");
  ASSERT_TRUE(bundle->connection().execute("UPDATE projects SET title = 'Two'"));
  EXPECT_EQ(error_text(std::move(*bundle).close()),
            "Could not checkpoint the project while another connection was active.");
  run_sql(other, "COMMIT");
  auto reopened = Bundle::open(dir.path() / "film.kelvo");
  ASSERT_TRUE(reopened) << error_text(reopened);
  EXPECT_EQ(reopened->connection().query_text("SELECT title FROM projects").value_or(""), "Two");
}

TEST(BundleFolderName, IsOneOrdinaryComponentEndingInKelvo) {
  struct Case {
    std::string title;
    std::string name;
  };
  // Separators and zero bytes become hyphens before the ending is replaced. "../../etc" turns into
  // "..-..-etc", loses ".-etc" from its last full stop on and gains ".kelvo". The titles "." and
  // ".." both give "..kelvo", an ordinary name and not a step to another folder.
  const Case cases[] = {
      {"sample-production", "sample-production.kelvo"},
      {"Film.v2", "Film.kelvo"},  // text after the last full stop is an extension
      {"My Film", "My Film.kelvo"},
      {".notes", ".notes.kelvo"},
      {"a/b", "a-b.kelvo"},
      {"../../etc", "..-..kelvo"},  // "-etc" follows the last full stop
      {"..", "..kelvo"},
      {".", "..kelvo"},
      {"", ".kelvo"},
      {std::string("a\0b", 3), "a-b.kelvo"},
  };
  for (const Case& c : cases) {
    const fs::path name = Bundle::default_folder_name(c.title);
    EXPECT_EQ(name.string(), c.name) << c.title;
    // A path equals its own filename when it has a single component, so this catches any title
    // that could place the bundle in another folder.
    EXPECT_EQ(name.filename(), name) << c.title;
  }
}

}  // namespace
}  // namespace kelvo::store::bundle
