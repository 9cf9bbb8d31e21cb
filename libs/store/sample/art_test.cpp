/*
 * Checks the sample art from both ends: board layout and shot commands against small hand-made
 * maps, and storing against a real bundle. The helpers build six pictures and a matching board
 * row, which each board test then varies in one respect, such as the sizes, the first caption or a
 * picture taken away. Expected positions are written out as numbers, so a change to a layout
 * constant shows up here. The storing tests compare records with digests computed afresh and
 * errors with the store's own.
 */
#include "store/sample/art.hpp"

#include "store/assets/digest.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelvo::store::sample {
namespace {

// The digest is any label a test wants to recognise later, not a hash of image bytes. The sizes
// are optional so that a record without them can be made.
ProjectAsset picture(std::string_view digest, std::optional<std::uint32_t> width,
                     std::optional<std::uint32_t> height) {
  return {.sha256 = std::string(digest), .mime = "image/jpeg", .width = width, .height = height};
}

// Six pictures of the given sizes in the folder of "board-test".
StoredArt board_art(std::span<const std::pair<std::uint32_t, std::uint32_t>> sizes) {
  StoredArt art;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The numbered names sort in the order of `sizes`, so picture i + 1 of the board carries
    // "digest-<i + 1>".
    art.emplace("lookbook/board-test/0" + std::to_string(i + 1) + "-picture.jpg",
                picture("digest-" + std::to_string(i + 1), sizes[i].first, sizes[i].second));
  }
  // A folder whose name merely begins like the tested one. Were it matched too, the count would be
  // seven and board_of would refuse the art.
  art.emplace("lookbook/board-testing/01-elsewhere.jpg", picture("other", 10, 10));
  return art;
}

BoardRow board_row(std::string_view first_caption) {
  BoardRow row{.id = "board-test",
               .name = "Test",
               .colors = {"#112233", "#445566", "#778899", "#AABBCC"},
               .scenes = {"1", "7", "23", "36"}};
  // Only the first caption varies. The others have 14 characters, which fit on one line of a 360
  // wide note and give it a height of 20 + 24 = 44.
  for (int n = 1; n <= 6; ++n)
    row.pictures.push_back({.title = "Title " + std::to_string(n),
                            .caption = n == 1 ? std::string(first_caption) : "Short caption."});
  return row;
}

// Compared exactly, without a tolerance: the expected coordinates are whole numbers, which a
// double holds without error.
struct Box {
  double x, y, width, height;
  friend bool operator==(const Box&, const Box&) = default;
};
Box box_of(const Board& board, std::string_view id) {
  // at throws for an id the board does not have, so a missing item fails the test instead of
  // yielding an empty box.
  const BoardItem& item = board.items.at(std::string(id));
  return {item.x, item.y, item.width, item.height};
}
// Lets a failed comparison print the coordinates rather than the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

// Each ratio is 1.5, so a row sums to 4.5 and its height is 1080 / 4.5 = 240 with no rounding
// involved.
constexpr std::pair<std::uint32_t, std::uint32_t> three_by_two[] = {
    {300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}};

TEST(SampleBoards, ThreePicturesOfThreeByTwoShareTheRowWidth) {
  const auto board = board_of(board_art(three_by_two), board_row(std::string(60, 'c')));
  ASSERT_TRUE(board) << to_string(board.error());
  struct Case {
    std::string_view id;
    Box box;
  };
  // The y values follow from one another: pictures at 176 end at 416, notes start 36 lower at 452,
  // and the long note ends at 516. The second row has only short notes, ending at 840 + 44 = 884,
  // so the scene links sit at 932.
  const Case cases[] = {
      {"palette", {24, 32, 264, 112}},
      {"image-1", {24, 176, 360, 240}},
      {"image-2", {408, 176, 360, 240}},
      {"image-3", {792, 176, 360, 240}},
      {"note-1", {24, 452, 360, 64}},  // 60 characters at 42 a line: two lines
      {"note-2", {408, 452, 360, 44}},
      {"image-4", {24, 564, 360, 240}},  // 48 below the lowest note
      {"note-4", {24, 840, 360, 44}},
      {"scene-1", {24, 932, 264, 112}},
      {"scene-36", {888, 932, 264, 112}},
  };
  for (const Case& c : cases) EXPECT_EQ(box_of(*board, c.id), c.box) << c.id;
  // Comparing the whole set also catches items that should not be there, which looking up single
  // ids would miss. It holds 17 ids: twelve for pictures and notes, the palette and four scenes.
  std::set<std::string> ids;
  for (const auto& [id, item] : board->items) ids.insert(id);
  EXPECT_EQ(ids,
            (std::set<std::string>{"image-1", "image-2", "image-3", "image-4", "image-5", "image-6",
                                   "note-1", "note-2", "note-3", "note-4", "note-5", "note-6",
                                   "palette", "scene-1", "scene-23", "scene-36", "scene-7"}));
  // The title goes to the image as its caption, while the longer caption text becomes the note.
  const BoardItem& image = board->items.at("image-1");
  EXPECT_EQ(image.kind,
            BoardItemKind(board_item::Image{.asset_id = "digest-1", .caption = "Title 1"}));
  EXPECT_EQ(board->items.at("scene-7").kind,
            BoardItemKind(board_item::SceneLink{.scene_id = "scene-7"}));
  EXPECT_EQ(
      board->items.at("palette").kind,
      BoardItemKind(board_item::Palette{.colors = {"#112233", "#445566", "#778899", "#AABBCC"}}));
  EXPECT_TRUE(image.scene_ids.empty());
}

TEST(SampleBoards, TheLastPictureOfARowAbsorbsTheRounding) {
  // The first row mixes ratios 1, 4/3 and 16/9. The second is all squares, present because a board
  // needs six pictures.
  constexpr std::pair<std::uint32_t, std::uint32_t> mixed[] = {{100, 100}, {400, 300}, {1600, 900},
                                                               {100, 100}, {100, 100}, {100, 100}};
  const auto board = board_of(board_art(mixed), board_row(""));
  ASSERT_TRUE(board) << to_string(board.error());
  // 1080 / (1 + 4/3 + 16/9) rounds to 263; widths 263 and 351, then the rest.
  EXPECT_EQ(box_of(*board, "image-1"), (Box{24, 176, 263, 263}));
  EXPECT_EQ(box_of(*board, "image-2"), (Box{311, 176, 351, 263}));
  // By its own ratio the third picture would be 468 wide and end at 1154. It gets 1152 - 686 = 466
  // instead.
  EXPECT_EQ(box_of(*board, "image-3"), (Box{686, 176, 466, 263}));
  EXPECT_EQ(box_of(*board, "note-1").height, 24) << "an empty caption has no lines";
}

TEST(SampleBoards, IncompleteOrSizelessArtIsRefused) {
  struct Case {
    std::string_view fault;
    StoredArt art;
    std::string_view sentence;
  };
  StoredArt five = board_art(three_by_two);
  // The picture in the neighbouring folder remains, so this also shows that it does not stand in
  // for the sixth.
  five.erase("lookbook/board-test/06-picture.jpg");
  StoredArt sizeless = board_art(three_by_two);
  // Six pictures are still found, so the count check passes and the refusal comes from
  // aspect_ratios.
  sizeless.at("lookbook/board-test/04-picture.jpg").height.reset();
  const Case cases[] = {
      {"five pictures", five, "The sample art is incomplete."},
      {"a picture without height", sizeless, "The sample art is missing its size."},
  };
  for (const Case& c : cases) {
    const auto board = board_of(c.art, board_row(""));
    ASSERT_FALSE(board) << c.fault;
    EXPECT_EQ(board.error(), Error(Error::InvalidCommand{.sentence = c.sentence})) << c.fault;
    EXPECT_EQ(to_string(board.error()), "Invalid command: " + std::string(c.sentence)) << c.fault;
  }
}

TEST(SampleShots, EachShotHasItsStoryboardAndDetails) {
  const ShotRow row{.scene = "1",
                    .code = "1A",
                    .subject = "Mae at the stove.",
                    .framing = "Wide",
                    .angle = "Eye level",
                    .movement = "Dolly",
                    .camera = "A",
                    .lens = 24,
                    .setup = 30,
                    .shoot = 15};
  StoredArt art;
  // The key has to be the path built from the shot id; the digest label is what the shot is
  // expected to refer to.
  art.emplace("storyboards/shot-1a.jpg", picture("board-1a", 32, 18));
  std::vector<Command> commands;
  ASSERT_TRUE(append_shots(commands, art, std::span(&row, 1)));
  const std::vector<Command> expected = {
      command::SetShot{.id = "shot-1a",
                       .value = Shot{.scene_id = "scene-1",
                                     .code = "1A",
                                     .sort_key = 0,
                                     .framing = "Wide",
                                     .angle = "Eye level",
                                     .movement = "Dolly",
                                     .lens_mm = 24.0,
                                     .camera_label = "A",
                                     .setup_minutes = 30,
                                     .shoot_minutes = 15,
                                     .status = "Planned",
                                     .storyboard_asset_id = "board-1a"}},
      command::SetShotDetails{
          .id = "shot-1a",
          .value = ShotDetails{.subject = "Mae at the stove.", .lens_text = "24 mm"}},
  };
  EXPECT_EQ(commands, expected);

  // Emptied first, so that the final check speaks of the failing call alone.
  commands.clear();
  const auto missing = append_shots(commands, StoredArt{}, std::span(&row, 1));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            Error(Error::InvalidCommand{.sentence = "The sample art is incomplete."}));
  EXPECT_TRUE(commands.empty());
}

TEST(SampleArt, StoredImagesCarryTheirDigestAndTheFixedImportTime) {
  // Declared before the bundle and therefore destroyed after it, so the directory object outlives
  // the bundle that writes below its path.
  const testing::TempDir dir;
  auto bundle = bundle::Bundle::create(dir.path() / "art", "art", "Art");
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  const auto art = store_art(*bundle, art_files());
  ASSERT_TRUE(art) << to_string(art.error());
  // Equal sizes also mean that no two files share a path, since a repeated path would replace the
  // earlier record in the map.
  ASSERT_EQ(art->size(), art_files().size());
  for (const embedded::File& file : art_files()) {
    const ProjectAsset& asset = art->at(std::string(file.name));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    // The digest is computed again from the embedded bytes, so the record is checked against the
    // content and not against itself.
    EXPECT_EQ(asset.sha256, assets::sha256({bytes, file.bytes.size()})) << file.name;
    EXPECT_EQ(asset.added_at, "2027-08-16T09:00:00-05:00") << file.name;
    EXPECT_EQ(asset.filename, file.name.substr(file.name.rfind('/') + 1));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "art" / "assets" / asset.sha256)) << file.name;
  }
  std::vector<Command> commands;
  append_assets(commands, *art);
  ASSERT_EQ(commands.size(), art->size());
  // The first command must belong to the smallest path, whatever order the files were stored in.
  EXPECT_EQ(std::get<command::SetAsset>(commands.front()).id, art->begin()->second.sha256)
      << "in path order";
  EXPECT_EQ(art_id(*art, "storyboards/shot-1a.jpg"), art->at("storyboards/shot-1a.jpg").sha256);
}

TEST(SampleArt, AFileTheStoreRefusesIsItsRefusal) {
  auto bundle = bundle::Bundle::create_in_memory("art", "Art");
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  constexpr std::string_view text = "not a picture";
  const embedded::File files[] = {{"storyboards/shot-1a.jpg", text}};
  // Asks the store directly, with the name and bytes store_art will pass on, so the test needs no
  // copy of the store's error. The name is the last part of the path.
  const auto expected = bundle->store_asset_bytes(
      "shot-1a.jpg", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, true);
  ASSERT_FALSE(expected);
  const auto art = store_art(*bundle, files);
  ASSERT_FALSE(art);
  EXPECT_EQ(art.error(), expected.error()) << to_string(art.error());
}

}  // namespace
}  // namespace kelvo::store::sample
