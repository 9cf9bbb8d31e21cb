#include "core/script/script_scene.hpp"

namespace kelvo {

const ScriptBlock* ScriptScene::heading_block() const {
  if (blocks.empty() || blocks.front().kind != BlockKind::Heading) return nullptr;
  return &blocks.front();
}

}  // namespace kelvo
