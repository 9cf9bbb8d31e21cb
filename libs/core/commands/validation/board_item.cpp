#include "core/commands/validation/board_item.hpp"

#include "core/text/hex.hpp"
#include "core/validation/identifier.hpp"

#include <algorithm>
#include <cmath>

namespace kelvo::validation {
namespace {

[[nodiscard]] Validated finite_bounds(const BoardItem& item) {
  const double corners[] = {item.x, item.y, item.x + item.width, item.y + item.height};
  if (!std::ranges::all_of(corners, [](double v) { return std::isfinite(v); })) {
    return refuse(Refusal::BoardItemBounds);
  }
  return {};
}

[[nodiscard]] Validated kind_rule(std::string_view item_id, const board_item::Image& image) {
  static_cast<void>(item_id);
  return identifier(image.asset_id);
}

[[nodiscard]] Validated kind_rule(std::string_view item_id, const board_item::Arrow& arrow) {
  return in_order([&] { return identifier(arrow.from_item_id); },
                  [&] { return identifier(arrow.to_item_id); },
                  [&]() -> Validated {
                    if (arrow.from_item_id == arrow.to_item_id || arrow.from_item_id == item_id ||
                        arrow.to_item_id == item_id) {
                      return refuse(Refusal::ArrowEnds);
                    }
                    return {};
                  });
}

[[nodiscard]] Validated kind_rule(std::string_view item_id, const board_item::Palette& palette) {
  static_cast<void>(item_id);
  if (palette.source_image_count == 0u) return refuse(Refusal::PaletteSourceCountZero);
  if (palette.colors.empty() || !std::ranges::all_of(palette.colors, is_hex_rgb)) {
    return refuse(Refusal::PaletteWithoutColor);
  }
  return {};
}

[[nodiscard]] Validated kind_rule(std::string_view item_id, const board_item::SceneLink& link) {
  static_cast<void>(item_id);
  return identifier(link.scene_id);
}

// Notes and texts need nothing further.
template <class Other>
[[nodiscard]] Validated kind_rule(std::string_view, const Other&) {
  return {};
}

}  // namespace

bool is_hex_rgb(std::string_view color) {
  if (!color.starts_with('#')) return false;
  const std::string_view digits = color.substr(1);
  return (digits.size() == 3 || digits.size() == 6) &&
         std::ranges::all_of(digits, text::is_hex_digit);
}

Validated validate_board_item(std::string_view item_id, const BoardItem& item) {
  return in_order([&] { return identifier(item_id); }, [&] { return finite_positive(item.width); },
                  [&] { return finite_positive(item.height); }, [&] { return finite_bounds(item); },
                  [&] { return unique_ids(item.scene_ids, Refusal::RepeatedSceneLink); },
                  [&] {
                    return std::visit([&](const auto& kind) { return kind_rule(item_id, kind); },
                                      item.kind);
                  });
}

}  // namespace kelvo::validation
