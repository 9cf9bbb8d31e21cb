// Lookbook boards: named canvases of reference images, notes, texts,
// palettes, scene links and arrows, each item placed by position and size.
// Items are keyed by id in their board; arrows and scene links name other
// records by id, unchecked here (the board edits check them).
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo {

namespace board_item {
struct Image {
  std::string asset_id = {};
  std::string caption = {};
  friend bool operator==(const Image&, const Image&) = default;
};
struct Note {
  std::string text = {};
  friend bool operator==(const Note&, const Note&) = default;
};
struct Text {
  std::string text = {};
  friend bool operator==(const Text&, const Text&) = default;
};
struct Arrow {
  std::string from_item_id = {};  // keys in the same board's items
  std::string to_item_id = {};
  friend bool operator==(const Arrow&, const Arrow&) = default;
};
struct Palette {
  std::vector<std::string> colors = {};  // hex RGB colour texts, in order
  std::optional<std::uint32_t> source_image_count = {};
  friend bool operator==(const Palette&, const Palette&) = default;
};
struct SceneLink {
  std::string scene_id = {};
  friend bool operator==(const SceneLink&, const SceneLink&) = default;
};
}  // namespace board_item

using BoardItemKind = std::variant<board_item::Image, board_item::Note, board_item::Text,
                                   board_item::Arrow, board_item::Palette, board_item::SceneLink>;

struct BoardItem {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  BoardItemKind kind = {};
  std::vector<std::string> scene_ids = {};  // kept in order, repeats included
  friend bool operator==(const BoardItem&, const BoardItem&) = default;
};

struct Board {
  std::string name = {};
  std::map<std::string, BoardItem> items = {};  // by item id, ascending byte order
  friend bool operator==(const Board&, const Board&) = default;
};

// A palette merged from several images: the reply of the palette extraction.
struct ExtractedPalette {
  std::vector<std::string> colors = {};
  std::uint32_t source_image_count = 0;  // distinct images merged
  friend bool operator==(const ExtractedPalette&, const ExtractedPalette&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::board_item::Image> {
  static constexpr auto fields = std::tuple{
      field("asset_id", &board_item::Image::asset_id),
      field("caption", &board_item::Image::caption).with_default(),
  };
};
template <>
struct kelvo::json::Describe<kelvo::board_item::Note> {
  static constexpr auto fields = std::tuple{field("text", &board_item::Note::text)};
};
template <>
struct kelvo::json::Describe<kelvo::board_item::Text> {
  static constexpr auto fields = std::tuple{field("text", &board_item::Text::text)};
};
template <>
struct kelvo::json::Describe<kelvo::board_item::Arrow> {
  static constexpr auto fields = std::tuple{
      field("from_item_id", &board_item::Arrow::from_item_id),
      field("to_item_id", &board_item::Arrow::to_item_id),
  };
};
template <>
struct kelvo::json::Describe<kelvo::board_item::Palette> {
  static constexpr auto fields = std::tuple{
      field("colors", &board_item::Palette::colors),
      field("source_image_count", &board_item::Palette::source_image_count)
          .with_default()
          .omit_if<&is_none<std::uint32_t>>("Option::is_none"),
  };
};
template <>
struct kelvo::json::Describe<kelvo::board_item::SceneLink> {
  static constexpr auto fields = std::tuple{field("scene_id", &board_item::SceneLink::scene_id)};
};

template <>
struct kelvo::json::Describe<kelvo::BoardItemKind> {
  static constexpr std::string_view name = "BoardItemKind";
  static constexpr std::string_view module = "kelvo_core::boards";
  static constexpr auto variants = std::tuple{
      struct_variant<board_item::Image>("Image"),
      struct_variant<board_item::Note>("Note"),
      struct_variant<board_item::Text>("Text"),
      struct_variant<board_item::Arrow>("Arrow"),
      struct_variant<board_item::Palette>("Palette"),
      struct_variant<board_item::SceneLink>("SceneLink"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::BoardItem> {
  static constexpr std::string_view name = "BoardItem";
  static constexpr std::string_view module = "kelvo_core::boards";
  static constexpr auto fields = std::tuple{
      field("x", &BoardItem::x),
      field("y", &BoardItem::y),
      field("width", &BoardItem::width),
      field("height", &BoardItem::height),
      field("kind", &BoardItem::kind),
      field("scene_ids", &BoardItem::scene_ids)
          .with_default()
          .omit_if<&is_empty<std::vector<std::string>>>("Vec::is_empty")
          .documented(" Scenes this item refers to, alongside any SceneLink items on the board."),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Board> {
  static constexpr std::string_view name = "Board";
  static constexpr std::string_view module = "kelvo_core::boards";
  static constexpr auto fields = std::tuple{
      field("name", &Board::name),
      field("items", &Board::items),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ExtractedPalette> {
  static constexpr std::string_view name = "ExtractedPalette";
  static constexpr std::string_view module = "kelvo_core::boards";
  static constexpr auto fields = std::tuple{
      field("colors", &ExtractedPalette::colors),
      field("source_image_count", &ExtractedPalette::source_image_count),
  };
};
