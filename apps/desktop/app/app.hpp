// The application core without a window: the open project session, the
// platform services and the dispatcher through which every interface call
// passes. The window shell hands calls to `invoke`; tests do the same.
//
// Thread safety: invoke may be called from any thread. Asynchronous commands
// run on threads of their own; destroying the App waits for them.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/runtime/fair_mutex.hpp"
#include "desktop/runtime/tasks.hpp"
#include "desktop/services/services.hpp"
#include "desktop/session/session.hpp"
#include "desktop/web_result/result.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::desktop {

using ReplyHandler = std::move_only_function<void(Reply)>;

// "Command <name> not found": the shell's answer when invoke declines a call.
[[nodiscard]] std::string command_not_found(std::string_view name);

// Exclusive use of the session, first come first served.
class SessionGuard {
 public:
  SessionGuard(FairMutex& mutex, Session& session) : lock_(mutex), session_(session) {}
  Session& operator*() const { return session_; }
  Session* operator->() const { return &session_; }

 private:
  std::unique_lock<FairMutex> lock_;
  Session& session_;
};

class App {
 public:
  // Serves the commands of `commands` (the catalogue, which outlives it).
  App(Services services, Session session, std::span<const CommandDef> commands);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App() = default;

  // Routes one call by its exact name. False, with `reply` never called,
  // when no command has that name. Otherwise `reply` is called exactly once:
  // before invoke returns for a synchronous command, from the command's task
  // for an asynchronous one. `args_json` is the argument object; text that
  // is not a JSON object counts as having no keys. No command looks at the
  // calling window.
  bool invoke(std::string_view name, std::string_view args_json, std::string_view window,
              ReplyHandler reply);

  [[nodiscard]] SessionGuard lock_session() { return SessionGuard(session_mutex_, session_); }
  [[nodiscard]] const Services& services() const { return services_; }
  // The web-tool result waiting for the web-import page.
  [[nodiscard]] web_import::Pending& pending() { return pending_; }

  // Runs `task` detached, beside the commands' tasks; nobody reads its
  // outcome. Destroying the App waits for it like for them.
  void spawn(std::move_only_function<void()> task) { tasks_.spawn(std::move(task)); }

 private:
  Reply run(const CommandDef& command, std::string_view args_json);

  Services services_;
  std::span<const CommandDef> commands_;
  FairMutex session_mutex_;
  Session session_;
  web_import::Pending pending_;
  std::atomic<std::uint64_t> next_task_id_{1};
  TaskRunner tasks_;  // last: its tasks end before anything else goes
};

}  // namespace kelvo::desktop
