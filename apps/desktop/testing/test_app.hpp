// Test support: the application core with scripted services, driven the way
// the window drives it, through invoke(name, args_json, window).
//
// Each TestApp owns a fresh temporary folder that is XDG_DATA_HOME while it
// lives, and opens either a new in-memory project or a bundle on disk.
// Services record what they were asked; the dialogs and the Trash answer as
// scripted. Every recorder is safe to read from the test thread while
// commands run.
#pragma once

#include "desktop/app/app.hpp"
#include "desktop/catalogue/catalogue.hpp"
#include "desktop/preferences/preferences.hpp"
#include "desktop/services/services.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop {

inline void PrintTo(const Reply& reply, std::ostream* out) {
  *out << (reply.ok ? "ok " : "error ") << reply.json;
  if (reply.bytes) *out << reply.bytes->size() << " bytes";
}

}  // namespace kelvo::desktop

namespace kelvo::desktop::testing {

namespace fs = std::filesystem;

// How long a test waits for a command's reply or a service's call before it
// fails, on a loaded machine.
inline constexpr std::chrono::seconds test_patience{120};

// Answers panels from a script: a path, a cancel, or dropping the answer.
class ScriptedDialogs final : public FileDialogs {
 public:
  struct Step {
    enum class Kind { Choose, Cancel, Drop, Hold, Throw } kind = Kind::Cancel;
    fs::path chosen = {};
  };
  void script(Step step) {
    const std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
  }
  void choose(fs::path path) { script({.kind = Step::Kind::Choose, .chosen = std::move(path)}); }

  // Answers the oldest held panel; false when none is held yet.
  bool release(std::optional<fs::path> chosen) {
    PanelAnswer answer;
    {
      const std::lock_guard lock(mutex_);
      if (held_.empty()) return false;
      answer = std::move(held_.front());
      held_.pop_front();
    }
    answer(std::move(chosen));
    return true;
  }

  [[nodiscard]] std::vector<PanelRequest> shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
  }
  // Waits until `count` panels were held; throws (failing the test) when
  // they were not within test_patience.
  void wait_held(std::size_t count) const {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, test_patience, [&] { return held_.size() >= count; }))
      throw std::runtime_error(fmt::format("{} panels were not held in time", count));
  }

  void show(PanelRequest request, PanelAnswer answer) override {
    Step step;
    {
      const std::lock_guard lock(mutex_);
      shown_.push_back(std::move(request));
      if (!steps_.empty()) {
        step = std::move(steps_.front());
        steps_.pop_front();
      }
    }
    switch (step.kind) {
      case Step::Kind::Choose:
        answer(step.chosen);
        break;
      case Step::Kind::Cancel:
        answer(std::nullopt);
        break;
      case Step::Kind::Drop:
        break;
      case Step::Kind::Hold: {
        const std::lock_guard lock(mutex_);
        held_.push_back(std::move(answer));
        changed_.notify_all();
        break;
      }
      case Step::Kind::Throw:
        throw std::runtime_error("the panel service failed");
    }
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Step> steps_;  // empty: cancel
  std::deque<PanelAnswer> held_;
  std::vector<PanelRequest> shown_;
};

// Answers message dialogs from a script: accept, cancel, or drop the answer.
class ScriptedMessages final : public MessageDialogs {
 public:
  enum class Step { Accept, Cancel, Drop };
  void script(Step step) {
    const std::lock_guard lock(mutex_);
    steps_.push_back(step);
  }
  [[nodiscard]] std::vector<MessageRequest> shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
  }
  void show(MessageRequest request, MessageAnswer answer) override {
    Step step = Step::Cancel;
    {
      const std::lock_guard lock(mutex_);
      shown_.push_back(std::move(request));
      if (!steps_.empty()) {
        step = steps_.front();
        steps_.pop_front();
      }
    }
    if (step != Step::Drop) answer(step == Step::Accept);
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Step> steps_;  // empty: cancel
  std::vector<MessageRequest> shown_;
};

// Windows kept as a set of open labels; every call is logged as
// "<operation> <label>" ("emit <label> <event> <payload>"), and an operation
// fails with its scripted text.
class ScriptedWindows final : public Windows {
 public:
  // The text `operation` ("create", "unminimize", "focus", "close", "emit")
  // fails with from now on; a failing create may still leave the window open,
  // as when another caller made it meanwhile.
  void fail(std::string operation, std::string text, bool create_opens_anyway = false) {
    const std::lock_guard lock(mutex_);
    failures_.insert_or_assign(std::move(operation), std::move(text));
    create_opens_anyway_ = create_opens_anyway;
  }
  // Opens or closes a window as its user would.
  void set_open(std::string label, bool open) {
    const std::lock_guard lock(mutex_);
    if (open) {
      open_.insert(std::move(label));
    } else {
      open_.erase(label);
    }
  }
  [[nodiscard]] std::vector<std::string> calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  [[nodiscard]] std::vector<WindowRequest> created() const {
    const std::lock_guard lock(mutex_);
    return created_;
  }
  [[nodiscard]] bool is_open(std::string_view label) const {
    const std::lock_guard lock(mutex_);
    return open_.contains(std::string(label));
  }
  // Waits until `count` calls were made; throws (failing the test) when
  // they were not within test_patience.
  void wait_calls(std::size_t count) const {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, test_patience, [&] { return calls_.size() >= count; }))
      throw std::runtime_error(fmt::format("{} window calls were not made in time", count));
  }

  bool find(std::string_view label) override {
    const std::lock_guard lock(mutex_);
    log(fmt::format("find {}", label));
    return open_.contains(std::string(label));
  }
  Outcome create(const WindowRequest& request) override {
    const std::lock_guard lock(mutex_);
    log(fmt::format("create {}", request.label));
    if (auto failed = failure("create")) {
      if (create_opens_anyway_) open_.insert(request.label);
      return std::unexpected(*failed);
    }
    if (!open_.insert(request.label).second) return std::unexpected("a window has that label");
    created_.push_back(request);
    return {};
  }
  Outcome unminimize(std::string_view label) override { return operate("unminimize", label); }
  Outcome focus(std::string_view label) override { return operate("focus", label); }
  Outcome close(std::string_view label) override {
    auto closed = operate("close", label);
    if (closed) set_open(std::string(label), false);
    return closed;
  }
  Outcome emit_to(std::string_view label, std::string_view name,
                  std::string payload_json) override {
    return operate("emit", fmt::format("{} {} {}", label, name, payload_json));
  }

 private:
  void log(std::string call) {
    calls_.push_back(std::move(call));
    changed_.notify_all();
  }
  std::optional<std::string> failure(const std::string& operation) const {
    const auto found = failures_.find(operation);
    if (found == failures_.end()) return std::nullopt;
    return found->second;
  }
  Outcome operate(const std::string& operation, std::string_view subject) {
    const std::lock_guard lock(mutex_);
    log(fmt::format("{} {}", operation, subject));
    if (auto failed = failure(operation)) return std::unexpected(*failed);
    return {};
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, std::string> failures_;
  bool create_opens_anyway_ = false;
  std::set<std::string> open_;
  std::vector<std::string> calls_;
  std::vector<WindowRequest> created_;
};

class RecordingLauncher final : public Launcher {
 public:
  std::optional<std::string> failure;  // set before use
  [[nodiscard]] std::vector<fs::path> revealed() const {
    const std::lock_guard lock(mutex_);
    return revealed_;
  }
  Outcome reveal(const fs::path& path) override {
    const std::lock_guard lock(mutex_);
    revealed_.push_back(path);
    if (failure) return std::unexpected(*failure);
    return {};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<fs::path> revealed_;
};

// Moves items into `<folder>/files/`, as a desktop Trash does, or refuses.
class FolderTrash final : public Trash {
 public:
  explicit FolderTrash(fs::path folder) : folder_(std::move(folder)) {}
  std::optional<std::string> failure;  // set before use
  [[nodiscard]] std::vector<fs::path> trashed() const {
    const std::lock_guard lock(mutex_);
    return trashed_;
  }
  [[nodiscard]] const fs::path& files() const { return folder_; }
  Outcome move_to_trash(const fs::path& path) override {
    const std::lock_guard lock(mutex_);
    if (failure) return std::unexpected(*failure);
    fs::create_directories(folder_);
    fs::rename(path, folder_ / path.filename());
    trashed_.push_back(path);
    return {};
  }

 private:
  mutable std::mutex mutex_;
  fs::path folder_;
  std::vector<fs::path> trashed_;
};

class RecordingEvents final : public EventSink {
 public:
  struct Emitted {
    std::string name;
    std::string payload;
    friend bool operator==(const Emitted&, const Emitted&) = default;
  };
  std::optional<std::string> failure;  // set before use
  [[nodiscard]] std::vector<Emitted> emitted() const {
    const std::lock_guard lock(mutex_);
    return emitted_;
  }
  void clear() {
    const std::lock_guard lock(mutex_);
    emitted_.clear();
  }
  Outcome emit(std::string_view name, std::string payload_json) override {
    const std::lock_guard lock(mutex_);
    if (failure) return std::unexpected(*failure);
    emitted_.push_back({std::string(name), std::move(payload_json)});
    return {};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Emitted> emitted_;
};

class RecordingRecentProjects final : public RecentProjects {
 public:
  std::optional<std::string> failure;  // set before use
  [[nodiscard]] std::vector<std::pair<fs::path, store::summary::BundleSummary>> noted() const {
    const std::lock_guard lock(mutex_);
    return noted_;
  }
  [[nodiscard]] std::vector<fs::path> removed() const {
    const std::lock_guard lock(mutex_);
    return removed_;
  }
  Outcome note_summary(const fs::path& path,
                       const store::summary::BundleSummary& summary) override {
    const std::lock_guard lock(mutex_);
    if (failure) return std::unexpected(*failure);
    noted_.emplace_back(path, summary);
    return {};
  }
  Outcome remove_project(const fs::path& path) override {
    const std::lock_guard lock(mutex_);
    if (failure) return std::unexpected(*failure);
    removed_.push_back(path);
    return {};
  }
  [[nodiscard]] std::vector<fs::path> opened() const {
    const std::lock_guard lock(mutex_);
    return opened_;
  }
  Outcome note_opened(const fs::path& path) override {
    const std::lock_guard lock(mutex_);
    if (failure) return std::unexpected(*failure);
    opened_.push_back(path);
    return {};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<fs::path, store::summary::BundleSummary>> noted_;
  std::vector<fs::path> removed_;
  std::vector<fs::path> opened_;
};

// Answers the MCP settings it is given; port 0 binds any free port.
class ScriptedMcpSettings final : public McpConnectionSource {
 public:
  void set(std::expected<McpConnectionSettings, Failure> answer) {
    const std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  std::expected<McpConnectionSettings, Failure> mcp_connection_settings() override {
    const std::lock_guard lock(mutex_);
    return answer_;
  }

 private:
  mutable std::mutex mutex_;
  std::expected<McpConnectionSettings, Failure> answer_ = McpConnectionSettings{
      .port = 0,
      .scope = mcp::McpScope::Edit,
      .bearer_token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"};
};

// Creates a project bundle folder at `folder` and closes it again.
inline void make_bundle(const fs::path& folder, std::string_view project_id = "p1",
                        std::string_view title = "Night Shift") {
  auto bundle = store::bundle::Bundle::create(folder, project_id, title);
  if (!bundle || !std::move(*bundle).close()) std::abort();
}

class TestApp {
 public:
  // A new in-memory project titled "Night Shift".
  TestApp() : TestApp(sandbox()) {}
  // The bundle at `folder`, opened writable or read-only.
  TestApp(const fs::path& folder, bool writable) : TestApp(on_disk(folder, writable)) {}

  explicit TestApp(std::expected<Session, std::string> session) {
    ::setenv("XDG_DATA_HOME", data_home_.path().c_str(), 1);
    if (!session) throw std::runtime_error(session.error());
    app_ = std::make_unique<App>(services(), std::move(*session), catalogue());
  }

  TestApp(const TestApp&) = delete;
  TestApp& operator=(const TestApp&) = delete;
  ~TestApp() { app_.reset(); }

  // The reply of one call, waited for. An unknown name gets the shell's
  // "Command <name> not found".
  Reply invoke(std::string_view name, std::string_view args_json = "{}",
               std::string_view window = "main") {
    // Shared with the command, whose reply may come after the test gave up.
    auto replied = std::make_shared<std::promise<Reply>>();
    auto reply = replied->get_future();
    const bool handled = app_->invoke(name, args_json, window,
                                      [replied](Reply r) { replied->set_value(std::move(r)); });
    if (!handled) return dispatch_failure(command_not_found(name));
    if (reply.wait_for(test_patience) != std::future_status::ready)
      throw std::runtime_error(fmt::format("{} did not reply in time", name));
    return reply.get();
  }

  [[nodiscard]] App& app() { return *app_; }
  [[nodiscard]] Services services() {
    return Services{.dialogs = dialogs,
                    .messages = messages,
                    .windows = windows,
                    .launcher = launcher,
                    .trash = trash,
                    .events = events,
                    .recent = recent,
                    .preferences = *preferences,
                    .mcp = mcp_settings};
  }
  [[nodiscard]] const fs::path& data_home() const { return data_home_.path(); }
  [[nodiscard]] fs::path data_folder() const { return data_home_.path() / "kelvo"; }

  static std::expected<Session, std::string> sandbox() {
    auto bundle = store::bundle::Bundle::create_in_memory("sandbox", "Night Shift");
    if (!bundle) return std::unexpected(store::to_string(bundle.error()));
    return Session::create(std::move(*bundle), {}, false);
  }
  static std::expected<Session, std::string> on_disk(const fs::path& folder, bool writable) {
    auto bundle = open_disk(folder, writable);
    if (!bundle) return std::unexpected(bundle.error());
    return Session::create(std::move(*bundle), fs::canonical(folder), !writable);
  }

 private:
  store::testing::TempDir data_home_;

 public:
  ScriptedDialogs dialogs;
  ScriptedMessages messages;
  ScriptedWindows windows;
  RecordingLauncher launcher;
  FolderTrash trash{data_home_.path() / "Trash" / "files"};
  RecordingEvents events;
  RecordingRecentProjects recent;
  // The real preferences of a data folder inside the temporary home; the
  // recent projects the session notes go to `recent` instead.
  std::unique_ptr<preferences::Preferences> preferences =
      preferences::Preferences::load(data_folder());
  ScriptedMcpSettings mcp_settings;

 private:
  std::unique_ptr<App> app_;
};

// Applies `command` to the open project as one "ui" edit, outside the
// dispatcher, so a test can set up what it then asks about; "" or the
// store error's sentence.
inline std::string edit_failure(TestApp& app, const Command& command) {
  auto session = app.app().lock_session();
  auto bundle = session->editable_bundle();
  if (!bundle) return bundle.error();
  const auto applied = (*bundle)->executor().apply(command, store::executor::HistorySource::Ui);
  return applied ? std::string() : store::to_string(applied.error());
}

// Shoot day "d1" at location "mill", whose nearest hospital has no address:
// its call sheet cannot be exported. "" or the first edit's failure.
inline std::string add_day_without_hospital_address(TestApp& app) {
  const Command location{command::SetLocation{
      .id = "mill",
      .value = Location{.name = "Mill", .hospital_name = "St Mary", .hospital_phone = "555"}}};
  const Command day{command::SetShootDay{
      .id = "d1",
      .value =
          ShootDay{.day_num = 1, .date = *Date::from_calendar(2026, 3, 2), .location_id = "mill"}}};
  if (auto failed = edit_failure(app, location); !failed.empty()) return failed;
  return edit_failure(app, day);
}

}  // namespace kelvo::desktop::testing
