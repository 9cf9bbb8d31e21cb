/*
 * Runs prepared SQLite statements and keeps compiled ones for reuse by their SQL text. A statement
 * is bound, stepped to a row and then read by column; dropping it runs the release functor, which
 * either finalises it or resets it into its cache slot. The cache and the statement share that
 * slot through a plain pointer, so the cache must outlive whatever it has lent. Failures come back
 * as values holding an SQLite code and a message, and the typed reads check the storage class
 * before converting.
 */
#include "store/sqlite/statement.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <utility>

namespace kelvo::store::sqlite {
namespace {

std::string_view type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

StatementCache::~StatementCache() {
  // Lent slots are finalised too, so a statement still using one would be left with a dangling
  // handle and slot.
  for (const auto& [sql, slot] : slots_) sqlite3_finalize(slot.statement);
}

StatementCache::Slot* StatementCache::lend(std::string_view sql) {
  text::TextMap<Slot>::value_type* entry =
      last_ != nullptr && last_->first == sql ? last_ : nullptr;
  if (entry == nullptr) {
    const auto found = slots_.find(sql);
    if (found == slots_.end()) return nullptr;
    entry = &*found;
    last_ = entry;
  }
  Slot& slot = entry->second;
  // One compiled statement has one cursor and one set of bindings, so a second user of the same
  // text gets null here instead of sharing it.
  if (slot.lent) return nullptr;
  slot.lent = true;
  return &slot;
}

StatementCache::Slot* StatementCache::keep(std::string_view sql, sqlite3_stmt* statement) {
  // The limit is tested before the look-up, so a full cache returns null even for a text it
  // already holds.
  if (slots_.size() >= capacity) return nullptr;
  try {
    const auto [kept, inserted] = slots_.try_emplace(std::string(sql), Slot{statement, true});
    // When the text is already kept, try_emplace leaves the old slot alone and the new statement
    // stays with the caller. The address handed out, like last_, relies on entries never moving or
    // being erased.
    return inserted ? &kept->second : nullptr;
  } catch (...) {  // out of memory: the statement is simply not kept
    return nullptr;
  }
}

void StatementCache::give_back(Slot& slot) noexcept {
  // A reset statement holds no lock and no bound text of the last caller.
  sqlite3_reset(slot.statement);
  sqlite3_clear_bindings(slot.statement);
  slot.lent = false;
}

void StatementRelease::operator()(sqlite3_stmt* statement) const noexcept {
  if (slot == nullptr) {
    sqlite3_finalize(statement);
    return;
  }
  StatementCache::give_back(*slot);
}

Status Statement::check(int code) const {
  if (code == SQLITE_OK) return {};
  // The message belongs to the connection's latest call, so it has to be read before any other
  // call on db_.
  return std::unexpected(Error{code, sqlite3_errmsg(db_)});
}

Status Statement::bind(int index, std::nullptr_t) {
  return check(sqlite3_bind_null(statement_.get(), index));
}

Status Statement::bind(int index, std::int64_t value) {
  return check(sqlite3_bind_int64(statement_.get(), index, value));
}

Status Statement::bind(int index, double value) {
  return check(sqlite3_bind_double(statement_.get(), index, value));
}

Status Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so a temporary may be passed. A
  // view whose data pointer is null binds NULL, not empty text.
  return check(sqlite3_bind_text64(statement_.get(), index, value.data(), value.size(),
                                   SQLITE_TRANSIENT, SQLITE_UTF8));
}

Status Statement::bind_kept(int index, std::string_view value) {
  return check(sqlite3_bind_text64(statement_.get(), index, value.data(), value.size(),
                                   SQLITE_STATIC, SQLITE_UTF8));
}

Result<bool> Statement::step() {
  const int code = sqlite3_step(statement_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // SQLITE_BUSY and the like end up here as errors; nothing is retried.
  return std::unexpected(Error{code, sqlite3_errmsg(db_)});
}

Status Statement::run() {
  while (true) {
    const auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

// Later rows are not looked at, and the statement stays on its row until it is stepped again or
// dropped.
Result<std::int64_t> Statement::single_integer() {
  const auto row = step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(Error{SQLITE_DONE, "Query returned no rows"});
  return sqlite3_column_int64(statement_.get(), 0);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

// One look-up of the column's value, then reads of it: each sqlite3_column_*
// call checks the statement and the index again. The value is unprotected,
// which is safe here because the connection serves one thread at a time.
Cell Statement::cell(int column) const {
  sqlite3_value* value = sqlite3_column_value(statement_.get(), column);
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return Cell{.kind = Cell::Kind::Integer, .integer = sqlite3_value_int64(value)};
    case SQLITE_FLOAT:
      return Cell{.kind = Cell::Kind::Real, .real = sqlite3_value_double(value)};
    case SQLITE_TEXT: {
      const auto* bytes = sqlite3_value_text(value);
      // The size is asked for after the text, because fetching the text may convert it to UTF-8
      // and the byte count must describe that form.
      const int size = sqlite3_value_bytes(value);
      return Cell{.kind = Cell::Kind::Text,
                  .text = {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)}};
    }
    case SQLITE_BLOB:
      // Only the kind is reported for a blob; its bytes are not carried in the cell.
      return Cell{.kind = Cell::Kind::Blob};
    default:
      return Cell{};
  }
}

// Columns count from 0, unlike parameters. Text in a first column v gives "Invalid column type
// Text at index: 0, name: v".
Error Statement::column_type_error(int column) const {
  const char* name = sqlite3_column_name(statement_.get(), column);
  return Error{SQLITE_MISMATCH,
               fmt::format("Invalid column type {} at index: {}, name: {}",
                           type_name(sqlite3_column_type(statement_.get(), column)), column,
                           name ? name : "")};
}

Result<std::int64_t> Statement::integer(int column) const {
  // SQLite would otherwise convert silently: the text '12abc' would read as 12 and NULL as 0.
  if (sqlite3_column_type(statement_.get(), column) != SQLITE_INTEGER) {
    return std::unexpected(column_type_error(column));
  }
  return sqlite3_column_int64(statement_.get(), column);
}

Result<std::optional<std::int64_t>> Statement::optional_integer(int column) const {
  // NULL is tested first because integer() rejects it as a type mismatch.
  if (is_null(column)) return std::optional<std::int64_t>{};
  auto value = integer(column);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::int64_t>{*value};
}

Result<std::string_view> Statement::text_view(int column) const {
  const Cell read = cell(column);
  if (read.kind != Cell::Kind::Text) return std::unexpected(column_type_error(column));
  return read.text;
}

Result<std::string> Statement::text(int column) const {
  auto view = text_view(column);
  if (!view) return std::unexpected(view.error());
  return std::string(*view);
}

Status Statement::text_into(int column, std::string& out) const {
  auto view = text_view(column);
  if (!view) return std::unexpected(view.error());
  // Assigning copies the bytes out of the statement and can reuse the capacity `out` already has.
  out.assign(*view);
  return {};
}

Result<std::optional<std::string>> Statement::optional_text(int column) const {
  if (is_null(column)) return std::optional<std::string>{};
  auto value = text(column);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::string>{std::move(*value)};
}

Result<double> Statement::real(int column) const {
  const int type = sqlite3_column_type(statement_.get(), column);
  // Integers are let through because SQLite may store a whole number as INTEGER, so 3 reads as
  // 3.0. Beyond 2^53 the result may be rounded.
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
    return std::unexpected(column_type_error(column));
  }
  return sqlite3_column_double(statement_.get(), column);
}

Result<std::optional<double>> Statement::optional_real(int column) const {
  if (is_null(column)) return std::optional<double>{};
  auto value = real(column);
  if (!value) return std::unexpected(value.error());
  return std::optional<double>{*value};
}

Result<std::uint32_t> Statement::unsigned32(int column) const {
  auto value = integer(column);
  if (!value) return std::unexpected(value.error());
  // The comparison is made in 64 bits before narrowing; 4294967296 fails here, where a bare cast
  // would turn it into 0.
  if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(
        Error{SQLITE_MISMATCH, fmt::format("Integral value out of range at index: {}", column)});
  }
  return static_cast<std::uint32_t>(*value);
}

Result<std::optional<std::uint32_t>> Statement::optional_unsigned32(int column) const {
  if (is_null(column)) return std::optional<std::uint32_t>{};
  auto value = unsigned32(column);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::uint32_t>{*value};
}

// The count belongs to the connection, not to this statement, so read it before another write runs
// on the same connection.
std::int64_t Statement::changes() const { return sqlite3_changes64(db_); }

}  // namespace kelvo::store::sqlite
