// Moving a breakdown tag's anchor into a revised screenplay. A block that
// is unchanged at the same position keeps the anchor as it is; otherwise
// the anchored words are looked for in the new blocks of the old block's
// kind, and the anchor moves only when they occur exactly once with the
// same word context, so a tag on a whole word never lands inside a longer
// one. Offsets count Unicode scalar values.
// Pure functions, safe from any thread.
#pragma once

#include "core/model/element.hpp"
#include "core/script/script_scene.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kelvo {

// Whether the characters either side of a stretch are alphanumeric: an
// ASCII letter or digit, a Unicode Alphabetic character, or a decimal
// digit, letter number or other number. False at either end of the text.
struct WordContext {
  bool alphanumeric_before = false;
  bool alphanumeric_after = false;
  friend bool operator==(const WordContext&, const WordContext&) = default;
};

// The context of bytes `start` to `end` of `text`, both on character
// boundaries with start <= end <= text.size().
[[nodiscard]] WordContext word_context(std::string_view text, std::size_t start, std::size_t end);

// The anchor in `new_blocks`, or none when its block is not among
// `old_blocks`, its range is empty or beyond the text, the words are not
// found, found more than once, or the place does not fit in 32 bits.
[[nodiscard]] std::optional<ScriptSpan> relocate(const ScriptSpan& anchor,
                                                 std::span<const ScriptBlock> old_blocks,
                                                 std::span<const ScriptBlock> new_blocks);

}  // namespace kelvo
