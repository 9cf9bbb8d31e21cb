#include "store/live/stable.hpp"

#include <variant>

namespace kelvo::store::live::stable {

void collect(const Command& command, std::vector<Command>& out) {
  const auto* batch = std::get_if<command::Batch>(&command);
  if (batch == nullptr) {
    out.push_back(command);
    return;
  }
  for (const Command& member : batch->commands) collect(member, out);
}

Command stored_form(const Command& command) {
  if (!std::holds_alternative<command::Batch>(command)) return command;
  command::Batch flat;
  collect(command, flat.commands);
  return flat;
}

}  // namespace kelvo::store::live::stable
