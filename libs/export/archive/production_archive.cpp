#include "export/archive/production_archive.hpp"

#include "core/text/case_folding.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kelvo::exports::archive {

namespace {

constexpr int deflate_level = 6;
constexpr zip_uint16_t dos_midnight = 0;
constexpr zip_uint16_t dos_1980_01_01 = 0x0021;

ArchiveError invalid(std::string_view message) {
  return {.kind = ArchiveError::Kind::InvalidArchive, .message = std::string(message)};
}

ArchiveError writer_error(zip_error_t* error) {
  return {.kind = ArchiveError::Kind::Writer, .message = zip_error_strerror(error)};
}

ArchiveError writer_error(zip_t* zip) { return writer_error(zip_get_error(zip)); }

bool is_portable_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool is_portable_part(std::string_view part) {
  return !part.empty() && part != "." && part != ".." && !part.ends_with('.') &&
         !is_windows_reserved(part) && std::ranges::all_of(part, is_portable_character);
}

std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) {
      parts.push_back(path.substr(at));
      return parts;
    }
    parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
}

// The end record of a zip file without members.
Bytes empty_zip() {
  Bytes bytes(22, 0);
  std::ranges::copy(std::array<std::uint8_t, 4>{'P', 'K', 5, 6}, bytes.begin());
  return bytes;
}

}  // namespace

std::string to_string(const ArchiveError& error) {
  if (error.kind == ArchiveError::Kind::InvalidArchive) {
    return "invalid Zip archive: " + error.message;
  }
  return error.message;
}

bool is_windows_reserved(std::string_view part) {
  const std::string stem = text::to_ascii_upper(part.substr(0, part.find('.')));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

std::expected<ProductionArchive, ArchiveError> ProductionArchive::create() {
  ProductionArchive archive;
  zip_error_t error;
  zip_error_init(&error);
  archive.buffer_.reset(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!archive.buffer_) return std::unexpected(writer_error(&error));
  // The writer takes one reference and releases it when it closes; ours
  // keeps the finished bytes.
  zip_source_keep(archive.buffer_.get());
  archive.zip_.reset(zip_open_from_source(archive.buffer_.get(), ZIP_TRUNCATE, &error));
  if (!archive.zip_) {
    zip_source_free(archive.buffer_.get());
    return std::unexpected(writer_error(&error));
  }
  return archive;
}

std::expected<void, ArchiveError> ProductionArchive::add(std::string_view path, Bytes bytes) {
  const std::vector<std::string_view> parts = parts_of(path);
  if (!std::ranges::all_of(parts, is_portable_part)) {
    return std::unexpected(invalid("Expected a portable relative archive path."));
  }
  std::string key = text::to_ascii_lower(path);
  if (members_.contains(key) || directories_.contains(key)) {
    return std::unexpected(invalid("Archive member path collides with an existing entry."));
  }
  std::vector<std::string> directories;
  for (std::size_t length = parts.front().size(); length < key.size();
       length = key.find('/', length + 1)) {
    directories.push_back(key.substr(0, length));
    if (members_.contains(directories.back())) {
      return std::unexpected(invalid("Archive member directory collides with an existing file."));
    }
  }

  contents_.push_back(std::move(bytes));
  const Bytes& content = contents_.back();
  zip_source_t* source = zip_source_buffer(zip_.get(), content.data(), content.size(), 0);
  if (source == nullptr) {
    contents_.pop_back();
    return std::unexpected(writer_error(zip_.get()));
  }
  const std::string name(path);
  const zip_int64_t index = zip_file_add(zip_.get(), name.c_str(), source, 0);
  if (index < 0) {
    zip_source_free(source);
    contents_.pop_back();
    return std::unexpected(writer_error(zip_.get()));
  }
  const auto member = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(zip_.get(), member, ZIP_CM_DEFLATE, deflate_level) != 0 ||
      zip_file_set_dostime(zip_.get(), member, dos_midnight, dos_1980_01_01, 0) != 0) {
    ArchiveError error = writer_error(zip_.get());
    zip_delete(zip_.get(), member);
    contents_.pop_back();
    return std::unexpected(std::move(error));
  }
  members_.insert(std::move(key));
  for (std::string& directory : directories) directories_.insert(std::move(directory));
  return {};
}

std::expected<Bytes, ArchiveError> ProductionArchive::finish() && {
  if (members_.empty()) return empty_zip();
  if (zip_close(zip_.get()) != 0) return std::unexpected(writer_error(zip_.get()));
  static_cast<void>(zip_.release());  // closed and freed by zip_close
  zip_source_t* buffer = buffer_.get();
  if (zip_source_open(buffer) != 0) return std::unexpected(writer_error(zip_source_error(buffer)));
  Bytes bytes;
  const bool read = zip_source_seek(buffer, 0, SEEK_END) == 0 && [&] {
    const zip_int64_t size = zip_source_tell(buffer);
    if (size < 0 || zip_source_seek(buffer, 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return zip_source_read(buffer, bytes.data(), bytes.size()) == size;
  }();
  if (!read) {
    ArchiveError error = writer_error(zip_source_error(buffer));
    zip_source_close(buffer);
    return std::unexpected(std::move(error));
  }
  zip_source_close(buffer);
  return bytes;
}

}  // namespace kelvo::exports::archive
