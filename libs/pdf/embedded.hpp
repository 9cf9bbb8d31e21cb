// Files compiled into the program at build time: the document templates and
// the fonts, served to the typesetting engine and never read from disk.
// Read-only data; safe from any thread.
#pragma once

#include "core/embedded/file.hpp"

#include <span>

namespace kelvo::embedded {

// Every template source and library, by its file name ("print.typ", ...).
[[nodiscard]] std::span<const File> document_templates();

// The TrueType fonts every document prints in; a letter they lack comes
// from the installed fallback fonts (pdf/fonts/fallback_font_files.hpp).
[[nodiscard]] std::span<const File> document_fonts();

}  // namespace kelvo::embedded
