#include "core/interface_types.hpp"

#include "core/boards/board.hpp"
#include "core/json/json.hpp"
#include "core/model/element.hpp"
#include "core/model/overhead.hpp"
#include "core/model/scene.hpp"
#include "core/model/script_revision.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/shot.hpp"
#include "core/model/strip.hpp"
#include "core/production/alternate_stripboard.hpp"
#include "core/production/scene_tag.hpp"
#include "core/production/shot_details.hpp"
#include "core/script/script_scene.hpp"

namespace kelvo {
namespace {

template <class... T>
void add_all(json::TypeRegistry& types) {
  (static_cast<void>(types.add<T>()), ...);
}

}  // namespace

void register_interface_types(json::TypeRegistry& types) {
  add_all<json::Value, Date, Time, PrimitiveDateTime, OffsetDateTime>(types);
  add_all<BlockKind, TimeOfDay, InteriorExterior, ScriptFormat, ScriptPageStart, RevisionSpan,
          ScriptBlock, ScriptScene, PageLength>(types);
  add_all<Board, BoardItem, BoardItemKind, ExtractedPalette>(types);
  add_all<Scene, SceneStatus, Element, Tag, ScriptSpan, SceneTag, ShootDay, StripItem, StripKind,
          AlternateStripboard, Shot, ShotDetails, Overhead, OverheadNode, ScriptRevision>(types);
}

}  // namespace kelvo
