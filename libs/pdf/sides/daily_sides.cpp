/*
 * Turns a day's schedule into a two-up PDF of the scenes it needs, each scene once and in script
 * order, whatever order they are shot in. Positions are checked against the script before anything
 * is paginated or compiled.
 */
#include "pdf/sides/daily_sides.hpp"

#include "core/rules/pagination.hpp"
#include "pdf/sides/imposition.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvo::pdf::sides {

std::expected<Bytes, PdfError> render_daily_sides_with_options(TemplateKind kind,
                                                               const DailySides& sides,
                                                               std::span<const ScriptScene> script,
                                                               const PrintOptions& options) {
  std::vector<std::size_t> positions;
  for (const SideScene& entry : sides.schedule) positions.push_back(entry.position);
  // `unique` drops only adjacent repeats, so the sort must come first: {5, 2, 5} becomes {2, 5}.
  // The move from `pages` below relies on this, since a repeated position would find its lines
  // already taken.
  std::ranges::sort(positions);
  positions.erase(std::ranges::unique(positions).begin(), positions.end());
  for (const std::size_t position : positions) {
    if (position >= script.size() || script[position].omitted) {
      return std::unexpected(
          data_error(fmt::format("scene at script index {} is missing or omitted", position)));
    }
  }

  // The whole script is paginated, so that `pages` can be indexed by script position.
  auto pages = paginate(script);
  SidesView view{.sheet = std::cref(sides), .scene_list = {}, .scenes = {}};
  for (const std::size_t position : positions) {
    const auto& number = script[position].number;
    view.scenes.push_back({.number = number ? *number : fmt::format("S{}", position + 1),
                           .lines = std::move(pages[position])});
    if (!view.scene_list.empty()) view.scene_list += ", ";
    view.scene_list += view.scenes.back().number;
  }
  const auto panels = compile(kind, view, options);
  if (!panels) return std::unexpected(panels.error());
  return two_up(*panels);
}

}  // namespace kelvo::pdf::sides
