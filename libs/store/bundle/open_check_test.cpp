#include "store/bundle/open_check.hpp"

#include "store/assets/digest.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::raw_connection;
using testing::run_sql;
using testing::TempDir;

template <class T>
std::string error_text(const Result<T>& result) {
  return result ? "succeeded" : to_string(result.error());
}

// Every entry under `folder` by its relative path, a file with the SHA-256
// of its bytes: equal maps mean nothing was written, made or removed.
std::map<std::string, std::string> digests(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (!entry.is_regular_file()) {
      found[name] = "folder";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    found[name] = assets::sha256(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});  // NOLINT
  }
  return found;
}

// 300 rows of `table` (locations or elements), enough for it to span many
// pages: two sessions that add to different tables from the same start
// place different tables' pages at the same page numbers.
std::string add_rows(std::string_view table) {
  const std::string columns =
      table == "locations" ? "locations(id, project_id, address, name)"
                           : "elements(id, project_id, category, metadata_json, notes, name)";
  const std::string extra = table == "locations" ? ", 'Main Street'" : ", 'Props', '{}', ''";
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO " +
         columns + " SELECT 'row' || i, (SELECT id FROM projects)" + extra +
         ", printf('%.150c', 'x') FROM n;";
}

// Another program's session on `folder` that runs `sql` and is killed before
// it closes: its acknowledged changes live only in the log and its index.
void killed_session(const fs::path& folder, const std::string& sql) {
  const pid_t child = ::fork();
  if (child == 0) {
    auto bundle = Bundle::open(folder);
    if (!bundle) ::_exit(1);
    if (!bundle->connection().execute_batch("PRAGMA wal_autocheckpoint = 0;" + sql)) ::_exit(2);
    ::_exit(0);  // no destructor runs: nothing is folded back
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << folder << ": " << status;
}

// A session that edits `folder` and closes it, so the database file alone holds its changes.
void closed_session(const fs::path& folder, const std::string& sql) {
  auto bundle = Bundle::open(folder);
  ASSERT_TRUE(bundle) << error_text(bundle);
  run_sql(bundle->connection(), sql);
  ASSERT_TRUE(std::move(*bundle).close());
}

void make_bundle(const fs::path& folder, std::string_view id, std::string_view title) {
  auto created = Bundle::create(folder, id, title);
  ASSERT_TRUE(created) << error_text(created);
  ASSERT_TRUE(std::move(*created).close());
}

enum class Index : std::uint8_t { Moved, LeftBehind };

void move_log_here(const fs::path& from, const fs::path& to, Index index) {
  fs::copy_file(from / "project.sqlite-wal", to / "project.sqlite-wal");
  if (index == Index::Moved) fs::copy_file(from / "project.sqlite-shm", to / "project.sqlite-shm");
}

// The production "Film" in `folder` with the log of another production's killed session beside it.
void other_productions_log(const fs::path& dir, const fs::path& folder, Index index) {
  make_bundle(folder, "p1", "Film");
  make_bundle(dir / "other.kelvo", "p2", "Other Film");
  killed_session(dir / "other.kelvo", add_rows("locations"));
  move_log_here(dir / "other.kelvo", folder, index);
}

// Another program holding the write lock of `folder` until it goes.
class OtherWriter {
 public:
  explicit OtherWriter(const fs::path& folder) {
    std::array<int, 2> ready{};
    if (::pipe(ready.data()) != 0 || ::pipe(release_.data()) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release_[1]);  // the parent's end alone: its close ends the wait below
      auto connection =
          sqlite::Connection::open((folder / "project.sqlite").string(), SQLITE_OPEN_READWRITE);
      if (!connection || !connection->execute_batch("BEGIN IMMEDIATE")) ::_exit(1);
      if (::write(ready[1], "x", 1) != 1) ::_exit(2);
      char byte = 0;
      static_cast<void>(::read(release_[0], &byte, 1));
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char byte = 0;
    holding_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;
  ~OtherWriter() {
    ::close(release_[1]);
    ::waitpid(child_, nullptr, 0);
  }
  [[nodiscard]] bool holding() const { return holding_; }

 private:
  std::array<int, 2> release_{};
  pid_t child_ = -1;
  bool holding_ = false;
};

TEST(BundleOpenRefusal, LeavesEveryFileOfTheFolderByteForByte) {
  const TempDir dir;
  const std::string stray = testing::refused(Refusal::LogOfAnotherDatabase);
  struct Case {
    std::string name;
    void (*prepare)(const fs::path& dir, const fs::path& folder);
    std::string error;
    bool log_is_stray;  // removing the log gives back the database as it was
  };
  const Case cases[] = {
      {"a table is missing",
       [](const fs::path&, const fs::path& f) {
         make_bundle(f, "p1", "Film");
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "DROP TABLE takes");
       },
       "no such table: takes", false},
      {"pages overwritten",
       [](const fs::path&, const fs::path& f) {
         make_bundle(f, "p1", "Film");
         const std::int64_t page = testing::integer_of(
             f / "project.sqlite", "SELECT rootpage FROM sqlite_schema WHERE name = 'projects'");
         std::fstream file(f / "project.sqlite", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp((page - 1) * 4096);
         file << std::string(4096, '\x5a');
       },
       "database disk image is malformed", false},
      {"a number beyond the interface's range",
       [](const fs::path&, const fs::path& f) {
         make_bundle(f, "p1", "Film");
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "UPDATE projects SET settings_json = '{\"x\": 9007199254740993}'");
       },
       "Project JSON exceeds the supported JavaScript integer range.", false},
      {"a newer version",
       [](const fs::path&, const fs::path& f) {
         make_bundle(f, "p1", "Film");
         auto c = raw_connection(f / "project.sqlite");
         run_sql(c, "PRAGMA user_version = 14");
       },
       "Unsupported project schema version 14.", false},
      {"another production's log with its index",
       [](const fs::path& d, const fs::path& f) { other_productions_log(d, f, Index::Moved); },
       stray, true},
      {"another production's log alone",
       [](const fs::path& d, const fs::path& f) { other_productions_log(d, f, Index::LeftBehind); },
       stray, true},
      {"the log of a copy that has since diverged",
       [](const fs::path& d, const fs::path& f) {
         make_bundle(f, "p1", "Film");
         fs::copy(f, d / "copy.kelvo", fs::copy_options::recursive);
         closed_session(f, add_rows("locations"));
         killed_session(d / "copy.kelvo", add_rows("elements"));
         move_log_here(d / "copy.kelvo", f, Index::Moved);
       },
       stray, true},
      {"a killed session's log beside an older restored database",
       [](const fs::path& d, const fs::path& f) {
         make_bundle(f, "p1", "Film");
         fs::copy_file(f / "project.sqlite", d / "backup.sqlite");
         closed_session(f, add_rows("locations"));
         killed_session(f, "UPDATE locations SET address = 'moved'; " + add_rows("elements"));
         fs::copy_file(d / "backup.sqlite", f / "project.sqlite",
                       fs::copy_options::overwrite_existing);
       },
       stray, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    const fs::path folder = dir.path() / std::to_string(++round) / "film.kelvo";
    fs::create_directories(folder.parent_path());
    c.prepare(folder.parent_path(), folder);
    const auto before = digests(folder);
    EXPECT_EQ(error_text(Bundle::open(folder)), c.error) << c.name;
    EXPECT_EQ(digests(folder), before) << c.name;
    if (!c.log_is_stray) continue;
    fs::remove(folder / "project.sqlite-wal");
    fs::remove(folder / "project.sqlite-shm");
    auto recovered = Bundle::open(folder);
    ASSERT_TRUE(recovered) << c.name << ": " << error_text(recovered);
    EXPECT_EQ(recovered->connection().query_text("SELECT title FROM projects").value_or(""), "Film")
        << c.name;
  }
}

TEST(BundleOpenRefusal, BusyUpgradeLeavesTheFilesAsTheOtherProgramHasThem) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::write_old_bundle(folder, 11);
  {
    auto c = raw_connection(folder / "project.sqlite");
    run_sql(c, "PRAGMA journal_mode = WAL");
  }
  const OtherWriter writer(folder);
  ASSERT_TRUE(writer.holding());
  const auto before = digests(folder);
  EXPECT_EQ(error_text(Bundle::open(folder)), testing::refused(Refusal::ProjectBusy));
  EXPECT_EQ(digests(folder), before);
}

TEST(BundleOpen, AKilledSessionsOwnLogIsRecovered) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  make_bundle(folder, "p1", "Film");
  killed_session(folder, add_rows("locations") + "UPDATE projects SET title = 'Only in the log';");
  auto opened = Bundle::open(folder);
  ASSERT_TRUE(opened) << error_text(opened);
  EXPECT_EQ(opened->connection().query_text("SELECT title FROM projects").value_or(""),
            "Only in the log");
  EXPECT_EQ(opened->connection().query_integer("SELECT count(*) FROM locations").value_or(-1), 300);
}

}  // namespace
}  // namespace kelvo::store::bundle
