#include "core/model/scene.hpp"

namespace kelvo {

std::string main_unit() { return "Main"; }

bool is_main_unit(std::string_view unit) { return unit == "Main"; }

bool Scene::is_active() const { return status != SceneStatus::Omitted && !script.omitted; }

}  // namespace kelvo
