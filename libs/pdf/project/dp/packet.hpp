// The DP packet of one plan of one scene, and the day packet that joins the
// packets of every plan of every scene on a shoot day. The packet day is the
// first shoot day in day order (that day only, when one is given) holding a
// strip of the scene; the compass carries the plan's north and, on a packet
// day, the sun at the latest call sheet's first shot, else the general
// call, else noon.
// Pure of its input but for the asset reader; safe from any thread.
#pragma once

#include "pdf/engine/engine.hpp"
#include "pdf/overhead_svg/diagram.hpp"
#include "pdf/project/document_kinds.hpp"

#include <expected>
#include <optional>
#include <string_view>

namespace kelvo::pdf::dp {

// The packet's PDF. Data "scene {id} was not found or is omitted",
// "overhead {id} was not found", "overhead {id} does not belong to scene
// {id}", "overhead underlay {asset id} was not found", "overhead underlay
// {file name}: {reason}", and the failures of the drawing, the power
// report, the picture and the compile.
[[nodiscard]] std::expected<Bytes, PdfError> packet(const Project& project,
                                                    std::string_view scene_id,
                                                    std::string_view overhead_id,
                                                    std::optional<std::string_view> shoot_day_id,
                                                    const AssetReader& assets, TemplateKind kind);

// The sun over the plan on the day at the scene's location (else the
// day's); none without coordinates or a position.
[[nodiscard]] std::optional<overhead_svg::Sun> sun_direction(const Project& project,
                                                             std::string_view scene_id,
                                                             std::string_view shoot_day_id,
                                                             double north_deg);

// The packets of the day's plans, each laid out on its own (its own page
// numbers), pages joined in order. The first failure ends it; Data "No
// overhead plans are scheduled on this day." when there is no packet.
[[nodiscard]] std::expected<Bytes, PdfError> day_packet(const Project& project,
                                                        std::string_view shoot_day_id,
                                                        const AssetReader& assets,
                                                        TemplateKind kind);

// `documents` as one PDF: the first whole, the pages of the others
// appended in order, with an identifier made from the content. Render when
// a document does not read.
[[nodiscard]] std::expected<Bytes, PdfError> joined(const std::vector<Bytes>& documents);

}  // namespace kelvo::pdf::dp
