// The full script: the screenplay of every scene in scene order, laid out
// on the pages the pagination found (55 lines of 12 pt Courier a page,
// scene numbers in both margins, revision asterisks). The template breaks
// a page exactly where the pagination's page label changes and places
// each line as it was wrapped, never wrapping it again, in the direction
// its paragraph's first strong letter gives.
// Pure of the project; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/rules/pagination.hpp"
#include "core/script/script_scene.hpp"
#include "pdf/engine/direction_marks.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::pdf {
class Project;
}

namespace kelvo::pdf::script {

struct Scene {
  std::string number = {};  // the script's number, or "S" and the position from 1
  std::vector<ScriptLine> lines = {};
  std::vector<std::uint32_t> right_to_left = {};  // the blocks set right to left, in order
};

// A scene as printed: numbered `number`, with `lines`, the paginated lines
// of `script`, and the blocks of them whose paragraph starts right to left.
[[nodiscard]] Scene printed_scene(std::string number, std::vector<ScriptLine> lines,
                                  const ScriptScene& script);

struct FullScript {
  std::string production = {};
  reports::Revision revision = {};
  std::vector<Scene> scenes = {};  // every scene, in scene order
};

[[nodiscard]] FullScript full_script_input(const Project& project);

}  // namespace kelvo::pdf::script

namespace kelvo::pdf {
template <>
inline constexpr bool sets_own_directions<script::FullScript> = true;
}  // namespace kelvo::pdf

template <>
struct kelvo::json::Describe<kelvo::pdf::script::Scene> {
  static constexpr std::string_view name = "ScriptScene";
  static constexpr std::string_view module = "kelvo_pdf::project::script";
  static constexpr auto fields = std::tuple{
      field("number", &pdf::script::Scene::number),
      field("lines", &pdf::script::Scene::lines),
      field("right_to_left", &pdf::script::Scene::right_to_left),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::script::FullScript> {
  static constexpr std::string_view name = "FullScript";
  static constexpr std::string_view module = "kelvo_pdf::project::script";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::script::FullScript::production),
      field("revision", &pdf::script::FullScript::revision),
      field("scenes", &pdf::script::FullScript::scenes),
  };
};
