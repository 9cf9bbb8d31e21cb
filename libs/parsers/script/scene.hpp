// The shared back half of the screenplay readers: `ScriptBuilder` takes
// paragraphs in reading order and assembles them into scenes, and the
// heading grammar (prefix, location, time of day, omitted mark) that the
// readers also use to recognise heading lines.
//
// Nothing here fails: an unknown prefix or time becomes Unspecified, and
// text before the first heading is dropped. Pure; a builder belongs to one
// read on one thread.
#pragma once

#include "core/script/eighths.hpp"
#include "core/script/script_scene.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::parsers::scene {

class ScriptBuilder {
 public:
  // Opens a new scene headed by `block` (its text is the heading line).
  // `number` and `revision_color` are stored as given; `length` is the
  // length the source states for the scene, none to compute it from the
  // printed lines.
  void heading(ScriptBlock block, std::optional<std::string> number,
               std::optional<std::string> revision_color, std::optional<PageLength> length);

  // Appends `block` to the current scene; before the first heading the
  // block is dropped and the pending page start stays pending. The scene
  // takes `revision_color` while it has none of its own.
  void block(ScriptBlock block, std::optional<std::string> revision_color);

  // Replaces the stated length of the current scene, for a reader that
  // measures a scene only once it has ended; nothing before the first heading.
  void set_length(PageLength length);

  // The scenes with their lengths fixed and the cast of the scenes that are
  // not omitted, each name once in order of first appearance (as first
  // typed: names that differ only in Unicode normalisation are one). A page start
  // still pending is dropped.
  [[nodiscard]] Script finish() &&;

  // A page start seen by the reader, given to the next block added unless
  // that block has its own. Readers write it directly; a write replaces it.
  std::optional<ScriptPageStart> pending_page_start = {};

 private:
  void attach_pending(ScriptBlock& block);

  std::vector<ScriptScene> scenes_;                 // the last is the current scene
  std::vector<std::optional<PageLength>> lengths_;  // the stated length of each scene
};

struct HeadingPrefix {
  std::string_view rest;  // after the prefix, leading White_Space removed
  InteriorExterior int_ext = InteriorExterior::Unspecified;
};

// The "INT." family of prefixes: the first that `text` starts with (ASCII
// case ignored) followed by White_Space, or, for a prefix ending in ".", by
// a letter ("INT.HOUSE"). "INT." alone, "INT.." or "INTHOUSE" has none.
[[nodiscard]] std::optional<HeadingPrefix> location_prefix(std::string_view text);

// The time of day named before any " (": "SUNSET (1985)" is Dusk; anything
// not in the table, "CONTINUOUS" or "DAY/NIGHT", is Unspecified.
[[nodiscard]] TimeOfDay parse_time_token(std::string_view text);

// True when `text`, without the characters that are not letters or digits
// at either end, is "omitted" in any ASCII case: "* OMITTED *", not "12 OMITTED".
[[nodiscard]] bool is_omitted_heading(std::string_view text);

// The cast name of a character cue: its text before any "(", trimmed and
// upper-cased ("Nurse (V.O.)" gives "NURSE"); none for any other kind or
// when nothing is left.
[[nodiscard]] std::optional<std::string> character_name(const ScriptBlock& block);

}  // namespace kelvo::parsers::scene
