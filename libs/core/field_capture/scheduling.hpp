// Whether a scene stands on a shoot day's stripboard: the test behind the
// field edits, which may only capture shots and report scenes of that day.
// A pure query over read-only lists: safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/scene.hpp"
#include "core/model/strip.hpp"

#include <string_view>

namespace kelvo {

// True when `scene_id` names a listed scene that is neither marked omitted
// in its screenplay nor of status Omitted, and a scene strip for it is placed
// on `shoot_day_id`. Boneyard strips, day breaks and banners never count; ids
// compare byte for byte, untrimmed.
[[nodiscard]] bool scene_is_scheduled(json::KeyedSpan<Scene> scenes,
                                      json::KeyedSpan<StripItem> strips,
                                      std::string_view shoot_day_id, std::string_view scene_id);

}  // namespace kelvo
