/*
 * These checks examine the entries of a bundle folder by name before they are used. They call
 * lstat, which reports on a link itself, so a link to a perfectly good file still counts as not
 * regular. Nothing is held open afterwards, so a result describes only the moment of the call.
 */
#include "store/bundle/database_files.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace kelvo::store::bundle {

namespace fs = std::filesystem;

Result<fs::path> canonical_folder(const fs::path& folder) {
  std::error_code code;
  fs::path canonical = fs::canonical(folder, code);
  if (code) return std::unexpected(io_error(code));
  return canonical;
}

Status check_database_file(const fs::path& folder) {
  const fs::path file = folder / database_file;
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::unexpected(last_io_error());
  if (!S_ISREG(info.st_mode)) return refuse(Refusal::DatabaseNotRegular);
  return {};
}

Status check_side_files(const fs::path& folder) {
  for (const std::string_view name : {wal_file, shm_file}) {
    const fs::path file = folder / name;
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
      // Absence is normal here, since SQLite makes these files only when it needs them. Any other
      // failure leaves the entry's kind unknown and is reported.
      if (errno == ENOENT) continue;
      return std::unexpected(last_io_error());
    }
    if (!S_ISREG(info.st_mode)) return refuse(Refusal::DatabaseFilesNotRegular);
  }
  return {};
}

Status check_snapshots_folder(const fs::path& folder) {
  struct stat info {};
  if (::lstat((folder / snapshots_folder).c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(last_io_error());
  }
  if (!S_ISDIR(info.st_mode)) return refuse(Refusal::SnapshotsFolderNotDirectory);
  return {};
}

}  // namespace kelvo::store::bundle
