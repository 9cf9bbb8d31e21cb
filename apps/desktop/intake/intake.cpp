/*
 * Reads a regular file into memory up to a limit and refuses whatever is not one. The path is
 * checked first, then opened, and the open descriptor is compared with the first check, so a file
 * swapped in between is refused. read_regular_file reports failures by kind, and read_import turns
 * them into the sentences that its callers show. The result may be one byte longer than the limit:
 * that is how a caller learns that the file is too large.
 */
#include "desktop/intake/intake.hpp"

#include "desktop/ipc/paths.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace kelvo::desktop::intake {
namespace {

constexpr std::size_t chunk_bytes = 65536;

// Reads errno, so it must be called before anything else can overwrite it.
ReadFailure system_failure() {
  return ReadFailure{.kind = ReadFailure::Kind::System,
                     .text = system_text(std::error_code(errno, std::generic_category()))};
}

ReadFailure not_regular() { return ReadFailure{.kind = ReadFailure::Kind::NotRegular}; }

// Owns the descriptor and closes it on every return path; copying is deleted because two owners
// would close it twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// The target the checked path names: the link resolved once when links are
// followed, else the path itself (a link there was refused by lstat).
std::expected<std::string, ReadFailure> target_of(const std::filesystem::path& path, Links links) {
  if (links == Links::Refuse) return path.string();
  std::array<char, PATH_MAX> resolved{};
  if (::realpath(path.c_str(), resolved.data()) == nullptr)
    return std::unexpected(system_failure());
  return std::string(resolved.data());
}

// An inode number is unique only within its device, so both must match.
bool same_file(const struct stat& checked, const struct stat& opened) {
  return checked.st_dev == opened.st_dev && checked.st_ino == opened.st_ino;
}

}  // namespace

std::expected<std::string, ReadFailure> read_regular_file(const std::filesystem::path& path,
                                                          Links links, std::size_t limit) {
  struct stat checked {};
  const int looked =
      links == Links::Follow ? ::stat(path.c_str(), &checked) : ::lstat(path.c_str(), &checked);
  if (looked != 0) return std::unexpected(system_failure());
  if (!S_ISREG(checked.st_mode)) return std::unexpected(not_regular());
  auto target = target_of(path, links);
  if (!target) return std::unexpected(std::move(target.error()));
  // O_NOFOLLOW makes a link in the last path component fail with ELOOP, and O_NONBLOCK keeps the
  // open from waiting if a FIFO has taken the file's place.
  const Descriptor fd(::open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) {
    // A link put in the target's place after the check.
    if (errno == ELOOP) return std::unexpected(not_regular());
    return std::unexpected(system_failure());
  }
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return std::unexpected(system_failure());
  if (!S_ISREG(opened.st_mode) || !same_file(checked, opened))
    return std::unexpected(not_regular());
  // Capped by the limit, so a huge file does not cause a huge reservation.
  const std::size_t wanted_total =
      opened.st_size < 0 ? 0 : std::min(static_cast<std::size_t>(opened.st_size), limit);
  std::string bytes;
  // One more than the stated size, so the end (or a file grown since) is seen.
  bytes.reserve(wanted_total + 1);
  std::array<char, chunk_bytes> chunk{};
  while (bytes.size() <= limit) {
    // Stops at limit + 1 bytes in total. With a limit of 1,048,576, sixteen full chunks reach it
    // exactly and the next read asks for 1 byte.
    const std::size_t wanted = std::min(chunk.size(), limit + 1 - bytes.size());
    const ssize_t got = ::read(fd.get(), chunk.data(), wanted);
    // A signal interrupted the read before it got data, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_failure());
    if (got == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

std::expected<std::string, std::string> read_import(const std::filesystem::path& path,
                                                    std::size_t limit, Refusal not_regular) {
  auto bytes = read_regular_file(path, Links::Follow, limit);
  if (bytes) return std::move(*bytes);
  // Only this kind takes the caller's own refusal; other failures keep the system's text.
  if (bytes.error().kind == ReadFailure::Kind::NotRegular) return refuse(not_regular);
  return std::unexpected(std::move(bytes.error().text));
}

}  // namespace kelvo::desktop::intake
