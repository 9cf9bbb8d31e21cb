// The picture blocks of the set pack: the day's floor plans drawn by the
// caller's plan drawer, each with its power circuits, and the lookbook
// boards shared with a client, their images embedded as clean PNG data.
// The drawer's SVG is inserted as it is (it is our own drawing); every
// project text around it is escaped. A failure ends the block with its
// sentence. Pure apart from the callbacks.
#pragma once

#include "core/model/overhead.hpp"
#include "core/projections/lookbook.hpp"
#include "core/projections/plans.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::exports::html::set_pack {

// An overhead and its north angle as SVG text, or the reason it cannot be
// drawn. Its arrow-head marker has the id "arrow", its clip path "diagram".
using PlanDrawer = std::function<std::expected<std::string, std::string>(
    const Overhead& overhead, std::optional<double> north_angle)>;

// The bytes of an asset, or why they cannot be read.
using AssetReader =
    std::function<std::expected<std::vector<std::uint8_t>, std::string>(std::string_view asset_id)>;

namespace visuals {

inline constexpr std::uint64_t max_embedded_png_bytes = 48ULL * 1'048'576;

[[nodiscard]] std::expected<void, std::string> floor_plans(
    std::string& out, std::span<const projection::ProjectedPlan> plans, const PlanDrawer& draw);

void power_rows(std::string& out, const projection::ProjectedPower& power);

// Fails with the reader's or the PNG conversion's sentence, or "The
// approved Lookbook images exceed 48 MiB when prepared for sharing."
[[nodiscard]] std::expected<void, std::string> lookbook(
    std::string& out, std::span<const projection::ProjectedBoard> boards, const AssetReader& read);

}  // namespace visuals
}  // namespace kelvo::exports::html::set_pack
