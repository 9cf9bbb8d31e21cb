// The write-ahead log of an on-disk bundle copied into its database off the
// writing thread. SQLite's own automatic checkpoint runs inside the commit
// that fills the log past 1,000 pages, so that edit waits for every page the
// log holds to be copied. Here such a commit only wakes a thread of the
// bundle's, which runs a PASSIVE checkpoint on a connection of its own: it
// never waits for a reader or a writer, and edits go on appending to the log
// while it copies.
//
// Durability is the bundle's as before: a checkpoint copies committed frames
// only, with the bundle's synchronous setting, and the log starts again at
// the first write after everything in it was copied, whichever program makes
// that write and whichever ran the checkpoint.
//
// A writer that commits while the thread copies would keep a frame or more
// ahead of every copy, and the log would then never start again. So the
// first commit after a copy that left less behind than it copied (or than a
// full log) copies that rest itself, as SQLite's own checkpoint would: a
// short wait, after which its next write starts the log again.
//
// The writing connection keeps serving one thread at a time; the thread
// uses only its own connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace kelvo::store::bundle {

class LogCheckpoint {
 public:
  // Takes over the automatic checkpoint of `writer`, a connection to a
  // database file in write-ahead-log mode that outlives this object. The
  // thread and its connection start at the first full log; a connection the
  // thread cannot open is tried again at the next.
  explicit LogCheckpoint(sqlite3* writer);
  LogCheckpoint(const LogCheckpoint&) = delete;
  LogCheckpoint& operator=(const LogCheckpoint&) = delete;
  // Waits for a running checkpoint and hands `writer` back SQLite's own.
  ~LogCheckpoint();

  // Keeps the thread from checkpointing while the caller's lock lives: two
  // checkpoints of one log never run at once (the second is refused busy).
  [[nodiscard]] std::unique_lock<std::mutex> hold();

 private:
  static int committed(void* self, sqlite3* db, const char* schema, int log_pages);
  void run();

  sqlite3* writer_;
  std::string database_;          // the writer's database file
  std::mutex mutex_;              // guards wanted_ and stopping_
  std::condition_variable wake_;  // wanted_ or stopping_ set
  bool wanted_ = false;           // a commit left a full log
  bool stopping_ = false;         // the destructor runs
  std::mutex checkpointing_;      // held through each checkpoint and by hold()
  std::atomic<int> copied_{0};    // frames the latest copy left copied; 0 once the log starts again
  std::thread thread_;            // started by the first full log
};

}  // namespace kelvo::store::bundle
