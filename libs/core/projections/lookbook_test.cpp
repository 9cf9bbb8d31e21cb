/*
 * Checks which boards and items a share list lets through, and how strictly that list is read. One
 * fixture supplies scenes, assets and three boards, and each lookbook test varies only the
 * settings JSON or the unit passed to lookbook::shared(). The expectations therefore depend on the
 * fixture's ids, units and media types, and changing one can affect several tests. The last test
 * bypasses the fixture and exercises the JSON form of BoardShare directly.
 */
#include "core/projections/lookbook.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvo::projection {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The four geometry values all differ, so a projection that swapped two of them would fail the
// comparison.
BoardItem at(BoardItemKind kind, std::vector<std::string> scene_ids = {}) {
  return BoardItem{.x = 1,
                   .y = 2,
                   .width = 30,
                   .height = 40,
                   .kind = std::move(kind),
                   .scene_ids = std::move(scene_ids)};
}

BoardItem text(std::string t, std::vector<std::string> scene_ids = {}) {
  return at(board_item::Text{.text = std::move(t)}, std::move(scene_ids));
}

BoardItem image(std::string asset_id) {
  return at(board_item::Image{.asset_id = std::move(asset_id), .caption = "Look"});
}

BoardItem arrow(std::string from, std::string to) {
  return at(board_item::Arrow{.from_item_id = std::move(from), .to_item_id = std::move(to)});
}

// One board with an item of every kind, one of nothing but office items,
// and the shares of two people.
ProjectSnapshot lookbook_fixture(std::string_view shares) {
  ProjectSnapshot snapshot;
  snapshot.project.settings = json::testing::parsed(shares);
  // The first scene keeps the default unit, which the tests below address as "Main".
  snapshot.scenes = {{"s-main", Scene{}}, {"s-second", Scene{.unit = "Second"}}};
  // Only the first two types are shareable. "upper" differs from an accepted type by case alone
  // and "param" by its parameter, so both check that media types are compared exactly.
  snapshot.assets = {{"png", ProjectAsset{.mime = "image/png"}},
                     {"webp", ProjectAsset{.mime = "image/webp"}},
                     {"pdf", ProjectAsset{.mime = "application/pdf"}},
                     {"upper", ProjectAsset{.mime = "image/JPEG"}},
                     {"param", ProjectAsset{.mime = "image/jpeg; q=1"}}};
  BoardItem wide = text("wide");
  // One value that is not finite is enough to hide an item, even when it is shared.
  wide.width = infinity;
  // The letter prefixes make id order equal the order written here, so the expected lists can be
  // read straight down. Each arrow tests a different end: d joins two visible items, e points at a
  // note, and f points at another arrow.
  Board mood{
      .name = "Mood",
      .items = {{"a-img", image("png")},
                {"b-note", at(board_item::Note{.text = "Director hates it"})},
                {"c-text", text("")},
                {"d-arrow", arrow("a-img", "c-text")},
                {"e-arrow", arrow("a-img", "b-note")},
                {"f-arrow", arrow("a-img", "d-arrow")},
                {"g-palette",
                 at(board_item::Palette{.colors = {"#abc", "#A1B2C3", "red", "#12345", "#A1B2C3FF"},
                                        .source_image_count = 3})},
                {"h-pdf", image("pdf")},
                {"i-link", at(board_item::SceneLink{.scene_id = "s-main"})},
                {"j-unlisted", text("not for clients")},
                {"k-wide", wide},
                {"l-two-units", text("both", {"s-main", "s-second"})},
                {"m-main", text("main", {"s-main"})},
                {"n-ghost-scene", text("ghost", {"ghost"})},
                {"o-upper", image("upper")},
                {"p-param", image("param")},
                {"q-webp", image("webp")}}};
  // Nothing on this board may be shown, so it has to vanish altogether even when all its items are
  // shared.
  Board office{.name = "Office",
               .items = {{"n", at(board_item::Note{.text = "n"})},
                         {"l", at(board_item::SceneLink{.scene_id = "s-main"})},
                         {"p", image("pdf")}}};
  // The private board holds a plain text that would show if listed, so its absence from a result
  // proves that the share list was applied.
  snapshot.boards = {
      {"b-mood", mood}, {"b-office", office}, {"b-private", Board{.items = {{"t", text("t")}}}}};
  return snapshot;
}

TEST(SharedBoards, ShowOnlyListedItemsThatMayLeaveTheOffice) {
  // The list names nearly everything on the mood board but leaves out "j-unlisted", which must
  // stay hidden. "unknown-item" and "b-gone" match nothing in the snapshot and must be ignored
  // without harming the rest.
  const ProjectSnapshot snapshot = lookbook_fixture(R"({"client_lookbook_shares":{"client":[
      {"board_id":"b-mood","item_ids":["a-img","b-note","c-text","d-arrow","e-arrow","f-arrow","g-palette",
                                       "h-pdf","i-link","k-wide","l-two-units","m-main","n-ghost-scene",
                                       "o-upper","p-param","unknown-item"]},
      {"board_id":"b-office","item_ids":["n","l","p"]},
      {"board_id":"b-gone","item_ids":["t"]}]}})");
  // Repeats the geometry set by at(); the two must be changed together.
  const auto item = [](std::string id, ProjectedBoardContent content) {
    return ProjectedBoardItem{.id = std::move(id),
                              .content = std::move(content),
                              .x = 1,
                              .y = 2,
                              .width = 30,
                              .height = 40};
  };
  // Of the fifteen mood items listed that exist, five remain. The empty text survives because
  // blank content is no reason to withhold, and the palette keeps its 3-digit and 6-digit colours
  // but loses "red" and those with 5 or 8 digits.
  const std::vector<ProjectedBoard> expected = {ProjectedBoard{
      .id = "b-mood",
      .name = "Mood",
      .items = {
          item("a-img",
               board_content::Image{.asset_id = "png", .mime = "image/png", .caption = "Look"}),
          item("c-text", board_content::Text{.text = ""}),
          item("d-arrow", board_content::Arrow{.from_item_id = "a-img", .to_item_id = "c-text"}),
          item("g-palette", board_content::Palette{.colors = {"#abc", "#A1B2C3"}}),
          item("m-main", board_content::Text{.text = "main"})}}};
  EXPECT_EQ(lookbook::shared(snapshot, "client", "Main"), expected);
}

TEST(SharedBoards, ItemsTiedToScenesShowOnlyForTheirUnit) {
  // Uses the two-element array form of a share entry, where the first test uses objects.
  const ProjectSnapshot snapshot = lookbook_fixture(
      R"({"client_lookbook_shares":{"client":[["b-mood",["l-two-units","m-main","q-webp"]]]}})");
  const auto shown = [&](std::string_view unit) {
    std::vector<std::string> ids;
    for (const ProjectedBoard& board : lookbook::shared(snapshot, "client", unit)) {
      for (const ProjectedBoardItem& item : board.items) ids.push_back(item.id);
    }
    return ids;
  };
  // "l-two-units" appears for neither unit because one of its scenes is always in the other.
  // "q-webp" is tied to no scene and appears for both.
  EXPECT_EQ(shown("Main"), (std::vector<std::string>{"m-main", "q-webp"}));
  EXPECT_EQ(shown("Second"), (std::vector<std::string>{"q-webp"}));
  EXPECT_EQ(shown("main"), (std::vector<std::string>{"q-webp"}));  // units compare exactly
}

TEST(SharedBoards, AnUnreadableShareListSharesNothing) {
  struct Case {
    std::string_view settings;
    std::vector<std::string> shown;  // "board/item"
  };
  // The first two cases read, and the first also shows that two entries for one board are merged.
  // The others expect nothing. In the third and fourth, a valid "b-mood" entry is lost because the
  // entry after it has an unknown key or lacks "item_ids". Later cases cover wrong types, arrays
  // of the wrong length, empty lists, another person's shares and settings of the wrong shape.
  const Case cases[] = {
      {R"({"client_lookbook_shares":{"client":[{"board_id":"b-mood","item_ids":["a-img"]},
                                               {"board_id":"b-mood","item_ids":["c-text"]}]}})",
       {"b-mood/a-img", "b-mood/c-text"}},
      {R"({"client_lookbook_shares":{"client":[["b-mood",["c-text"]],["b-private",["t"]]]}})",
       {"b-mood/c-text", "b-private/t"}},
      {R"({"client_lookbook_shares":{"client":[{"board_id":"b-mood","item_ids":["c-text"]},
                                               {"board_id":"b-private","item_ids":["t"],"note":"x"}]}})",
       {}},
      {R"({"client_lookbook_shares":{"client":[{"board_id":"b-mood","item_ids":["c-text"]},{"board_id":"b-private"}]}})",
       {}},
      {R"({"client_lookbook_shares":{"client":[{"board_id":"b-mood","item_ids":"c-text"}]}})", {}},
      {R"({"client_lookbook_shares":{"client":[{"board_id":7,"item_ids":["c-text"]}]}})", {}},
      {R"({"client_lookbook_shares":{"client":[["b-mood",["c-text"],"extra"]]}})", {}},
      {R"({"client_lookbook_shares":{"client":[["b-mood"]]}})", {}},
      {R"({"client_lookbook_shares":{"client":{"board_id":"b-mood","item_ids":["c-text"]}}})", {}},
      {R"({"client_lookbook_shares":{"client":null}})", {}},
      {R"({"client_lookbook_shares":{"client":[]}})", {}},
      {R"({"client_lookbook_shares":{"client":[{"board_id":"b-mood","item_ids":[]}]}})", {}},
      {R"({"client_lookbook_shares":{"someone-else":[["b-mood",["c-text"]]]}})", {}},
      {R"({"client_lookbook_shares":[["client",[["b-mood",["c-text"]]]]]})", {}},
      {R"({"client_lookbook_shares":"client"})", {}},
      {R"({})", {}},
      {R"([1])", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    // The snapshot is a temporary that is gone before the loop body runs. This works because the
    // projected boards own their strings instead of pointing into it.
    for (const ProjectedBoard& board :
         lookbook::shared(lookbook_fixture(c.settings), "client", "Main")) {
      for (const ProjectedBoardItem& item : board.items) shown.push_back(board.id + "/" + item.id);
    }
    EXPECT_EQ(shown, c.shown) << c.settings;
  }
}

TEST(BoardShareForm, RefusesKeysItDoesNotKnow) {
  struct Case {
    std::string_view json;
    std::string expected;
  };
  // An array is read in field order, and output is always an object with board_id first, whatever
  // the input order. The reported columns fall on the closing quote of the offending key: in the
  // third case "x" spans columns 31 to 33.
  const Case cases[] = {
      {R"(["b",["i","j"]])", R"({"board_id":"b","item_ids":["i","j"]})"},
      {R"({"item_ids":[],"board_id":"b"})", R"({"board_id":"b","item_ids":[]})"},
      {R"({"board_id":"b","item_ids":[],"x":1})",
       "error: unknown field `x`, expected `board_id` or `item_ids` at line 1 column 33"},
      {R"({"board_id":"b","board_id":"c","item_ids":[]})",
       "error: duplicate field `board_id` at line 1 column 26"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(json::testing::round_trip<BoardShare>(c.json), c.expected) << c.json;
}

}  // namespace
}  // namespace kelvo::projection
