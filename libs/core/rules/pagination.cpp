#include "core/rules/pagination.hpp"

#include "core/text/white_space.hpp"

#include <limits>
#include <string_view>
#include <variant>

namespace kelvo {
namespace {

constexpr std::uint32_t offset_limit = std::numeric_limits<std::uint32_t>::max();

[[nodiscard]] std::uint32_t saturated(std::size_t value) {
  return value > offset_limit ? offset_limit : static_cast<std::uint32_t>(value);
}

[[nodiscard]] std::uint32_t saturated_sum(std::uint32_t a, std::size_t b) {
  return saturated(std::size_t{a} + b);
}

// One piece of a text (between line feeds), as characters with the byte
// where each starts; `starts` holds one more entry, the piece's byte end.
struct Piece {
  std::u32string characters = {};
  std::vector<std::size_t> starts = {};
};

[[nodiscard]] Piece decode_piece(std::string_view bytes) {
  Piece piece;
  for (std::size_t at = 0; at < bytes.size();) {
    const text::Decoded d = text::decode_at(bytes, at);
    piece.characters.push_back(d.character);
    piece.starts.push_back(at);
    at += d.length;
  }
  piece.starts.push_back(bytes.size());
  return piece;
}

// Appends the lines of one piece; `base` is the piece's first character.
// Returns the piece's length in characters.
std::size_t wrap_piece(std::string_view bytes, std::uint32_t base, std::size_t width,
                       std::vector<WrappedLine>& lines) {
  const Piece piece = decode_piece(bytes);
  const std::u32string& chars = piece.characters;
  const std::size_t n = chars.size();
  const auto is_space = [&](std::size_t i) { return text::is_white_space(chars[i]); };
  std::size_t t = 0;
  while (true) {
    std::size_t end = t + width;
    if (n - t <= width) {
      end = n;
    } else if (!is_space(t + width)) {
      for (std::size_t p = t + width - 1; p > t; --p) {
        if (is_space(p)) {
          end = p;
          break;
        }
      }
    }
    const std::size_t from = piece.starts[t];
    lines.push_back({.start = saturated_sum(base, t),
                     .end = saturated_sum(base, end),
                     .text = std::string(bytes.substr(from, piece.starts[end] - from))});
    if (end == n) return n;
    t = end;
    while (t < n && is_space(t)) ++t;
    if (t == n) return n;  // trailing white space gives no further line
  }
}

[[nodiscard]] bool overlaps_revision(const ScriptBlock& block, const WrappedLine& line) {
  for (const RevisionSpan& span : block.revisions) {
    if (span.start < line.end && line.start < span.end) return true;
  }
  return false;
}

// The value of a label's leading ASCII digits when there is at least one,
// they fit in 32 bits and are not 0.
[[nodiscard]] std::optional<std::uint32_t> leading_page_number(std::string_view label) {
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (const char c : label) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > offset_limit) return std::nullopt;
    ++digits;
  }
  if (digits == 0 || value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

void count_blank_lines(PaginationState& state, BlockKind kind) {
  if (state.count > 0) state.count += blank_lines_before(kind);
}

void apply_page_start(PaginationState& state, const std::optional<ScriptPageStart>& page_start,
                      BlockKind kind) {
  if (!page_start) return count_blank_lines(state, kind);
  if (std::holds_alternative<page_start::Break>(*page_start)) {
    // A break before anything is placed fixes page 1 rather than leaving it empty.
    if (state.started) {
      next_page(state, false);
    } else {
      state.page.estimated = false;
    }
    state.started = true;
    state.count = 0;
    return;
  }
  const std::string& label = std::get<page_start::Source>(*page_start).label;
  if (label != state.page.label) state.count = 0;
  if (const auto number = leading_page_number(label)) state.page.number = *number;
  state.page.label = label;
  state.page.estimated = false;
  state.started = true;
  count_blank_lines(state, kind);
}

void place_block(PaginationState& state, const ScriptBlock& block,
                 std::optional<std::uint32_t> block_index, std::vector<ScriptLine>& out) {
  apply_page_start(state, block.page_start, block.kind);
  for (WrappedLine& line : wrapped(block)) {
    if (state.count >= lines_per_page) {
      next_page(state, true);
      state.count = 0;
    }
    const bool revised = overlaps_revision(block, line);
    out.push_back({.block_index = block_index,
                   .kind = block.kind,
                   .start = line.start,
                   .end = line.end,
                   .text = std::move(line.text),
                   .revised = revised,
                   .page = state.page});
    state.started = true;
    ++state.count;
  }
}

[[nodiscard]] ScriptBlock made_up_heading(std::string text,
                                          std::optional<ScriptPageStart> page_start) {
  return {.kind = BlockKind::Heading, .text = std::move(text), .page_start = std::move(page_start)};
}

}  // namespace

std::uint32_t wrap_width(BlockKind kind) {
  switch (kind) {
    case BlockKind::Character:
      return 38;
    case BlockKind::Dialogue:
      return 35;
    case BlockKind::Parenthetical:
      return 23;
    case BlockKind::Transition:
      return 28;
    case BlockKind::Heading:
    case BlockKind::Action:
    case BlockKind::Shot:
    case BlockKind::Lyrics:
    case BlockKind::Other:
      break;
  }
  return 60;
}

std::uint32_t blank_lines_before(BlockKind kind) {
  switch (kind) {
    case BlockKind::Heading:
    case BlockKind::Action:
    case BlockKind::Character:
    case BlockKind::Transition:
    case BlockKind::Shot:
      return 1;
    case BlockKind::Dialogue:
    case BlockKind::Parenthetical:
    case BlockKind::Lyrics:
    case BlockKind::Other:
      break;
  }
  return 0;
}

std::vector<WrappedLine> wrapped(const ScriptBlock& block) {
  std::vector<WrappedLine> lines;
  const std::size_t width = wrap_width(block.kind);
  const std::string_view text = block.text;
  std::uint32_t base = 0;
  for (std::size_t from = 0;;) {
    const std::size_t feed = text.find('\n', from);
    std::string_view piece =
        text.substr(from, feed == std::string_view::npos ? text.size() - from : feed - from);
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    const std::size_t characters = wrap_piece(piece, base, width, lines);
    if (feed == std::string_view::npos) break;
    base = saturated_sum(base, characters + 1);
    from = feed + 1;
  }
  return lines;
}

std::uint32_t printed_lines(const ScriptBlock& block) {
  return saturated_sum(blank_lines_before(block.kind), wrapped(block).size());
}

void next_page(PaginationState& state, bool estimated) {
  if (state.page.number < offset_limit) ++state.page.number;
  state.page.label = std::to_string(state.page.number);
  state.page.estimated = estimated;
}

std::vector<ScriptLine> paginate_scene(PaginationState& state, const ScriptScene& scene) {
  std::vector<ScriptLine> lines;
  const ScriptBlock* heading = scene.heading_block();
  if (scene.omitted) {
    const ScriptBlock omitted =
        made_up_heading("OMITTED", heading != nullptr ? heading->page_start : std::nullopt);
    place_block(state, omitted, std::nullopt, lines);
    return lines;
  }
  if (heading == nullptr)
    place_block(state, made_up_heading(scene.heading, {}), std::nullopt, lines);
  for (std::size_t i = 0; i < scene.blocks.size(); ++i) {
    place_block(state, scene.blocks[i], saturated(i), lines);
  }
  return lines;
}

std::vector<std::vector<ScriptLine>> paginate(std::span<const ScriptScene> scenes) {
  PaginationState state;
  std::vector<std::vector<ScriptLine>> result;
  result.reserve(scenes.size());
  for (const ScriptScene& scene : scenes) result.push_back(paginate_scene(state, scene));
  return result;
}

}  // namespace kelvo
