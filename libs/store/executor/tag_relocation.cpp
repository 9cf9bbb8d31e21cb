/*
 * Runs each spanned tag of a scene through one Relocation built from the old and new blocks,
 * rewrites the spans that come out different, and collects the former tags as restore commands.
 */
#include "store/executor/tag_relocation.hpp"

#include "core/model/element.hpp"
#include "core/rules/anchors.hpp"
#include "store/rows/script.hpp"

#include <optional>
#include <string>
#include <utility>

namespace kelvo::store::executor::mutation {

Result<std::vector<Command>> relocate_tags(sqlite::Connection& connection,
                                           std::string_view scene_id,
                                           std::span<const ScriptBlock> old_blocks,
                                           std::span<const ScriptBlock> new_blocks) {
  auto spanned = rows::script::spanned_tags(connection, scene_id);
  if (!spanned) return std::unexpected(spanned.error());
  const Relocation relocation(old_blocks, new_blocks);
  std::vector<Command> restores;
  for (auto& stored : *spanned) {
    if (!stored.record.span) continue;
    std::optional<ScriptSpan> moved = relocation(*stored.record.span);
    // An empty result also differs from the stored span, so it reaches the write below and clears
    // the column.
    if (moved == stored.record.span) continue;
    if (auto written = rows::script::set_tag_span(connection, stored, moved); !written) {
      return std::unexpected(written.error());
    }
    // Built after the write because it moves the id and record out of `stored`.
    restores.emplace_back(command::TagElement{.scene_id = std::string(scene_id),
                                              .element_id = std::move(stored.id),
                                              .value = std::move(stored.record)});
  }
  return restores;
}

}  // namespace kelvo::store::executor::mutation
