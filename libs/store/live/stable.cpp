/*
 * Flattens nested batches by one recursive walk, which both fills the log's stored form and can be
 * used alone to list the commands.
 */
#include "store/live/stable.hpp"

#include <algorithm>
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

bool is_stored_form(const Command& command) {
  const auto* batch = std::get_if<command::Batch>(&command);
  // Looking at direct members is enough, since a deeper batch has to sit inside one of them.
  return batch == nullptr || std::ranges::none_of(batch->commands, [](const Command& member) {
           return std::holds_alternative<command::Batch>(member);
         });
}

Command stored_form(const Command& command) {
  if (!std::holds_alternative<command::Batch>(command)) return command;
  command::Batch flat;
  // Batch{A, Batch{B, Batch{}}} becomes Batch{A, B}.
  collect(command, flat.commands);
  return flat;
}

}  // namespace kelvo::store::live::stable
