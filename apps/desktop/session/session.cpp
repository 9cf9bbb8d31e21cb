// The project session.
//
// States of the open project: on disk writable, on disk read-only, in memory.
// Session::replace is the only transition between projects; it renews the
// bundle, path, read-only flag, session id, data version and baseline
// together, after every check on the new bundle has passed.
//
// Invariants:
//  1. `id_`, `data_version_`, `baseline_head_`, `bundle_`, `path_`,
//     `read_only_` and `start_refusal_` always describe the same project.
//  2. `gate_->generation` changes exactly when a new project is installed, so
//     an MCP events callback made for an earlier project publishes nothing.
//  3. No method blocks on the bundle mutex while holding a bundle guard.
#include "desktop/session/session.hpp"

#include "core/text/utf8.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/runtime/report.hpp"
#include "desktop/session/events.hpp"
#include "store/bundle/checked_snapshot.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace kelvo::desktop {
namespace fs = std::filesystem;

namespace {

// Bounds how long stop_mcp, and so replace, can hold up a caller that keeps the session lock
// meanwhile.
constexpr std::chrono::milliseconds mcp_stop_limit{2'000};
constexpr std::string_view stand_in_title = "Untitled";

// Refreshes the project's row in the recent-projects list; never fails.
void note_project(RecentProjects& recent, const fs::path& path, Bundle& bundle) {
  auto summary = bundle.summary();
  if (!summary) {
    report("update recent projects", store::to_string(summary.error()));
    return;
  }
  if (auto noted = recent.note_summary(path, *summary); !noted) {
    report("update recent projects", noted.error());
  }
}

}  // namespace

// The three announcements are independent: a failure is reported and the next one still runs. When
// the depths cannot be read, only "history-changed" is skipped.
void publish(const Services& services, const fs::path& path, Bundle& bundle, const Events& events) {
  if (!path.empty()) note_project(services.recent, path, bundle);
  if (auto depths = bundle.history_depths(); !depths) {
    report("notify the window of a history change", store::to_string(depths.error()));
  } else if (auto emitted = emit_event(services.events, HistoryChanged{.undo_depth = depths->undo,
                                                                       .redo_depth = depths->redo});
             !emitted) {
    report("notify the window of a history change", emitted.error());
  }
  if (auto emitted = emit_event(services.events, ProjectEvents{.events = events}); !emitted) {
    report("notify the window of a project change", emitted.error());
  }
}

Session::Session(std::shared_ptr<SharedBundle> bundle, fs::path path, bool read_only,
                 std::uint32_t data_version, std::optional<std::int64_t> baseline_head)
    : bundle_(std::move(bundle)),
      path_(std::move(path)),
      read_only_(read_only),
      id_(random_uuid()),
      data_version_(data_version),
      baseline_head_(baseline_head),
      gate_(std::make_shared<PublishGate>()) {}

Session::~Session() = default;

// The version and the head are read while the bundle is still owned outright, before it moves
// behind the shared mutex. The version becomes the reference for the first poll, so only commits
// after this point are announced.
std::expected<Session, std::string> Session::create(Bundle bundle, fs::path path, bool read_only) {
  auto version = bundle.data_version();
  if (!version) return std::unexpected(store::to_string(version.error()));
  std::optional<std::int64_t> baseline;
  if (path.empty()) {
    // An in-memory bundle may arrive with history already applied, and that state counts as
    // nothing to lose. With head 1 here the baseline is 1, so undoing that edit later also counts
    // as a change.
    auto head = bundle.applied_history_head();
    if (!head) return std::unexpected(store::to_string(head.error()));
    baseline = *head;
  }
  return Session(std::make_shared<SharedBundle>(std::move(bundle)), std::move(path), read_only,
                 *version, baseline);
}

std::expected<Session, std::string> Session::refused_start(std::string refusal) {
  auto bundle = Bundle::create_in_memory(random_uuid(), stand_in_title);
  if (!bundle) return std::unexpected(store::to_string(bundle.error()));
  auto session = create(std::move(*bundle), {}, false);
  if (session) session->start_refusal_ = std::move(refusal);
  return session;
}

std::expected<SharedBundle::Guard, std::string> Session::bundle() { return bundle_->lock(); }

std::expected<SharedBundle::Guard, std::string> Session::editable_bundle() {
  // The path is tested as well as the flag, so an in-memory session created with `read_only` set
  // still hands out its bundle.
  if (!path_.empty() && read_only_) return refuse(Refusal::ProjectReadOnly);
  return bundle();
}

std::expected<ProjectSnapshot, std::string> Session::snapshot() {
  auto guard = bundle();
  if (!guard) return std::unexpected(std::move(guard.error()));
  auto snapshot = (*guard)->project_snapshot();
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  return std::move(*snapshot);
}

std::expected<ProjectInfo, std::string> Session::project_info() {
  auto guard = bundle();
  if (!guard) return std::unexpected(std::move(guard.error()));
  auto info = (*guard)->project_info();
  if (!info) return std::unexpected(store::to_string(info.error()));
  return std::move(*info);
}

void Session::publish(const Services& services, const Events& events) {
  // Tested before the lock, so an empty change does not wait for a bundle the MCP server may be
  // using.
  if (events.empty()) return;
  auto guard = bundle();
  if (!guard) return;
  desktop::publish(services, path_, **guard, events);
}

std::string Session::discard_token(std::optional<std::int64_t> head) const {
  return fmt::format("{}:{}", id_, head.value_or(0));
}

// Unsaved work means that the applied head differs from the baseline. With baseline none and head
// 2, a call without a token answers ConfirmDiscard with "<id>:2"; passing that token back while
// the head is still 2 answers none. After a further edit the old token yields a new
// ConfirmDiscard, not ProjectChanged.
std::expected<std::optional<WebStarterOpen>, std::string> Session::web_discard_required(
    const std::optional<std::string>& token) {
  // The answer when there is nothing to lose. A token then refers to work that is no longer there,
  // so the caller is told instead of going ahead on a stale confirmation.
  const auto changed = [&token]() -> std::optional<WebStarterOpen> {
    if (token) return web_starter_open::ProjectChanged{};
    return std::nullopt;
  };
  if (!path_.empty()) return changed();
  std::optional<std::int64_t> head;
  {
    auto guard = bundle();
    if (!guard) return std::unexpected(std::move(guard.error()));
    auto read = (*guard)->applied_history_head();
    if (!read) return std::unexpected(store::to_string(read.error()));
    head = *read;
  }
  if (head == baseline_head_) return changed();
  std::string current = discard_token(head);
  // An absent token never equals a string, so a first request falls through to ConfirmDiscard.
  if (token == current) return std::nullopt;
  return web_starter_open::ConfirmDiscard{.token = std::move(current)};
}

std::expected<void, std::string> Session::poll_external_changes(const Services& services) {
  // A read-only project is a copy in memory, so commits to its folder would not show in this
  // bundle.
  if (path_.empty() || read_only_) return {};
  // Read in a scope of its own: publish below locks the bundle itself, so this guard must be gone
  // by then.
  std::uint32_t version = 0;
  {
    auto guard = bundle();
    if (!guard) return std::unexpected(std::move(guard.error()));
    auto read = (*guard)->data_version();
    if (!read) return std::unexpected(store::to_string(read.error()));
    version = *read;
  }
  if (version == data_version_) return {};
  // Stored before publishing, so a commit is announced once even when emitting fails.
  data_version_ = version;
  publish(services, Events{DomainEvent{domain_event::ProjectChanged{}}});
  return {};
}

std::expected<McpStdioConfig, std::string> Session::stdio_config(McpScope scope) const {
  if (path_.empty()) return refuse(Refusal::McpStdioUnsaved);
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(system_text(error));
  // Both paths must be valid UTF-8 because the configuration carries them as text; other bytes are
  // refused, not altered.
  if (!text::is_valid_utf8(executable.native())) return refuse(Refusal::ExecutablePathNotUnicode);
  if (!text::is_valid_utf8(path_.native())) return refuse(Refusal::ProjectPathNotUnicode);
  return McpStdioConfig{.command = executable.string(),
                        .args = {"--mcp-stdio", path_.string(), std::string(scope_word(scope))}};
}

// A finished task that is still held counts as not running; it stays in place for mcp_state to
// collect its outcome.
bool Session::mcp_running() { return mcp_ && !mcp_->handle->outcome(); }

void Session::install_mcp(McpTask task) {
  // The failure of an earlier server must not resurface as the state of the new one.
  mcp_error_.reset();
  mcp_ = std::move(task);
}

std::expected<void, std::string> Session::stop_mcp() {
  mcp_error_.reset();
  if (!mcp_) return {};
  McpTask task = std::move(*mcp_);
  // Moving from the optional leaves it engaged with a null handle, which mcp_running would
  // dereference; the reset makes it empty. It also means no task is held afterwards, whichever way
  // the wait ends.
  mcp_.reset();
  task.handle->shutdown();
  const auto ended = task.handle->wait_for(mcp_stop_limit);
  if (!ended) {
    // A server that ignores the signal is ended without a report.
    task.handle->abort();
    return {};
  }
  // Two layers: the optional says whether the task ended, the expected inside says how.
  if (!*ended) return std::unexpected(ended->error());
  return {};
}

// The first call after the task ended turns its outcome into a stored message and drops the task;
// later calls repeat the message until stop_mcp or install_mcp clears it. A clean end is an error
// here too: stop_mcp removes the task before waiting, so one found ended here was not stopped
// through the session.
McpRunState Session::mcp_state() {
  if (mcp_) {
    const auto outcome = mcp_->handle->outcome();
    if (!outcome) return mcp_run_state::Running{.url = mcp_->url};
    mcp_error_ = outcome->has_value() ? std::string(to_string(Refusal::McpStoppedUnexpectedly))
                                      : outcome->error();
    mcp_.reset();
  }
  if (mcp_error_) return mcp_run_state::Error{.message = *mcp_error_};
  return mcp_run_state::Stopped{};
}

// Everything is captured by value, so the callback can outlive the session lock, and its shared
// bundle and gate stay alive after a switch.
std::function<void(const Events&)> Session::mcp_events_callback(const Services& services) const {
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(gate_->mutex);
    generation = gate_->generation;
  }
  return
      [services, bundle = bundle_, path = path_, gate = gate_, generation](const Events& events) {
        auto guard = bundle->lock();
        if (!guard) return;
        // Held through the publication, so a project switch waits for one in progress instead of
        // overtaking it. Taken after the bundle, as the lock order demands.
        const std::lock_guard lock(gate->mutex);
        // A tool call that outlived its server must not announce itself as a
        // change of the project opened since.
        if (gate->generation != generation) return;
        desktop::publish(services, path, **guard, events);
      };
}

std::expected<Bundle, std::string> open_disk(const fs::path& path, bool writable) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  if (error) return std::unexpected(system_text(error));
  auto bundle = writable ? Bundle::open(canonical) : Bundle::open_reader(canonical);
  if (!bundle) return std::unexpected(store::to_string(bundle.error()));
  return std::move(*bundle);
}

std::expected<ProjectSnapshot, std::string> Session::open(const fs::path& path, bool writable) {
  std::error_code error;
  // Resolved before anything else, so a missing folder fails while the current project and its
  // server are untouched. The same resolved path is the one the session keeps.
  fs::path canonical = fs::canonical(path, error);
  if (error) return std::unexpected(system_text(error));
  auto bundle = open_disk(canonical, writable);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return replace(std::move(*bundle), std::move(canonical), !writable, writable);
}

std::expected<ProjectSnapshot, std::string> Session::replace(Bundle bundle, fs::path path,
                                                             bool read_only, bool save_current) {
  // Serves as the check on the new bundle and as the return value, so nothing has to be read from
  // it after the switch.
  auto snapshot = store::bundle::checked_snapshot(bundle);
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  auto version = bundle.data_version();
  if (!version) return std::unexpected(store::to_string(version.error()));
  // An enrollment that cannot be read counts as none: no credential starts.
  auto enrollment = bundle.live_status();
  const std::optional<store::live::LiveStatus> status =
      enrollment ? std::move(*enrollment) : std::nullopt;

  // From here on the current project is acted on.
  static_cast<void>(stop_mcp());
  // The guard ends with this block, before `bundle_` is reassigned. A failed save returns with the
  // project's fields unchanged, though its server has already been stopped.
  if (save_current && !path_.empty() && !read_only_) {
    auto guard = bundle_->lock();
    if (!guard) return std::unexpected(std::string(project_unavailable));
    if (auto saved = (*guard)->save(); !saved)
      return std::unexpected(store::to_string(saved.error()));
  }
  {
    const std::lock_guard lock(gate_->mutex);
    // A callback made at generation 0 finds 1 from here on and publishes nothing.
    ++gate_->generation;
  }
  data_version_ = *version;
  id_ = random_uuid();
  // Unlike in create, an in-memory bundle installed with edits already applied counts as unsaved
  // work.
  baseline_head_.reset();
  // A new SharedBundle has a mutex of its own, which is what ends a poisoned state. The old one
  // lives on while a callback or a shared_bundle() holder keeps it.
  bundle_ = std::make_shared<SharedBundle>(std::move(bundle));
  path_ = std::move(path);
  read_only_ = read_only;
  start_refusal_.reset();
  // Uses the member, since the parameter has been moved from.
  background_.switched(path_, status);
  return std::move(*snapshot);
}

}  // namespace kelvo::desktop
