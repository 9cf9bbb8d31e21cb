/*
 * Tests the two picture documents, the lookbook board and the storyboard, from snapshots held in
 * memory and small generated images. View tests check order, numbering and picture sharing
 * directly; document tests render a PDF and read back its text and drawn images. lookbook() builds
 * the base snapshot and shot_list() extends it with shots, while reader() stands in for the asset
 * store and can fail. The tests depend on positions in these fixtures, such as boards[1] or
 * shots[5], so reordering their lists changes what is tested.
 */
#include "pdf/project/lookbook/board_document.hpp"

#include "pdf/project/lookbook/storyboard.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "store/testing/images.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace kelvo::pdf::board {
namespace {

namespace fixtures = store::testing;

// Asset bytes by id; an id it does not hold fails as a disk would.
AssetReader reader(std::map<std::string, Bytes> files) {
  // The lambda owns the map, so the reader stays valid after the argument it was made from is
  // gone.
  return [files = std::move(files)](std::string_view id) -> std::expected<Bytes, std::string> {
    const auto found = files.find(std::string(id));
    if (found == files.end()) return std::unexpected(std::string("the disk is gone"));
    return found->second;
  };
}

// The keys match the asset ids in lookbook(). The images differ in size, so a drawn picture can be
// recognised by its width, and "script" is there to be refused as a format.
const std::map<std::string, Bytes>& pictures() {
  static const std::map<std::string, Bytes> files{
      {"script", Bytes{'%', 'P', 'D', 'F'}},
      {"pier", fixtures::solid_png(40, 30, {.r = 40, .g = 90, .b = 160, .a = 255})},
      {"dawn", fixtures::webp(30, 20, {.r = 220, .g = 140, .b = 40, .a = 255})},
      {"sky", fixtures::jpeg(32, 24, {.r = 120, .g = 180, .b = 220})},
  };
  return files;
}

// Text extraction may add or drop blanks around symbols, so strings with arrows or a
// multiplication sign are compared without them.
std::string without_blanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The size is fixed because reading order looks only at x and y.
BoardItem at(double x, double y, BoardItemKind kind) {
  return {.x = x, .y = y, .width = 100, .height = 80, .kind = std::move(kind)};
}

ProjectSnapshot lookbook() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  snapshot.assets = {
      {"pier", {.mime = "image/png", .filename = "pier-wide.png"}},
      {"dawn", {.mime = "image/webp", .filename = "dawn.webp"}},
      {"sky", {.mime = "image/jpeg", .filename = "sky.jpg"}},
      {"script", {.mime = "application/pdf", .filename = "script.pdf"}},
  };
  Scene ferry;
  ferry.script.number = "12";
  ferry.script.heading = "EXT. FERRY - DAWN";
  ferry.synopsis = "The last crossing.";
  Scene unnumbered;
  unnumbered.script.heading = "INT. CABIN - NIGHT";
  snapshot.scenes = {{"s12", ferry}, {"s13", unnumbered}};
  Board board{.name = "Mood", .items = {}};
  // Reading order gives img-a 1, img-b 2, n1 3, t1 4, pal 5, sc 6 and sc2 7. The list is stored
  // differently on purpose: img-b precedes img-a, t1 precedes n1 at the same place, and arrow-1
  // precedes arrow-0.
  board.items = {
      {"img-b", at(300, 0, board_item::Image{.asset_id = "pier", .caption = "  "})},
      {"img-a", at(0, 0, board_item::Image{.asset_id = "pier", .caption = "Harbour at dusk"})},
      {"t1", at(0, 200, board_item::Text{.text = "Cold light\nlow sun"})},
      {"n1", at(0, 200, board_item::Note{.text = "Keep the horizon level"})},
      {"pal", at(0, 400, board_item::Palette{.colors = {"#1F3A5F", "#D8974C", "teal"}})},
      {"sc", at(0, 600, board_item::SceneLink{.scene_id = "s12"})},
      {"sc2", at(200, 600, board_item::SceneLink{.scene_id = "s13"})},
      {"arrow-1", at(0, 900, board_item::Arrow{.from_item_id = "n1", .to_item_id = "sc"})},
      {"arrow-0", at(0, 800, board_item::Arrow{.from_item_id = "img-a", .to_item_id = "sc"})},
  };
  // The tests rely on this order: front() is the full board and boards[1] the empty one.
  snapshot.boards = {{"b1", board}, {"empty", {.name = "Nothing yet", .items = {}}}};
  return snapshot;
}

TEST(BoardView, CardsReadDownThenAcrossThenByIdAndShareOnePicturePerAsset) {
  const ProjectSnapshot snapshot = lookbook();
  const auto printed = board_view(Project::make(snapshot), "b1", reader(pictures()));
  ASSERT_TRUE(printed) << to_string(printed.error());
  const auto& cards = printed->view.cards;
  // Nine items less the two arrows, which become connections instead of cards.
  ASSERT_EQ(cards.size(), 7U);
  const auto* first = std::get_if<ImageCard>(&cards[0].second);
  const auto* second = std::get_if<ImageCard>(&cards[1].second);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->caption, "Harbour at dusk");
  // Both image cards use the asset "pier", so they share one file name and one registered picture.
  EXPECT_EQ(first->path, "lookbook-0.png");
  EXPECT_EQ(second->path, "lookbook-0.png");
  EXPECT_EQ(second->filename, "pier-wide.png");
  EXPECT_EQ(printed->pictures.size(), 1U);
  // Equal places: the note's id sorts before the text's.
  EXPECT_TRUE(std::holds_alternative<NoteCard>(cards[2].second));
  EXPECT_TRUE(std::holds_alternative<TextCard>(cards[3].second));
  EXPECT_EQ(std::get<SceneCard>(cards[5].second).heading, "12 · EXT. FERRY - DAWN");
  // This scene has no number, so its heading carries no separator either.
  EXPECT_EQ(std::get<SceneCard>(cards[6].second).heading, "INT. CABIN - NIGHT");
  // arrow-0 lies above arrow-1, so it is connection 1.
  EXPECT_EQ(printed->view.arrows, (std::vector<std::vector<std::uint32_t>>{{1, 1, 6}, {2, 3, 6}}));
}

TEST(BoardView, RefusesWhatItCannotPrint) {
  struct Case {
    const char* name;
    // Changes the board before rendering. The first case leaves it intact and asks for an unknown
    // id instead.
    void (*spoil)(Board&);
    const char* board_id;
    const char* error;
  };
  const Case cases[] = {
      {"unknown board", [](Board&) {}, "nope", "board nope was not found"},
      {"arrow to an arrow",
       [](Board& b) {
         std::get<board_item::Arrow>(b.items.at("arrow-1").kind).to_item_id = "arrow-0";
       },
       "b1", "board arrow arrow-1 has no printable endpoint"},
      {"arrow to nothing",
       [](Board& b) { std::get<board_item::Arrow>(b.items.at("arrow-0").kind).from_item_id = "x"; },
       "b1", "board arrow arrow-0 has no printable endpoint"},
      {"missing scene",
       [](Board& b) { std::get<board_item::SceneLink>(b.items.at("sc").kind).scene_id = "s9"; },
       "b1", "board scene s9 was not found"},
      {"missing asset",
       [](Board& b) { std::get<board_item::Image>(b.items.at("img-a").kind).asset_id = "gone"; },
       "b1", "board image gone was not found"},
      {"unreadable asset",
       [](Board& b) { std::get<board_item::Image>(b.items.at("img-a").kind).asset_id = "sky2"; },
       "b1", "board image sky-copy.jpg: the disk is gone"},
      {"unsupported asset",
       [](Board& b) { std::get<board_item::Image>(b.items.at("img-a").kind).asset_id = "script"; },
       "b1", "board image script.pdf uses unsupported format application/pdf"},
  };
  for (const Case& c : cases) {
    ProjectSnapshot snapshot = lookbook();
    // This asset is listed in the snapshot but has no bytes in the reader. That separates a failed
    // read, reported with the file name, from an id that is not listed at all.
    snapshot.assets.emplace_back("sky2",
                                 ProjectAsset{.mime = "image/jpeg", .filename = "sky-copy.jpg"});
    c.spoil(snapshot.boards.front().second);
    // Goes through render rather than board_view, so it also shows that the error reaches the
    // caller with its wording unchanged.
    const auto pdf =
        Project::make(snapshot).render(request::Board{.board_id = c.board_id}, reader(pictures()));
    ASSERT_FALSE(pdf) << c.name;
    EXPECT_EQ(to_string(pdf.error()), to_string(data_error(c.error))) << c.name;
  }
}

TEST(BoardDocument, PrintsEveryCardWithItsPictureEmbeddedOnce) {
  const ProjectSnapshot snapshot = lookbook();
  const auto pdf =
      Project::make(snapshot).render(request::Board{.board_id = "b1"}, reader(pictures()));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "board", testing::Pictures::EveryPage);
  // Cards that an arrow touches show their number with their kind, as in "1 · Reference"; the
  // others show the kind alone.
  for (const char* text :
       {"Tide", "Lookbook", "Mood", "1 · Reference", "Harbour at dusk", "pier-wide.png", "3 · Note",
        "Keep the horizon level", "Text", "Cold light", "low sun", "Palette", "#1F3A5F", "teal",
        "6 · Scene", "12 · EXT. FERRY - DAWN", "The last crossing.", "Connections"}) {
    EXPECT_NE(checked.text.find(text), std::string::npos) << text << "\n" << checked.text;
  }
  // With blanks removed, "11→6" is connection 1 from card 1 to card 6, and "23→6" is connection 2
  // from card 3 to card 6.
  for (const char* connection : {"11→6", "23→6"})
    EXPECT_NE(without_blanks(checked.text).find(connection), std::string::npos) << connection;
  // The text card and the second picture meet no arrow: no number.
  EXPECT_EQ(checked.text.find("4 · Text"), std::string::npos);
  // Two drawings of the same PDF object: the picture appears on two cards, but its data is in the
  // file once. The width of 40 identifies the pier image.
  const auto images = testing::drawn_images(*pdf);
  ASSERT_EQ(images.size(), 2U);
  EXPECT_EQ(images[0].object, images[1].object);
  EXPECT_EQ(images[0].width, 40);
}

TEST(BoardDocument, AnEmptyBoardSaysSoAndALongNoteIsPrintedWhole) {
  ProjectSnapshot snapshot = lookbook();
  const auto empty =
      Project::make(snapshot).render(request::Board{.board_id = "empty"}, reader(pictures()));
  ASSERT_TRUE(empty) << to_string(empty.error());
  const auto blank = testing::check_pdf(*empty, "board-empty");
  EXPECT_NE(blank.text.find("This board is empty."), std::string::npos);
  // The section heading must go too when there are no arrows to list.
  EXPECT_EQ(blank.text.find("Connections"), std::string::npos);

  std::string note;
  for (int line = 1; line <= 150; ++line) note += "note line " + std::to_string(line) + "\n";
  snapshot.boards[1].second.items = {{"n", at(0, 0, board_item::Note{.text = note})}};
  const auto pdf =
      Project::make(snapshot).render(request::Board{.board_id = "empty"}, reader(pictures()));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "board-long-note");
  EXPECT_GT(checked.pages, 1);
  for (const char* line : {"note line 1\n", "note line 75\n", "note line 150\n"})
    EXPECT_NE(checked.text.find(line), std::string::npos) << line;
}

Shot shot(std::string scene, std::uint32_t key, std::string code) {
  return {.scene_id = std::move(scene), .code = std::move(code), .sort_key = key};
}

// Seven shots over two scenes, listed out of order; the second scene's
// first shot has a WebP frame, two shots share a JPEG one.
ProjectSnapshot shot_list() {
  ProjectSnapshot snapshot = lookbook();
  // An omitted scene with a shot of its own. Neither may reach the storyboard of the whole
  // project.
  Scene omitted;
  omitted.status = SceneStatus::Omitted;
  omitted.sort_key = 9;
  // The scenes are stored as s12, s13 but keyed 2 and 1, so the shots of s13 must come first.
  snapshot.scenes[0].second.sort_key = 2;
  snapshot.scenes[1].second.sort_key = 1;
  snapshot.scenes.emplace_back("s99", omitted);
  // Eight entries, of which x9 belongs to the omitted scene. By scene and then by key, the rest
  // read 13A to 13D, then 12A to 12C.
  snapshot.shots = {
      {"x7", shot("s12", 3, "12C")}, {"x1", shot("s13", 1, "13A")}, {"x5", shot("s12", 1, "12A")},
      {"x6", shot("s12", 2, "12B")}, {"x2", shot("s13", 2, "13B")}, {"x3", shot("s13", 3, "13C")},
      {"x4", shot("s13", 4, "13D")}, {"x9", shot("s99", 1, "99A")},
  };
  // Position 1 is x1, the shot 13A, which becomes the first frame. It has every printed detail
  // filled in, so its frame shows them all.
  Shot& first = snapshot.shots[1].second;
  first.framing = "WS";
  first.movement = "Dolly in";
  first.lens_mm = 35;
  first.setup_minutes = 20;
  first.notes = "Wait for the gulls";
  first.storyboard_asset_id = "dawn";
  // Position 5 is x3, the shot 13C. It has a lens but no framing or movement, and a fraction to
  // print: 24.5mm.
  Shot& lens_only = snapshot.shots[5].second;
  lens_only.lens_mm = 24.5;
  // The frames of 12A and 12C share this picture. On a 3×2 grid they are the fifth and seventh
  // frames, so it is drawn on both pages.
  snapshot.shots[2].second.storyboard_asset_id = "sky";
  snapshot.shots[0].second.storyboard_asset_id = "sky";
  // A lens text of blanks counts as missing, so 13A falls back to its 35 millimetres. The text
  // given to 13B is real and is kept as written, outer blanks included.
  snapshot.shot_details["x1"] = {.subject = "", .lens_text = "   "};
  snapshot.shot_details["x2"] = {.subject = "", .lens_text = " Macro 100 "};
  return snapshot;
}

TEST(StoryboardView, OrdersShotsByScenePositionThenKeyAndFallsBackToTheMillimetres) {
  const ProjectSnapshot snapshot = shot_list();
  const auto printed =
      storyboard_view(Project::make(snapshot), {.scene_id = std::nullopt, .columns = 3, .rows = 2},
                      reader(pictures()));
  ASSERT_TRUE(printed) << to_string(printed.error());
  std::vector<std::string> codes;
  for (const Frame& frame : printed->view.cards) codes.push_back(frame.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"13A", "13B", "13C", "13D", "12A", "12B", "12C"}));
  const Frame& first = printed->view.cards[0];
  EXPECT_EQ(first.lens, "35mm");  // blank details text
  // The scene has no script number, so the frame needs a label made for it.
  EXPECT_EQ(first.scene, "S1");
  // The source is WebP, yet the file handed to the compile is named .png; the JPEG below keeps
  // .jpg. The shared JPEG takes one number for both of its frames, leaving two pictures in all.
  EXPECT_EQ(first.image, "storyboard-0.png");
  EXPECT_EQ(printed->view.cards[1].lens, " Macro 100 ");
  EXPECT_EQ(printed->view.cards[4].image, "storyboard-1.jpg");
  EXPECT_EQ(printed->view.cards[6].image, "storyboard-1.jpg");
  EXPECT_EQ(printed->pictures.size(), 2U);
}

TEST(StoryboardView, RefusesOtherGridsFirstAndUnknownScenes) {
  const ProjectSnapshot snapshot = shot_list();
  const Project project = Project::make(snapshot);
  // The first case has both a bad grid and an unknown scene and expects the grid's error, which
  // fixes the order of the checks. Two columns by three rows is refused although three by two is
  // allowed. An omitted scene gives the same sentence as an unknown one.
  const struct {
    request::Storyboard request;
    const char* error;
  } cases[] = {
      {{.scene_id = "nope", .columns = 2, .rows = 3}, "storyboard layout must be 2×2, 3×2, or 3×3"},
      {{.scene_id = std::nullopt, .columns = 0, .rows = 0},
       "storyboard layout must be 2×2, 3×2, or 3×3"},
      {{.scene_id = "nope", .columns = 2, .rows = 2}, "scene nope was not found or is omitted"},
      {{.scene_id = "s99", .columns = 3, .rows = 3}, "scene s99 was not found or is omitted"},
  };
  for (const auto& c : cases) {
    const auto pdf = project.render(c.request, reader(pictures()));
    ASSERT_FALSE(pdf) << c.error;
    EXPECT_EQ(pdf.error(), data_error(c.error));
  }
}

TEST(StoryboardDocument, SevenShotsOnAThreeByTwoGridTakeTwoPages) {
  const ProjectSnapshot snapshot = shot_list();
  const auto pdf = Project::make(snapshot).render(
      request::Storyboard{.scene_id = std::nullopt, .columns = 3, .rows = 2}, reader(pictures()));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "storyboard", testing::Pictures::EveryPage);
  // Six frames fit a 3×2 page, so the seventh shot, 12C, goes alone to the second page.
  ASSERT_EQ(checked.pages, 2);
  // pdftotext drops the narrow blanks around the multiplication sign.
  EXPECT_NE(without_blanks(checked.page_text[0]).find("3×2"), std::string::npos);
  for (const char* text : {"Storyboard", "13A", "Sc S1", "WS · 35mm · Dolly in", "Setup 20 min",
                           "Wait for the gulls", "No storyboard image", "12B"}) {
    EXPECT_NE(checked.page_text[0].find(text), std::string::npos) << text << checked.page_text[0];
  }
  EXPECT_NE(checked.page_text[0].find("24.5mm"), std::string::npos);
  EXPECT_NE(checked.page_text[1].find("12C"), std::string::npos);
  // 12B is the sixth frame and must not be repeated on the second page.
  EXPECT_EQ(checked.page_text[1].find("12B"), std::string::npos);
  // The WebP frame and the JPEG, which is shown again on page 2.
  std::set<std::pair<int, int>> objects;
  // Pairs the page with the object, so a picture drawn twice on one page would collapse into one
  // entry, while one on two pages counts twice.
  for (const auto& image : testing::drawn_images(*pdf)) objects.emplace(image.page, image.object);
  // The WebP frame once and the shared JPEG on each of the two pages.
  EXPECT_EQ(testing::drawn_images(*pdf).size(), 3U);
  // The engine embeds a picture once for each page it is drawn on.
  EXPECT_EQ(objects.size(), 3U);
}

TEST(StoryboardDocument, ASceneWithoutShotsSaysSoAndLongNotesAreNotCut) {
  ProjectSnapshot snapshot = shot_list();
  snapshot.shots.clear();
  // Scene s13 still exists and is not omitted, so the request succeeds with a note instead of
  // being refused.
  const auto empty = Project::make(snapshot).render(
      request::Storyboard{.scene_id = "s13", .columns = 2, .rows = 2}, reader(pictures()));
  ASSERT_TRUE(empty) << to_string(empty.error());
  const auto blank = testing::check_pdf(*empty, "storyboard-empty");
  EXPECT_NE(blank.text.find("No shots in this storyboard."), std::string::npos);

  Shot talky = shot("s12", 1, "12A");
  // The notes are far taller than one cell of a 3×3 grid. Finding the first, middle and last beats
  // shows that the frame grows or breaks rather than clipping them.
  for (int line = 1; line <= 120; ++line) talky.notes += "beat " + std::to_string(line) + "\n";
  snapshot.shots = {{"x1", talky}};
  const auto pdf = Project::make(snapshot).render(
      request::Storyboard{.scene_id = std::nullopt, .columns = 3, .rows = 3}, reader(pictures()));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "storyboard-long-notes");
  for (const char* line : {"beat 1\n", "beat 60\n", "beat 120\n"})
    EXPECT_NE(checked.text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace kelvo::pdf::board
