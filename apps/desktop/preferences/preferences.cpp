/*
 * Loads the preferences into memory, changes them under one mutex, and creates or opens the
 * private bundles kept beside the file. `load` turns whatever it finds into a usable object, and
 * from then on reads are answered from `settings_`, not from the disk. Changes go through
 * `transact`, which hands a copy to the caller's function, writes it with `save` and then installs
 * it. `open_private_bundle` needs just the folder part of `path_`, so it runs without the lock.
 */
#include "desktop/preferences/preferences.hpp"

#include "core/json/json.hpp"
#include "desktop/app/data_folder.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>

namespace kelvo::desktop::preferences {
namespace fs = std::filesystem;
using intake::Links;
using intake::read_regular_file;
using intake::ReadFailure;

namespace {

constexpr std::string_view private_bundle_title = "Company settings";

// A clock set before 1970 gives a negative count. It is clamped to 0 because the cast would turn
// -1 into 18446744073709551615.
std::uint64_t seconds_since_epoch() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

// Keeps a copy of the unreadable file. The copy holds the tokens too, so it
// is read without following a link planted at the file's name and written
// owner-only through a temporary file; a failure is ignored.
void back_up(const fs::path& file, const fs::path& backup) {
  auto bytes = read_regular_file(file, Links::Refuse);
  if (!bytes) return;
  (void)write_private_file(backup, *bytes);
}

}  // namespace

// The entry itself is examined, so a dangling link counts as present. A missing entry is the plain
// answer false, even when the lookup sets an error code for it.
std::expected<bool, std::string> path_exists(const fs::path& path) {
  std::error_code error;
  const bool found = fs::exists(fs::symlink_status(path, error));
  if (error && error != std::errc::no_such_file_or_directory)
    return std::unexpected(system_text(error));
  return found;
}

std::expected<void, std::string> save(const fs::path& file, const Settings& settings) {
  const fs::path folder = file.parent_path();
  if (folder.empty()) return refuse(Refusal::NoDataFolder);
  if (auto made = ensure_data_folder(folder); !made) return made;
  return write_private_file(file, json::to_text(settings));
}

std::unique_ptr<Preferences> Preferences::load(const fs::path& folder) {
  fs::path file = folder / file_name;
  auto text = read_regular_file(file, Links::Follow);
  std::string failure;
  if (text) {
    auto settings = json::from_text<Settings>(*text);
    if (settings) return std::make_unique<Preferences>(std::move(file), std::move(*settings));
    failure = json::to_string(settings.error());
  } else if (text.error().kind == ReadFailure::Kind::System) {
    failure = std::move(text.error().text);
  } else {
    failure = system_text(std::make_error_code(std::errc::invalid_argument));
  }
  struct stat info {};
  // Separates a missing file, which stays silent, from one that is there but unusable. `lstat`
  // does not follow links, so a dangling link at the name is reported too.
  if (::lstat(file.c_str(), &info) == 0) {
    const fs::path backup = folder / fmt::format("{}.bak.{}", file_name, seconds_since_epoch());
    back_up(file, backup);
    fmt::print(stderr, "Could not load desktop preferences ({}); backed up to {}\n", failure,
               backup.string());
  }
  return std::make_unique<Preferences>(std::move(file), Settings{});
}

std::expected<void, std::string> Preferences::transact(
    const std::function<std::expected<bool, std::string>(Settings&)>& change) {
  // The mutex is not recursive: `change` must not call `read`, `update` or any other locking
  // method of the same object.
  const std::lock_guard lock(mutex_);
  if (poisoned_) return std::unexpected(std::string(poisoned_lock));
  try {
    Settings copy = settings_;
    auto write = change(copy);
    if (!write) return std::unexpected(std::move(write.error()));
    if (!*write) return {};
    if (auto saved = save(path_, copy); !saved) return saved;
    // Installed after the save has succeeded; done earlier, a failed write would leave memory
    // ahead of the file.
    settings_ = std::move(copy);
    return {};
  } catch (...) {
    // Set while the lock is still held, so a caller waiting for the mutex finds the flag already
    // up.
    poisoned_ = true;
    throw;
  }
}

std::expected<void, std::string> Preferences::update(const std::function<void(Settings&)>& change) {
  return transact([&](Settings& copy) -> std::expected<bool, std::string> {
    // The answer is true whatever `change` did, so even an empty change rewrites the file.
    change(copy);
    return true;
  });
}

fs::path Preferences::private_bundle_path(std::string_view name) const {
  return path_.parent_path() / name;
}

std::expected<store::bundle::Bundle, std::string> Preferences::open_private_bundle(
    std::string_view name) const {
  using store::bundle::Bundle;
  const fs::path folder = private_bundle_path(name);
  auto found = path_exists(folder);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) {
    // The data folder may be gone while the program runs, as for a save.
    if (auto made = ensure_data_folder(path_.parent_path()); !made)
      return std::unexpected(std::move(made.error()));
    auto fresh = Bundle::create_in_memory(name, private_bundle_title);
    if (!fresh) return std::unexpected(store::to_string(fresh.error()));
    if (auto published = fresh->publish_memory(folder); !published) {
      // Another creator may have won the race; its bundle is as good.
      auto again = path_exists(folder);
      // The second lookup decides: a folder that exists by now falls through to the open below,
      // otherwise the publish error is the one reported.
      if (!again) return std::unexpected(std::move(again.error()));
      if (!*again) return std::unexpected(store::to_string(published.error()));
    }
  }
  auto bundle = Bundle::open(folder);
  if (!bundle) return std::unexpected(store::to_string(bundle.error()));
  return std::move(*bundle);
}

}  // namespace kelvo::desktop::preferences
