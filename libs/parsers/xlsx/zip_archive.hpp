// A zip archive held in memory, read with libzip. Members are read with a
// cap: never more than the size the directory declares for them, nor more
// than the caller's allowance, counted as the bytes are inflated, so an
// archive whose entries lie about their sizes cannot exhaust memory.
// An archive is used from one thread at a time; it borrows the bytes.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct zip;

namespace kelvo::parsers::xlsx {

struct CloseZip {
  void operator()(zip* archive) const noexcept;
};

class ZipArchive {
 public:
  // Opens `bytes`, which must outlive the archive. Fails with libzip's
  // description of the fault.
  [[nodiscard]] static std::expected<ZipArchive, std::string> open(
      std::span<const std::uint8_t> bytes);

  [[nodiscard]] std::uint64_t member_count() const;

  // Opens member `index` (which checks its local header) and gives the
  // uncompressed size the archive declares for it. Reads no content.
  [[nodiscard]] std::expected<std::uint64_t, std::string> declared_size(std::uint64_t index) const;

  // Whether a member of that name exists (ASCII case ignored, as Office does).
  [[nodiscard]] bool contains(std::string_view name) const;

  // The inflated content of member `name`, at most its declared size and at
  // most `allowance` bytes; `allowance` is reduced by what was read. Fails
  // when the member is missing, damaged, or holds more than it may.
  [[nodiscard]] std::expected<std::string, std::string> read(std::string_view name,
                                                             std::uint64_t& allowance) const;

 private:
  explicit ZipArchive(std::unique_ptr<zip, CloseZip> archive) : archive_(std::move(archive)) {}
  std::unique_ptr<zip, CloseZip> archive_;
};

}  // namespace kelvo::parsers::xlsx
