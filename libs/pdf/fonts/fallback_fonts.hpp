// The installed fallback fonts one compile needs, a CJK face cut down to
// the letters it will print. The engine looks for each letter in the
// families of a template's font list in order and takes the first that has
// it, so a family is needed only where a letter of the document gets past
// every family before it. The engine cuts a face with TrueType outlines to
// the glyphs used, but embeds a CFF face's shared subroutines whole, about
// 1 MB a CJK weight; so such a face is handed to it holding only those
// letters' glyphs and those they may become: its family, names, metrics and
// layout tables (every feature) are kept, so the engine selects and shapes
// it as it would the whole file; its character map holds only those
// letters, from which the engine writes the copied text.
// Other faces are used whole, and print as they always have.
//
// The letters a compile can print are those of "input.json", of its
// template and the templates that one imports (with their "\u{…}" escapes),
// each also in upper and lower case (templates capitalise some texts). They
// are taken a user-perceived character at a time (a base letter with its
// marks, an emoji sequence), as the engine falls back a cluster at a time;
// default-ignorable characters (joiners, selectors) never need a font.
//
// The installed files and the embedded fonts are read once per process,
// mapped, not copied. Safe from any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {

// The templates' font lists (print.typ's `book-fonts` and `script-fonts`):
// an embedded family, then the installed ones in the order the engine
// looks in them.
inline constexpr std::array<std::array<std::string_view, 6>, 2> font_lists{{
    {"Hanken Grotesk", "Noto Sans", "Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans CJK SC",
     "Symbola"},
    {"Courier Prime", "Noto Sans Mono", "Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans CJK SC",
     "Symbola"},
}};

struct FallbackFont {
  std::string_view installed = {};  // the file, one of fallback_font_files
  // Of a CFF face, a font file of the one face the lists name holding only
  // the letters the compile may print in it; empty when the whole file is
  // used (a TrueType face, or one that could not be cut).
  std::string subset = {};
};

// The fallback fonts a compile of template `main` on `input` needs, in
// the order of fallback_font_files; none when the embedded fonts hold every
// letter.
[[nodiscard]] std::vector<FallbackFont> fallback_fonts_for(std::string_view main,
                                                           std::string_view input);

}  // namespace kelvo::pdf
