/*
 * Each build gets a randomly named hidden folder that lives as long as its StagingFolder, and
 * folders left by dead builds are swept away later. The two sides meet through flock on the
 * parent: create takes it shared before mkdtemp, while remove_stale_staging tries it exclusively
 * and gives up at once if it is held. The destructor body removes the folder before lock_ is
 * destroyed, so a sweep cannot start in between.
 */
#include "store/sample/staging.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace kelvo::store::sample {
namespace {

namespace fs = std::filesystem;

// mkdtemp fills the six X with ASCII letters and digits.
constexpr std::string_view staging_pattern = ".sample-XXXXXX";
constexpr std::string_view staging_prefix = ".sample-";

files::FileDescriptor open_folder(const fs::path& folder) {
  // O_CLOEXEC matters for the lock: a descriptor inherited by a started program would keep the
  // flock held after this process had closed its own.
  return files::FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool lock(const files::FileDescriptor& folder, int operation) {
  while (::flock(folder.fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool is_letter_or_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool is_staging_name(std::string_view name) {
  if (!name.starts_with(staging_prefix)) return false;
  const std::string_view random = name.substr(staging_prefix.size());
  // 14 - 8 = 6 characters have to follow the prefix.
  return random.size() == staging_pattern.size() - staging_prefix.size() &&
         std::ranges::all_of(random, is_letter_or_digit);
}

void remove_stale_staging(const fs::path& parent) {
  const files::FileDescriptor folder = open_folder(parent);
  if (folder.fd < 0 || !lock(folder, LOCK_EX | LOCK_NB)) return;
  std::error_code ignored;
  for (fs::directory_iterator entry(parent, ignored), end; !ignored && entry != end;
       entry.increment(ignored)) {
    if (!is_staging_name(entry->path().filename().native())) continue;
    // Not followed: a link with our name is not ours, nor what it points to.
    std::error_code unreadable;
    const fs::file_status status = entry->symlink_status(unreadable);
    if (unreadable || !fs::is_directory(status)) continue;
    std::error_code removal;
    // A failure goes into its own code, so the loop, which tests only `ignored`, carries on with
    // the next entry.
    fs::remove_all(entry->path(), removal);
  }
}

Result<StagingFolder> StagingFolder::create(const fs::path& parent) {
  files::FileDescriptor folder = open_folder(parent);
  if (folder.fd < 0) return std::unexpected(Error{last_io_error()});
  // Without the lock a clean-up could take our folder for a dead build's.
  if (!lock(folder, LOCK_SH)) return std::unexpected(Error{last_io_error()});
  std::string pattern = (parent / staging_pattern).string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(Error{last_io_error()});
  // The descriptor changes owner: the local is left with -1, so its end does not release the lock.
  return StagingFolder(std::exchange(folder.fd, -1), fs::path(std::move(pattern)));
}

StagingFolder::StagingFolder(int lock, fs::path path) : lock_(lock), path_(std::move(path)) {}

// The source keeps an empty path, which makes its destructor return before it removes the folder
// the new object now owns.
StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : lock_(std::exchange(other.lock_.fd, -1)), path_(std::exchange(other.path_, {})) {}

StagingFolder::~StagingFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace kelvo::store::sample
