// A prepared SQLite statement with bound parameters and typed column reads.
// Parameters bind by position, ?1 first: integers, floating point, text
// (copied by SQLite), std::optional (none binds NULL) and nullptr (NULL).
// A column read checks the storage class and fails with "Invalid column type
// <type> at index: <i>, name: <name>" when it differs.
//
// One thread at a time, like its connection; movable. On destruction it is
// finalised, or, when it came from a connection's cache, reset and handed
// back for the next prepare of the same text. Must not outlive its
// connection.
#pragma once

#include "core/text/text_map.hpp"
#include "store/sqlite/error.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvo::store::sqlite {

// Compiled statements kept by their SQL text for reuse: compiling is most
// of the cost of a small write, and the store runs the same few texts over
// and over. At most `capacity` texts are kept; anything beyond is finalised.
// A kept statement stays in its slot while lent, so a prepare costs one hash
// look-up and handing it back no allocation. The text asked for last is
// compared before any hashing: a batch prepares the same one row after row.
class StatementCache {
 public:
  static constexpr std::size_t capacity = 256;

  struct Slot {
    sqlite3_stmt* statement = nullptr;
    bool lent = false;
  };

  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  // The slot kept for `sql`, now lent; null when none is free (none kept, or
  // the one kept is still in use).
  [[nodiscard]] Slot* lend(std::string_view sql);
  // Keeps `statement`, just compiled from `sql`, lent; null when the cache
  // is full (the caller then owns the statement).
  [[nodiscard]] Slot* keep(std::string_view sql, sqlite3_stmt* statement);
  // Resets the statement of a lent slot and makes it free again.
  static void give_back(Slot& slot) noexcept;

 private:
  text::TextMap<Slot> slots_;
  // The entry of the text last lent; entries stay put once made.
  text::TextMap<Slot>::value_type* last_ = nullptr;
};

// Releases a statement: finalises it, or hands it back to its cache slot.
struct StatementRelease {
  StatementCache::Slot* slot = nullptr;  // not owned; none: finalise
  void operator()(sqlite3_stmt* statement) const noexcept;
};

// One column of the current row as SQLite stores it. The text of a Text
// cell views the statement's own bytes, valid until the next step or reset.
struct Cell {
  enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;    // Integer
  double real = 0;             // Real
  std::string_view text = {};  // Text
};

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  // A statement that returns to its cache `slot` (not owned) when dropped.
  Statement(sqlite3* db, StatementCache::Slot& slot)
      : db_(db), statement_(slot.statement, StatementRelease{&slot}) {}

  template <class... Args>
  [[nodiscard]] Status bind_all(const Args&... args) {
    int index = 0;
    Status status;
    ((status = status ? bind(++index, args) : status), ...);
    return status;
  }

  [[nodiscard]] Status bind(int index, std::nullptr_t);
  [[nodiscard]] Status bind(int index, std::int64_t value);
  [[nodiscard]] Status bind(int index, double value);
  [[nodiscard]] Status bind(int index, std::string_view value);
  // Text the caller keeps unchanged until this statement is dropped, which
  // SQLite reads in place rather than copying.
  [[nodiscard]] Status bind_kept(int index, std::string_view value);
  [[nodiscard]] Status bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  [[nodiscard]] Status bind(int index, const char* value) {
    return bind(index, std::string_view(value));
  }
  template <std::integral T>
  requires(!std::same_as<T, std::int64_t>) [[nodiscard]] Status bind(int index, T value) {
    return bind(index, static_cast<std::int64_t>(value));
  }
  template <class T>
  [[nodiscard]] Status bind(int index, const std::optional<T>& value) {
    if (!value) return bind(index, nullptr);
    return bind(index, *value);
  }

  // Advances to the next row: true while there is one, false when done.
  [[nodiscard]] Result<bool> step();
  // Steps until the statement is done, ignoring rows.
  [[nodiscard]] Status run();
  // Steps once and reads column 0 as an integer (NULL as 0); no row fails.
  [[nodiscard]] Result<std::int64_t> single_integer();

  [[nodiscard]] bool is_null(int column) const;
  // The column without conversion or copy, for readers that decide by kind.
  [[nodiscard]] Cell cell(int column) const;
  [[nodiscard]] Result<std::int64_t> integer(int column) const;
  [[nodiscard]] Result<std::optional<std::int64_t>> optional_integer(int column) const;
  [[nodiscard]] Result<std::string> text(int column) const;
  // The text without a copy, valid until the next step or reset.
  [[nodiscard]] Result<std::string_view> text_view(int column) const;
  // The text assigned to `out`, for a reader that fills its record in place.
  [[nodiscard]] Status text_into(int column, std::string& out) const;
  [[nodiscard]] Result<std::optional<std::string>> optional_text(int column) const;
  // REAL, or an INTEGER widened to a double.
  [[nodiscard]] Result<double> real(int column) const;
  [[nodiscard]] Result<std::optional<double>> optional_real(int column) const;
  // An INTEGER within 0 to 4,294,967,295; outside it fails with
  // "Integral value out of range at index: <i>".
  [[nodiscard]] Result<std::uint32_t> unsigned32(int column) const;
  [[nodiscard]] Result<std::optional<std::uint32_t>> optional_unsigned32(int column) const;
  // The number of rows the last INSERT, UPDATE or DELETE changed.
  [[nodiscard]] std::int64_t changes() const;

 private:
  [[nodiscard]] Error column_type_error(int column) const;
  [[nodiscard]] Status check(int code) const;

  sqlite3* db_ = nullptr;  // not owned
  std::unique_ptr<sqlite3_stmt, StatementRelease> statement_;
};

}  // namespace kelvo::store::sqlite
