#include "store/files/leftovers.hpp"

#include "store/files/file_descriptor.hpp"
#include "store/files/temp_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kelvo::store::files {
namespace {

namespace fs = std::filesystem;

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::vector<std::string> names_in(int folder) {
  const int listed = ::dup(folder);
  if (listed < 0) return {};
  const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(listed));
  if (!dir) {
    ::close(listed);
    return {};
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) names.emplace_back(entry->d_name);
  return names;
}

bool same_entry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file that became a database while it was written (a backup)
// has SQLite's side files beside it while SQLite works on it.
constexpr std::string_view database_side_suffixes[] = {"-journal", "-wal", "-shm"};

// The name of the temporary file whose side file `name` is, if it is one.
std::optional<std::string> side_file_owner(std::string_view name) {
  for (const std::string_view suffix : database_side_suffixes) {
    if (!name.ends_with(suffix)) continue;
    const std::string_view owner = name.substr(0, name.size() - suffix.size());
    if (is_temp_name(owner, TempKind::File)) return std::string(owner);
  }
  return std::nullopt;
}

// The compile and workbook folders of earlier versions: mkdtemp(3) made
// them in the system's temporary folder, with no lock to tell a live one.
constexpr std::string_view earlier_scratch_prefixes[] = {"kelvo-typeset-", "kelvo-workbook-"};

// Those versions killed the typesetter after a minute of wall time and wrote
// a workbook in seconds, so a folder of theirs left untouched for an hour,
// slow machine and clock steps included, is no live one's.
constexpr auto longest_use_of_an_earlier_scratch_folder = std::chrono::hours(1);

enum class Names { Current, AndEarlierScratchFolders };

// What tells that nobody writes an entry of the program's any more.
enum class Abandoned { WhenUnlocked, WhenLongUntouched };

struct Leftover {
  TempKind kind;
  Abandoned when;
};

bool is_earlier_scratch_name(std::string_view name) {
  for (const std::string_view prefix : earlier_scratch_prefixes) {
    if (is_random_name(name, prefix)) return true;
  }
  return false;
}

// The entry's kind as its name promises it and what shows it abandoned, or
// nothing for a name that is not the program's.
std::optional<Leftover> promised_leftover(std::string_view name, Names names) {
  if (is_temp_name(name, TempKind::File) || side_file_owner(name)) {
    return Leftover{TempKind::File, Abandoned::WhenUnlocked};
  }
  if (is_temp_name(name, TempKind::Folder)) {
    return Leftover{TempKind::Folder, Abandoned::WhenUnlocked};
  }
  if (names == Names::AndEarlierScratchFolders && is_earlier_scratch_name(name)) {
    return Leftover{TempKind::Folder, Abandoned::WhenLongUntouched};
  }
  return std::nullopt;
}

bool unlocked(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// SQLite does not lock a side file the way a temporary is locked; its
// temporary file does, from before the side file exists until after it is
// gone. So a side file is abandoned when that file is gone or unlocked.
bool owner_abandoned(int folder, const std::string& owner) {
  const FileDescriptor file(
      ::openat(folder, owner.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) return errno == ENOENT;
  return unlocked(file.fd);
}

bool long_untouched(const struct stat& entry) {
  const auto modified = std::chrono::system_clock::from_time_t(entry.st_mtime);
  return std::chrono::system_clock::now() - modified > longest_use_of_an_earlier_scratch_folder;
}

// Held: a live temporary of some process. Locks unsupported: unknown.
bool abandoned(int folder, const std::string& name, int entry, const struct stat& opened,
               Abandoned when) {
  if (when == Abandoned::WhenLongUntouched) return long_untouched(opened);
  const auto owner = side_file_owner(name);
  return owner ? owner_abandoned(folder, *owner) : unlocked(entry);
}

void remove_if_abandoned(int folder, const fs::path& folder_path, const std::string& name,
                         Leftover leftover) {
  // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO from hanging the open.
  const FileDescriptor entry(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (entry.fd < 0) return;
  struct stat opened {};
  if (::fstat(entry.fd, &opened) != 0 || opened.st_uid != ::geteuid()) return;
  const bool file = leftover.kind == TempKind::File;
  if (file ? !S_ISREG(opened.st_mode) : !S_ISDIR(opened.st_mode)) return;
  if (!abandoned(folder, name, entry.fd, opened, leftover.when)) return;
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_entry(opened, named)) {
    return;
  }
  if (file) {
    ::unlinkat(folder, name.c_str(), 0);
    return;
  }
  std::error_code ignored;  // remove_all removes links inside, never what they name
  fs::remove_all(folder_path / name, ignored);
}

void remove_leftovers_named(const fs::path& folder, Names names) {
  const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.fd < 0) return;
  for (const std::string& name : names_in(opened.fd)) {
    if (const auto leftover = promised_leftover(name, names)) {
      remove_if_abandoned(opened.fd, folder, name, *leftover);
    }
  }
}

}  // namespace

void remove_leftovers(const fs::path& folder) { remove_leftovers_named(folder, Names::Current); }

void remove_system_temp_leftovers() {
  if (const auto folder = system_temp_folder()) {
    remove_leftovers_named(*folder, Names::AndEarlierScratchFolders);
  }
  remove_leftovers_named(shared_memory_folder, Names::Current);
}

}  // namespace kelvo::store::files
