// Files compiled into the program at build time: the document templates and
// the fonts, served to the typesetting engine and never read from disk.
// Read-only data; safe from any thread.
#pragma once

#include "core/embedded/file.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace kelvo::embedded {

// Every template source and library, by its file name ("print.typ", ...).
[[nodiscard]] std::span<const File> document_templates();

// The templates a compile of `main` reads: each template that `main` is,
// imports or includes, directly or through another file; `others` are the
// compile's files besides the templates, which may be `main` or be
// imported too. Once each; a name that is neither is left out.
[[nodiscard]] std::vector<const File*> templates_read_by(std::string_view main,
                                                         std::span<const File> others = {});

// The TrueType fonts every document prints in; a letter they lack comes
// from the installed fallback fonts (pdf/fonts/fallback_font_files.hpp).
[[nodiscard]] std::span<const File> document_fonts();

}  // namespace kelvo::embedded
