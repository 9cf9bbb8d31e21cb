// The Fountain reader: plain-text screenplay markup, read line by line into
// scene headings (with scene numbers), action, character cues, dialogue,
// parentheticals, transitions, lyrics, centred text and page breaks. The
// title page, sections, synopses, notes and boneyard text are dropped;
// inline emphasis stays in the text. Lines may end in LF, CR LF or a lone CR.
//
// Reading never fails: any text gives a script, perhaps with no scenes.
// Time and memory are linear in the text; nothing recurses on the input.
// Pure functions, safe from any thread.
#pragma once

#include "core/script/script_scene.hpp"

#include <string>
#include <string_view>

namespace kelvo::parsers::fountain {

// The screenplay in `text` (valid UTF-8).
[[nodiscard]] Script parse(std::string_view text);

// `text` with every stretch from `open` to the first `close` after it
// removed, markers included, except one line feed for each line end inside
// the stretch, so the lines around it keep their places. An opener with no
// closer after it stays as text. Markers do not nest.
[[nodiscard]] std::string hide(std::string_view text, std::string_view open,
                               std::string_view close);

}  // namespace kelvo::parsers::fountain
