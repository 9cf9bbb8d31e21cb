#include "store/sqlite/connection.hpp"

#include <sqlite3.h>

#include <filesystem>

namespace kelvo::store::sqlite {

void Connection::Close::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

Result<Connection> Connection::open(const std::string& name, int flags, const char* vfs) {
  sqlite3* raw = nullptr;
  // One thread at a time: SQLite need not lock the connection on every call.
  const int code =
      sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, vfs);
  Connection connection(raw);  // owned even when the open failed
  if (code != SQLITE_OK) {
    return std::unexpected(Error{code, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)});
  }
  return connection;
}

Error Connection::last_error(int code) const { return Error{code, sqlite3_errmsg(db_.get())}; }

namespace {

// The folder of the connection's database file when the connection may
// write to it; empty for a read-only or in-memory database.
std::string writable_folder(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  if (file == nullptr || *file == '\0' || sqlite3_db_readonly(db, "main") != 0) return {};
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

Status Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
  auto wait = std::make_unique<BusyWait>(timeout, writable_folder(db_.get()));
  const int code = sqlite3_busy_handler(db_.get(), &BusyWait::on_busy, wait.get());
  if (code != SQLITE_OK) return std::unexpected(last_error(code));
  busy_ = std::move(wait);  // after SQLite holds the new one: the old one is no longer used
  return {};
}

Status Connection::set_log_at_close(LogAtClose choice) {
  const int keep = choice == LogAtClose::Keep ? 1 : 0;
  const int code = sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep,
                                     static_cast<int*>(nullptr));
  if (code != SQLITE_OK) return std::unexpected(last_error(code));
  return {};
}

Status Connection::begin_immediate() {
  if (busy_) busy_->before_write();
  auto begun = execute("BEGIN IMMEDIATE");
  if (busy_) busy_->after_write();
  return begun;
}

Status Connection::execute_batch(std::string_view sql) {
  const std::string text(sql);
  const int code = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return std::unexpected(last_error(code));
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  if (StatementCache::Slot* kept = cache_->lend(sql)) return Statement(db_.get(), *kept);
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  if (code != SQLITE_OK) {
    const Statement failed(db_.get(), raw);
    return std::unexpected(last_error(code));
  }
  if (raw == nullptr) return Statement(db_.get(), raw);  // only blanks or a comment
  if (StatementCache::Slot* kept = cache_->keep(sql, raw)) return Statement(db_.get(), *kept);
  return Statement(db_.get(), raw);
}

Result<std::string> Connection::query_text(std::string_view sql) {
  auto statement = prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  const auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(Error{SQLITE_DONE, "Query returned no rows"});
  return statement->text(0);
}

}  // namespace kelvo::store::sqlite
