#include "core/commands/validation/board_item.hpp"

#include "core/boards/board_links.hpp"
#include "core/testing/validation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using testing::expect_validation;
using testing::ValidationCase;
using testing::with;

constexpr std::string_view blank_id = "Expected a nonempty identifier.";
constexpr std::string_view bounds = "Board item bounds must be finite.";
constexpr std::string_view self_arrow =
    "An arrow must connect two distinct items other than itself.";
constexpr std::string_view no_palette = "A palette needs at least one hex RGB color.";
constexpr std::string_view missing_endpoint =
    "Arrow endpoints must exist on the same board. Remove linked arrows before removing an "
    "endpoint.";

BoardItem note() { return {.x = 0, .y = 0, .width = 1, .height = 1, .kind = board_item::Note{}}; }

BoardItem arrow(std::string from, std::string to) {
  return with(note(), [&](BoardItem& i) {
    i.kind = board_item::Arrow{.from_item_id = std::move(from), .to_item_id = std::move(to)};
  });
}

BoardItem palette(std::vector<std::string> colors, std::optional<std::uint32_t> count = {}) {
  return with(note(), [&](BoardItem& i) {
    i.kind = board_item::Palette{.colors = std::move(colors), .source_image_count = count};
  });
}

Command put(std::string item_id, BoardItem item) {
  return command::SetBoardItem{
      .board_id = "b1", .item_id = std::move(item_id), .value = std::move(item)};
}

Command set_board(std::map<std::string, BoardItem> items) {
  return command::SetBoard{.id = "b1", .value = Board{.name = "Mood", .items = std::move(items)}};
}

TEST(BoardItemValidation, ChecksSizeBoundsScenesAndKind) {
  const BoardItem base = note();
  const ValidationCase cases[] = {
      {"valid note", put("n", base), ""},
      {"width 0", put("n", with(base, [](BoardItem& i) { i.width = 0; })),
       "Expected a finite positive measurement."},
      {"height -1", put("n", with(base, [](BoardItem& i) { i.height = -1; })),
       "Expected a finite positive measurement."},
      {"width 0.5", put("n", with(base, [](BoardItem& i) { i.width = 0.5; })), ""},
      {"id of spaces before size", put("   ", with(base, [](BoardItem& i) { i.width = 0; })),
       blank_id},
      {"far left", put("n", with(base, [](BoardItem& i) { i.x = -1e308; })), ""},
      {"right edge overflows",
       put("n", with(base,
                     [](BoardItem& i) {
                       i.x = 1.7e308;
                       i.width = 1e308;
                     })),
       bounds},
      {"y NaN", put("n", with(base, [](BoardItem& i) { i.y = std::nan(""); })), bounds},
      {"scene twice",
       put("n", with(base,
                     [](BoardItem& i) {
                       i.scene_ids = {"s1", "s1"};
                     })),
       "Duplicate scene link."},
      {"image without asset",
       put("n", with(base, [](BoardItem& i) { i.kind = board_item::Image{}; })), blank_id},
      {"scene link without scene",
       put("n", with(base, [](BoardItem& i) { i.kind = board_item::SceneLink{.scene_id = " "}; })),
       blank_id},
      {"arrow a to a", put("x", arrow("a", "a")), self_arrow},
      {"arrow from itself", put("a", arrow("a", "b")), self_arrow},
      {"arrow to itself", put("b", arrow("a", "b")), self_arrow},
      {"endpoints differ by a space", put("x", arrow("a", " a")), ""},
      {"arrow blank endpoint", put("x", arrow("a", "")), blank_id},
      {"short and long colours, mixed case", put("p", palette({"#fA0", "#00ffAA"})), ""},
      {"no hash", put("p", palette({"ffffff"})), no_palette},
      {"four digits", put("p", palette({"#ffff"})), no_palette},
      {"letter beyond f", put("p", palette({"#ggg"})), no_palette},
      {"no colours", put("p", palette({})), no_palette},
      {"count 0 before colours", put("p", palette({}, 0)),
       "A source image count must be positive."},
      {"count 2", put("p", palette({"#000"}, 2)), ""},
      {"removal", command::SetBoardItem{.board_id = "b1", .item_id = "n"}, ""},
  };
  expect_validation(cases);
}

TEST(BoardValidation, ArrowsMustPointAtItemsOfTheSameBoard) {
  const ValidationCase cases[] = {
      {"arrow between two notes", set_board({{"a", note()}, {"b", note()}, {"x", arrow("a", "b")}}),
       ""},
      {"arrow to an arrow",
       set_board({{"a", note()}, {"x", arrow("a", "y")}, {"y", arrow("a", "x")}}), ""},
      {"arrow to a missing item", set_board({{"a", note()}, {"x", arrow("a", "gone")}}),
       missing_endpoint},
      {"item check before links",
       set_board(
           {{"a", with(note(), [](BoardItem& i) { i.width = 0; })}, {"x", arrow("a", "gone")}}),
       "Expected a finite positive measurement."},
      {"blank board name", command::SetBoard{.id = "b1", .value = Board{}},
       "Expected nonempty text."},
      {"deletion", command::SetBoard{.id = "b1"}, ""},
      // The item command alone does not see the board.
      {"item arrow to a missing item passes", put("x", arrow("a", "gone")), ""},
  };
  expect_validation(cases);
}

TEST(BoardValidation, RemovingAnArrowEndpointBreaksTheLinks) {
  Board board{.name = "Mood", .items = {{"a", note()}, {"b", note()}, {"x", arrow("a", "b")}}};
  EXPECT_TRUE(validate_links(board));
  board.items.erase("b");
  const Validated result = validate_links(board);
  ASSERT_FALSE(result);
  EXPECT_EQ(to_string(result.error()), missing_endpoint);
  EXPECT_TRUE(validate_links(Board{}));
}

}  // namespace
}  // namespace kelvo
