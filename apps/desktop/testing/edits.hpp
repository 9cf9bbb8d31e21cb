// Test support: putting records into the open project through the window's
// own edit command, so a test starts from a state any user could reach.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::testing {

// Applies `members` as one batch; the failed reply's text, or empty.
inline std::string seed(TestApp& app, std::vector<Command> members) {
  const Command batch{command::Batch{.commands = std::move(members)}};
  const Reply reply = app.invoke("apply_command", fmt::format(R"({{"command":{},"source":"Ui"}})", json::to_text(batch)));
  app.events.clear();
  return reply.ok ? std::string() : reply.json;
}

}  // namespace kelvo::desktop::testing
