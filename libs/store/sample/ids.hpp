// The ids the sample's records refer to each other by, made by rule so no
// part of the sample has to look another's up. Pure, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::store::sample {

// `text` with ASCII A to Z lowered, every other character unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);

// "scene-" and the scene number as written: "scene-45".
[[nodiscard]] std::string scene_id(std::string_view number);

// "shot-" and the code with ASCII A to Z lowered, nothing else changed:
// "45A" gives "shot-45a".
[[nodiscard]] std::string shot_id(std::string_view code);

}  // namespace kelvo::store::sample
