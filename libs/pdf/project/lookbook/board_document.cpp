/*
 * Turns a stored lookbook board into the view its template prints, together with the picture files
 * that view refers to. Items are sorted into reading order and walked twice: first to make
 * numbered cards, then to resolve arrows into pairs of card numbers. The first thing that cannot
 * be printed ends the work with a data error, so a board is never printed with items missing. The
 * builder at the end passes the outcome to print_view.
 */
#include "pdf/project/lookbook/board_document.hpp"

#include "pdf/project/lookbook/pictures.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <compare>
#include <map>

namespace kelvo::pdf {
namespace board {
namespace {

using Item = std::pair<const std::string*, const BoardItem*>;

// Reading order: top to bottom, then left to right, then by id; NaN and
// infinities take their places in the total order of doubles.
bool reads_before(const Item& a, const Item& b) {
  // A plain < would make NaN equivalent to every number, which is not a valid ordering for a sort.
  // strong_order also places -0.0 before +0.0.
  if (const auto y = std::strong_order(a.second->y, b.second->y); y != 0) return y < 0;
  if (const auto x = std::strong_order(a.second->x, b.second->x); x != 0) return x < 0;
  // The ids are compared as strings, not by pointer, so the order does not depend on where items
  // lie in memory.
  return *a.first < *b.first;
}

// Makes the card for one item, reading the scene or asset it refers to. Image items also register
// their file in pictures, so the order of calls decides the order in which pictures are
// registered.
std::expected<Card, PdfError> card_of(const ProjectSnapshot& snapshot, const BoardItemKind& kind,
                                      Pictures& pictures) {
  using Result = std::expected<Card, PdfError>;
  return std::visit(
      [&]<class K>(const K& item) -> Result {
        if constexpr (std::is_same_v<K, board_item::Note>) {
          return NoteCard{.text = item.text};
        } else if constexpr (std::is_same_v<K, board_item::Text>) {
          return TextCard{.text = item.text};
        } else if constexpr (std::is_same_v<K, board_item::Palette>) {
          return PaletteCard{.colors = item.colors};
        } else if constexpr (std::is_same_v<K, board_item::SceneLink>) {
          const Scene* scene = json::find_keyed<Scene>(snapshot.scenes, item.scene_id);
          // A link to a scene that no longer exists stops the whole board rather than leaving an
          // empty card.
          if (scene == nullptr) {
            return std::unexpected(
                data_error(fmt::format("board scene {} was not found", item.scene_id)));
          }
          const auto& script = scene->script;
          // Scene number "12" and heading "EXT. FERRY - DAWN" give "12 · EXT. FERRY - DAWN";
          // without a number the heading stands alone, with no separator.
          return SceneCard{.heading = script.number
                                          ? fmt::format("{} · {}", *script.number, script.heading)
                                          : script.heading,
                           .synopsis = scene->synopsis};
        } else if constexpr (std::is_same_v<K, board_item::Image>) {
          // Returns the file name the card must use. Cards showing the same asset get the same
          // name, so the picture is stored once.
          auto path = pictures.add(item.asset_id);
          if (!path) return std::unexpected(path.error());
          // Found, since the registry just read it.
          const ProjectAsset* asset =
              json::find_keyed<ProjectAsset>(snapshot.assets, item.asset_id);
          return ImageCard{
              .path = std::move(*path), .filename = asset->filename, .caption = item.caption};
        } else {
          // A new item kind stops the build here until it gets a branch of its own.
          static_assert(std::is_same_v<K, board_item::Arrow>);
          // board_view skips arrows before calling, so this only answers a caller that does not.
          return std::unexpected(data_error("an arrow has no card"));
        }
      },
      kind);
}

}  // namespace

std::expected<PrintedBoard, PdfError> board_view(const Project& project, std::string_view board_id,
                                                 const AssetReader& assets) {
  const ProjectSnapshot& snapshot = project.snapshot();
  const Board* board = json::find_keyed<Board>(snapshot.boards, board_id);
  if (board == nullptr)
    return std::unexpected(data_error(fmt::format("board {} was not found", board_id)));

  std::vector<Item> items;
  // Binds by reference because the list stores addresses of the ids and items. They belong to the
  // project's snapshot, which must stay alive and unchanged during this function.
  for (const auto& [id, item] : board->items) items.emplace_back(&id, &item);
  std::ranges::stable_sort(items, reads_before);

  // The prefix begins each file name, as in lookbook-0.png, and the last argument begins the error
  // sentences about pictures.
  Pictures pictures(snapshot, assets, "lookbook-", "board image");
  PrintedBoard out{.view = {.production = snapshot.project.title,
                            .name = board->name,
                            .revision = project.revision(),
                            .cards = {},
                            .arrows = {}},
                   .pictures = {}};
  // Card number by item id. The keys are views of the ids in the snapshot, and arrows are never
  // entered.
  std::map<std::string_view, std::uint32_t> numbers;
  for (const auto& [id, item] : items) {
    if (std::holds_alternative<board_item::Arrow>(item->kind)) continue;
    auto card = card_of(snapshot, item->kind, pictures);
    if (!card) return std::unexpected(card.error());
    // Taken before the card is appended, so numbers start at 1 and follow reading order without
    // gaps where arrows were skipped.
    const auto number = static_cast<std::uint32_t>(out.view.cards.size() + 1);
    out.view.cards.emplace_back(number, std::move(*card));
    numbers.emplace(*id, number);
  }
  // A second pass is needed because an arrow may lie above the cards it joins, which have no
  // numbers until the first pass ends.
  for (const auto& [id, item] : items) {
    const auto* arrow = std::get_if<board_item::Arrow>(&item->kind);
    if (arrow == nullptr) continue;
    const auto from = numbers.find(arrow->from_item_id);
    const auto to = numbers.find(arrow->to_item_id);
    // Covers both an id that is not on the board and one that belongs to another arrow, since
    // neither has a card number.
    if (from == numbers.end() || to == numbers.end()) {
      return std::unexpected(
          data_error(fmt::format("board arrow {} has no printable endpoint", *id)));
    }
    // Connections have their own count from 1. The first arrow, from card 1 to card 6, is stored
    // as {1, 1, 6}.
    out.view.arrows.push_back(
        {static_cast<std::uint32_t>(out.view.arrows.size() + 1), from->second, to->second});
  }
  // Takes the files out of the registry, so it has to come after the last card is made.
  out.pictures = std::move(pictures).files();
  return out;
}

}  // namespace board

namespace builders {

std::expected<Bytes, PdfError> board(const Project& project, const request::Board& request,
                                     const Printing& printing) {
  // The view or its error goes to print_view as it is; nothing is unwrapped here.
  return print_view(project, printing,
                    board::board_view(project, request.board_id, printing.assets));
}

}  // namespace builders
}  // namespace kelvo::pdf
