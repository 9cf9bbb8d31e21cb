// Set-progress files: the shots a producer or assistant director ticked off
// on a shoot day's set pack, with their capture times and the wrap notes,
// brought back into the project as one undoable command.
//
// `parse` checks the file on its own (at most 1 MiB, version 1, one of the
// two roles that may submit, identifiers, notes, RFC 3339 times, no shot
// twice); `SetProgress::command` checks it against the current project and
// builds the command, or nothing when nothing would change. Either refuses
// with one fixed sentence; there is no partial import.
// Pure; safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/error.hpp"
#include "core/json/record.hpp"
#include "core/production/role_preset.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::set_progress {

// A shot ticked off on set, as the file holds it.
struct CheckedShot {
  std::string shot_id = {};
  std::string captured_at = {};  // RFC 3339 with an offset
};

// The file, version 1.
struct Payload {
  std::uint8_t version = 0;
  std::string project_id = {};
  std::string shoot_day_id = {};
  RolePreset role_preset = RolePreset::ProducerUpm;
  std::optional<std::string> recipient_id = {};
  std::vector<CheckedShot> shots = {};
  std::string wrap_notes = {};
};

struct SetProgress {
  std::string project_id = {};
  std::string shoot_day_id = {};
  RolePreset role = RolePreset::ProducerUpm;
  std::optional<std::string> recipient_id = {};
  std::map<std::string, OffsetDateTime> captures = {};  // by shot id, byte order
  std::string wrap_notes = {};                          // trimmed

  // The command that marks the captures and appends the notes, none when
  // nothing would change, or the sentence of the first failed check.
  [[nodiscard]] std::expected<std::optional<Command>, std::string_view> command(
      const ProjectSnapshot& snapshot) const;
};

struct ParseError {
  enum class Kind : std::uint8_t {
    TooLarge,  // more than 1 MiB
    Json,      // not the format; `json` holds the reader's error
    Check,     // a failed check; `message` holds its sentence
  };
  Kind kind = Kind::Check;
  json::Error json = {};
  std::string_view message = {};
};

// The sentence shown to the user.
[[nodiscard]] std::string to_string(const ParseError& error);

[[nodiscard]] std::expected<SetProgress, ParseError> parse(std::span<const std::uint8_t> bytes);

// Appends `text` to `notes` as a new paragraph (after two line feeds unless
// the notes are empty), unless it already stands there as a whole
// paragraph. Returns whether the notes changed.
bool append_note(std::string& notes, std::string_view text);

}  // namespace kelvo::parsers::set_progress

template <>
struct kelvo::json::Describe<kelvo::parsers::set_progress::CheckedShot> {
  using S = kelvo::parsers::set_progress::CheckedShot;
  static constexpr std::string_view name = "CheckedShot";
  static constexpr std::string_view module = "kelvo_parsers::set_progress";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("shot_id", &S::shot_id),
      field("captured_at", &S::captured_at),
  };
};

template <>
struct kelvo::json::Describe<kelvo::parsers::set_progress::Payload> {
  using P = kelvo::parsers::set_progress::Payload;
  static constexpr std::string_view name = "Payload";
  static constexpr std::string_view module = "kelvo_parsers::set_progress";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &P::version),           field("project_id", &P::project_id),
      field("shoot_day_id", &P::shoot_day_id), field("role_preset", &P::role_preset),
      field("recipient_id", &P::recipient_id), field("shots", &P::shots),
      field("wrap_notes", &P::wrap_notes),
  };
};
