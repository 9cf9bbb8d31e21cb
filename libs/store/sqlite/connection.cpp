#include "store/sqlite/connection.hpp"

#include <sqlite3.h>

namespace kelvo::store::sqlite {

void Connection::Close::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

Result<Connection> Connection::open(const std::string& name, int flags) {
  sqlite3* raw = nullptr;
  // One thread at a time: SQLite need not lock the connection on every call.
  const int code = sqlite3_open_v2(name.c_str(), &raw,
                                   flags | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection connection(raw);  // owned even when the open failed
  if (code != SQLITE_OK) {
    return std::unexpected(Error{code, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)});
  }
  return connection;
}

Error Connection::last_error(int code) const { return Error{code, sqlite3_errmsg(db_.get())}; }

Status Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
  const int code = sqlite3_busy_timeout(db_.get(), static_cast<int>(timeout.count()));
  if (code != SQLITE_OK) return std::unexpected(last_error(code));
  return {};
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
