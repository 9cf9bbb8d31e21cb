// Colour palettes of project images for the lookbook boards: at most six
// "#RRGGBB" texts, most prevalent first. Images are decoded with no lock
// held, so edits and MCP calls are not kept waiting behind the pixel work.
#pragma once

#include "core/boards/board.hpp"
#include "desktop/ipc/command.hpp"

#include <string>
#include <vector>

namespace kelvo::desktop {

[[nodiscard]] Answer<std::vector<std::string>> extract_palette(App& app, std::string asset_id);

// The images taken together, each weighing the same; repeats count once and
// at most 256 distinct images are taken.
[[nodiscard]] Answer<ExtractedPalette> extract_combined_palette(App& app,
                                                                std::vector<std::string> asset_ids);

}  // namespace kelvo::desktop
