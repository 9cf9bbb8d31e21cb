// The screenplay as the printed script and the daily sides paginate it:
// every scene in scene order, so a scene's position indexes both. A scene
// whose status is Omitted but whose screenplay is not marked omitted is
// printed as omitted, one "OMITTED" line, so its text counts on no page
// and every later page label agrees between the two documents.
// Pure of the project; safe from any thread.
#pragma once

#include "core/script/script_scene.hpp"

#include <vector>

namespace kelvo::pdf {

class Project;

[[nodiscard]] std::vector<ScriptScene> printed_script(const Project& project);

}  // namespace kelvo::pdf
