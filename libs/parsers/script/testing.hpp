// Test support: a script written as one line of text, so a table row can
// state a whole expected result. Scenes are separated by " / ", blocks by
// " | "; each block is its kind's letter (H A C D P T S L O), a colon and
// its text, preceded by "=" for a forced page break or "[label]" for a
// source page; a heading with a scene number starts "H#number:".
#pragma once

#include "core/script/script_scene.hpp"

#include <string>

namespace kelvo::parsers::testing {

[[nodiscard]] std::string outline(const Script& script);

}  // namespace kelvo::parsers::testing
