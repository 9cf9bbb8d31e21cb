#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"
#include "store/write_transaction.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::TempDir;

// The ways a program opens a project: both scopes and the interface's
// private copy. The failure's sentence, or "" once it opened and read.
std::string open_and_read(const fs::path& folder, int way) {
  auto bundle = way == 0   ? Bundle::open(folder)
                : way == 1 ? Bundle::open_read_only(folder)
                           : Bundle::open_reader(folder);
  if (!bundle) return to_string(bundle.error());
  const auto title = bundle->connection().query_text("SELECT title FROM projects");
  return title ? "" : title.error().message;
}

// Another program's ordinary work, in a loop until `until`; its exit status
// counts its own refused opens.
using Work = std::function<int(const fs::path& folder, Clock::time_point until)>;

// Opens of the ways from `first` to 2 in turn, and nothing else.
Work openers(int first) {
  return [first](const fs::path& folder, Clock::time_point until) {
    int refused = 0;
    for (int round = 0; Clock::now() < until; ++round) {
      if (!open_and_read(folder, first + round % (3 - first)).empty()) ++refused;
    }
    return std::min(refused, 100);
  };
}

void write_title(Bundle& bundle, int round) {
  auto transaction = begin_write(bundle.connection());
  if (!transaction) return;  // busy: a write refused, not an open
  static_cast<void>(bundle.connection().execute("UPDATE projects SET title = ?1",
                                                "Take " + std::to_string(round)));
  static_cast<void>(transaction->commit());
}

int open_commit_close(const fs::path& folder, Clock::time_point until) {
  int refused = 0;
  for (int round = 0; Clock::now() < until; ++round) {
    auto bundle = Bundle::open(folder);
    if (!bundle) {
      ++refused;
      continue;
    }
    write_title(*bundle, round);
    static_cast<void>(std::move(*bundle).close());
  }
  return std::min(refused, 100);
}

int nonstop_writer(const fs::path& folder, Clock::time_point until) {
  auto bundle = Bundle::open(folder);
  if (!bundle) return 100;
  for (int round = 0; Clock::now() < until; ++round) write_title(*bundle, round);
  return 0;
}

// A program that knows nothing of logs: plain SQLite in rollback-journal mode.
int journal_writer(const fs::path& folder, Clock::time_point until) {
  auto connection = testing::raw_connection(folder / "project.sqlite");
  if (!connection.set_busy_timeout(std::chrono::seconds(5))) return 100;
  for (int round = 0; Clock::now() < until; ++round) {
    static_cast<void>(
        connection.execute("UPDATE projects SET title = ?1", "Take " + std::to_string(round)));
  }
  return 0;
}

int reaped(pid_t child, Clock::time_point deadline) {
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Beside each kind of program at work, no open of any way is refused: other
// programs' opens, commits, closes and journals are waited out or read as
// they settled, never taken for damage or a change of the project.
TEST(BundleOpenBeside, OtherProgramsOrdinaryWorkRefusesNoOpen) {
  struct Case {
    std::string name;
    Work work;
    int programs;
    bool rollback_journal;  // the project in rollback-journal mode
    int first_way;          // this program's opens: 1 for read-only ones only
  };
  const Case cases[] = {
      {"programs opening and closing", openers(0), 6, false, 0},
      {"programs opening for reading only, no writer", openers(1), 8, false, 1},
      {"a program opening, committing and closing", open_commit_close, 2, false, 0},
      {"a program committing without pause", nonstop_writer, 1, false, 0},
      {"a program writing in rollback-journal mode", journal_writer, 1, true, 1},
  };
  constexpr auto span = std::chrono::milliseconds(1500);
  int round = 0;
  for (const Case& c : cases) {
    const TempDir dir;
    const fs::path folder = dir.path() / ("film-" + std::to_string(++round) + ".kelvo");
    {
      auto created = Bundle::create(folder, "p1", "Film");
      ASSERT_TRUE(created);
      ASSERT_TRUE(std::move(*created).close());
    }
    if (c.rollback_journal) {
      auto connection = testing::raw_connection(folder / "project.sqlite");
      testing::run_sql(connection, "PRAGMA journal_mode = DELETE");
    }
    const auto until = Clock::now() + span;
    std::vector<pid_t> children;
    for (int n = 0; n < c.programs; ++n) {
      const pid_t child = ::fork();
      if (child == 0) ::_exit(c.work(folder, until));
      children.push_back(child);
    }
    std::vector<std::string> refusals;
    int opens = 0;
    for (int way = c.first_way; Clock::now() < until; ++opens) {
      if (auto failed = open_and_read(folder, way); !failed.empty()) refusals.push_back(failed);
      way = way == 2 ? c.first_way : way + 1;
    }
    for (const pid_t child : children)
      EXPECT_EQ(reaped(child, until + std::chrono::seconds(20)), 0) << c.name << ": the other's";
    EXPECT_GT(opens, 0) << c.name;
    EXPECT_TRUE(refusals.empty()) << c.name << ": " << refusals.size() << " of " << opens
                                  << " refused, first: " << refusals.front();
  }
}

// A read-only session on a project nobody else has open leaves nothing
// beside the database at its close.
TEST(BundleOpenBeside, AReadOnlySessionLeavesNoSideFiles) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  {
    auto created = Bundle::create(folder, "p1", "Film");
    ASSERT_TRUE(created);
    ASSERT_TRUE(std::move(*created).close());
  }
  const auto before = testing::entries(folder);
  {
    auto reader = Bundle::open_read_only(folder);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->connection().query_text("SELECT title FROM projects").value_or(""), "Film");
    EXPECT_FALSE(reader->connection().execute("UPDATE projects SET title = 'No'"));
  }
  EXPECT_EQ(testing::entries(folder), before);
}

// A log rewritten in place, to the same size within one tick of the clock,
// no longer has the stamp it had.
TEST(BundleOpenBeside, AStampTellsALogRewrittenWithinOneTick) {
  const TempDir dir;
  const fs::path log = dir.path() / "project.sqlite-wal";
  const std::string header(32, 'a');
  const auto write_at = [&](const std::string& bytes) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  };
  write_at(header + std::string(4096, 'x'));
  struct stat written {};
  ASSERT_EQ(::stat(log.c_str(), &written), 0);
  const auto before = sqlite::file_stamp(log, sqlite::StampedFile::Log);
  write_at(std::string(32, 'b'));  // new salts, as a restart of the log writes them
  const struct timespec times[2] = {written.st_atim, written.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
  EXPECT_NE(sqlite::file_stamp(log, sqlite::StampedFile::Log), before);
  write_at(header);
  ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
  EXPECT_EQ(sqlite::file_stamp(log, sqlite::StampedFile::Log), before);
}

}  // namespace
}  // namespace kelvo::store::bundle
