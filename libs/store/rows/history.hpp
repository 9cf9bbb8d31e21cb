// The undo history's rows, described once: which column of `undo_log` holds
// each field, for the statements of rows/described.hpp. The bundle's schema
// creates the table; every field has a default, since most reads select a few
// of them. Commands stay JSON texts here (the executor parses them), so a
// row's write binds the caller's text. Read by the executor, the bundle's
// history reads and copies, and the Live merge's rebase. Constant data, safe
// from any thread.
#pragma once

#include "core/json/record.hpp"
#include "store/rows/described_table.hpp"
#include "store/rows/table.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::rows::history {

// One `undo_log` row beside its project id.
struct HistoryRow {
  std::int64_t seq = 0;           // assigned on insert; the history's order
  std::string command_json = {};  // the command as applied
  std::string inverse_json = {};  // the command that undoes it
  std::string source = {};        // executor::source_text of where the edit came from
  std::string created_at = {};    // assigned on insert
  bool undone = false;            // undone, waiting to be redone
  // Read only:
  std::uint32_t applied = 0;                    // a count of the rows not undone
  std::uint32_t undone_rows = 0;                // a count of the undone rows
  std::optional<std::int64_t> newest_seq = {};  // the greatest seq of a grouped read's rows
  friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

}  // namespace kelvo::store::rows::history

template <>
struct kelvo::json::Describe<kelvo::store::rows::history::HistoryRow> {
  using Row = kelvo::store::rows::history::HistoryRow;
  static constexpr std::string_view name = "HistoryRow";
  static constexpr std::string_view module = "kelvo_store::rows";
  static constexpr auto fields = std::tuple{
      field("seq", &Row::seq).with_default(),
      field("command_json", &Row::command_json).with_default(),
      field("inverse_json", &Row::inverse_json).with_default(),
      field("source", &Row::source).with_default(),
      field("created_at", &Row::created_at).with_default(),
      field("undone", &Row::undone).with_default(),
      field("applied", &Row::applied).with_default(),
      field("undone_rows", &Row::undone_rows).with_default(),
      field("newest_seq", &Row::newest_seq).with_default(),
  };
};

namespace kelvo::store::rows::history {

// The key and the time are the database's: an insert leaves them to it.
inline constexpr Column history_columns[] = {
    {.field = "seq", .column = "seq", .use = Use::Read},
    {.field = "command_json", .column = "command_json"},
    {.field = "inverse_json", .column = "inverse_json"},
    {.field = "source", .column = "source"},
    {.field = "created_at", .column = "created_at", .use = Use::Read},
    {.field = "undone", .column = "undone", .conversion = Conversion::Flag},
    {.field = "applied",
     .column = "undone",
     .use = Use::Read,
     .read = "count(*) FILTER (WHERE undone = 0)"},
    {.field = "undone_rows",
     .column = "undone",
     .use = Use::Read,
     .read = "count(*) FILTER (WHERE undone = 1)"},
    {.field = "newest_seq", .column = "seq", .use = Use::Read, .read = "max(seq)"},
};
// Keyed by seq; rows of a project in seq order are its history, oldest first.
inline constexpr Table history_table{.name = "undo_log", .id = {}, .columns = history_columns};

}  // namespace kelvo::store::rows::history

template <>
inline constexpr const kelvo::store::rows::Table*
    kelvo::store::rows::described_table<kelvo::store::rows::history::HistoryRow> =
        &kelvo::store::rows::history::history_table;
