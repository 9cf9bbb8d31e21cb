// Screenplay pagination without a typesetter: each paragraph is wrapped to
// the width of its kind by counting characters, lines and the blank lines
// before paragraphs are counted against a 55-line page, and every printed
// line carries the page it falls on. Page breaks and page labels that came
// with the source file fix the page; pages found by counting alone are
// marked estimated.
//
// Offsets count Unicode scalar values of a block's text, half-open; white
// space is the Unicode White_Space property. Line feeds split a text into
// pieces, and carriage returns at the end of a piece are dropped and not
// counted. Offsets saturate at 4,294,967,295 rather than wrap.
// Pure functions, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/script/script_scene.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr std::uint32_t lines_per_page = 55;

struct ScriptPage {
  std::uint32_t number = 1;
  std::string label = {};  // the decimal number, or the label the source file gave
  bool estimated = true;   // placed by counting lines, not fixed by the source file
  friend bool operator==(const ScriptPage&, const ScriptPage&) = default;
};

struct ScriptLine {
  std::optional<std::uint32_t> block_index = {};  // none for a made-up heading
  BlockKind kind = BlockKind::Heading;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string text = {};
  bool revised = false;  // overlaps a revision span of its block
  ScriptPage page = {};  // as it stood when the line was placed
  friend bool operator==(const ScriptLine&, const ScriptLine&) = default;
};

struct WrappedLine {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string text = {};
  friend bool operator==(const WrappedLine&, const WrappedLine&) = default;
};

// The running layout: the page being filled and the lines counted on it.
struct PaginationState {
  ScriptPage page = {.number = 1, .label = "1", .estimated = true};
  std::uint32_t count = 0;  // printed and blank lines counted on the page
  bool started = false;     // something has been placed
  friend bool operator==(const PaginationState&, const PaginationState&) = default;
};

// Characters a line of this kind holds, and the blank lines before a block.
[[nodiscard]] std::uint32_t wrap_width(BlockKind kind);
[[nodiscard]] std::uint32_t blank_lines_before(BlockKind kind);

// The block's text broken into printed lines, in order. A word longer than
// the width is cut; the white space at a break is not printed; an empty
// piece gives one empty line.
[[nodiscard]] std::vector<WrappedLine> wrapped(const ScriptBlock& block);

// The wrapped lines plus the kind's blank lines, always counted.
[[nodiscard]] std::uint32_t printed_lines(const ScriptBlock& block);

// Starts the next page: its number one higher (it stays at 4,294,967,295),
// labelled with that number.
void next_page(PaginationState& state, bool estimated);

// Lays out one scene after what `state` has placed and returns its lines.
[[nodiscard]] std::vector<ScriptLine> paginate_scene(PaginationState& state,
                                                     const ScriptScene& scene);

// One list of lines per scene, in order; numbering runs on across scenes.
[[nodiscard]] std::vector<std::vector<ScriptLine>> paginate(std::span<const ScriptScene> scenes);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ScriptPage> {
  static constexpr std::string_view name = "ScriptPage";
  static constexpr std::string_view module = "kelvo_core::rules::pagination";
  static constexpr auto fields = std::tuple{
      field("number", &ScriptPage::number),
      field("label", &ScriptPage::label),
      field("estimated", &ScriptPage::estimated),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScriptLine> {
  static constexpr std::string_view name = "ScriptLine";
  static constexpr std::string_view module = "kelvo_core::rules::pagination";
  static constexpr auto fields = std::tuple{
      field("block_index", &ScriptLine::block_index),
      field("kind", &ScriptLine::kind),
      field("start", &ScriptLine::start)
          .documented(" Half-open Unicode scalar range in the originating block."),
      field("end", &ScriptLine::end),
      field("text", &ScriptLine::text),
      field("revised", &ScriptLine::revised),
      field("page", &ScriptLine::page),
  };
};
