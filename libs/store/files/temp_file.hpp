// Temporary files and folders created exclusively next to their target and
// moved into place by a rename that never replaces an existing entry, or
// made in the system's temporary folder as the work space of one job. Their
// names are the program's own: ".kelvo-tmp-" (files) or ".kelvo-staging-"
// (folders) followed by 6 random ASCII letters or digits.
//
// A TempFile or TempFolder removes what it created when dropped, unless it
// was moved into place. While one lives, it holds an exclusive flock(2) on
// its entry; a process killed meanwhile leaves the entry unlocked, which is
// how remove_leftovers (leftovers.hpp) tells an abandoned temporary from one
// still being written, by this process or another. One thread at a time per
// object; the name generator draws from the system's entropy source.
#pragma once

#include "store/error.hpp"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::store::files {

// True for a name TempFile::create (`kind` File) or TempFolder::create
// (`kind` Folder) gives: the prefix followed by exactly 6 ASCII letters or
// digits.
enum class TempKind { File, Folder };
[[nodiscard]] bool is_temp_name(std::string_view name, TempKind kind);

// True for `prefix` followed by exactly 6 ASCII letters or digits, the
// random part of every name above and of a name mkdtemp(3) makes.
[[nodiscard]] bool is_random_name(std::string_view name, std::string_view prefix);

// The permissions of a copy made with `created`: none that `source` keeps
// from the group or from others, so a copy is never more open than what it
// copies. The owner keeps the bits `created` gives her.
[[nodiscard]] constexpr mode_t no_more_open_than(mode_t created, mode_t source) {
  return created & (source | S_IRWXU) & 0777;
}

// The system's temporary folder ($TMPDIR, else /tmp); Io when there is none.
[[nodiscard]] Result<std::filesystem::path> system_temp_folder();

// /dev/shm, the folder held in memory that every Linux system mounts, where
// a job's scratch folder may go to stay off the disk.
inline constexpr std::string_view shared_memory_folder = "/dev/shm";

// Where a job that writes up to `room` bytes keeps its scratch folder: the
// system's temporary folder when $TMPDIR names it (the user's choice) or it
// is held in memory; else /dev/shm when it is held in memory with `room`
// bytes free (a container's is often a few MiB); else the system's
// temporary folder.
[[nodiscard]] Result<std::filesystem::path> scratch_folder(std::uint64_t room);

// Tests only: called with each new temporary's path once it exists and is
// locked, so that a test can stop a child process at that moment and kill
// it. Null in the product; set it before any temporary is made.
using TempCreatedHook = void (*)(const std::filesystem::path& temporary);
void set_temp_created_hook_for_tests(TempCreatedHook hook);

// Renames `from` to `to` only if nothing exists at `to`, atomically. An
// existing target fails with the already-exists kind (std::errc::file_exists)
// and is left as it was.
[[nodiscard]] Status rename_no_replace(const std::filesystem::path& from,
                                       const std::filesystem::path& to);

// True when `error` is the already-exists failure of rename_no_replace.
[[nodiscard]] bool is_already_exists(const Error& error);

class TempFile {
 public:
  // Creates a new file in `folder` (read and write, mode 0666 before the
  // umask) and locks it, trying up to 65,536 names. All names taken: an already-exists
  // Io error "too many temporary files exist at path \"<folder>\"". Any
  // other failure: the system's text followed by " at path \"<file>\"".
  [[nodiscard]] static Result<TempFile> create(const std::filesystem::path& folder);
  // As create, but readable and writable by the owner alone (0600, whatever
  // the umask) from the moment the name exists, for files holding secrets or
  // a production's private figures. On a file system without Unix
  // permissions the file gets what its mount gives every file.
  [[nodiscard]] static Result<TempFile> create_private(const std::filesystem::path& folder);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  [[nodiscard]] Status write_all(std::span<const std::uint8_t> bytes);
  // Flushes the file's data to stable storage.
  [[nodiscard]] Status sync();
  // Moves the file to `target` without replacing (see rename_no_replace);
  // on failure the temporary file stays and is removed on drop.
  [[nodiscard]] Status persist_no_replace(const std::filesystem::path& target);
  // Moves the file to `target`, atomically replacing what is there.
  [[nodiscard]] Status persist_replacing(const std::filesystem::path& target);
  // Narrows the file's permissions to no_more_open_than(its own, `source`).
  // A file system without Unix permissions refuses; the file then has what
  // its mount gives every file.
  void narrow_to(mode_t source);

 private:
  TempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  [[nodiscard]] static Result<TempFile> create_with_mode(const std::filesystem::path& folder,
                                                         unsigned mode);
  std::filesystem::path path_;
  int fd_ = -1;
  bool persisted_ = false;
};

class TempFolder {
 public:
  // Creates a new folder in `parent` (mode 0777 before the umask) and locks
  // it. A missing parent fails with the not-found Io error.
  [[nodiscard]] static Result<TempFolder> create(const std::filesystem::path& parent);
  // A new folder in the system's temporary location, resolved to its
  // canonical path.
  [[nodiscard]] static Result<TempFolder> create_in_system_temp();
  // As create_in_system_temp, but readable by the owner alone (0700
  // whatever the umask) from the moment it exists: the work space of a
  // job that only this process and its children read.
  [[nodiscard]] static Result<TempFolder> create_private_in_system_temp();
  // As create_private_in_system_temp, in scratch_folder(room): a job's
  // writes and their removal cost no disk work where memory can hold them.
  [[nodiscard]] static Result<TempFolder> create_private_scratch(std::uint64_t room);

  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Moves the folder to `target` without replacing; afterwards nothing is
  // removed on drop.
  [[nodiscard]] Status persist_no_replace(const std::filesystem::path& target);
  // Narrows the folder's permissions as TempFile::narrow_to does.
  void narrow_to(mode_t source);

 private:
  TempFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  [[nodiscard]] static Result<TempFolder> create_with_mode(const std::filesystem::path& parent,
                                                           mode_t mode);
  [[nodiscard]] static Result<TempFolder> in_temp(const Result<std::filesystem::path>& parent,
                                                  mode_t mode);
  [[nodiscard]] static Result<TempFolder> private_in(const Result<std::filesystem::path>& parent);
  std::filesystem::path path_;
  int fd_ = -1;  // open only to hold the lock
  bool persisted_ = false;
};

}  // namespace kelvo::store::files
