#include "core/commands/command.hpp"

namespace kelvo {

std::string_view variant_name(const Command& command) {
  return json::Codec<Command>::names[command.index()];
}

}  // namespace kelvo
