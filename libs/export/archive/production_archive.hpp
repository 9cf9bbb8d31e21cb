// The production bible's zip file, built in memory: each member Deflate
// level 6, dated 1980-01-01 00:00:00, with no extra fields, so the same
// members in the same order give the same bytes.
//
// Member paths must be portable relative paths: parts of ASCII letters,
// digits, "-", "." and "_", none empty, ".", "..", ending in "." or a
// Windows device name, and no clash with an earlier member or its folders
// when ASCII case is ignored. So the archive unpacks the same on every
// system and never writes outside the folder it is unpacked into.
//
// An archive belongs to one thread at a time.
#pragma once

#include <zip.h>

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kelvo::exports::archive {

struct ArchiveError {
  enum class Kind : std::uint8_t {
    InvalidArchive,  // a refused member path; `message` says why
    Writer,          // the zip writer's own failure
  };
  Kind kind = Kind::Writer;
  std::string message = {};
  friend bool operator==(const ArchiveError&, const ArchiveError&) = default;
};

// "invalid Zip archive: {message}" for a refused path, else the writer's
// message.
[[nodiscard]] std::string to_string(const ArchiveError& error);

using Bytes = std::vector<std::uint8_t>;

class ProductionArchive {
 public:
  // An empty archive; Writer when the zip writer cannot start.
  [[nodiscard]] static std::expected<ProductionArchive, ArchiveError> create();

  // Appends `bytes` as the member `path` ("/" between parts). A refused path
  // ("Expected a portable relative archive path.", "Archive member path
  // collides with an existing entry.", "Archive member directory collides
  // with an existing file.") leaves the archive unchanged.
  [[nodiscard]] std::expected<void, ArchiveError> add(std::string_view path, Bytes bytes);

  // The whole zip file.
  [[nodiscard]] std::expected<Bytes, ArchiveError> finish() &&;

 private:
  struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
  };
  struct ZipDiscard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
  };

  ProductionArchive() = default;

  std::unique_ptr<zip_source_t, SourceFree> buffer_;
  std::unique_ptr<zip_t, ZipDiscard> zip_;
  std::deque<Bytes> contents_;  // read by the writer when it finishes
  std::unordered_set<std::string> members_;
  std::unordered_set<std::string> directories_;
};

// Whether the part's stem (up to its first ".") is CON, PRN, AUX, NUL,
// COM1 to COM9 or LPT1 to LPT9 in any ASCII case.
[[nodiscard]] bool is_windows_reserved(std::string_view part);

}  // namespace kelvo::exports::archive
