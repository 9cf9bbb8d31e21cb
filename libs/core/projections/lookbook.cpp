/*
 * Projects the boards shared with one person down to the items that may be shown. shared() reads
 * the person's share list into a table, collects the shareable images once, and passes both to
 * project_board() for each listed board. There passes() filters items by share list, geometry and
 * unit, and content() then decides what of each survivor is shown. Boards left without items are
 * dropped.
 */
#include "core/projections/lookbook.hpp"

#include "core/commands/validation/board_item.hpp"
#include "core/json/json.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace kelvo::projection::lookbook {
namespace {

using ShareTable = std::map<std::string, ItemIds, std::less<>>;

// Exact media types only: a parameter or another spelling is not one the
// browser is promised to show.
constexpr std::array web_image_types = {
    std::string_view("image/png"), std::string_view("image/gif"), std::string_view("image/jpeg"),
    std::string_view("image/webp")};

// No value means that the setting or the person's entry is missing, or that the list does not
// read. The list is converted as a whole, so one malformed entry discards the valid ones beside
// it.
std::optional<ShareTable> share_table(const json::Value& settings, std::string_view person_id) {
  const json::Value* shares = settings.find("client_lookbook_shares");
  const json::Value* entries = shares == nullptr ? nullptr : shares->find(person_id);
  if (entries == nullptr) return std::nullopt;
  const auto list = json::from_value<std::vector<BoardShare>>(*entries);
  if (!list) return std::nullopt;
  ShareTable table;
  // Repeated entries for a board are merged: ["a"] and then ["c"] share both a and c. An entry
  // with no items still creates an empty set, and its board is dropped later for having nothing to
  // show.
  for (const BoardShare& share : *list)
    table[share.board_id].insert(share.item_ids.begin(), share.item_ids.end());
  return table;
}

// An asset left out here is indistinguishable from one that does not exist, so its images are
// withheld either way.
ShareableImages shareable_images(const ProjectSnapshot& snapshot) {
  ShareableImages images;
  for (const auto& [id, asset] : snapshot.assets) {
    if (std::ranges::find(web_image_types, asset.mime) != web_image_types.end())
      images.emplace(id, asset.mime);
  }
  return images;
}

bool in_unit(const ProjectSnapshot& snapshot, std::string_view scene_id, std::string_view unit) {
  const Scene* scene = json::find_keyed<Scene>(snapshot.scenes, scene_id);
  // An unknown scene counts as outside the unit, which hides the items tied to it.
  return scene != nullptr && scene->unit == unit;
}

// An item tied to no scene passes for any unit, because all_of holds for an empty list. One tied
// to scenes of two units passes for neither, since all its scenes must be in the unit.
bool passes(const ProjectSnapshot& snapshot, const ItemIds& shared_ids, std::string_view item_id,
            const BoardItem& item, std::string_view unit) {
  const double geometry[] = {item.x, item.y, item.width, item.height};
  return shared_ids.contains(item_id) &&
         std::ranges::all_of(geometry, [](double v) { return std::isfinite(v); }) &&
         std::ranges::all_of(item.scene_ids,
                             [&](const std::string& id) { return in_unit(snapshot, id, unit); });
}

std::optional<ProjectedBoard> project_board(const ProjectSnapshot& snapshot,
                                            std::string_view board_id, const Board& board,
                                            const ItemIds& shared_ids,
                                            const ShareableImages& images, std::string_view unit) {
  // These point into the board's items, so the snapshot must stay unchanged until the result is
  // built.
  std::vector<std::pair<std::string_view, const BoardItem*>> kept;
  for (const auto& [id, item] : board.items) {
    if (passes(snapshot, shared_ids, id, item, unit)) kept.emplace_back(id, &item);
  }
  // Arrows may only join items that show on their own, so an arrow never
  // hints at a withheld item or leans on another arrow.
  const ItemIds none;
  ItemIds standalone;
  for (const auto& [id, item] : kept) {
    // With no standalone ids each arrow fails here, which leaves just the other kinds in the set.
    // Given image a, text c, arrow d from a to c and arrow f from a to d, the set is {a, c}; the
    // second pass then keeps d and drops f.
    if (content(*item, images, none)) standalone.emplace(id);
  }
  ProjectedBoard result{.id = std::string(board_id), .name = board.name};
  for (const auto& [id, item] : kept) {
    auto shown = content(*item, images, standalone);
    if (!shown) continue;
    result.items.push_back({.id = std::string(id),
                            .content = std::move(*shown),
                            .x = item->x,
                            .y = item->y,
                            .width = item->width,
                            .height = item->height});
  }
  if (result.items.empty()) return std::nullopt;
  return result;
}

// Visitor with one overload for each item kind; std::visit does not compile if a kind has none, so
// a new kind needs a decision here. It holds references and must not outlive the call that made
// it.
struct ContentOf {
  const ShareableImages& images;
  const ItemIds& standalone;

  std::optional<ProjectedBoardContent> operator()(const board_item::Image& image) const {
    const auto found = images.find(image.asset_id);
    if (found == images.end()) return std::nullopt;
    // The media type is taken from the approved map, so it is one of the web image types.
    return board_content::Image{
        .asset_id = image.asset_id, .mime = found->second, .caption = image.caption};
  }
  std::optional<ProjectedBoardContent> operator()(const board_item::Text& text) const {
    return board_content::Text{.text = text.text};
  }
  std::optional<ProjectedBoardContent> operator()(const board_item::Arrow& arrow) const {
    if (!standalone.contains(arrow.from_item_id) || !standalone.contains(arrow.to_item_id))
      return std::nullopt;
    return board_content::Arrow{.from_item_id = arrow.from_item_id, .to_item_id = arrow.to_item_id};
  }
  std::optional<ProjectedBoardContent> operator()(const board_item::Palette& palette) const {
    board_content::Palette result;
    // Bad colours are removed one by one. A palette that loses all of them is still shown, with an
    // empty list.
    std::ranges::copy_if(palette.colors, std::back_inserter(result.colors), validation::is_hex_rgb);
    return result;
  }
  // Notes and scene links are office-only.
  std::optional<ProjectedBoardContent> operator()(const board_item::Note&) const {
    return std::nullopt;
  }
  std::optional<ProjectedBoardContent> operator()(const board_item::SceneLink&) const {
    return std::nullopt;
  }
};

}  // namespace

std::optional<ProjectedBoardContent> content(const BoardItem& item, const ShareableImages& images,
                                             const ItemIds& standalone_item_ids) {
  return std::visit(ContentOf{.images = images, .standalone = standalone_item_ids}, item.kind);
}

std::vector<ProjectedBoard> shared(const ProjectSnapshot& snapshot, std::string_view person_id,
                                   std::string_view unit) {
  const std::optional<ShareTable> table = share_table(snapshot.project.settings, person_id);
  // Leaves before the assets are scanned when nothing is shared.
  if (!table || table->empty()) return {};
  const ShareableImages images = shareable_images(snapshot);
  std::vector<ProjectedBoard> result;
  // Walking the snapshot's boards gives board order rather than share-list order, and ignores
  // shares of boards that no longer exist.
  for (const auto& [id, board] : snapshot.boards) {
    const auto shares = table->find(id);
    if (shares == table->end()) continue;
    if (auto projected = project_board(snapshot, id, board, shares->second, images, unit)) {
      result.push_back(std::move(*projected));
    }
  }
  return result;
}

}  // namespace kelvo::projection::lookbook
