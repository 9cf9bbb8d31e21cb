#include "store/executor/tag_relocation.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/model/element.hpp"
#include "core/rules/anchors.hpp"
#include "store/rows/script.hpp"

namespace kelvo::store::executor::mutation {

Result<std::vector<Command>> relocate_tags(sqlite::Connection& connection,
                                           std::string_view scene_id,
                                           std::span<const ScriptBlock> old_blocks,
                                           std::span<const ScriptBlock> new_blocks) {
  auto spanned = rows::script::spanned_tags(connection, scene_id);
  if (!spanned) return std::unexpected(spanned.error());
  const Relocation relocation(old_blocks, new_blocks);
  std::vector<Command> restores;
  for (auto& [element_id, old_tag] : *spanned) {
    if (!old_tag.span) continue;
    std::optional<ScriptSpan> moved = relocation(*old_tag.span);
    if (moved == old_tag.span) continue;
    if (auto written = rows::script::set_tag_span(connection, scene_id, element_id, moved);
        !written) {
      return std::unexpected(written.error());
    }
    restores.emplace_back(command::TagElement{
        .scene_id = std::string(scene_id), .element_id = element_id, .value = std::move(old_tag)});
  }
  return restores;
}

}  // namespace kelvo::store::executor::mutation
