#include "sync/operation.hpp"

#include <variant>

namespace kelvo::sync {

namespace {

void collect(const Command& command, DeclaredAssets& out) {
  if (const auto* asset = std::get_if<command::SetAsset>(&command)) {
    if (asset->value) out.insert_or_assign(asset->id, &*asset->value);
  } else if (const auto* batch = std::get_if<command::Batch>(&command)) {
    for (const Command& member : batch->commands) collect(member, out);
  }
}

}  // namespace

std::string_view kind_text(OperationKind kind) { return json::variant_name(kind); }

DeclaredAssets referenced_assets(std::span<const Operation> operations) {
  DeclaredAssets out;
  for (const Operation& operation : operations) collect(operation.command, out);
  return out;
}

}  // namespace kelvo::sync
