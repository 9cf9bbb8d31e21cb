#include "store/bundle/log_checkpoint.hpp"

#include "store/bundle/project.hpp"
#include "store/sqlite/connection.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>

namespace kelvo::store::bundle {
namespace {

// SQLite's default: the log size at which its own checkpoint would run.
constexpr int full_log_pages = 1000;

std::optional<sqlite::Connection> checkpoint_connection(const std::string& database) {
  auto connection =
      sqlite::Connection::open(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
  if (!connection || !configure(*connection)) return std::nullopt;
  return std::move(*connection);
}

}  // namespace

LogCheckpoint::LogCheckpoint(sqlite3* writer)
    : writer_(writer), database_(sqlite3_db_filename(writer, "main")) {
  sqlite3_wal_hook(writer_, &LogCheckpoint::committed, this);
}

LogCheckpoint::~LogCheckpoint() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  sqlite3_wal_autocheckpoint(writer_, full_log_pages);
}

std::unique_lock<std::mutex> LogCheckpoint::hold() { return std::unique_lock(checkpointing_); }

// Runs on the committing thread, inside its commit: a wake-up, or the copy
// of what the thread's latest copy left behind.
int LogCheckpoint::committed(void* self, sqlite3* db, const char* schema, int log_pages) {
  auto& checkpoint = *static_cast<LogCheckpoint*>(self);
  if (log_pages < full_log_pages) {
    // The log started again since any copy: what it copied tells nothing.
    if (checkpoint.copied_.load(std::memory_order_relaxed) != 0) checkpoint.copied_ = 0;
    return SQLITE_OK;
  }
  std::unique_lock running(checkpoint.checkpointing_, std::try_to_lock);
  if (!running) return SQLITE_OK;  // the copy under way, or a save, decides the next commit
  const int copied = checkpoint.copied_.exchange(0);
  // Less left than that copy took (or than a full log): the writer outpaced
  // it by small edits, not by one large one.
  if (copied > 0 && log_pages >= copied && log_pages - copied < std::max(copied, full_log_pages)) {
    int frames = 0;
    int done = 0;
    if (sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &frames, &done) ==
        SQLITE_OK)
      checkpoint.copied_ = done;
    return SQLITE_OK;
  }
  running.unlock();
  {
    const std::lock_guard lock(checkpoint.mutex_);
    checkpoint.wanted_ = true;
  }
  if (!checkpoint.thread_.joinable()) {
    checkpoint.thread_ = std::thread([&checkpoint] { checkpoint.run(); });
  } else {
    checkpoint.wake_.notify_one();
  }
  return SQLITE_OK;
}

void LogCheckpoint::run() {
  std::optional<sqlite::Connection> connection;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return wanted_ || stopping_; });
    if (stopping_) return;
    wanted_ = false;
    lock.unlock();
    {
      const std::lock_guard running(checkpointing_);
      if (!connection) connection = checkpoint_connection(database_);
      // A failed or partial checkpoint leaves the rest in the log, for the
      // next full log or the save.
      int frames = 0;
      int done = 0;
      if (connection &&
          sqlite3_wal_checkpoint_v2(connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                    &frames, &done) == SQLITE_OK)
        copied_ = done;
    }
    lock.lock();
  }
}

}  // namespace kelvo::store::bundle
