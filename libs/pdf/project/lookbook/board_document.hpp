// The lookbook board's view: the board's items as numbered cards in
// reading order (by y, then x, then item id), the arrows between them as
// numbered connections, and the board's pictures registered once each.
// Pure of its input but for the asset reader; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/engine/kind_tagged.hpp"
#include "pdf/project/document_kinds.hpp"
#include "pdf/project/printed_view.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::pdf::board {

struct ImageCard {
  std::string path = {};      // the picture's file name in the compile
  std::string filename = {};  // the asset's own file name
  std::string caption = {};
};
struct SceneCard {
  std::string heading = {};  // "12 · INT. HOUSE - DAY", or the heading alone
  std::string synopsis = {};
};
struct TextCard {
  std::string text = {};
};
struct PaletteCard {
  std::vector<std::string> colors = {};  // as stored
};
struct NoteCard {
  std::string text = {};
};

using Card = KindTagged<ImageCard, SceneCard, TextCard, PaletteCard, NoteCard>;

struct BoardView {
  std::string production = {};
  std::string name = {};
  reports::Revision revision = {};
  std::vector<std::pair<std::uint32_t, Card>> cards = {};  // numbered from 1
  std::vector<std::vector<std::uint32_t>> arrows = {};     // [number, from card, to card]
};

using PrintedBoard = Illustrated<BoardView>;

// Data "board {id} was not found", "board scene {id} was not found", "board
// image {asset id} was not found", "board arrow {item id} has no printable
// endpoint", and the picture failures of `Pictures`.
[[nodiscard]] std::expected<PrintedBoard, PdfError> board_view(const Project& project,
                                                               std::string_view board_id,
                                                               const AssetReader& assets);

}  // namespace kelvo::pdf::board

template <>
struct kelvo::json::Describe<kelvo::pdf::board::ImageCard> {
  static constexpr std::string_view name = "ImageCard";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr std::string_view kind = "image";
  static constexpr auto fields = std::tuple{
      field("path", &pdf::board::ImageCard::path),
      field("filename", &pdf::board::ImageCard::filename),
      field("caption", &pdf::board::ImageCard::caption),
  };
};
template <>
struct kelvo::json::Describe<kelvo::pdf::board::SceneCard> {
  static constexpr std::string_view name = "SceneCard";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr std::string_view kind = "scene";
  static constexpr auto fields = std::tuple{
      field("heading", &pdf::board::SceneCard::heading),
      field("synopsis", &pdf::board::SceneCard::synopsis),
  };
};
template <>
struct kelvo::json::Describe<kelvo::pdf::board::TextCard> {
  static constexpr std::string_view name = "TextCard";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr std::string_view kind = "text";
  static constexpr auto fields = std::tuple{field("text", &pdf::board::TextCard::text)};
};
template <>
struct kelvo::json::Describe<kelvo::pdf::board::PaletteCard> {
  static constexpr std::string_view name = "PaletteCard";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr std::string_view kind = "palette";
  static constexpr auto fields = std::tuple{field("colors", &pdf::board::PaletteCard::colors)};
};
template <>
struct kelvo::json::Describe<kelvo::pdf::board::NoteCard> {
  static constexpr std::string_view name = "NoteCard";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr std::string_view kind = "note";
  static constexpr auto fields = std::tuple{field("text", &pdf::board::NoteCard::text)};
};
template <>
struct kelvo::json::Describe<kelvo::pdf::board::BoardView> {
  static constexpr std::string_view name = "BoardView";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::board::BoardView::production),
      field("name", &pdf::board::BoardView::name),
      field("revision", &pdf::board::BoardView::revision),
      field("cards", &pdf::board::BoardView::cards),
      field("arrows", &pdf::board::BoardView::arrows),
  };
};
