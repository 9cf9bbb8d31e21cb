// The typesetting engine: the Typst command line, run once per compile as
// a child process in a private folder (mode 0700, removed afterwards) that
// holds the embedded templates and fonts, the installed fallback fonts the
// document's letters need, each cut down to those letters
// (fallback_fonts.hpp), "input.json" and the compile's pictures, and
// nothing else. The child ends with the program, however the
// program ends; files::remove_system_temp_leftovers clears the folder of a
// killed program.
//
// The child sees only that folder: its environment is built from nothing,
// FONTCONFIG_FILE names an empty configuration so no other system font is
// found (a fallback font missing from the system prints as the blank box),
// and it runs under limits of memory, CPU time, output size and wall time
// (killed with its process group when it overruns). At most half the cores
// (at least one) compile at once; further callers wait for a slot.
// Diagnostics come back as "/{template}:{line}: {message}" lines, with the
// private folder's path removed from every message.
//
// Which program runs: $KELVO_TYPST when set and not empty, else the copy
// that scripts/setup installs under libs/pdf/node_modules (the path fixed at
// build time).
// Safe from any thread; each call owns its folder and child.
#pragma once

#include "pdf/engine/pdf_error.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {

using Bytes = std::vector<std::uint8_t>;

struct ExtraFile {
  std::string name = {};                     // a plain file name: no "/", not "." or "..", no NUL
  std::span<const std::uint8_t> bytes = {};  // borrowed for the call
};

struct TypesetJob {
  std::string_view main = {};         // the template's file name
  std::string_view input = {};        // the bytes of "input.json"
  std::vector<ExtraFile> files = {};  // pictures and drawings under their virtual names
};

// The PDF bytes. Render: the diagnostics, or why the child could not run
// or finish. Data: an extra file whose name is not a plain file name, or
// that clashes with a template, a font or "input.json".
[[nodiscard]] std::expected<Bytes, PdfError> typeset(const TypesetJob& job);

// The program that `typeset` runs.
[[nodiscard]] std::filesystem::path typst_program();

}  // namespace kelvo::pdf
