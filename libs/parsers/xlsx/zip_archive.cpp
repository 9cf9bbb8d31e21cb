/*
 * Opens a libzip archive over borrowed bytes and inflates its members into strings under a byte
 * limit. A read goes by name: it locates the member, asks declared_size what the archive claims
 * for it, then inflates it chunk by chunk against the smaller of that size and the caller's
 * allowance. Failures come back as text, and deleters close the archive and member handles when
 * their owners go out of scope.
 */
#include "parsers/xlsx/zip_archive.hpp"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <array>

namespace kelvo::parsers::xlsx {

namespace {

struct CloseZipFile {
  void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, CloseZipFile>;

struct FreeZipError {
  void operator()(zip_error_t* error) const noexcept { zip_error_fini(error); }
};

// Copies the message into a string because libzip keeps the text inside the error object, where
// zip_error_fini or closing the handle would free it.
std::string describe(zip_error_t* error) { return zip_error_strerror(error); }

std::string archive_error(zip* archive) { return describe(zip_get_error(archive)); }

constexpr std::size_t read_chunk = 64 * 1024;

}  // namespace

// Discarding drops the handle without writing anything back, which suits an archive opened
// read-only.
void CloseZip::operator()(zip* archive) const noexcept { zip_discard(archive); }

std::expected<ZipArchive, std::string> ZipArchive::open(std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  const std::unique_ptr<zip_error_t, FreeZipError> error_owner(&error);
  // The 0 tells libzip not to free the buffer: the bytes stay the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) return std::unexpected(describe(&error));
  zip* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (raw == nullptr) {
    zip_source_free(source);  // not taken over when the open fails
    return std::unexpected(describe(&error));
  }
  // From here the archive owns the source, so closing it releases both.
  return ZipArchive(std::unique_ptr<zip, CloseZip>(raw));
}

std::uint64_t ZipArchive::member_count() const {
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  // libzip answers -1 for a null archive, which counts as no members.
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

std::expected<std::uint64_t, std::string> ZipArchive::declared_size(std::uint64_t index) const {
  const ZipFile file(zip_fopen_index(archive_.get(), index, 0));
  if (!file) return std::unexpected(archive_error(archive_.get()));
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    return std::unexpected(archive_error(archive_.get()));
  }
  return stat.size;
}

bool ZipArchive::contains(std::string_view name) const {
  // libzip needs a terminated string, which a string_view does not promise.
  const std::string text(name);
  return zip_name_locate(archive_.get(), text.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::expected<std::string, std::string> ZipArchive::read(std::string_view name,
                                                         std::uint64_t& allowance) const {
  const std::string text(name);
  const zip_int64_t index = zip_name_locate(archive_.get(), text.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return std::unexpected(fmt::format("the part {} is missing", name));
  const auto declared = declared_size(static_cast<std::uint64_t>(index));
  if (!declared) return std::unexpected(declared.error());
  // With 100 bytes declared and 40 allowed the cap is 40, and passing it blames the workbook's
  // allowance; with 40 declared and 100 allowed the cap is again 40, but the member's declaration
  // is blamed.
  const std::uint64_t cap = std::min(*declared, allowance);
  const ZipFile file(zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
  if (!file) return std::unexpected(archive_error(archive_.get()));

  // One byte past the cap is asked for, so a member that holds more than it
  // declared is caught without ever holding more than cap + one chunk.
  std::string content;
  std::array<char, read_chunk> chunk;
  while (true) {
    const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      return std::unexpected(fmt::format("the part {} cannot be inflated: {}", name,
                                         describe(zip_file_get_error(file.get()))));
    }
    if (got == 0) break;
    // Checked before the append, so the content itself never grows past the cap.
    if (content.size() + static_cast<std::uint64_t>(got) > cap) {
      return std::unexpected(
          *declared <= allowance
              ? fmt::format("the part {} holds more than its declared {} bytes", name, *declared)
              : fmt::format("the part {} expands beyond the bytes left to the workbook", name));
    }
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
  // Cannot wrap, as the content is at most the cap and the cap at most the allowance. A failed
  // read returns earlier and leaves the allowance unchanged.
  allowance -= content.size();
  return content;
}

}  // namespace kelvo::parsers::xlsx
