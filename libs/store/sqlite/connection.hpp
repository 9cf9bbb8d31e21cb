// An owned SQLite connection and the few whole-statement helpers the store
// needs. Every value from outside is bound as a parameter (see statement.hpp);
// SQL text handed to these functions is always fixed text of ours.
//
// A Connection serves one thread at a time (SQLite's multi-thread mode); it is
// movable and closes on destruction.
#pragma once

#include "store/sqlite/busy_wait.hpp"
#include "store/sqlite/error.hpp"
#include "store/sqlite/statement.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace kelvo::store::sqlite {

class Connection {
 public:
  // Opens `name` with SQLITE_OPEN_* `flags` (SQLITE_OPEN_EXRESCODE and
  // SQLITE_OPEN_NOMUTEX are added), through the file layer named `vfs`
  // (SQLite's default when none).
  // The failure carries SQLite's message for the attempted open.
  [[nodiscard]] static Result<Connection> open(const std::string& name, int flags,
                                               const char* vfs = nullptr);

  [[nodiscard]] sqlite3* handle() const { return db_.get(); }

  // Waits up to `timeout` for a lock another connection holds, in the short
  // steps of BusyWait; a connection to a database file that may write also
  // takes its turn at the write lock (begin_immediate).
  [[nodiscard]] Status set_busy_timeout(std::chrono::milliseconds timeout);

  // Whether closing the last connection to the database folds its
  // write-ahead log into the database file (SQLite's default, Fold) or
  // leaves the log and the database exactly as they are (Keep).
  enum class LogAtClose : std::uint8_t { Fold, Keep };
  [[nodiscard]] Status set_log_at_close(LogAtClose choice);

  // "BEGIN IMMEDIATE": the write lock now. With a busy timeout set, the
  // connections already waiting for it go first and the whole wait stays
  // within the timeout; SQLITE_BUSY when the lock is still held after it.
  [[nodiscard]] Status begin_immediate();

  // Runs every statement of `sql` in text order; the first failure stops the
  // batch and is returned, earlier statements stay in effect.
  [[nodiscard]] Status execute_batch(std::string_view sql);

  // Compiles the first statement of `sql`, or reuses the compiled statement
  // an earlier prepare of the same text handed back.
  [[nodiscard]] Result<Statement> prepare(std::string_view sql);

  // Prepares, binds `args` as ?1, ?2, ... and runs the statement to its end.
  template <class... Args>
  [[nodiscard]] Status execute(std::string_view sql, const Args&... args) {
    auto statement = prepare(sql);
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = statement->bind_all(args...); !bound) return bound;
    return statement->run();
  }

  // The first column of the first row as an integer (NULL reads as 0), for
  // pragmas and counts; a statement without rows fails.
  template <class... Args>
  [[nodiscard]] Result<std::int64_t> query_integer(std::string_view sql, const Args&... args) {
    auto statement = prepare(sql);
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = statement->bind_all(args...); !bound) return std::unexpected(bound.error());
    return statement->single_integer();
  }

  // The first column of the first row as text; a statement without rows fails.
  [[nodiscard]] Result<std::string> query_text(std::string_view sql);

  // The error SQLite reports for the last failed call on this connection.
  [[nodiscard]] Error last_error(int code) const;

 private:
  struct Close {
    void operator()(sqlite3* db) const noexcept;
  };
  explicit Connection(sqlite3* db) : db_(db), cache_(std::make_unique<StatementCache>()) {}
  // Declared before db_: SQLite holds a pointer to it until the close.
  std::unique_ptr<BusyWait> busy_;
  std::unique_ptr<sqlite3, Close> db_;
  // Declared after db_: its statements are finalised before the close.
  std::unique_ptr<StatementCache> cache_;
};

}  // namespace kelvo::store::sqlite
