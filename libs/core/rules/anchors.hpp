// Moving a breakdown tag's anchor into a revised screenplay. A block that
// is unchanged at the same position keeps the anchor as it is; otherwise
// the anchored words are looked for in the new blocks of the old block's
// kind, and the anchor moves only when they occur exactly once with the
// same word context, so a tag on a whole word never lands inside a longer
// one. Offsets count Unicode scalar values.
// Pure functions and const objects, safe from any thread.
#pragma once

#include "core/model/element.hpp"
#include "core/script/script_scene.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

// Moves anchors from `old_blocks` to `new_blocks`, both of which must
// outlive it. What every anchor needs of a block (whether it is unchanged
// in place, whether its text is plain ASCII) is found once, so moving the
// many tags of one scene does not count characters in the same texts again.
class Relocation {
 public:
  Relocation(std::span<const ScriptBlock> old_blocks, std::span<const ScriptBlock> new_blocks);

  // The anchor in the new blocks, or none when its block is not among the
  // old ones, its range is empty or beyond the text, the words are not
  // found, found more than once, or the place does not fit in 32 bits.
  [[nodiscard]] std::optional<ScriptSpan> operator()(const ScriptSpan& anchor) const;

 private:
  std::span<const ScriptBlock> old_blocks_;
  std::span<const ScriptBlock> new_blocks_;
  std::vector<bool> kept_in_place_;  // per old block
  std::vector<bool> old_ascii_;
  std::vector<bool> new_ascii_;
};

}  // namespace kelvo
