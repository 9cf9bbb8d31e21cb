// The sample's breakdown: the cast with their actors, the other elements,
// and the scenes with their screenplay, estimate and tags. A tag points at
// the first mention of its character or element in the scene's text (never
// its heading); a name counts only as a whole word, letters and digits of
// any script counting as word characters, and letter case of ASCII ignored.
// Pure functions over the tables they are given; safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/script/script_scene.hpp"
#include "store/error.hpp"
#include "store/sample/content.hpp"
#include "store/sample/tables.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// True when `list`, split at single spaces, holds `number` as a whole piece:
// "10 12" holds "10", never "1".
[[nodiscard]] bool in_scene(std::string_view list, std::string_view number);

// The first whole-word mention of `word` in the blocks after each heading
// block; block numbers count every block, headings included. Offsets count
// characters, not bytes. None when it is not mentioned.
[[nodiscard]] std::optional<ScriptSpan> span(std::span<const ScriptBlock> blocks,
                                             std::string_view word);

// The quantity of a tag of `element_id` in scene `number`: the table's, else 1.
[[nodiscard]] std::uint32_t tag_quantity(std::span<const TagQuantity> quantities,
                                         std::string_view element_id, std::string_view number);

// The tables the tags are made from.
struct Breakdown {
  std::span<const CastRow> cast;
  std::span<const BreakdownRow> elements;
  std::span<const TagQuantity> quantities;
};

// The TagElement commands of one scene: every cast row, then every element
// row, listing the scene, each in table order.
[[nodiscard]] std::vector<Command> tags(const Breakdown& breakdown, std::string_view number,
                                        std::string_view scene_id,
                                        std::span<const ScriptBlock> blocks);

// Per cast row a SetElement, then its SetActorName.
void append_cast(std::vector<Command>& commands, std::span<const CastRow> cast);

// Per element row a SetElement.
void append_elements(std::vector<Command>& commands, std::span<const BreakdownRow> elements);

// Reads `screenplay` as a Script and appends, per scene paired with its
// extras row (the shorter of the two decides how many), its SetScene,
// SetSceneEstimate and tags. A screenplay that does not read is the
// reader's error (Json) and nothing is appended.
[[nodiscard]] Status append_script(std::vector<Command>& commands, std::string_view screenplay,
                                   std::span<const SceneExtra> extras, const Breakdown& breakdown);

}  // namespace kelvo::store::sample
