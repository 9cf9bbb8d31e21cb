/*
 * Turns embedded images and content rows into the commands that put them in a project. store_art
 * comes first: it writes each file to the bundle and returns a map from path to asset record,
 * which the other steps look pictures up in. append_assets emits the records themselves, while
 * append_shots and append_boards refer to them by digest. Both of these collect their commands in
 * a local list and hand them over once every row has succeeded. board_of lays a board out from top
 * to bottom with a running y.
 */
#include "store/sample/art.hpp"

#include "core/text/white_space.hpp"
#include "store/sample/ids.hpp"

#include <fmt/format.h>

#include <cmath>

namespace kelvo::store::sample {
namespace {

// The import time every sample asset carries.
constexpr std::string_view stored_at = "2027-08-16T09:00:00-05:00";
constexpr std::string_view incomplete = "The sample art is incomplete.";
constexpr std::string_view missing_size = "The sample art is missing its size.";
constexpr std::string_view storyboard_folder = "storyboards/";
constexpr std::string_view lookbook_folder = "lookbook/";
constexpr std::string_view image_suffix = ".jpg";
constexpr std::string_view lens_unit = " mm";
constexpr std::string_view planned_status = "Planned";

// The board canvas, in its own units.
constexpr double margin = 24;
constexpr double gap = 24;
constexpr double palette_y = 32;
constexpr double tile_width = 264;
constexpr double tile_height = 112;
// One tile and one gap, 264 + 24. Four tiles from the margin therefore end at 24 + 3 * 288 + 264 =
// 1152, level with the picture rows.
constexpr double tile_step = 288;
constexpr double first_row_y = 176;
constexpr double row_width = 1080;  // shared by the pictures of a row, gaps aside
// Margin, row width and the two gaps between three pictures: 24 + 1080 + 2 * 24 = 1152. It must
// change together with any of these.
constexpr double row_end = 1152;
constexpr double note_below_picture = 36;
constexpr double note_line_height = 20;
constexpr double note_padding = 24;
constexpr double note_character_width = 8;
constexpr double row_gap = 48;
constexpr std::size_t pictures_per_board = 6;
constexpr std::size_t pictures_per_row = 3;

Error refusal(std::string_view sentence) { return Error::InvalidCommand{.sentence = sentence}; }

// "storyboards/shot-1a.jpg" gives "shot-1a.jpg", and a path without a slash comes back whole. The
// result points into `path` and lives no longer than its characters.
std::string_view file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::span<const std::uint8_t> bytes_of(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Lines of `caption` at 8 units a character in a note `width` wide.
double note_height(std::string_view caption, double width) {
  // A note 360 wide holds (360 - 24) / 8 = 42 characters a line. The minimum of one keeps the
  // divisor below positive when the note is too narrow for a single character.
  const double per_line = std::max(1.0, std::floor((width - note_padding) / note_character_width));
  const auto characters = static_cast<double>(text::character_count(caption));
  return note_line_height * std::ceil(characters / per_line) + note_padding;
}

BoardItem item(double x, double y, double width, double height, BoardItemKind kind) {
  return {.x = x, .y = y, .width = width, .height = height, .kind = std::move(kind)};
}

}  // namespace

Result<StoredArt> store_art(bundle::Bundle& bundle, std::span<const embedded::File> files) {
  StoredArt art;
  for (const embedded::File& file : files) {
    // The store gets just the last part of the path as the name; the full path survives as the map
    // key below, so equal names in different folders stay apart.
    auto asset = bundle.store_asset_bytes(file_name(file.name), bytes_of(file.bytes), true);
    if (!asset) return std::unexpected(asset.error());
    // Replaces whatever time the record came back with, so that it does not depend on when the
    // sample is stored.
    asset->added_at = std::string(stored_at);
    art.insert_or_assign(std::string(file.name), std::move(*asset));
  }
  return art;
}

Result<std::string> art_id(const StoredArt& art, std::string_view path) {
  // The map's std::less<> lets find compare a string_view with the keys directly, without building
  // a std::string.
  const auto found = art.find(path);
  if (found == art.end()) return std::unexpected(refusal(incomplete));
  return found->second.sha256;
}

void append_assets(std::vector<Command>& commands, const StoredArt& art) {
  for (const auto& [path, asset] : art)
    commands.emplace_back(command::SetAsset{.id = asset.sha256, .value = asset});
}

Status append_shots(std::vector<Command>& commands, const StoredArt& art,
                    std::span<const ShotRow> shots) {
  // Filled apart from `commands`, so a missing frame in a later row cannot leave the earlier shots
  // behind.
  std::vector<Command> out;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const ShotRow& row = shots[i];
    const std::string id = shot_id(row.code);
    // The frame is found through the shot id, not the raw code: code "1A" has id "shot-1a" and
    // needs "storyboards/shot-1a.jpg".
    const auto storyboard = art_id(art, fmt::format("{}{}{}", storyboard_folder, id, image_suffix));
    if (!storyboard) return std::unexpected(storyboard.error());
    out.emplace_back(command::SetShot{.id = id,
                                      .value = Shot{.scene_id = scene_id(row.scene),
                                                    .code = row.code,
                                                    .sort_key = static_cast<std::uint32_t>(i),
                                                    .framing = row.framing,
                                                    .angle = row.angle,
                                                    .movement = row.movement,
                                                    .lens_mm = static_cast<double>(row.lens),
                                                    .camera_label = row.camera,
                                                    .setup_minutes = row.setup,
                                                    .shoot_minutes = row.shoot,
                                                    .status = std::string(planned_status),
                                                    .storyboard_asset_id = *storyboard}});
    out.emplace_back(command::SetShotDetails{
        .id = id,
        .value = ShotDetails{.subject = row.subject,
                             .lens_text = fmt::format("{}{}", row.lens, lens_unit)}});
  }
  std::move(out.begin(), out.end(), std::back_inserter(commands));
  return {};
}

Result<std::vector<double>> aspect_ratios(std::span<const ProjectAsset> pictures) {
  std::vector<double> ratios;
  for (const ProjectAsset& picture : pictures) {
    // A height of zero is refused like an absent one, since it is the divisor below.
    if (!picture.width || !picture.height || *picture.height == 0)
      return std::unexpected(refusal(missing_size));
    ratios.push_back(static_cast<double>(*picture.width) / static_cast<double>(*picture.height));
  }
  return ratios;
}

Result<Board> board_of(const StoredArt& art, const BoardRow& row) {
  // The closing slash belongs to the prefix: without it "board-test" would also take in the
  // pictures of "board-testing".
  const std::string folder = fmt::format("{}{}/", lookbook_folder, row.id);
  std::vector<ProjectAsset> pictures;
  // Paths with a common prefix are neighbours in the sorted map, so the walk starts at the first
  // possible one and stops at the first that differs.
  for (auto it = art.lower_bound(folder); it != art.end() && it->first.starts_with(folder); ++it)
    pictures.push_back(it->second);
  // Both counts are checked because the layout uses one index for the stored pictures, their
  // ratios and the row's titles and captions.
  if (pictures.size() != pictures_per_board || row.pictures.size() != pictures_per_board)
    return std::unexpected(refusal(incomplete));
  const auto ratios = aspect_ratios(pictures);
  if (!ratios) return std::unexpected(ratios.error());

  Board board{.name = row.name};
  board.items.emplace("palette", item(margin, palette_y, tile_width, tile_height,
                                      board_item::Palette{.colors = row.colors}));
  double y = first_row_y;
  for (std::size_t first = 0; first < pictures.size(); first += pictures_per_row) {
    const std::size_t last = std::min(first + pictures_per_row, pictures.size());
    double sum = 0;
    for (std::size_t n = first; n < last; ++n) sum += (*ratios)[n];
    // Pictures of equal height h have widths ratio * h, so h is the shared width over the sum of
    // ratios: three of 3:2 give 1080 / 4.5 = 240.
    const double height = std::round(row_width / sum);
    double x = margin;
    double lowest = y;
    for (std::size_t n = first; n < last; ++n) {
      // The last picture takes what rounding left, so every row ends at the same edge.
      const double width = n + 1 == last ? row_end - x : std::round((*ratios)[n] * height);
      const BoardPicture& picture = row.pictures[n];
      board.items.emplace(
          fmt::format("image-{}", n + 1),
          item(x, y, width, height,
               board_item::Image{.asset_id = pictures[n].sha256, .caption = picture.title}));
      const double note_y = y + height + note_below_picture;
      const double note_h = note_height(picture.caption, width);
      board.items.emplace(
          fmt::format("note-{}", n + 1),
          item(x, note_y, width, note_h, board_item::Note{.text = picture.caption}));
      // Captions differ in length, so the next row starts below the tallest note of this one. With
      // notes at 452 of heights 64 and 44, lowest is 516 and the next row begins at 564.
      lowest = std::max(lowest, note_y + note_h);
      x += width + gap;
    }
    y = lowest + row_gap;
  }
  // The scene links form one line at the y left by the last picture row, a gap below its lowest
  // note.
  for (std::size_t k = 0; k < row.scenes.size(); ++k) {
    board.items.emplace(
        fmt::format("scene-{}", row.scenes[k]),
        item(margin + tile_step * static_cast<double>(k), y, tile_width, tile_height,
             board_item::SceneLink{.scene_id = scene_id(row.scenes[k])}));
  }
  return board;
}

Status append_boards(std::vector<Command>& commands, const StoredArt& art,
                     std::span<const BoardRow> boards) {
  std::vector<Command> out;
  for (const BoardRow& row : boards) {
    auto board = board_of(art, row);
    if (!board) return std::unexpected(board.error());
    out.emplace_back(command::SetBoard{.id = row.id, .value = std::move(*board)});
  }
  std::move(out.begin(), out.end(), std::back_inserter(commands));
  return {};
}

}  // namespace kelvo::store::sample
