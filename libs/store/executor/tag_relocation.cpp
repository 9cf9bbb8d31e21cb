#include "store/executor/tag_relocation.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

#include "core/model/element.hpp"
#include "core/rules/anchors.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/script.hpp"

namespace kelvo::store::executor::mutation {

Result<std::vector<Command>> relocate_tags(sqlite::Connection& connection,
                                           std::string_view project_id, std::string_view scene_id,
                                           std::span<const ScriptBlock> old_blocks,
                                           std::span<const ScriptBlock> new_blocks) {
  const auto& tag_rows = rows::script::tag_rows();
  static const std::string spanned_sql = fmt::format(
      "SELECT element_id, {} FROM scene_elements\n"
      "WHERE {} AND scene_id = ?2 AND script_span_json <> 'null'\n"
      "ORDER BY element_id",
      tag_rows.columns(), tag_rows.scope());
  auto spanned = tag_rows.select(connection, spanned_sql, project_id, scene_id);
  if (!spanned) return std::unexpected(spanned.error());
  std::vector<Command> restores;
  for (auto& [element_id, old_tag] : *spanned) {
    if (!old_tag.span) continue;
    std::optional<ScriptSpan> moved = relocate(*old_tag.span, old_blocks, new_blocks);
    if (moved == old_tag.span) continue;
    const Tag new_tag{.span = moved, .quantity = old_tag.quantity, .notes = old_tag.notes};
    if (auto written = rows::script::set_tag(connection, project_id, scene_id, element_id,
                                             old_tag, new_tag);
        !written) {
      return std::unexpected(written.error());
    }
    restores.emplace_back(command::TagElement{
        .scene_id = std::string(scene_id), .element_id = element_id, .value = std::move(old_tag)});
  }
  return restores;
}

}  // namespace kelvo::store::executor::mutation
