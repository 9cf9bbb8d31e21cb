#include "store/bundle/bundle.hpp"
#include "store/testing/peer_wait.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

constexpr int cannot_mount = 77;  // the child could not make the read-only mount

// Read-only media, as a read-only bind mount of `folder` onto itself in a
// mount namespace of a child process: as root, permission bits alone would
// not stop SQLite making its side files. The child opens the bundle
// read-only there and writes the title it read, or the error, to a pipe.
struct ChildOutcome {
  int status = -1;
  std::string text = {};
};

bool mount_read_only(const fs::path& folder) {
  if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return false;
  const int probe = ::open((folder / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  return probe < 0 && errno == EROFS;
}

ChildOutcome open_on_read_only_media(const fs::path& folder) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    if (!mount_read_only(folder)) ::_exit(cannot_mount);
    auto bundle = Bundle::open_read_only(folder);
    std::string text;
    if (bundle) {
      auto snapshot = bundle->project_snapshot();
      text = snapshot ? snapshot->project.title : to_string(snapshot.error());
    } else {
      text = to_string(bundle.error());
    }
    const bool read = bundle && bundle->read_only();
    if (::write(pipe_ends[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(read ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  ChildOutcome outcome;
  const auto text = testing::read_to_end_by(pipe_ends[0], testing::patience_deadline());
  ::close(pipe_ends[0]);
  if (!text && child > 0) ::kill(child, SIGKILL);
  outcome.text = text.value_or("");
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  return outcome;
}

TEST(BundleOpenReadOnly, ReadsABundleOnReadOnlyMediaWithOrWithoutItsSideFiles) {
  const testing::TempDir dir;
  const fs::path source = dir.path() / "source.kelvo";
  {
    auto created = Bundle::create(source, "p1", "Film");
    ASSERT_TRUE(created) << to_string(created.error());
  }
  auto open = Bundle::open(source);
  ASSERT_TRUE(open) << to_string(open.error());
  // Still in the log while `open` lives: the copies below hold it only in -wal.
  ASSERT_TRUE(open->connection().execute("UPDATE projects SET title = 'Logged'"));

  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::string title;
  };
  const Case cases[] = {
      {"closed cleanly", {}, "Film"},
      {"log without its index", {"project.sqlite-wal"}, "Logged"},
      {"log and index", {"project.sqlite-wal", "project.sqlite-shm"}, "Logged"},
  };
  for (const Case& c : cases) {
    const fs::path folder = dir.path() / (c.name + ".kelvo");
    if (c.files.empty()) {
      // Closed cleanly: the database file alone, in write-ahead-log mode.
      auto created = Bundle::create(folder, "p1", "Film");
      ASSERT_TRUE(created && std::move(*created).close()) << c.name;
    } else {
      fs::create_directories(folder / "assets");
      fs::create_directories(folder / "snapshots");
      fs::copy_file(source / "project.sqlite", folder / "project.sqlite");
      for (const std::string& file : c.files) fs::copy_file(source / file, folder / file);
    }
    const ChildOutcome outcome = open_on_read_only_media(folder);
    if (outcome.status == cannot_mount) GTEST_SKIP() << "no read-only bind mount here";
    EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.text;
    EXPECT_EQ(outcome.text, c.title) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::store::bundle
