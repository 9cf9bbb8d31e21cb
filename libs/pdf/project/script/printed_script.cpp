/*
 * Copies each scene's screenplay in project order and sets the omitted flag on the copy alone, so
 * the project stays unchanged.
 */
#include "pdf/project/script/printed_script.hpp"

#include "pdf/project/project.hpp"

namespace kelvo::pdf {

std::vector<ScriptScene> printed_script(const Project& project) {
  std::vector<ScriptScene> out;
  out.reserve(project.scenes().size());
  for (const auto& [id, scene] : project.scenes()) {
    out.push_back(scene->script);
    if (scene->status == SceneStatus::Omitted) out.back().omitted = true;
  }
  return out;
}

}  // namespace kelvo::pdf
