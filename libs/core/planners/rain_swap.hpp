// The rain-swap planner: for one shoot day, the chosen interior cover
// scenes' boneyard strips take the place of the day's first exterior scene,
// and the day's exterior scene strips go to the boneyard. Only strips whose
// day or position changes get a command.
// A pure function of the snapshot, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::rain_swap {

enum class SwapError : std::uint8_t {
  DayNotFound,
  CoversNotDistinct,   // none chosen, or one twice
  NotAnInteriorCover,  // inactive, not a cover set, not Interior, or another unit
  CoverNotInBoneyard,
  CoverOnSeveralStrips,
  NoExteriorStrips,
  PositionTooLarge,
};

[[nodiscard]] std::string_view to_string(SwapError error);

// A Batch of SetStrip commands, the day's strips first, then the boneyard's.
[[nodiscard]] std::expected<Command, SwapError> plan(const ProjectSnapshot& snapshot,
                                                     std::string_view shoot_day_id,
                                                     std::span<const std::string> cover_scene_ids);

}  // namespace kelvo::rain_swap
