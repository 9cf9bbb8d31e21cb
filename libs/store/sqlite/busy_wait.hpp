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
//      open-file-description lock on one byte of the database's folder, the
//      byte whose offset is the wall-clock millisecond of its latest attempt,
//      and moves it on at every attempt; a connection about to take the write
//      lock first lets the waiters go whose mark moved within mark_lifetime
//      (within its own bound). A stopped program (a signal, a debugger)
//      stops moving its mark, which then holds nobody back; a killed one
//      leaves none, as the marks live in the kernel. They never touch the
//      files SQLite locks itself, and the wall clock reads alike in every
//      program of the machine; a mark that seems far off in either direction
//      (a clock set since) is ignored.
// One BusyWait per connection, used on that connection's thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kelvo::store::sqlite {

// Short enough to catch the pause between two transactions of a busy writer.
inline constexpr std::chrono::microseconds busy_step{1000};

// How long a waiter's mark counts after its latest attempt: many steps, so a
// waiter that the machine runs late keeps its turn, yet short beside the
// timeout, so a mark that stopped moving costs the others little.
inline constexpr std::chrono::milliseconds mark_lifetime{20};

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

  // Around one "BEGIN IMMEDIATE": before, the connections still trying to
  // get the write lock go first, and the bound starts; while the statement
  // waits for the lock this connection's mark moves on at every attempt;
  // after, the mark goes. The yielding and the lock's wait share the one
  // bound.
  void before_write();
  void after_write();

 private:
  [[nodiscard]] bool others_waiting() const;
  void mark_attempt();
  void unmark();

  std::chrono::milliseconds timeout_;
  std::chrono::steady_clock::time_point deadline_ = {};
  bool writing_ = false;    // inside before_write .. after_write
  std::int64_t mark_ = -1;  // the byte of this connection's turn mark; -1 without one
  int folder_fd_ = -1;      // owned; -1 without turns
};

}  // namespace kelvo::store::sqlite
