#include "store/files/leftovers.hpp"

#include "store/files/file_descriptor.hpp"
#include "store/files/temp_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The entry's kind as its name promises it, or nothing for a name that is
// not the program's.
std::optional<TempKind> promised_kind(std::string_view name) {
  if (is_temp_name(name, TempKind::File)) return TempKind::File;
  if (is_temp_name(name, TempKind::Folder)) return TempKind::Folder;
  return std::nullopt;
}

void remove_if_abandoned(int folder, const fs::path& folder_path, const std::string& name,
                         TempKind kind) {
  // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO from hanging the open.
  const FileDescriptor entry(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (entry.fd < 0) return;
  struct stat opened {};
  if (::fstat(entry.fd, &opened) != 0 || opened.st_uid != ::geteuid()) return;
  if (kind == TempKind::File ? !S_ISREG(opened.st_mode) : !S_ISDIR(opened.st_mode)) return;
  // Held: a live temporary of some process. Locks unsupported: unknown.
  if (::flock(entry.fd, LOCK_EX | LOCK_NB) != 0) return;
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_entry(opened, named)) {
    return;
  }
  if (kind == TempKind::File) {
    ::unlinkat(folder, name.c_str(), 0);
    return;
  }
  std::error_code ignored;  // remove_all removes links inside, never what they name
  fs::remove_all(folder_path / name, ignored);
}

}  // namespace

void remove_leftovers(const fs::path& folder) {
  const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.fd < 0) return;
  for (const std::string& name : names_in(opened.fd)) {
    if (const auto kind = promised_kind(name)) remove_if_abandoned(opened.fd, folder, name, *kind);
  }
}

}  // namespace kelvo::store::files
