/*
 * Reads one file through a single descriptor: open, type check, then a read loop that ends at end
 * of file or past the limit. The guard class closes the descriptor on every return path, and
 * failures come back as a kind with, for system errors, the text for errno.
 */
#include "desktop/preferences/regular_file.hpp"

#include "desktop/ipc/paths.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace kelvo::desktop::preferences {
namespace {

// Reads errno, so it has to run before another call can overwrite it.
ReadFailure system_failure() {
  return ReadFailure{.kind = ReadFailure::Kind::System,
                     .text = system_text(std::error_code(errno, std::generic_category()))};
}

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

}  // namespace

std::expected<std::string, ReadFailure> read_regular_file(const std::filesystem::path& path,
                                                          Links links, std::size_t limit) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
  const Descriptor fd(::open(path.c_str(), flags));
  if (fd.get() < 0) {
    if (errno == ELOOP && links == Links::Refuse)
      return std::unexpected(ReadFailure{.kind = ReadFailure::Kind::NotRegular});
    return std::unexpected(system_failure());
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(system_failure());
  if (!S_ISREG(info.st_mode))
    return std::unexpected(ReadFailure{.kind = ReadFailure::Kind::NotRegular});
  std::string bytes;
  std::array<char, 65536> chunk{};
  while (bytes.size() <= limit) {
    // Asking for one byte past the limit tells a full file from an oversized one: with limit 10
    // and 10 bytes held, 1 byte is requested; 0 back is success, 1 back makes 11 and ends the loop
    // as TooLarge.
    const std::size_t wanted = std::min(chunk.size(), limit + 1 - bytes.size());
    const ssize_t got = ::read(fd.get(), chunk.data(), wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_failure());
    if (got == 0) return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return std::unexpected(ReadFailure{.kind = ReadFailure::Kind::TooLarge});
}

}  // namespace kelvo::desktop::preferences
