// Reading a file that arrives from outside (an import, a transfer file, the
// preferences): bounded, and never stalled or misled by what sits at the
// path.
//
// In order: the path's metadata (following links, or refusing a link at the
// name); the link resolved once and that target opened with O_NONBLOCK,
// O_NOFOLLOW and O_CLOEXEC, so a FIFO or device never stalls the open and a
// link planted after the check is not followed; type, identity and size
// taken by fstat on the open descriptor, so a path swapped after the check
// (for a FIFO, a device, a socket or another file) is refused rather than
// read; then at most limit + 1 bytes. A result longer than the limit tells
// the caller (or the reader it hands the bytes to) that the file is over
// its limit, without the rest having been read.
// Safe from any thread.
#pragma once

#include "desktop/ipc/refusal.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <string>

namespace kelvo::desktop::intake {

enum class Links : std::uint8_t {
  Follow,  // a link to a regular file is read as that file
  Refuse,  // a link at the name is not a regular file
};

struct ReadFailure {
  enum class Kind : std::uint8_t {
    System,      // metadata, open or read failed; `text` is the system's
    NotRegular,  // a folder, device, FIFO or socket, a refused link, or a swapped path
  } kind = Kind::System;
  std::string text = {};
  friend bool operator==(const ReadFailure&, const ReadFailure&) = default;
};

// At most `limit` + 1 bytes of the regular file at `path`.
[[nodiscard]] std::expected<std::string, ReadFailure> read_regular_file(
    const std::filesystem::path& path, Links links,
    std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

// An import's read: links followed, a system failure as the system's text,
// anything but a regular file refused with `not_regular`.
[[nodiscard]] std::expected<std::string, std::string> read_import(const std::filesystem::path& path,
                                                                  std::size_t limit,
                                                                  Refusal not_regular);

}  // namespace kelvo::desktop::intake
