#include "desktop/output/export_file.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace kelvo::desktop::output {
namespace {

constexpr mode_t kFileMode = 0666;  // the umask applies, as for any new file
constexpr int kNameAttempts = 100;

std::string errno_text() { return system_text(std::error_code(errno, std::generic_category())); }

bool has_parent(const std::filesystem::path& path) {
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
std::expected<void, std::string> sync_folder(const std::filesystem::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return std::unexpected(errno_text());
  return {};
}

std::filesystem::path temporary_name(const std::filesystem::path& folder, std::mt19937_64& random) {
  static constexpr std::string_view alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string name = ".tmp";
  for (int i = 0; i < 6; ++i) name += alphabet[pick(random)];
  return folder / name;
}

bool move_unsupported(int error) {
  return error == EPERM || error == EACCES || error == EINVAL || error == ENOSYS ||
         error == ENOTSUP || error == EOPNOTSUPP;
}

std::expected<void, std::string> write_directly(const std::filesystem::path& path,
                                                std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode));
  if (fd.get() < 0) {
    if (errno == EEXIST) return refuse(NamedRefusal::TargetExists, path.string());
    return std::unexpected(errno_text());
  }
  if (auto written = write_all(fd, bytes); !written) {
    fd.close();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return written;
  }
  return sync_folder(path.parent_path());
}

}  // namespace

std::expected<void, std::string> ensure_new_target(const std::filesystem::path& path) {
  if (!has_parent(path)) return refuse(Refusal::ExportFileMissing);
  std::error_code code;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, code));
  if (code && code != std::errc::no_such_file_or_directory)
    return std::unexpected(system_text(code));
  if (exists) return refuse(NamedRefusal::TargetExists, path.string());
  return {};
}

std::expected<void, std::string> save_new(const std::filesystem::path& path,
                                          std::string_view bytes) {
  if (!has_parent(path)) return refuse(Refusal::ExportFileMissing);
  const std::filesystem::path folder = path.parent_path();
  std::mt19937_64 random(std::random_device{}());
  std::filesystem::path temporary;
  int raw = -1;
  for (int attempt = 0; attempt < kNameAttempts && raw < 0; ++attempt) {
    temporary = temporary_name(folder, random);
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (raw < 0 && errno != EEXIST) return std::unexpected(errno_text());
  }
  if (raw < 0) return std::unexpected(errno_text());
  Fd fd(raw);
  const auto discard = [&] {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  };
  if (auto written = write_all(fd, bytes); !written) {
    fd.close();
    discard();
    return written;
  }
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return sync_folder(folder);
  }
  const int error = errno;
  discard();
  if (error == EEXIST) return refuse(NamedRefusal::TargetExists, path.string());
  if (move_unsupported(error)) return write_directly(path, bytes);
  return std::unexpected(system_text(std::error_code(error, std::generic_category())));
}

}  // namespace kelvo::desktop::output
