// The lookbook boards a client or agency contact may see: the production
// lists, per person id, boards and item ids in the project setting
// "client_lookbook_shares". Only the listed items are shown, and of those
// only images of a web image type, texts, palettes of valid hex colours and
// arrows between two shown items; notes and scene links never leave the
// office. An item tied to a scene of another unit than the day's stays
// hidden. Anything unreadable yields less content, never an error.
// Pure functions over a snapshot; safe from any thread while it is unchanged.
#pragma once

#include "core/json/record.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::projection {

// One entry of a person's share list: a board and the items of it shown.
// An object with exactly these two keys, or a two-element array.
struct BoardShare {
  std::string board_id = {};
  std::vector<std::string> item_ids = {};
  friend bool operator==(const BoardShare&, const BoardShare&) = default;
};

namespace board_content {
struct Image {
  std::string asset_id = {};
  std::string mime = {};  // "image/png", "image/gif", "image/jpeg" or "image/webp"
  std::string caption = {};
  friend bool operator==(const Image&, const Image&) = default;
};
struct Text {
  std::string text = {};
  friend bool operator==(const Text&, const Text&) = default;
};
struct Palette {
  std::vector<std::string> colors = {};  // "#" and 3 or 6 hex digits, board order
  friend bool operator==(const Palette&, const Palette&) = default;
};
struct Arrow {
  std::string from_item_id = {};  // both shown items of the same board
  std::string to_item_id = {};
  friend bool operator==(const Arrow&, const Arrow&) = default;
};
}  // namespace board_content

using ProjectedBoardContent = std::variant<board_content::Image, board_content::Text,
                                           board_content::Palette, board_content::Arrow>;

struct ProjectedBoardItem {
  std::string id = {};
  ProjectedBoardContent content = {};
  double x = 0;  // geometry always finite
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const ProjectedBoardItem&, const ProjectedBoardItem&) = default;
};

struct ProjectedBoard {
  std::string id = {};
  std::string name = {};
  std::vector<ProjectedBoardItem> items = {};  // never empty, item-id order
  friend bool operator==(const ProjectedBoard&, const ProjectedBoard&) = default;
};

namespace lookbook {

// Shareable image assets: asset id to media type.
using ShareableImages = std::map<std::string, std::string, std::less<>>;
using ItemIds = std::set<std::string, std::less<>>;

// The boards shared with the person, in board order, each with the items
// that may be shown; empty when the person's share list is missing or any
// entry of it does not read.
[[nodiscard]] std::vector<ProjectedBoard> shared(const ProjectSnapshot& snapshot,
                                                 std::string_view person_id, std::string_view unit);

// What of the item may be shown: none for notes, scene links, images whose
// asset is not shareable and arrows whose ends are not both in
// `standalone_item_ids`.
[[nodiscard]] std::optional<ProjectedBoardContent> content(const BoardItem& item,
                                                           const ShareableImages& images,
                                                           const ItemIds& standalone_item_ids);

}  // namespace lookbook
}  // namespace kelvo::projection

template <>
struct kelvo::json::Describe<kelvo::projection::BoardShare> {
  static constexpr std::string_view name = "BoardShare";
  static constexpr std::string_view module = "kelvo_core::projection::lookbook";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("board_id", &projection::BoardShare::board_id),
      field("item_ids", &projection::BoardShare::item_ids),
  };
};
