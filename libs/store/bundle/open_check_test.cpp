#include "store/bundle/open_check.hpp"

#include "store/assets/digest.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/peer_wait.hpp"
#include "store/testing/records.hpp"
#include "store/testing/system_temp.hpp"
#include "store/testing/temp_dir.hpp"
#include "store/write_transaction.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <latch>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

using Clock = std::chrono::steady_clock;

// The child's exit status once it ends within `deadline` of `started`;
// otherwise it is killed and -1 returned.
int reaped(pid_t child, Clock::time_point started, std::chrono::milliseconds deadline) {
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() - started > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another program that runs `hold` and keeps what it holds until the
// AnotherProgram goes: `hold` calls its argument once it holds it.
class AnotherProgram {
 public:
  explicit AnotherProgram(const std::function<bool(const std::function<void()>& held)>& hold) {
    std::array<int, 2> ready{};
    if (::pipe(ready.data()) != 0 || ::pipe(release_.data()) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release_[1]);  // the parent's end alone: its close ends the wait below
      const bool held = hold([&] {
        if (::write(ready[1], "x", 1) != 1) ::_exit(2);
        char byte = 0;
        static_cast<void>(::read(release_[0], &byte, 1));
      });
      ::_exit(held ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char byte = 0;
    holding_ = testing::read_by(ready[0], {&byte, 1}, testing::patience_deadline()) == 1;
    ::close(ready[0]);
  }
  AnotherProgram(const AnotherProgram&) = delete;
  AnotherProgram& operator=(const AnotherProgram&) = delete;
  ~AnotherProgram() {
    ::close(release_[1]);
    static_cast<void>(reaped(child_, Clock::now(), std::chrono::seconds(30)));
  }
  [[nodiscard]] bool holding() const { return holding_; }

 private:
  std::array<int, 2> release_{};
  pid_t child_ = -1;
  bool holding_ = false;
};

// Another program holding the write lock of `folder`.
bool hold_write_lock(const fs::path& folder, const std::function<void()>& held) {
  auto connection =
      sqlite::Connection::open((folder / "project.sqlite").string(), SQLITE_OPEN_READWRITE);
  if (!connection || !connection->execute_batch("BEGIN IMMEDIATE")) return false;
  held();
  return true;
}

// Another program that has `folder` open after a write, so its log's index is in use.
bool hold_open(const fs::path& folder, const std::function<void()>& held) {
  auto bundle = Bundle::open(folder);
  if (!bundle || !bundle->connection().execute("UPDATE projects SET title = 'Held'")) return false;
  held();
  return true;
}

// A version-11 bundle in write-ahead-log mode whose `snapshots` entry is a
// plain file, where the upgrade's backup cannot go.
void old_bundle_without_snapshots_folder(const fs::path&, const fs::path& folder) {
  testing::write_old_bundle(folder, 11);
  {
    auto c = raw_connection(folder / "project.sqlite");
    run_sql(c, "PRAGMA journal_mode = WAL");
  }
  fs::remove_all(folder / "snapshots");
  std::ofstream(folder / "snapshots") << "not a folder";
}

// Each refusal in both scopes: the same sentence, unless the read-only one
// is given, and every file of the folder as it was.
TEST(BundleOpenRefusal, LeavesEveryFileOfTheFolderByteForByte) {
  const TempDir dir;
  const std::string stray = testing::refused(Refusal::LogOfAnotherDatabase);
  struct Case {
    std::string name;
    void (*prepare)(const fs::path& dir, const fs::path& folder);
    std::string error;
    bool log_is_stray;  // removing the log gives back the database as it was
    std::string read_only_error = {};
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
      {"an upgrade with a plain file for its snapshots folder", old_bundle_without_snapshots_folder,
       testing::refused(Refusal::SnapshotsFolderNotDirectory), false,
       to_string(Error{Error::ReadOnlyUpgrade{11}})},
  };
  int round = 0;
  for (const Case& c : cases) {
    const fs::path folder = dir.path() / std::to_string(++round) / "film.kelvo";
    fs::create_directories(folder.parent_path());
    c.prepare(folder.parent_path(), folder);
    const auto before = digests(folder);
    EXPECT_EQ(error_text(Bundle::open(folder)), c.error) << c.name;
    EXPECT_EQ(digests(folder), before) << c.name;
    EXPECT_EQ(error_text(Bundle::open_read_only(folder)),
              c.read_only_error.empty() ? c.error : c.read_only_error)
        << c.name << ", read-only";
    EXPECT_EQ(digests(folder), before) << c.name << ", read-only";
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
  const AnotherProgram writer([&](const auto& held) { return hold_write_lock(folder, held); });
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

// `run` in a child process, its result the exit status (-1 past 30 s).
int in_child(const std::function<int()>& run) {
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(run());
  return reaped(child, started, std::chrono::seconds(30));
}

// 0 when every way of opening `folder` serves `title`, otherwise which failed.
int opens_with_title(const fs::path& folder, const std::string& title) {
  const auto title_of = [](Result<Bundle> bundle) {
    return bundle ? bundle->connection().query_text("SELECT title FROM projects").value_or("")
                  : to_string(bundle.error());
  };
  if (title_of(Bundle::open_read_only(folder)) != title) return 1;
  if (title_of(Bundle::open_reader(folder)) != title) return 2;
  if (title_of(Bundle::open(folder)) != title) return 3;
  return 0;
}

TEST(BundleOpen, NeedsNothingFromTheTemporaryFolder) {
  const TempDir dir;
  const fs::path made = dir.path() / "made.kelvo";
  make_bundle(made, "p1", "Film");
  killed_session(made, "UPDATE projects SET title = 'Only in the log';");
  const fs::path file = dir.path() / "a file";
  std::ofstream(file) << "x";
  int round = 0;
  // Missing, not a folder, a folder nothing can be made in.
  for (const fs::path& temp : {dir.path() / "missing", file, fs::path("/proc")}) {
    const fs::path folder = dir.path() / ("film-" + std::to_string(++round));
    fs::copy(made, folder, fs::copy_options::recursive);
    EXPECT_EQ(in_child([&] {
                ::setenv("TMPDIR", temp.c_str(), 1);
                return opens_with_title(folder, "Only in the log");
              }),
              0)
        << temp;
  }
}

TEST(BundleOpen, AKillAtAnyMomentOfAnOpenLeavesNothingOutsideTheBundle) {
  const TempDir made;
  const fs::path pristine = made.path() / "film.kelvo";
  make_bundle(pristine, "p1", "Film");
  killed_session(pristine,
                 add_rows("locations") + "UPDATE projects SET title = 'Only in the log';");
  const TempDir dir;
  const testing::SystemTemp temp;  // after the folders above, which are not to be inside it
  const fs::path folder = dir.path() / "film.kelvo";
  fs::copy(pristine, folder, fs::copy_options::recursive);
  const auto one_open = [&] { return opens_with_title(folder, "Only in the log"); };
  const auto started = Clock::now();
  ASSERT_EQ(in_child(one_open), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  std::mt19937 random(80);
  std::uniform_int_distribution<std::int64_t> moment(0, span.count());
  for (int round = 0; round < 100; ++round) {
    const auto forked = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(one_open());
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    const int status = reaped(child, forked, std::chrono::seconds(30));
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << round << ": " << status;
    ASSERT_TRUE(temp.empty()) << round;
    ASSERT_EQ(testing::entries(dir.path()).size(), 1U) << round << ": only the bundle";
    fs::remove_all(folder);
    fs::copy(pristine, folder, fs::copy_options::recursive);
  }
  EXPECT_EQ(in_child(one_open), 0);
}

TEST(BundleOpen, OpensAtOnceInOneProcessBesideAnotherProgramCanAllWrite) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  make_bundle(folder, "p1", "Film");
  const AnotherProgram other([&](const auto& held) { return hold_open(folder, held); });
  ASSERT_TRUE(other.holding());
  // One open and its write or read; the failure, if any. Six opens at once on
  // a loaded machine may make the odd write wait out the whole busy bound,
  // and that one goes through when tried again.
  const auto attempt = [&folder](int n, int round) {
    // Every third a reader, the others writers.
    auto bundle = n % 3 == 0 ? Bundle::open_read_only(folder) : Bundle::open(folder);
    std::string failed = bundle ? "" : to_string(bundle.error());
    if (bundle && n % 3 != 0) {
      auto transaction = begin_write(bundle->connection());
      const auto written = transaction
                               ? bundle->connection().execute("UPDATE projects SET title = ?1",
                                                              "Round " + std::to_string(round))
                               : sqlite::Status{};
      const auto committed = transaction && written ? transaction->commit() : Status{};
      if (!transaction) failed = to_string(transaction.error());
      if (!written) failed = written.error().message;
      if (!committed) failed = to_string(committed.error());
    } else if (bundle) {
      const auto title = bundle->connection().query_text("SELECT title FROM projects");
      if (!title) failed = title.error().message;
    }
    return failed;
  };
  constexpr int tries = 3;
  const std::string busy = testing::refused(Refusal::ProjectBusy);
  constexpr int threads = 6;
  std::mutex failures_mutex;
  std::vector<std::string> failures;
  for (int round = 0; round < 200 && failures.empty(); ++round) {
    std::latch start(threads);
    std::vector<std::jthread> opens;
    for (int n = 0; n < threads; ++n) {
      opens.emplace_back([&, n] {
        start.arrive_and_wait();
        std::string failed = attempt(n, round);
        for (int retry = 1; retry < tries && failed == busy; ++retry) failed = attempt(n, round);
        if (!failed.empty()) {
          const std::lock_guard lock(failures_mutex);
          failures.push_back("round " + std::to_string(round) + ", open " + std::to_string(n) +
                             ": " + failed);
        }
      });
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.front();
}

}  // namespace
}  // namespace kelvo::store::bundle
