// The Live tables' rows, described once: which column holds each field of
// `op_log` (the operation log) and `sync_state` (the enrollment and its
// clock), for the statements of rows/described.hpp. The bundle's schema
// creates both tables; every field has a default, since most reads select a
// few of them. Stored texts stay texts here (commands are parsed, kinds
// checked, by the log's readers), so a row's write binds the caller's text.
// Read by the Live callers of rows/described.hpp. Constant data, safe from
// any thread.
#pragma once

#include "core/json/record.hpp"
#include "store/rows/described_table.hpp"
#include "store/rows/table.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::live::tables {

// One `op_log` row beside its project id.
struct LogRow {
  std::string client_id = {};
  std::uint64_t lamport = 0;
  std::string kind = {};                               // "apply", "undo" or "redo"
  std::string command_json = {};                       // in stored form
  std::optional<std::string> inverse_json = {};        // none: conflicted, or not yet applied
  bool acknowledged = false;                           // the service has it
  std::optional<std::int64_t> local_history_seq = {};  // none: received from the service
  std::optional<std::uint64_t> history_target = {};  // an undo or redo: the lamport it compensates
  // Read only:
  std::uint64_t newest_lamport = 0;  // the greatest lamport of a grouped read's rows
  friend bool operator==(const LogRow&, const LogRow&) = default;
};

// The one `sync_state` row of a project, with what its reads compute beside it.
struct EnrollmentRow {
  std::string live_id = {};
  std::string endpoint = {};
  std::string client_id = {};
  std::int64_t lamport = 0;  // the Live clock: the last time used or seen
  bool archived = false;
  bool attached = true;
  std::optional<std::string> bootstrap_json = {};  // the baseline still to publish
  // Read only:
  bool bootstrap_waiting = false;    // bootstrap_json is not NULL, read without the text
  std::uint32_t unacknowledged = 0;  // the project's op_log rows the service lacks
  std::uint32_t conflicted = 0;      // the project's op_log rows without inverse
  friend bool operator==(const EnrollmentRow&, const EnrollmentRow&) = default;
};

}  // namespace kelvo::store::live::tables

template <>
struct kelvo::json::Describe<kelvo::store::live::tables::LogRow> {
  using Row = kelvo::store::live::tables::LogRow;
  static constexpr std::string_view name = "LogRow";
  static constexpr std::string_view module = "kelvo_store::live";
  static constexpr auto fields = std::tuple{
      field("client_id", &Row::client_id).with_default(),
      field("lamport", &Row::lamport).with_default(),
      field("kind", &Row::kind).with_default(),
      field("command_json", &Row::command_json).with_default(),
      field("inverse_json", &Row::inverse_json).with_default(),
      field("acknowledged", &Row::acknowledged).with_default(),
      field("local_history_seq", &Row::local_history_seq).with_default(),
      field("history_target", &Row::history_target).with_default(),
      field("newest_lamport", &Row::newest_lamport).with_default(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::store::live::tables::EnrollmentRow> {
  using Row = kelvo::store::live::tables::EnrollmentRow;
  static constexpr std::string_view name = "EnrollmentRow";
  static constexpr std::string_view module = "kelvo_store::live";
  static constexpr auto fields = std::tuple{
      field("live_id", &Row::live_id).with_default(),
      field("endpoint", &Row::endpoint).with_default(),
      field("client_id", &Row::client_id).with_default(),
      field("lamport", &Row::lamport).with_default(),
      field("archived", &Row::archived).with_default(),
      field("attached", &Row::attached).with_default(),
      field("bootstrap_json", &Row::bootstrap_json).with_default(),
      field("bootstrap_waiting", &Row::bootstrap_waiting).with_default(),
      field("unacknowledged", &Row::unacknowledged).with_default(),
      field("conflicted", &Row::conflicted).with_default(),
  };
};

namespace kelvo::store::live::tables {

using rows::Column;
using rows::Conversion;
using rows::Use;

inline constexpr Column log_columns[] = {
    {.field = "client_id", .column = "client_id"},
    {.field = "lamport", .column = "lamport"},
    {.field = "kind", .column = "kind"},
    {.field = "command_json", .column = "command_json"},
    {.field = "inverse_json", .column = "inverse_json"},
    {.field = "acknowledged", .column = "acknowledged", .conversion = Conversion::Flag},
    {.field = "local_history_seq", .column = "local_history_seq"},
    {.field = "history_target", .column = "history_target"},
    {.field = "newest_lamport", .column = "lamport", .use = Use::Read, .read = "max(lamport)"},
};
// Keyed by (project_id, client_id, lamport).
inline constexpr rows::Table log_table{.name = "op_log", .id = {}, .columns = log_columns};

// The counts read ?1 as the project id, as every Live read binds it.
inline constexpr Column enrollment_columns[] = {
    {.field = "live_id", .column = "live_id"},
    {.field = "endpoint", .column = "endpoint"},
    {.field = "client_id", .column = "client_id"},
    {.field = "lamport", .column = "lamport"},
    {.field = "archived", .column = "archived", .conversion = Conversion::Flag},
    {.field = "attached", .column = "attached", .conversion = Conversion::Flag},
    {.field = "bootstrap_json", .column = "bootstrap_json"},
    {.field = "bootstrap_waiting",
     .column = "bootstrap_json",
     .conversion = Conversion::Flag,
     .use = Use::Read,
     .read = "bootstrap_json IS NOT NULL"},
    {.field = "unacknowledged",
     .column = "op_log",
     .use = Use::Read,
     .read = "(SELECT count(*) FROM op_log WHERE project_id=?1 AND acknowledged=0)"},
    {.field = "conflicted",
     .column = "op_log",
     .use = Use::Read,
     .read = "(SELECT count(*) FROM op_log WHERE project_id=?1 AND inverse_json IS NULL)"},
};
// One row per project, keyed by its project id.
inline constexpr rows::Table enrollment_table{
    .name = "sync_state", .id = {}, .columns = enrollment_columns};

}  // namespace kelvo::store::live::tables

template <>
inline constexpr const kelvo::store::rows::Table*
    kelvo::store::rows::described_table<kelvo::store::live::tables::LogRow> =
        &kelvo::store::live::tables::log_table;
template <>
inline constexpr const kelvo::store::rows::Table*
    kelvo::store::rows::described_table<kelvo::store::live::tables::EnrollmentRow> =
        &kelvo::store::live::tables::enrollment_table;
