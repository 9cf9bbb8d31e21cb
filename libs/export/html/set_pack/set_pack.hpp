// The set pack: one shoot day for one recipient as a single HTML file that
// needs no network. A content security policy allows only inline styles,
// the page's inline scripts and data: images. The recipient's role decides
// the sections (call sheet; sides; shots and floor plans for producers and
// assistant directors or department heads), the tab list and its script,
// and the progress script. Every project text is escaped.
// Pure apart from the callbacks; safe from any thread.
#pragma once

#include "core/projections/project_day.hpp"
#include "export/html/set_pack/visuals.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::exports::html::set_pack {

// The page, or the first failing block's sentence (an asset that cannot be
// read or shared, a plan that cannot be drawn); never a partial page.
[[nodiscard]] std::expected<std::string, std::string> render(const projection::ProjectedPack& pack,
                                                             const AssetReader& read_asset,
                                                             const PlanDrawer& draw_plan);

// Opens one section: `<section id="key" data-pack-panel aria-label="label">`
// and its heading.
void panel(std::string& out, std::string_view key, std::string_view label);

}  // namespace kelvo::exports::html::set_pack
