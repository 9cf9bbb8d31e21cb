#include "store/files/temp_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

namespace kelvo::store::files {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view name_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_characters = 6;
// Names tried before giving up; the generator is reseeded before the fourth,
// so a predictable or colliding sequence cannot keep failing.
constexpr std::uint32_t name_attempts = 65'536;
constexpr std::uint32_t reseed_before_attempt = 3;

std::uint64_t entropy_seed() {
  std::uint64_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
    seed = std::random_device{}();
  }
  return seed;
}

std::mt19937_64& generator() {
  thread_local std::mt19937_64 engine(entropy_seed());
  return engine;
}

std::string draw_name() {
  std::uniform_int_distribution<std::size_t> pick(0, name_alphabet.size() - 1);
  std::string name = ".tmp";
  for (std::size_t i = 0; i < random_characters; ++i) name += name_alphabet[pick(generator())];
  return name;
}

Error at_path(IoError error, const fs::path& path) {
  error.message += fmt::format(" at path {:?}", path.string());
  return error;
}

}  // namespace

std::string temp_name() { return draw_name(); }

Status rename_no_replace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return std::unexpected(last_io_error());
  // File systems without the no-replace rename: a hard link fails on an
  // existing name just as atomically (files only).
  if (link(from.c_str(), to.c_str()) != 0) return std::unexpected(last_io_error());
  if (unlink(from.c_str()) != 0) return std::unexpected(last_io_error());
  return {};
}

bool is_already_exists(const Error& error) {
  const auto* io = std::get_if<IoError>(&error.value);
  return io != nullptr && io->code == std::errc::file_exists;
}

Result<TempFile> TempFile::create(const fs::path& folder) { return create_with_mode(folder, 0666); }

Result<TempFile> TempFile::create_private(const fs::path& folder) {
  auto file = create_with_mode(folder, 0600);
  if (!file) return file;
  // The umask can only narrow 0600; this puts back the owner's write bit a
  // stricter mask took, on the descriptor rather than the name.
  if (::fchmod(file->fd_, 0600) != 0) return std::unexpected(at_path(last_io_error(), file->path_));
  return file;
}

Result<TempFile> TempFile::create_with_mode(const fs::path& folder, const unsigned mode) {
  for (std::uint32_t attempt = 0; attempt < name_attempts; ++attempt) {
    if (attempt == reseed_before_attempt) generator().seed(entropy_seed());
    fs::path path = folder / draw_name();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return TempFile(std::move(path), fd);
    if (errno == EEXIST || errno == EADDRINUSE) continue;
    return std::unexpected(at_path(last_io_error(), path));
  }
  IoError exhausted{std::make_error_code(std::errc::file_exists), "too many temporary files exist"};
  return std::unexpected(at_path(std::move(exhausted), folder));
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), persisted_(other.persisted_) {
  other.fd_ = -1;
  other.persisted_ = true;
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!persisted_) ::unlink(path_.c_str());
}

Status TempFile::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_io_error());
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Status TempFile::sync() {
  if (::fdatasync(fd_) != 0) return std::unexpected(last_io_error());
  return {};
}

Status TempFile::persist_no_replace(const fs::path& target) {
  if (auto moved = rename_no_replace(path_, target); !moved) return moved;
  persisted_ = true;
  return {};
}

Status TempFile::persist_replacing(const fs::path& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) return std::unexpected(last_io_error());
  persisted_ = true;
  return {};
}

Result<TempFolder> TempFolder::create(const fs::path& parent) {
  for (std::uint32_t attempt = 0; attempt < name_attempts; ++attempt) {
    if (attempt == reseed_before_attempt) generator().seed(entropy_seed());
    fs::path path = parent / draw_name();
    if (::mkdir(path.c_str(), 0777) == 0) return TempFolder(std::move(path));
    if (errno == EEXIST) continue;
    return std::unexpected(last_io_error());
  }
  IoError exhausted{std::make_error_code(std::errc::file_exists), "too many temporary files exist"};
  return std::unexpected(at_path(std::move(exhausted), parent));
}

Result<TempFolder> TempFolder::create_in_system_temp() {
  std::error_code code;
  const fs::path system_temp = fs::temp_directory_path(code);
  if (code) return std::unexpected(io_error(code));
  auto folder = create(system_temp);
  if (!folder) return folder;
  fs::path canonical = fs::canonical(folder->path_, code);
  if (code) return std::unexpected(io_error(code));  // the folder goes with `folder`
  folder->path_ = std::move(canonical);
  return folder;
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::move(other.path_)), persisted_(other.persisted_) {
  other.persisted_ = true;
}

TempFolder::~TempFolder() {
  if (persisted_) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

Status TempFolder::persist_no_replace(const fs::path& target) {
  if (auto moved = rename_no_replace(path_, target); !moved) return moved;
  persisted_ = true;
  return {};
}

}  // namespace kelvo::store::files
