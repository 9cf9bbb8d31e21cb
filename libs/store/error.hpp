// The one error type of the store: every operation on a project bundle, its
// rows, its assets, backups and copies returns it on failure.
//
// Each kind either wraps a lower-level error and shows that error's own text
// (Io, Sql, Json, Validation, Budget) or carries a fixed English sentence, some with a
// value filled in; the store's fixed refusals are the kinds of Refusal.
// to_string gives the sentence callers show; debug_string
// names the kind and its payload for logs and test output.
//
// Plain values holding only owned data and static texts: safe to move between
// threads.
#pragma once

#include "core/budget/evaluate/error.hpp"
#include "core/json/error.hpp"
#include "core/validation/validation_error.hpp"
#include "store/refusal.hpp"
#include "store/sqlite/error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

namespace kelvo::store {

// An operating-system input/output failure: its kind and its text.
struct IoError {
  std::error_code code = {};
  std::string message = {};
  friend bool operator==(const IoError&, const IoError&) = default;
};

// The system's own text for `code`.
[[nodiscard]] IoError io_error(std::error_code code);
// The current errno, as io_error.
[[nodiscard]] IoError last_io_error();

struct Error {
  // A database whose user_version lies outside the versions this program knows.
  struct SchemaVersion {
    std::int64_t version = 0;
    friend bool operator==(const SchemaVersion&, const SchemaVersion&) = default;
  };
  // A read-only open of a database that still needs an upgrade.
  struct ReadOnlyUpgrade {
    std::int64_t version = 0;
    friend bool operator==(const ReadOnlyUpgrade&, const ReadOnlyUpgrade&) = default;
  };
  struct ProjectCount {
    friend bool operator==(const ProjectCount&, const ProjectCount&) = default;
  };
  struct BlankTitle {
    friend bool operator==(const BlankTitle&, const BlankTitle&) = default;
  };
  struct BusyCheckpoint {
    friend bool operator==(const BusyCheckpoint&, const BusyCheckpoint&) = default;
  };
  // The integrity check's answer, shown unchanged after the sentence.
  struct InvalidBackup {
    std::string report = {};
    friend bool operator==(const InvalidBackup&, const InvalidBackup&) = default;
  };
  struct SnapshotName {
    friend bool operator==(const SnapshotName&, const SnapshotName&) = default;
  };
  struct Missing {
    std::string_view record = {};  // static: "Asset", "Strip", a table name, ...
    std::string id = {};
    friend bool operator==(const Missing&, const Missing&) = default;
  };
  struct LinkedCallSheetId {
    std::string id = {};
    friend bool operator==(const LinkedCallSheetId&, const LinkedCallSheetId&) = default;
  };
  // A refusal whose sentence is another module's error display (a planner's,
  // a field edit's), shown as "Invalid command: " and that sentence.
  struct InvalidCommand {
    std::string_view sentence = {};
    friend bool operator==(const InvalidCommand&, const InvalidCommand&) = default;
  };
  struct DuplicateCallSheetId {
    friend bool operator==(const DuplicateCallSheetId&, const DuplicateCallSheetId&) = default;
  };
  struct StripPosition {
    friend bool operator==(const StripPosition&, const StripPosition&) = default;
  };
  struct TagRange {
    friend bool operator==(const TagRange&, const TagRange&) = default;
  };

  using Payload =
      std::variant<IoError, sqlite::Error, json::Error, ValidationError, BudgetError, SchemaVersion,
                   ReadOnlyUpgrade, ProjectCount, BlankTitle, BusyCheckpoint, InvalidBackup,
                   SnapshotName, Missing, LinkedCallSheetId, InvalidCommand, Refusal,
                   DuplicateCallSheetId, StripPosition, TagRange>;

  // Implicit on purpose: a lower-level error, or a payload, passes up as a
  // store error without a message of its own (`return std::unexpected(e)`).
  template <class T>
  requires std::constructible_from<Payload, T&&> Error(T&& payload)
      : value(std::forward<T>(payload)) {}  // NOLINT(google-explicit-constructor)

  template <class T>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<T>(value);
  }

  Payload value;
  friend bool operator==(const Error&, const Error&) = default;
};

// The sentence shown to the user, exactly.
[[nodiscard]] std::string to_string(const Error& error);

// The kind and its payload: `Missing { record: "Asset", id: "a1" }`.
[[nodiscard]] std::string debug_string(const Error& error);

using Status = std::expected<void, Error>;
template <class T>
using Result = std::expected<T, Error>;

// Shorthand for a fixed refusal.
[[nodiscard]] inline std::unexpected<Error> refuse(Refusal refusal) {
  return std::unexpected(Error{refusal});
}

// Refuses with the display of another module's error (a static text).
[[nodiscard]] inline std::unexpected<Error> refuse(std::string_view sentence) {
  return std::unexpected(Error{Error::InvalidCommand{sentence}});
}
// A sentence typed at the call site belongs in Refusal instead.
template <std::size_t N>
std::unexpected<Error> refuse(const char (&sentence)[N]) = delete;

}  // namespace kelvo::store
