// The application's per-user state, apart from any production, in one file
// "preferences.json" in the data folder: the recent projects, the rolodex
// list kept there, the MCP server's port and scope and its bearer tokens.
//
// The file is read once, by `load`, and afterwards only written. Every
// change runs under the one lock: copy the contents, change the copy, write
// the copy atomically, and only then install it, so the contents in memory
// are always what was loaded or last written. A failed write leaves file and
// memory as they were.
//
// Thread safety: every method may be called from any thread. The lock is the
// innermost of the application: it is held through the file write, and no
// other lock is taken and no bundle opened while it is held. An operation
// that fails by throwing while it holds the lock poisons it for good: every
// later call answers "poisoned lock: another task failed inside".
//
// Files: the data folder is kept 0700; the preferences file and its backup
// hold bearer tokens and are written 0600 from the moment they exist.
#pragma once

#include "desktop/preferences/mcp_settings.hpp"
#include "desktop/preferences/recent_project.hpp"
#include "desktop/preferences/rolodex_person.hpp"
#include "desktop/services/services.hpp"
#include "store/bundle/bundle.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::desktop::preferences {

inline constexpr std::string_view poisoned_lock = "poisoned lock: another task failed inside";
inline constexpr std::string_view file_name = "preferences.json";
inline constexpr std::size_t recent_limit = 24;

// The contents of the file; keys in declaration order.
struct Settings {
  std::vector<RecentProject> recent = {};           // newest first
  std::vector<rolodex::SavedContact> rolodex = {};  // read, never changed here
  McpSettings mcp = {};
  std::optional<std::string> read_only_token = {};
  std::optional<std::string> edit_token = {};
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Writes `settings` to `file` as compact JSON: a temporary file in its folder
// (created 0700 with its parents when missing), flushed, then renamed over
// the file. "Missing desktop data directory." for a path without a parent;
// otherwise the system's text. On failure no temporary file remains and the
// file is unchanged.
[[nodiscard]] std::expected<void, std::string> save(const std::filesystem::path& file,
                                                    const Settings& settings);

class Preferences final : public RecentProjects, public McpConnectionSource {
 public:
  // The preferences of the data folder `folder`. Never fails: a missing file
  // gives the defaults silently; one that cannot be opened or parsed is
  // copied to "preferences.json.bak.<seconds>" beside it, reported on
  // standard error, and the defaults are used. Nothing else is written.
  [[nodiscard]] static std::unique_ptr<Preferences> load(const std::filesystem::path& folder);

  Preferences(std::filesystem::path path, Settings settings)
      : path_(std::move(path)), settings_(std::move(settings)) {}

  // The full path of "preferences.json".
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // What `reader` makes of the current contents, under the lock.
  template <class Reader>
  [[nodiscard]] std::expected<std::invoke_result_t<Reader, const Settings&>, std::string> read(
      Reader&& reader) const {
    const std::lock_guard lock(mutex_);
    if (poisoned_) return std::unexpected(std::string(poisoned_lock));
    return std::forward<Reader>(reader)(settings_);
  }

  // Applies `change` to a copy, saves the copy and installs it. The save's
  // failure text leaves the contents as they were.
  [[nodiscard]] std::expected<void, std::string> update(
      const std::function<void(Settings&)>& change);

  // Puts the project first in the list with these figures, keeping its
  // last-opened time; at most 24 rows. Paths are compared as text here.
  // Writes nothing when the first row already holds the same figures. "The
  // project path is not valid Unicode." for a path that is not UTF-8.
  [[nodiscard]] Outcome note_summary(const std::filesystem::path& path,
                                     const store::summary::BundleSummary& summary) override;
  // Removes every row naming `path` or its canonical form, compared
  // component by component; rewrites the file even when nothing matched.
  [[nodiscard]] Outcome remove_project(const std::filesystem::path& path) override;
  // Stamps the first row whose path is exactly `path` with the current UTC
  // time; adds no row. An empty path does nothing.
  [[nodiscard]] Outcome note_opened(const std::filesystem::path& path) override;
  // Lists the sample at `path` when the list is empty; otherwise nothing.
  [[nodiscard]] Outcome note_initial_sample(const std::filesystem::path& path,
                                            store::bundle::Bundle& bundle);

  // The port, scope and bearer token the in-app MCP server is started with.
  // A missing token of the scope is made and saved first; when that save
  // fails the call fails and no token is handed out.
  [[nodiscard]] std::expected<McpConnectionSettings, Failure> mcp_connection_settings() override;

  // The private bundle `name` beside the file, created ("Company settings",
  // project id `name`) when its folder is missing; race-safe against other
  // creators. The caller closes it by dropping it. Store and system errors
  // as their text.
  [[nodiscard]] std::expected<store::bundle::Bundle, std::string> open_private_bundle(
      std::string_view name) const;
  // Where the private bundle `name` lies; nothing is touched.
  [[nodiscard]] std::filesystem::path private_bundle_path(std::string_view name) const;

 private:
  // The copy-change-save-install step under the lock. `change` answers
  // whether there is anything to write (false: done, nothing written) or a
  // failure text.
  [[nodiscard]] std::expected<void, std::string> transact(
      const std::function<std::expected<bool, std::string>(Settings&)>& change);

  std::filesystem::path path_;
  mutable std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  Settings settings_;      // guarded by mutex_
};

// An existence test that reports a failing lookup instead of hiding it.
[[nodiscard]] std::expected<bool, std::string> path_exists(const std::filesystem::path& path);

}  // namespace kelvo::desktop::preferences

template <>
struct kelvo::json::Describe<kelvo::desktop::preferences::Settings> {
  using T = desktop::preferences::Settings;
  static constexpr std::string_view name = "Settings";
  static constexpr std::string_view module = "kelvo_desktop::preferences";
  static constexpr auto fields = std::tuple{
      field("recent", &T::recent).with_default(), field("rolodex", &T::rolodex).with_default(),
      field("mcp", &T::mcp).with_default(),       field("read_only_token", &T::read_only_token),
      field("edit_token", &T::edit_token),
  };
};
