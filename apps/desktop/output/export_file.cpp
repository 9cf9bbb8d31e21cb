#include "desktop/output/export_file.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "store/files/leftovers.hpp"
#include "store/files/temp_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <system_error>
#include <variant>

namespace kelvo::desktop::output {
namespace {

namespace fs = std::filesystem;

// Exports carry phone numbers, rates and whole budgets: no other account on
// the machine may read them, whatever the umask.
constexpr mode_t owner_only = 0600;

std::string errno_text() { return system_text(std::error_code(errno, std::generic_category())); }

std::unexpected<std::string> failed(const store::Error& error) {
  return std::unexpected(store::to_string(error));
}

bool has_parent(const fs::path& path) {
  return !path.empty() && path.has_parent_path() && path.has_filename();
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }
  [[nodiscard]] int get() const { return fd_; }
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Writes every byte and syncs the data; the error text on failure.
std::expected<void, std::string> write_all(Fd& fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_text());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fdatasync(fd.get()) != 0) return std::unexpected(errno_text());
  if (fd.close() != 0) return std::unexpected(errno_text());
  return {};
}

// A name that was not there is only durable once its folder is synced.
std::expected<void, std::string> sync_folder(const fs::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return std::unexpected(errno_text());
  return {};
}

bool move_unsupported(const store::Error& error) {
  const auto* io = std::get_if<store::IoError>(&error.value);
  if (io == nullptr) return false;
  const int code = io->code.value();
  return code == EPERM || code == EACCES || code == EINVAL || code == ENOSYS || code == ENOTSUP ||
         code == EOPNOTSUPP;
}

enum class Move { Done, Unsupported };

// Writes the bytes to a temporary file beside `path` and moves it there
// without replacing; the temporary is gone when this returns. Unsupported:
// the file system refuses exclusive moves and links.
std::expected<Move, std::string> save_through_temporary(const fs::path& path,
                                                        std::string_view bytes) {
  auto temporary = store::files::TempFile::create_private(path.parent_path());
  if (!temporary) return failed(temporary.error());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (auto written = temporary->write_all(std::span(data, bytes.size())); !written)
    return failed(written.error());
  if (auto synced = temporary->sync(); !synced) return failed(synced.error());
  auto moved = temporary->persist_no_replace(path);
  if (moved) return Move::Done;
  if (store::files::is_already_exists(moved.error()))
    return refuse(NamedRefusal::TargetExists, path.string());
  if (move_unsupported(moved.error())) return Move::Unsupported;
  return failed(moved.error());
}

std::expected<void, std::string> write_directly(const fs::path& path, std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only));
  if (fd.get() < 0) {
    if (errno == EEXIST) return refuse(NamedRefusal::TargetExists, path.string());
    return std::unexpected(errno_text());
  }
  // Puts back owner bits a stricter umask took; a file system without Unix
  // permissions refuses, and the file then has what its mount gives.
  (void)::fchmod(fd.get(), owner_only);
  if (auto written = write_all(fd, bytes); !written) {
    fd.close();
    std::error_code ignored;
    fs::remove(path, ignored);
    return written;
  }
  return {};
}

// The folder as the user chose it, when it cannot take a new file: missing,
// not a folder (or below a file), or not writable by this process.
std::expected<void, std::string> writable_folder(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return refuse(NamedRefusal::ExportFolderMissing, folder.string());
    if (errno == ENOTDIR) return refuse(NamedRefusal::ExportFolderNotFolder, folder.string());
    return std::unexpected(errno_text());
  }
  if (!S_ISDIR(info.st_mode)) return refuse(NamedRefusal::ExportFolderNotFolder, folder.string());
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS)
      return refuse(NamedRefusal::ExportFolderReadOnly, folder.string());
    return std::unexpected(errno_text());
  }
  return {};
}

}  // namespace

std::expected<void, std::string> ensure_new_target(const fs::path& path) {
  store::files::remove_system_temp_leftovers();
  if (!has_parent(path)) return refuse(Refusal::ExportFileMissing);
  std::error_code code;
  const bool exists = fs::exists(fs::symlink_status(path, code));
  if (code && code != std::errc::no_such_file_or_directory && code != std::errc::not_a_directory)
    return std::unexpected(system_text(code));
  if (exists) return refuse(NamedRefusal::TargetExists, path.string());
  return writable_folder(path.parent_path());
}

std::expected<void, std::string> save_new(const fs::path& path, std::string_view bytes) {
  if (!has_parent(path)) return refuse(Refusal::ExportFileMissing);
  const fs::path folder = path.parent_path();
  // Again after the render: the folder may have gone meanwhile, and the
  // user should read its name rather than a temporary's.
  if (auto ready = writable_folder(folder); !ready) return ready;
  store::files::remove_leftovers(folder);
  auto moved = save_through_temporary(path, bytes);
  if (!moved) return std::unexpected(std::move(moved.error()));
  if (*moved == Move::Unsupported) {
    if (auto written = write_directly(path, bytes); !written) return written;
  }
  return sync_folder(folder);
}

}  // namespace kelvo::desktop::output
