// Test support: another program that writes to a bundle without pause and
// is stopped (as by Ctrl-Z, SIGSTOP or a debugger) while it waits for the
// write lock, so whatever its wait leaves behind stays there. Forked before
// the calling program opens the bundle (SQLite's state must not cross a
// fork); killed when the StoppedWriter goes.
#pragma once

#include "store/bundle/bundle.hpp"
#include "store/testing/peer_wait.hpp"
#include "store/write_transaction.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace kelvo::store::testing {

// Whether a connection of any program holds a lock on the bundle's folder,
// as a writer waiting its turn does.
inline bool folder_locked(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;  // from byte 0 to the end
  const bool locked = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  if (fd >= 0) ::close(fd);
  return locked;
}

class StoppedWriter {
 public:
  // Forks the writer, then holds the write lock until the writer waits for
  // it and stops it there.
  explicit StoppedWriter(const std::filesystem::path& folder) : pid_(::fork()) {
    if (pid_ == 0) write_nonstop(folder);
    if (pid_ < 0) return;
    auto holder = bundle::Bundle::open(folder);
    if (!holder) return;
    auto held = begin_write(holder->connection());
    stopped_ = held && stop_while_waiting(folder);
  }
  StoppedWriter(const StoppedWriter&) = delete;
  StoppedWriter& operator=(const StoppedWriter&) = delete;
  ~StoppedWriter() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  // False when the writer ended, could not be stopped while waiting, or
  // did not come to wait within the peer patience.
  [[nodiscard]] bool stopped() const { return stopped_; }

 private:
  [[noreturn]] static void write_nonstop(const std::filesystem::path& folder) {
    auto bundle = bundle::Bundle::open(folder);
    if (!bundle) ::_exit(1);
    sqlite::Connection& connection = bundle->connection();
    for (;;) {
      auto transaction = begin_write(connection);
      if (transaction &&
          connection.execute_batch("UPDATE projects SET updated_at = CURRENT_TIMESTAMP")) {
        (void)transaction->commit();
      }
    }
  }

  bool stop_while_waiting(const std::filesystem::path& folder) const {
    const auto deadline = patience_deadline();
    while (PeerClock::now() < deadline) {
      if (!folder_locked(folder)) {
        if (::waitpid(pid_, nullptr, WNOHANG) != 0) return false;
        std::this_thread::yield();
        continue;
      }
      int status = 0;
      if (::kill(pid_, SIGSTOP) != 0 || ::waitpid(pid_, &status, WUNTRACED) != pid_ ||
          !WIFSTOPPED(status))
        return false;
      if (folder_locked(folder)) return true;
      ::kill(pid_, SIGCONT);  // stopped between two waits: once more
    }
    return false;
  }

  pid_t pid_;
  bool stopped_ = false;
};

}  // namespace kelvo::store::testing
