#include "store/bundle/log_checkpoint.hpp"

#include "store/bundle/project.hpp"
#include "store/sqlite/connection.hpp"

#include <sqlite3.h>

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

// Runs on the committing thread, inside its commit: only a wake-up.
int LogCheckpoint::committed(void* self, sqlite3*, const char*, int log_pages) {
  if (log_pages < full_log_pages) return SQLITE_OK;
  auto& checkpoint = *static_cast<LogCheckpoint*>(self);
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
      if (connection)
        static_cast<void>(connection->query_integer("PRAGMA wal_checkpoint(PASSIVE)"));
    }
    lock.lock();
  }
}

}  // namespace kelvo::store::bundle
