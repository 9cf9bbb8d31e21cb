// How a connection waits for a lock another connection holds: SQLite's busy
// handler polling in steps of busy_step until a bounded time has passed, and,
// at the write lock of a database on disk, taking turns with the connections
// of every program that are already waiting for it.
//
// SQLite's own timeout sleeps up to 100 ms between attempts, so a writer
// that commits and starts again within a millisecond keeps the lock from a
// waiter for as long as it goes on. Two things keep the waiting fair:
//   1. the short step, which catches any pause between another program's
//      transactions;
//   2. the turn mark: a connection waiting for the write lock holds a shared
//      open-file-description lock on byte 0 of the database's folder, and a
//      connection about to take the write lock first lets every marked one
//      go (within its own bound). The marks live in the kernel, so a killed
//      program leaves none behind, and they never touch the files SQLite
//      locks itself.
// One BusyWait per connection, used on that connection's thread only.
#pragma once

#include <chrono>
#include <string>

namespace kelvo::store::sqlite {

// Short enough to catch the pause between two transactions of a busy writer.
inline constexpr std::chrono::microseconds busy_step{1000};

class BusyWait {
 public:
  // Waits at most `timeout` for a lock. With `folder` (the database's
  // folder, for a connection that may write) the write lock is waited for in
  // turn; when the folder cannot be opened the wait is only bounded.
  BusyWait(std::chrono::milliseconds timeout, const std::string& folder);
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;
  ~BusyWait();

  // The busy handler for sqlite3_busy_handler, with this BusyWait as its
  // argument: 1 to try again after a step, 0 once the bound has passed.
  static int on_busy(void* self, int attempts);

  // Around one "BEGIN IMMEDIATE": before, the connections already waiting
  // for the write lock go first, and the bound starts; while the statement
  // waits for the lock this connection is marked as waiting; after, the mark
  // goes. The yielding and the lock's wait share the one bound.
  void before_write();
  void after_write();

 private:
  [[nodiscard]] bool others_waiting() const;
  void set_mark(bool waiting);

  std::chrono::milliseconds timeout_;
  std::chrono::steady_clock::time_point deadline_ = {};
  bool writing_ = false;  // inside before_write .. after_write
  bool marked_ = false;   // this connection's turn mark is held
  int folder_fd_ = -1;    // owned; -1 without turns
};

}  // namespace kelvo::store::sqlite
