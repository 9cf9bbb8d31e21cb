/*
 * Finds a command by its exact name and runs it, on the caller's thread when it is synchronous and
 * in a task otherwise. Both paths end in run, where an exception from the command becomes a
 * failure reply.
 */
#include "desktop/app/app.hpp"

#include "desktop/runtime/task_failure.hpp"

#include <fmt/format.h>

#include <exception>
#include <string>

namespace kelvo::desktop {

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

App::App(Services services, Session session, std::span<const CommandDef> commands)
    : services_(services), commands_(commands), session_(std::move(session)) {}

bool App::invoke(std::string_view name, std::string_view args_json, std::string_view /*window*/,
                 ReplyHandler reply) {
  const CommandDef* command = find_command(commands_, name);
  if (command == nullptr) return false;
  if (command->execution == Execution::Sync) {
    reply(run(*command, args_json));
    return true;
  }
  // The task copies the arguments because the caller's view may end once invoke returns. `command`
  // points into the catalogue, which outlives the App.
  tasks_.spawn([this, command, args = std::string(args_json), reply = std::move(reply)]() mutable {
    reply(run(*command, args));
  });
  return true;
}

Reply App::run(const CommandDef& command, std::string_view args_json) {
  const std::uint64_t task = next_task_id_.fetch_add(1, std::memory_order_relaxed);
  // Text that does not parse becomes an empty Value, so the command itself reports the missing
  // key.
  auto payload = json::parse(args_json);
  // A fault inside a command becomes its error, never a lost reply or a
  // crash of the program.
  try {
    return command.run(*this, command, payload ? *payload : json::Value{});
  } catch (const std::exception& fault) {
    return failure_reply(command.error, task_panicked(task, &fault));
  } catch (...) {
    return failure_reply(command.error, task_panicked(task, nullptr));
  }
}

}  // namespace kelvo::desktop
