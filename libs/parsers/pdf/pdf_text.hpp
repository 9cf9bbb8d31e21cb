// Positioned text of a PDF, as the screenplay PDF reader needs it: every
// piece of text of every page with its left edge, width, rotation and the
// height of its baseline. Positions are in points on the page as it is shown
// (its rotation applied), y growing upward from the lower left corner of
// the crop box, so offset and rotated pages measure like plain ones. A page
// whose text stands upright mostly with its /Rotate undone (what a viewer's
// "rotate and save" writes) is read unturned instead, rotations counted
// from there.
//
// The file is untrusted: it is read by poppler from memory, encrypted files
// that need a password are refused, and the page count and the number of
// pieces are capped so a hostile file cannot grow the result without
// bound. poppler cannot be stopped once it is at work on a page, and text
// printed over itself thousands of times keeps it at work for minutes, so
// the reading runs in a child process (core/process/limited_child.hpp)
// under limits of wall time, CPU and memory, and sends the pieces back;
// this process never runs poppler itself, so no lock of poppler's can be
// held by another thread when the child is forked. Safe from any thread.
#pragma once

#include "parsers/script/script_error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::pdf {

struct TextItem {
  std::string text = {};
  std::uint32_t page = 0;  // from 0, in document order
  float x = 0;             // left edge
  float width = 0;
  float rotation = 0;     // degrees, counter-clockwise, as extracted (multiples of 90)
  float line_y = 0;       // the item's baseline
  float page_height = 0;  // of its page as shown
  friend bool operator==(const TextItem&, const TextItem&) = default;
};

inline constexpr std::uint32_t max_pages = 10'000;
inline constexpr std::size_t max_text_items = 4'000'000;

// The pieces of text of all pages, page by page in extraction order. Pdf
// with the sentence saying why the file cannot be read; SlowText when
// reading it takes longer or more memory than a screenplay can need.
[[nodiscard]] std::expected<std::vector<TextItem>, ScriptError> extract_text_items(
    std::string_view bytes);
}  // namespace kelvo::parsers::pdf
