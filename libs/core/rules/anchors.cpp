/*
 * Carries anchors, each a block index with a character range, from an old list of script blocks
 * over to a new one. The constructor notes which blocks stayed in place and which are plain ASCII,
 * and the call operator then uses this for each anchor. An anchor in a changed block is found
 * again by its words and by what borders them, and only a single match is accepted. Anchors count
 * characters while the search works in bytes, so positions are converted both ways.
 */
#include "core/rules/anchors.hpp"

#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelvo {
namespace {

// The length of the character at `at`; plain ASCII without a call, as
// anchors are looked for in long texts.
[[nodiscard]] std::size_t length_at(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) < 0x80U ? 1 : text::decode_at(text, at).length;
}

[[nodiscard]] bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80U; });
}

// Worked out once per block, so that the lookups need not scan a text again for every anchor.
[[nodiscard]] std::vector<bool> ascii_flags(std::span<const ScriptBlock> blocks) {
  std::vector<bool> flags;
  flags.reserve(blocks.size());
  for (const ScriptBlock& block : blocks) flags.push_back(is_ascii(block.text));
  return flags;
}

// The byte where character `index` starts, or none past the end; the
// text's size for index == character count.
[[nodiscard]] std::optional<std::size_t> byte_of_character(std::string_view text, bool ascii,
                                                           std::size_t index) {
  // In ASCII text the byte and character positions are the same.
  if (ascii) return index <= text.size() ? std::optional{index} : std::nullopt;
  std::size_t at = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (at >= text.size()) return std::nullopt;
    at += length_at(text, at);
  }
  return at;
}

[[nodiscard]] bool fits(std::size_t value) {
  return value <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

// Tells a whole word from a part of one: "cat" standing alone differs from the "cat" in
// "concatenate". Both positions must lie on character boundaries.
WordContext word_context(std::string_view text, std::size_t start, std::size_t end) {
  WordContext context;
  if (start > 0) {
    const std::size_t before = text::previous_character_start(text, start);
    context.alphanumeric_before = text::is_alphanumeric(text::decode_at(text, before).character);
  }
  if (end < text.size()) {
    context.alphanumeric_after = text::is_alphanumeric(text::decode_at(text, end).character);
  }
  return context;
}

Relocation::Relocation(std::span<const ScriptBlock> old_blocks,
                       std::span<const ScriptBlock> new_blocks)
    : old_blocks_(old_blocks),
      new_blocks_(new_blocks),
      old_ascii_(ascii_flags(old_blocks)),
      new_ascii_(ascii_flags(new_blocks)) {
  kept_in_place_.reserve(old_blocks.size());
  for (std::size_t i = 0; i < old_blocks.size(); ++i) {
    kept_in_place_.push_back(i < new_blocks.size() && new_blocks[i].kind == old_blocks[i].kind &&
                             new_blocks[i].text == old_blocks[i].text);
  }
}

std::optional<ScriptSpan> Relocation::operator()(const ScriptSpan& anchor) const {
  if (anchor.block >= old_blocks_.size()) return std::nullopt;
  // Decided before any search, so the anchor stays put even if its words occur several times.
  if (kept_in_place_[anchor.block]) return anchor;
  const ScriptBlock& old_block = old_blocks_[anchor.block];
  // An empty range has no words to find, and an empty search text would match everywhere.
  if (anchor.end <= anchor.start) return std::nullopt;
  const bool old_ascii = old_ascii_[anchor.block];
  const auto from = byte_of_character(old_block.text, old_ascii, anchor.start);
  const auto to = byte_of_character(old_block.text, old_ascii, anchor.end);
  if (!from || !to) return std::nullopt;
  const std::string_view words = std::string_view(old_block.text).substr(*from, *to - *from);
  const WordContext context = word_context(old_block.text, *from, *to);

  std::optional<ScriptSpan> found;
  for (std::size_t i = 0; i < new_blocks_.size(); ++i) {
    const ScriptBlock& block = new_blocks_[i];
    if (block.kind != old_block.kind || block.text.empty()) continue;
    const std::string_view text = block.text;
    const bool ascii = new_ascii_[i];
    // Characters are counted only up to each match the search finds.
    std::size_t character = 0;
    std::size_t counted = 0;
    // Moving on by one byte also finds overlapping matches: "--" occurs twice in "---", with equal
    // surroundings, and is thus ambiguous.
    for (std::size_t at = text.find(words); at != std::string_view::npos;
         at = text.find(words, at + 1)) {
      if (ascii) {
        character = counted = at;
      } else {
        // Carries on from the previous match, so each block is walked once at most. For a match at
        // byte 2 of "éa", one step of two bytes gives character 1.
        while (counted < at) {
          counted += length_at(text, counted);
          ++character;
        }
        if (counted != at) continue;  // inside a character
      }
      if (word_context(text, at, at + words.size()) != context) continue;
      if (found) return std::nullopt;  // ambiguous
      // Equal words have equally many characters, so the old length still holds.
      const std::size_t end = character + (anchor.end - anchor.start);
      if (!fits(i) || !fits(end)) return std::nullopt;
      found = ScriptSpan{.block = static_cast<std::uint32_t>(i),
                         .start = static_cast<std::uint32_t>(character),
                         .end = static_cast<std::uint32_t>(end)};
    }
  }
  return found;
}

}  // namespace kelvo
