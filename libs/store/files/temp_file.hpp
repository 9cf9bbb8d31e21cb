// Temporary files and folders created exclusively next to their target, named
// ".tmp" and 6 random ASCII letters or digits, and moved into place by a
// rename that never replaces an existing entry.
//
// A TempFile or TempFolder removes what it created when dropped, unless it
// was moved into place. One thread at a time per object; the name generator
// draws from the system's entropy source.
#pragma once

#include "store/error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kelvo::store::files {

// ".tmp" followed by 6 random characters from the 62 ASCII letters and digits.
[[nodiscard]] std::string temp_name();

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
  // umask), trying up to 65,536 names. All names taken: an already-exists
  // Io error "too many temporary files exist at path \"<folder>\"". Any
  // other failure: the system's text followed by " at path \"<file>\"".
  [[nodiscard]] static Result<TempFile> create(const std::filesystem::path& folder);
  // As create, but readable and writable by the owner alone (0600, whatever
  // the umask) from the moment the name exists, for files holding secrets.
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
  // Creates a new folder in `parent` (mode 0777 before the umask). A missing
  // parent fails with the not-found Io error.
  [[nodiscard]] static Result<TempFolder> create(const std::filesystem::path& parent);
  // A new folder in the system's temporary location, resolved to its
  // canonical path.
  [[nodiscard]] static Result<TempFolder> create_in_system_temp();

  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Moves the folder to `target` without replacing; afterwards nothing is
  // removed on drop.
  [[nodiscard]] Status persist_no_replace(const std::filesystem::path& target);

 private:
  explicit TempFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  bool persisted_ = false;
};

}  // namespace kelvo::store::files
