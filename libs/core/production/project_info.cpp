#include "core/production/project_info.hpp"

namespace kelvo {

ProjectDetails details_of(const ProjectInfo& info) {
  return {.title = info.title,
          .prodco = info.prodco,
          .region_preset = info.region_preset,
          .settings = info.settings};
}

}  // namespace kelvo
