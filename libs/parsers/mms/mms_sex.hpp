// Scheduling exchange files (the binary "SSI*" interchange format): their
// scenes with number, heading, page length, cast and synopsis, and the
// private round-trip metadata our own exporter writes beside them.
//
// Layout: "SSI*", one 0x00, then items; an item is a lone 0x00 (skipped) or
// a record "#", a 32-bit big-endian length L, a 16-bit type, a 16-bit id and
// L - 4 bytes of data. Type 0 id 0 is the category table, before any other
// record; types 1, 2 and 3 carry a scene's heading, one category entry and
// its eighths. Texts are Windows-1252.
//
// The file is hostile input: it is read in one pass without copying, every
// length is checked against what remains, and the 32 MiB file limit, the
// 2 MiB metadata chunk budget and the 1 MiB decoded metadata bound what it
// can make us hold. A failed file yields one error and nothing else.
// Pure; safe from any thread.
#pragma once

#include "core/mms_exchange/mms_metadata.hpp"
#include "core/script/script_scene.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::parsers::mms_sex {

struct MmsScene {
  ScriptScene scene = {};                    // with its heading block only
  std::vector<std::string> cast = {};        // each name as first written, in file order
  std::optional<std::string> synopsis = {};  // the entries joined with line feeds
  std::uint16_t id = 0;                      // the file's scene id, which the metadata names
  friend bool operator==(const MmsScene&, const MmsScene&) = default;
};

struct MmsSchedule {
  std::vector<MmsScene> scenes = {};                       // by ascending id
  std::optional<mms_exchange::MmsMetadata> metadata = {};  // none when the file has no chunk
  friend bool operator==(const MmsSchedule&, const MmsSchedule&) = default;
};

struct MmsError {
  enum class Kind : std::uint8_t {
    UnsupportedFile,  // not an SSI exchange file, or no category table
    InvalidRecord,    // a truncated or invalid item, at `offset`
    IncompleteScene,  // a scene without heading, number or eighths
    FileTooLarge,     // more than 32 MiB
    InvalidMetadata,  // the round-trip chunks or their JSON do not hold
  };
  Kind kind = Kind::UnsupportedFile;
  std::uint64_t offset = 0;  // the first byte of the failed item
  friend bool operator==(const MmsError&, const MmsError&) = default;
};

// The sentence shown to the user.
[[nodiscard]] std::string to_string(const MmsError& error);

[[nodiscard]] std::expected<MmsSchedule, MmsError> parse(std::span<const std::uint8_t> bytes);

// Text of the format: one trailing 0x00 dropped, then non-empty with no
// 0x00, read as Windows-1252. None when the rule is broken.
[[nodiscard]] std::optional<std::string> decode(std::span<const std::uint8_t> bytes);

// Whether the metadata fits the scenes: day numbers non-zero and distinct,
// cast numbers distinct, non-zero and naming a cast member of some scene,
// synopses and scene strips naming scenes, strips at distinct places on
// listed days, banners with a label.
[[nodiscard]] bool check_metadata(const mms_exchange::MmsMetadata& metadata,
                                  std::span<const MmsScene> scenes);

}  // namespace kelvo::parsers::mms_sex
