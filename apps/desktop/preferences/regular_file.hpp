// Reading a file that arrives from outside: opened without blocking (a FIFO
// never stalls the open), optionally without following a link at its name,
// checked to be a regular file on the open descriptor itself (so a swap
// after a check cannot slip another file in), and read up to a limit.
// Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <string>

namespace kelvo::desktop::preferences {

enum class Links : std::uint8_t { Follow, Refuse };

struct ReadFailure {
  enum class Kind : std::uint8_t {
    System,      // `text` is the system's
    NotRegular,  // a folder, a device, a pipe, or a link when refused
    TooLarge,    // more than the limit
  } kind = Kind::System;
  std::string text = {};
};

// The whole file, at most `limit` bytes; reading stops one byte past it.
[[nodiscard]] std::expected<std::string, ReadFailure> read_regular_file(
    const std::filesystem::path& path, Links links,
    std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

}  // namespace kelvo::desktop::preferences
