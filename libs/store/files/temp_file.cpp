#include "store/files/temp_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
constexpr mode_t open_folder = 0777;  // before the umask
constexpr mode_t owner_only_folder = 0700;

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

constexpr std::string_view prefix(TempKind kind) {
  return kind == TempKind::File ? ".kelvo-tmp-" : ".kelvo-staging-";
}

std::string draw_name(TempKind kind) {
  std::uniform_int_distribution<std::size_t> pick(0, name_alphabet.size() - 1);
  std::string name(prefix(kind));
  for (std::size_t i = 0; i < random_characters; ++i) name += name_alphabet[pick(generator())];
  return name;
}

TempCreatedHook created_hook = nullptr;

// Takes the lock that marks the entry as alive, then checks that `path`
// still names it: a cleanup in another process may have removed the entry
// between its creation and the lock. Where the file system has no locks the
// entry stays unlocked, which a cleanup reads as "in use" and leaves alone.
bool locked_as_created(int fd, const fs::path& path) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// On the descriptor, so the entry narrowed is the one created.
void narrow(int fd, mode_t source) {
  struct stat own {};
  if (::fstat(fd, &own) == 0) (void)::fchmod(fd, no_more_open_than(own.st_mode, source));
}

void announce(const fs::path& path) {
  if (created_hook != nullptr) created_hook(path);
}

Error at_path(IoError error, const fs::path& path) {
  error.message += fmt::format(" at path {:?}", path.string());
  return error;
}

// A tmpfs with `room` bytes free; ramfs, which cannot say what it has
// free, is passed over.
bool held_in_memory(const fs::path& folder, std::uint64_t room) {
  struct statfs mounted {};
  return ::statfs(folder.c_str(), &mounted) == 0 && mounted.f_type == TMPFS_MAGIC &&
         static_cast<std::uint64_t>(mounted.f_bavail) *
                 static_cast<std::uint64_t>(mounted.f_bsize) >=
             room;
}

}  // namespace

Result<fs::path> system_temp_folder() {
  std::error_code code;
  fs::path folder = fs::temp_directory_path(code);
  if (code) return std::unexpected(io_error(code));
  return folder;
}

Result<fs::path> scratch_folder(const std::uint64_t room) {
  auto system = system_temp_folder();
  const char* chosen = std::getenv("TMPDIR");
  if (!system || (chosen != nullptr && *chosen != '\0') || held_in_memory(*system, room))
    return system;
  if (held_in_memory(shared_memory_folder, room)) return fs::path(shared_memory_folder);
  return system;
}

bool is_random_name(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + random_characters || !name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return name.find_first_not_of(name_alphabet) == std::string_view::npos;
}

bool is_temp_name(std::string_view name, TempKind kind) {
  return is_random_name(name, prefix(kind));
}

void set_temp_created_hook_for_tests(TempCreatedHook hook) { created_hook = hook; }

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
  // The umask can only narrow 0600; this puts back the owner's bits a
  // stricter mask took, on the descriptor rather than the name. A file
  // system without Unix permissions (FAT) refuses any mode but its mount's,
  // which is then as private as that file system can make the file.
  (void)::fchmod(file->fd_, 0600);
  return file;
}

Result<TempFile> TempFile::create_with_mode(const fs::path& folder, const unsigned mode) {
  for (std::uint32_t attempt = 0; attempt < name_attempts; ++attempt) {
    if (attempt == reseed_before_attempt) generator().seed(entropy_seed());
    fs::path path = folder / draw_name(TempKind::File);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST || errno == EADDRINUSE) continue;
      return std::unexpected(at_path(last_io_error(), path));
    }
    if (!locked_as_created(fd, path)) {
      ::close(fd);  // the name is no longer ours to remove
      continue;
    }
    announce(path);
    return TempFile(std::move(path), fd);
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
  if (!persisted_) ::unlink(path_.c_str());
  if (fd_ >= 0) ::close(fd_);  // the lock lasts until the name is gone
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

void TempFile::narrow_to(const mode_t source) { narrow(fd_, source); }

Result<TempFolder> TempFolder::create(const fs::path& parent) {
  return create_with_mode(parent, open_folder);
}

Result<TempFolder> TempFolder::create_with_mode(const fs::path& parent, const mode_t mode) {
  for (std::uint32_t attempt = 0; attempt < name_attempts; ++attempt) {
    if (attempt == reseed_before_attempt) generator().seed(entropy_seed());
    fs::path path = parent / draw_name(TempKind::Folder);
    if (::mkdir(path.c_str(), mode) != 0) {
      if (errno == EEXIST) continue;
      return std::unexpected(last_io_error());
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      IoError failed = last_io_error();
      ::rmdir(path.c_str());
      return std::unexpected(std::move(failed));
    }
    if (!locked_as_created(fd, path)) {
      ::close(fd);
      continue;
    }
    announce(path);
    return TempFolder(std::move(path), fd);
  }
  IoError exhausted{std::make_error_code(std::errc::file_exists), "too many temporary files exist"};
  return std::unexpected(at_path(std::move(exhausted), parent));
}

Result<TempFolder> TempFolder::in_temp(const Result<fs::path>& parent, const mode_t mode) {
  if (!parent) return std::unexpected(parent.error());
  auto folder = create_with_mode(*parent, mode);
  if (!folder) return folder;
  std::error_code code;
  fs::path canonical = fs::canonical(folder->path_, code);
  if (code) return std::unexpected(io_error(code));  // the folder goes with `folder`
  folder->path_ = std::move(canonical);
  return folder;
}

Result<TempFolder> TempFolder::create_in_system_temp() {
  return in_temp(system_temp_folder(), open_folder);
}

Result<TempFolder> TempFolder::private_in(const Result<fs::path>& parent) {
  auto folder = in_temp(parent, owner_only_folder);
  // As for a private file: puts back the owner's bits a stricter umask took.
  if (folder) (void)::fchmod(folder->fd_, owner_only_folder);
  return folder;
}

Result<TempFolder> TempFolder::create_private_in_system_temp() {
  return private_in(system_temp_folder());
}

Result<TempFolder> TempFolder::create_private_scratch(const std::uint64_t room) {
  return private_in(scratch_folder(room));
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), persisted_(other.persisted_) {
  other.fd_ = -1;
  other.persisted_ = true;
}

TempFolder::~TempFolder() {
  if (!persisted_) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  if (fd_ >= 0) ::close(fd_);  // the lock lasts until the folder is gone
}

Status TempFolder::persist_no_replace(const fs::path& target) {
  if (auto moved = rename_no_replace(path_, target); !moved) return moved;
  persisted_ = true;
  return {};
}

void TempFolder::narrow_to(const mode_t source) { narrow(fd_, source); }

}  // namespace kelvo::store::files
