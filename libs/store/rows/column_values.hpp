// The value each column of a table takes from a record, found by one walk
// over the record's JSON form: the SQL value the upsert's expression would
// take from that JSON (a text unescaped, true as 1, a JSON column's compact
// text, a variant's name). Comparing two records' values tells which
// columns a write over a stored record changes, and the values bind those
// columns straight, with no JSON taken apart in SQL.
//
// A record's text members stored as plain columns are taken from the members
// themselves, following its Describe entry, and the values point at them
// rather than copy them; only the other fields are written as JSON to be
// walked. So the values hold the record's texts, and must not outlive it.
//
// Pure functions, safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/record.hpp"
#include "core/json/sink.hpp"
#include "store/error.hpp"
#include "store/sqlite/statement.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kelvo::store::rows {

struct Column;

struct ColumnValue {
  enum class Kind : std::uint8_t { Absent, Null, Integer, Real, Text };
  Kind kind = Kind::Absent;  // Absent: the JSON leaves the field out
  std::int64_t integer = 0;
  double real = 0;
  std::string text = {};                     // a text made for the column
  const std::string* record_text = nullptr;  // or a text of the record, not copied
  [[nodiscard]] std::string_view text_view() const {
    return record_text != nullptr ? std::string_view(*record_text) : std::string_view(text);
  }
  friend bool operator==(const ColumnValue& a, const ColumnValue& b) {
    return a.kind == b.kind && a.integer == b.integer && a.real == b.real &&
           a.text_view() == b.text_view();
  }
};

// Binds `value` as parameter `index`: SQL NULL when absent or null. A `kept`
// value's text outlives the statement, so it is bound without a copy.
[[nodiscard]] Status bind(sqlite::Statement& statement, int index, const ColumnValue& value,
                          bool kept = false);

// Where a record's top-level field goes among a table's columns: into one
// column (`plain` when it holds the value itself, not its JSON text), into
// columns for the fields under it, or nowhere.
struct FieldTarget {
  enum class Kind : std::uint8_t { Nowhere, Column, Under };
  Kind kind = Kind::Nowhere;
  std::size_t column = 0;
  bool plain = false;
};
[[nodiscard]] FieldTarget field_target(std::span<const Column> columns, std::string_view key);
// Whether every field has the same target among `a` as among `b`: the lists
// name the same fields, from the same text, written and kept alike. Tables
// name fields with literals, so a copy of a table's list is found alike
// without its names being compared letter by letter.
[[nodiscard]] bool same_targets(std::span<const Column> a, std::span<const Column> b);

// Follows a record's JSON form key by key into `values`, one per column. A
// value at a column's field is kept, a value on the way to one is walked
// into, and any other is passed over whole. A record's top-level fields may
// also be given straight (put), or keyed with their column already found
// (field_key).
class ColumnCapture final : public json::Sink {
 public:
  ColumnCapture(std::span<const Column> columns, std::vector<ColumnValue>& values);

  void null() override;
  void boolean(bool value) override;
  void u64(std::uint64_t value) override;
  void i64(std::int64_t value) override;
  void f64(double value) override;
  void string(std::string_view value) override;
  void begin_array() override { open(false); }
  void end_array() override { close(false); }
  void begin_object() override { open(true); }
  void end_object() override { close(true); }
  void key(std::string_view name) override;

  [[nodiscard]] std::span<const Column> columns() const { return columns_; }
  // Whether a column holds the whole record, which only the walk of its
  // whole JSON form fills.
  [[nodiscard]] bool holds_whole() const;
  void put(std::size_t column, ColumnValue value) { values_[column] = std::move(value); }
  // Opens the record's own object before its first field written as JSON;
  // only for a record that no column holds whole.
  void open_record();
  // The key of the record's top-level field whose value is written next,
  // whose column is already known: that value is not looked for.
  void field_key(std::string_view key, const FieldTarget& target);

 private:
  [[nodiscard]] std::optional<std::size_t> column_here(std::string_view path);
  [[nodiscard]] bool column_under() const;
  template <class Plain, class Emit>
  void scalar(Plain plain, Emit emit);
  void open(bool object);
  void close(bool object);

  std::span<const Column> columns_;
  std::vector<ColumnValue>& values_;
  std::string path_;                  // the key path of the value that starts next
  std::vector<std::size_t> bases_;    // the path's length at each object walked into
  std::size_t skipping_ = 0;          // depth within a value no column holds
  std::size_t capturing_ = 0;         // depth within a value kept as JSON text
  json::TextWriter text_;             // that value's text
  std::size_t target_ = 0;            // the column it, or a variant's name, belongs to
  std::size_t after_ = 0;             // the column after the last one found
  std::optional<std::size_t> known_;  // the column of the value that starts next
  bool naming_variant_ = false;       // the next key names column target_'s variant
  bool record_open_ = false;          // open_record has run
};

// A member of a record taken as `value` in place of the record's own.
template <class T, class M>
struct InPlaceOf {
  M T::*member;
  const M& value;
};

// Writes the JSON form of `record` with each of `replaced` in place of its
// member.
template <class T, class... Replaced>
void write_replaced(json::Sink& sink, const T& record, const Replaced&... replaced) {
  if constexpr (sizeof...(Replaced) == 0) {
    json::Codec<T>::write(record, sink);
  } else {
    T copy = record;
    ((copy.*replaced.member = replaced.value), ...);
    json::Codec<T>::write(copy, sink);
  }
}

namespace detail {

template <class M>
constexpr bool is_text_member =
    std::is_same_v<M, std::string> || std::is_same_v<M, std::optional<std::string>>;

// `member` of `record`, or the value given in its place.
template <class M, class T, class... Replaced>
const M& member_or_replaced(const M& member, const T& record, const Replaced&... replaced) {
  const M* chosen = &member;
  (
      [&] {
        if constexpr (std::is_same_v<decltype(replaced.member), M T::*>) {
          if (&(record.*replaced.member) == &member) chosen = &replaced.value;
        }
      }(),
      ...);
  return *chosen;
}

// The target of each of T's top-level fields among `columns`, in the order
// json::for_each_member visits them, found once per thread for each column
// list met in turn. The list is kept to tell the next one from it, since a
// statement's own list may be freed and another made where it lay.
template <json::Record T>
std::span<const FieldTarget> field_targets(const T& record, std::span<const Column> columns) {
  struct Plan {
    std::optional<std::vector<Column>> made_for;
    std::vector<FieldTarget> targets;
  };
  thread_local Plan plan;
  if (!plan.made_for || !same_targets(*plan.made_for, columns)) {
    plan.targets.clear();
    json::for_each_member(record, [&](const auto& f, const auto&) {
      plan.targets.push_back(field_target(columns, f.key));
    });
    plan.made_for.emplace(columns.begin(), columns.end());
  }
  return plan.targets;
}

// The fields of `record` as json::write_members writes them: a text member
// of a plain column is put straight, any other field with a column is
// written as JSON into the capture.
template <json::Record T, class... Replaced>
void capture_members(ColumnCapture& capture, const T& record, const Replaced&... replaced) {
  const std::span<const FieldTarget> targets = field_targets(record, capture.columns());
  std::size_t at = 0;
  json::for_each_member(record, [&](const auto& f, const auto& record_member) {
    using F = std::decay_t<decltype(f)>;
    using M = typename F::member_type;
    const FieldTarget& target = targets[at++];
    if (target.kind == FieldTarget::Kind::Nowhere) return;
    const M& member = member_or_replaced(record_member, record, replaced...);
    if (f.omit != nullptr && f.omit(member)) return;
    if constexpr (is_text_member<M> && std::is_same_v<typename F::codec_type, json::Codec<M>>) {
      if (target.kind == FieldTarget::Kind::Under) return;  // a text has no fields
      if (target.plain) {
        if constexpr (std::is_same_v<M, std::string>) {
          capture.put(target.column,
                      ColumnValue{.kind = ColumnValue::Kind::Text, .record_text = &member});
        } else {
          capture.put(target.column,
                      member ? ColumnValue{.kind = ColumnValue::Kind::Text, .record_text = &*member}
                             : ColumnValue{.kind = ColumnValue::Kind::Null});
        }
        return;
      }
    }
    capture.open_record();
    capture.field_key(f.key, target);
    F::codec_type::write(member, capture);
  });
}

}  // namespace detail

// The value of each of `columns`, in their order, in `record` with each of
// `replaced` in place of the record's member; a column only read stays Absent.
template <class T, class... Replaced>
[[nodiscard]] std::vector<ColumnValue> column_values(std::span<const Column> columns,
                                                     const T& record, const Replaced&... replaced) {
  std::vector<ColumnValue> values(columns.size());
  ColumnCapture capture(columns, values);
  if constexpr (json::NamedRecord<T>) {
    if (!capture.holds_whole()) {
      detail::capture_members(capture, record, replaced...);
      return values;
    }
  }
  write_replaced(capture, record, replaced...);
  return values;
}

}  // namespace kelvo::store::rows
