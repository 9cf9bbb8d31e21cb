// The scheduling exchange writer: the production as an "SSI*" exchange file
// (".sex"), its scenes in script order with number, heading, eighths,
// synopsis and cast, and a private metadata block with the shoot days, the
// stripboard, banners, cast numbers and every synopsis, which our own
// exchange reader restores.
//
// Layout: "SSI*", 0x00, then records separated by one 0x00; a record is
// "#", a 32-bit big-endian length (4 + payload), a 16-bit type, a 16-bit
// id and the payload. Type 0 is the category table, 1 a scene's text, 2 one
// category entry, 3 its eighths. Texts are Windows-1252, never substituted.
// The metadata travels as Base64 of its JSON in pieces of category 22
// after the records of the first scene.
//
// What the exchange reader would refuse (repeated or zero day numbers,
// zero or shared cast numbers, blank banner labels) is refused here with
// the fault named, so no file is written that cannot be read back.
//
// Pure; safe from any thread while the snapshot is unchanged.
#pragma once

#include "core/mms_exchange/mms_metadata.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::exports::mms_sex {

struct MmsExportError {
  enum class Kind : std::uint8_t {
    NoScenes,
    TooLarge,           // scenes, eighths, metadata or file beyond the format
    Encoding,           // a blank text, a control character, or one Windows-1252 lacks
    MissingReference,   // a strip names a missing scene or shoot day
    DuplicateCastName,  // two cast elements share a name
    ZeroDayNumber,
    DuplicateDayNumber,  // `number` is the repeated day number
    ZeroCastNumber,      // `name` is the cast member's
    SharedCastNumber,    // `number` is the shared cast number
    BannerLabel,         // a banner label is blank or holds a NUL character
  };
  Kind kind = Kind::NoScenes;
  std::uint32_t number = 0;
  std::string name = {};
  friend bool operator==(const MmsExportError&, const MmsExportError&) = default;
};

// The sentence shown to the user, e.g. "Add at least one scene before
// exporting a scheduling exchange." or "Two shoot days use day number 3.
// Renumber one before exporting the scheduling exchange."
[[nodiscard]] std::string to_string(const MmsExportError& error);

using Bytes = std::vector<std::uint8_t>;

// The file's bytes, or the first failure in the order the file is built:
// scenes, then days and strips, then the metadata.
[[nodiscard]] std::expected<Bytes, MmsExportError> export_exchange(const ProjectSnapshot& snapshot);

// The Windows-1252 bytes of `text`; Encoding for a character it lacks.
[[nodiscard]] std::expected<std::string, MmsExportError> native_text(std::string_view text);

// Appends one record (after a 0x00 separator once the header is written).
// TooLarge, appending nothing, when it would take the file past 32 MiB.
[[nodiscard]] std::expected<void, MmsExportError> record(Bytes& out, std::uint16_t type,
                                                         std::uint16_t id,
                                                         std::span<const std::uint8_t> payload);

// Appends a category entry: 0x00, the category, the text's bytes, 0x00.
[[nodiscard]] std::expected<void, MmsExportError> tag(Bytes& out, std::uint16_t id,
                                                      std::uint8_t category, std::string_view text);

// Appends the metadata as "SB1:{i}:{piece}" entries of scene 1, category
// 22, 160 Base64 characters a piece. TooLarge past 1 MiB of JSON.
[[nodiscard]] std::expected<void, MmsExportError> write_metadata(
    Bytes& out, const mms_exchange::MmsMetadata& metadata);

}  // namespace kelvo::exports::mms_sex
