// The project session: the one open project of the application and what
// ends with it (the in-app MCP server task and its last failure, the session
// id that stamps discard confirmations, the data version that reveals writes
// by other programs).
//
// Locking. The application keeps its Session behind one first-come-first-
// served mutex (App::lock_session); every method here runs with that lock
// held by the caller. The bundle sits behind a second, blocking mutex shared
// with the in-app MCP server: taken for one step of work, never while
// waiting for the session. Order: session, then bundle, then the publishing
// gate (a leaf lock that only orders publications against project switches).
//
// A bundle holder that fails by throwing poisons the bundle mutex; from then
// on every use answers "The active project is unavailable." until the project
// is replaced.
#pragma once

#include "desktop/services/services.hpp"
#include "desktop/session/live_credentials.hpp"
#include "desktop/session/mcp_task.hpp"
#include "desktop/session/values.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/shared_bundle.hpp"
#include "store/random_id.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop {

using Bundle = store::bundle::Bundle;
using Events = std::vector<DomainEvent>;

using store::bundle::project_unavailable;
using store::bundle::SharedBundle;

// Orders publications made outside the session lock (MCP tool calls)
// against project switches: only calls of the current generation publish.
struct PublishGate {
  std::mutex mutex;
  std::uint64_t generation = 0;  // guarded by mutex; one per installed project
};

// Announces a change of the project at `path` (empty: in memory) whose bundle
// the caller holds: refreshes its recent-projects entry, emits
// "history-changed" with the depths, then "project-events" with `events`
// (also when empty). Never fails; failures go to standard error.
void publish(const Services& services, const std::filesystem::path& path, Bundle& bundle,
             const Events& events);

// Opens the bundle folder at `path`: writable (an older schema upgraded in
// place after a verified backup) or as a checked read-only copy in memory.
// Fails with the system's or the store's own sentence, which the caller
// shows beside the folder it asked for.
[[nodiscard]] std::expected<Bundle, std::string> open_disk(const std::filesystem::path& path,
                                                           bool writable);

class Session {
 public:
  // A session on an open bundle; `path` empty for an in-memory project.
  // Fails with the store error's text; the bundle is dropped then.
  [[nodiscard]] static std::expected<Session, std::string> create(Bundle bundle,
                                                                  std::filesystem::path path,
                                                                  bool read_only);

  // The session of a start whose project was refused: an empty in-memory
  // project, so every command finds one and a project can be opened or
  // created, keeping `refusal` (the sentence naming the folder and its
  // cause) until another project is installed. Fails as create does.
  [[nodiscard]] static std::expected<Session, std::string> refused_start(std::string refusal);

  Session(Session&&) noexcept = default;
  Session& operator=(Session&&) = delete;
  ~Session();

  [[nodiscard]] std::expected<SharedBundle::Guard, std::string> bundle();
  // As bundle, but "Reopen the project to edit it." for an on-disk project
  // opened read-only. An in-memory project is never refused here.
  [[nodiscard]] std::expected<SharedBundle::Guard, std::string> editable_bundle();
  [[nodiscard]] std::expected<ProjectSnapshot, std::string> snapshot();
  // The project's header row alone.
  [[nodiscard]] std::expected<ProjectInfo, std::string> project_info();

  // Announces applied changes; nothing at all for an empty list, and
  // silently nothing when the bundle is unavailable. Call without holding
  // a bundle guard.
  void publish(const Services& services, const Events& events);

  // Whether replacing the project would discard unsaved in-memory work:
  // none (go ahead), ConfirmDiscard with the token to confirm, or
  // ProjectChanged when a token no longer fits.
  [[nodiscard]] std::expected<std::optional<WebStarterOpen>, std::string> web_discard_required(
      const std::optional<std::string>& token);

  // Publishes ProjectChanged when another connection committed to the open
  // on-disk, writable project since the last look.
  [[nodiscard]] std::expected<void, std::string> poll_external_changes(const Services& services);

  // The command line of the headless MCP mode on this project.
  [[nodiscard]] std::expected<McpStdioConfig, std::string> stdio_config(McpScope scope) const;

  // Opens the folder (canonicalised) and installs it; saves the current
  // project first when opening writable. A folder that cannot be opened
  // fails as open_disk does.
  [[nodiscard]] std::expected<ProjectSnapshot, std::string> open(const std::filesystem::path& path,
                                                                 bool writable);
  // Installs `bundle` as the open project after checking it (the store's
  // sentence when the check fails); stops the MCP server and (with
  // `save_current`) saves a writable on-disk current project first. Any
  // failure before the MCP server is stopped leaves everything as it was.
  // Once installed, the background sync's credentials are told of the
  // switch, and a start refusal is over.
  [[nodiscard]] std::expected<ProjectSnapshot, std::string> replace(Bundle bundle,
                                                                    std::filesystem::path path,
                                                                    bool read_only,
                                                                    bool save_current);

  // Whether a server task is held that has not finished.
  [[nodiscard]] bool mcp_running();
  // Keeps the started MCP server task (replacing a finished one).
  void install_mcp(McpTask task);
  // Stops the in-app MCP server, waiting at most 2 seconds before aborting
  // it; reports only the server's own failure.
  [[nodiscard]] std::expected<void, std::string> stop_mcp();
  [[nodiscard]] McpRunState mcp_state();
  // The callback the in-app MCP server calls after a successful write that
  // produced events. It takes only the bundle mutex, never the session's,
  // and publishes nothing once another project has been installed.
  [[nodiscard]] std::function<void(const Events&)> mcp_events_callback(
      const Services& services) const;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] bool read_only() const { return read_only_; }
  // Why the project meant to open at start is not open; none once another
  // project was installed, or when the start opened its project.
  [[nodiscard]] const std::optional<std::string>& start_refusal() const { return start_refusal_; }
  // The shared bundle itself, for work that must outlive the session lock.
  [[nodiscard]] std::shared_ptr<SharedBundle> shared_bundle() const { return bundle_; }
  // The background sync's credentials; change them only under the session lock.
  [[nodiscard]] Background& background() { return background_; }
  // The discard token of the current state (in-memory projects).
  [[nodiscard]] std::string discard_token(std::optional<std::int64_t> head) const;

 private:
  Session(std::shared_ptr<SharedBundle> bundle, std::filesystem::path path, bool read_only,
          std::uint32_t data_version, std::optional<std::int64_t> baseline_head);

  std::shared_ptr<SharedBundle> bundle_;
  std::filesystem::path path_;  // canonical bundle folder; empty in memory
  bool read_only_ = false;
  std::string id_;                             // version-4 UUID, renewed with every project
  std::uint32_t data_version_ = 0;             // the last one seen
  std::optional<std::int64_t> baseline_head_;  // in-memory projects only
  std::optional<McpTask> mcp_;
  std::optional<std::string> mcp_error_;
  std::shared_ptr<PublishGate> gate_;
  Background background_;
  std::optional<std::string> start_refusal_;  // until the first replace
};

using store::random_uuid;

}  // namespace kelvo::desktop
