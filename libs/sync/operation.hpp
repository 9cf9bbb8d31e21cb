// One replicated edit of a Live project and its one JSON form, shared by the
// store's operation log and the desktop's sync pages. The pair (client_id,
// lamport) names an operation across every client of a project.
//
// Reading refuses an unknown key, a key given twice, a missing required key
// and a value of the wrong type; a null `history_target` reads as none and
// none is written as no key at all. The kind is a bare lowercase string.
// Plain values and pure functions, safe from any thread.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/commands/command.hpp"
#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::sync {

// The values are in the order of the executor's execution modes (edit, undo, redo).
#define KELVO_OPERATION_KIND(X) X(Apply, "apply") X(Undo, "undo") X(Redo, "redo")
enum class OperationKind : std::uint8_t { KELVO_OPERATION_KIND(KELVO_ENUMERATOR) };

struct Operation {
  std::string client_id = {};
  std::uint64_t lamport = 0;
  OperationKind kind = OperationKind::Apply;
  // An undo or redo: the lamport of the same client's operation it compensates.
  std::optional<std::uint64_t> history_target = {};
  Command command = {};
  friend bool operator==(const Operation&, const Operation&) = default;
};

// "apply", "undo", "redo".
[[nodiscard]] std::string_view kind_text(OperationKind kind);

// Asset id to the record the operations declare for it, viewing into the operations (which must
// outlive it); ascending byte order of the ids.
using DeclaredAssets = std::map<std::string_view, const ProjectAsset*>;

// Every asset an upsert `SetAsset` declares in `operations`, batches searched at any depth. A
// later declaration of the same id replaces an earlier one; deletions and the asset ids other
// commands merely refer to are not collected.
[[nodiscard]] DeclaredAssets referenced_assets(std::span<const Operation> operations);

}  // namespace kelvo::sync

template <>
struct kelvo::json::Describe<kelvo::sync::OperationKind> {
  static constexpr std::string_view name = "OperationKind";
  static constexpr std::string_view module = "kelvo_sync";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::sync::OperationKind, KELVO_OPERATION_KIND);
};
#undef KELVO_OPERATION_KIND

template <>
struct kelvo::json::Describe<kelvo::sync::Operation> {
  static constexpr std::string_view name = "Operation";
  static constexpr std::string_view module = "kelvo_sync";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("client_id", &sync::Operation::client_id),
      field("lamport", &sync::Operation::lamport),
      field("kind", &sync::Operation::kind),
      field("history_target", &sync::Operation::history_target)
          .omit_if<&is_none<std::uint64_t>>("Option::is_none"),
      field("command", &sync::Operation::command),
  };
};
