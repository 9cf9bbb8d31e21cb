// Must not compile: a new command declares its Traits but not who may send
// it. Left out of a list, it would reach the project from the interface and
// MCP with nothing at the boundary looking at it.
#include "core/commands/command.hpp"

#include <string>

namespace unsent {
struct RenameUnit {
  std::string unit = {};
};
}  // namespace unsent

template <>
struct kelvo::command::Traits<unsent::RenameUnit>
    : Declare<Handler::Own, Money::No, Schedule::Yes> {};

static_assert(kelvo::command::declared<unsent::RenameUnit>());
static_assert(kelvo::command::sender_declared<unsent::RenameUnit>());
