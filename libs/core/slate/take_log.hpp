// The take log: the project's takes in script order, each joined with its
// shot and the shot's scene, for the camera report, the camera-log CSV and
// the editorial exports. Computed on request, never stored.
//
// Rows refer into the collections they were built from and must not outlive
// them. A pure computation over read-only inputs: safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/scene.hpp"
#include "core/model/shot.hpp"
#include "core/slate/take.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kelvo {

struct TakeLogRow {
  std::reference_wrapper<const std::string> take_id;
  std::reference_wrapper<const Scene> scene;
  std::reference_wrapper<const Shot> shot;
  std::reference_wrapper<const Take> take;
};

// The takes whose shot, and whose shot's scene, are listed; the others are
// left out silently. Ordered by scene sort key, scene id, shot sort key, shot
// id, take number and take id (ids in byte order). Takes that agree on all
// of these, which only repeated ids allow, keep their listed order; where an
// id is listed twice, the first scene or shot of that id is the one joined.
[[nodiscard]] std::vector<TakeLogRow> take_log(json::KeyedSpan<Scene> scenes,
                                               json::KeyedSpan<Shot> shots,
                                               json::KeyedSpan<Take> takes);

}  // namespace kelvo
