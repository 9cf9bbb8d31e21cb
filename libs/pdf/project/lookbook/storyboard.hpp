// The storyboard's view: every shot of the active scenes (or of one scene)
// in scene, sort-key and id order as a frame with its camera notes, on a
// grid of 2 × 2, 3 × 2 or 3 × 3 frames a page, each storyboard picture
// registered once.
// Pure of its input but for the asset reader; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/model/shot.hpp"
#include "core/production/shot_details.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/project/document_kinds.hpp"
#include "pdf/project/printed_view.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::pdf::board {

struct Frame {
  std::string scene = {};
  std::string code = {};
  std::string framing = {};
  std::string lens = {};  // the details' lens text, else "35mm", else empty
  std::string movement = {};
  std::uint32_t setup_minutes = 0;
  std::string notes = {};
  std::optional<std::string> image = {};  // the picture's file name in the compile
};

struct StoryboardView {
  std::string production = {};
  reports::Revision revision = {};
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::vector<Frame> cards = {};
};

using PrintedStoryboard = Illustrated<StoryboardView>;

// The lens of a shot as its documents print it: the details' lens text
// when it is not blank (kept untrimmed), else the millimetres in the
// shortest decimal and "mm", else empty.
[[nodiscard]] std::string lens_text(const Shot& shot, const ShotDetails* details);

// Data "storyboard layout must be 2×2, 3×2, or 3×3" before anything else,
// "scene {id} was not found or is omitted", "storyboard image {asset id}
// was not found", and the picture failures of `Pictures`.
[[nodiscard]] std::expected<PrintedStoryboard, PdfError> storyboard_view(
    const Project& project, const request::Storyboard& request, const AssetReader& assets);

}  // namespace kelvo::pdf::board

template <>
struct kelvo::json::Describe<kelvo::pdf::board::Frame> {
  static constexpr std::string_view name = "StoryboardCard";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr auto fields = std::tuple{
      field("scene", &pdf::board::Frame::scene),
      field("code", &pdf::board::Frame::code),
      field("framing", &pdf::board::Frame::framing),
      field("lens", &pdf::board::Frame::lens),
      field("movement", &pdf::board::Frame::movement),
      field("setup_minutes", &pdf::board::Frame::setup_minutes),
      field("notes", &pdf::board::Frame::notes),
      field("image", &pdf::board::Frame::image),
  };
};
template <>
struct kelvo::json::Describe<kelvo::pdf::board::StoryboardView> {
  static constexpr std::string_view name = "StoryboardView";
  static constexpr std::string_view module = "kelvo_pdf::project::board";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::board::StoryboardView::production),
      field("revision", &pdf::board::StoryboardView::revision),
      field("columns", &pdf::board::StoryboardView::columns),
      field("rows", &pdf::board::StoryboardView::rows),
      field("cards", &pdf::board::StoryboardView::cards),
  };
};
