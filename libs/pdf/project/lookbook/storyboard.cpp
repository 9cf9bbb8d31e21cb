/*
 * Builds the storyboard's view and hands it to `print_view`. The request is checked first, then
 * the matching shots are gathered as pointers, sorted, and turned into frames one by one. Pictures
 * are registered during that last pass, so their numbers follow frame order. The first picture
 * that fails ends the whole build with its error.
 */
#include "pdf/project/lookbook/storyboard.hpp"

#include "core/text/decimal.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/lookbook/pictures.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

namespace kelvo::pdf {
namespace board {
namespace {

bool accepted_grid(std::uint8_t columns, std::uint8_t rows) {
  return (columns == 2 && rows == 2) || (columns == 3 && rows == 2) || (columns == 3 && rows == 3);
}

}  // namespace

std::string lens_text(const Shot& shot, const ShotDetails* details) {
  if (details != nullptr && !text::trim_white_space(details->lens_text).empty())
    return details->lens_text;
  // Reached with no details or a blank lens text, so a shot without a details record still prints
  // its millimetres.
  if (shot.lens_mm) return text::shortest_decimal(*shot.lens_mm) + "mm";
  return {};
}

std::expected<PrintedStoryboard, PdfError> storyboard_view(const Project& project,
                                                           const request::Storyboard& request,
                                                           const AssetReader& assets) {
  if (!accepted_grid(request.columns, request.rows))
    return std::unexpected(data_error("storyboard layout must be 2×2, 3×2, or 3×3"));
  // Without this check an unknown scene would match no shots and give a storyboard with no frames
  // instead of an error.
  if (request.scene_id && !project.scene_index(*request.scene_id)) {
    return std::unexpected(
        data_error(fmt::format("scene {} was not found or is omitted", *request.scene_id)));
  }
  const ProjectSnapshot& snapshot = project.snapshot();

  // Points into the snapshot's shot map, so sorting moves small records and copies no shots; the
  // snapshot must stay unchanged while these are in use.
  struct Placed {
    std::size_t scene;
    const std::string* id;
    const Shot* shot;
  };
  std::vector<Placed> shots;
  for (const auto& [id, shot] : snapshot.shots) {
    if (request.scene_id && shot.scene_id != *request.scene_id) continue;
    // A shot whose scene has no index in the project is left out without an error.
    if (const auto scene = project.scene_index(shot.scene_id))
      shots.push_back({*scene, &id, &shot});
  }
  // The id is compared as text, not by address, and settles equal sort keys; `std::ranges::sort`
  // is not stable, so without it tied shots could come out in any order.
  std::ranges::sort(shots, [](const Placed& a, const Placed& b) {
    return std::tie(a.scene, a.shot->sort_key, *a.id) < std::tie(b.scene, b.shot->sort_key, *b.id);
  });

  Pictures pictures(snapshot, assets, "storyboard-", "storyboard image");
  PrintedStoryboard out{.view = {.production = snapshot.project.title,
                                 .revision = project.revision(),
                                 .columns = request.columns,
                                 .rows = request.rows,
                                 .cards = {}},
                        .pictures = {}};
  for (const Placed& placed : shots) {
    const Shot& shot = *placed.shot;
    const auto details = snapshot.shot_details.find(*placed.id);
    Frame frame{.scene = project.scene_number(placed.scene),
                .code = shot.code,
                .framing = shot.framing,
                .lens = lens_text(
                    shot, details != snapshot.shot_details.end() ? &details->second : nullptr),
                .movement = shot.movement,
                .setup_minutes = shot.setup_minutes,
                .notes = shot.notes,
                .image = std::nullopt};
    // A shot without a picture still gets its frame, with `image` empty. Two shots with the same
    // asset id share one file name.
    if (shot.storyboard_asset_id) {
      auto name = pictures.add(*shot.storyboard_asset_id);
      if (!name) return std::unexpected(name.error());
      frame.image = std::move(*name);
    }
    out.view.cards.push_back(std::move(frame));
  }
  // Taken only after the loop: `files` moves the map out, and `add` numbers new pictures by that
  // map's size.
  out.pictures = std::move(pictures).files();
  return out;
}

}  // namespace board

namespace builders {

std::expected<Bytes, PdfError> storyboard(const Project& project,
                                          const request::Storyboard& request,
                                          const Printing& printing) {
  return print_view(project, printing, board::storyboard_view(project, request, printing.assets));
}

}  // namespace builders
}  // namespace kelvo::pdf
