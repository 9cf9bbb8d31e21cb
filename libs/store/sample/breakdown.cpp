/*
 * Turns the cast, element and scene tables into commands, and links them to the screenplay through
 * tags. append_script drives the scene side: it reads the screenplay, pairs its scenes with the
 * extras by position and calls tags for each. tags picks the rows that list the scene and uses
 * span to locate the name in the text and tag_quantity for the amount. The search works on bytes,
 * but the spans it produces count characters. The cast and element commands come from separate
 * functions and share their element ids with the tags.
 */
#include "store/sample/breakdown.hpp"

#include "core/json/json.hpp"
#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"
#include "store/sample/ids.hpp"

#include <algorithm>

namespace kelvo::store::sample {
namespace {

constexpr std::string_view cast_category = "Cast";

// The neighbour of an occurrence is a word character: the occurrence is
// then part of a longer word.
bool word_character_before(std::string_view text, std::size_t at) {
  if (at == 0) return false;
  // The byte before `at` may be the tail of a longer character, so decoding has to begin at that
  // character's start.
  const std::size_t start = text::previous_character_start(text, at);
  return text::is_alphanumeric(text::decode_at(text, start).character);
}

bool word_character_at(std::string_view text, std::size_t at) {
  // An occurrence that reaches the end of the text has no character after it, which counts as a
  // word boundary.
  return at < text.size() && text::is_alphanumeric(text::decode_at(text, at).character);
}

// The byte offset of the first whole-word occurrence of `word` in `text`.
std::optional<std::size_t> whole_word(std::string_view text, std::string_view word) {
  // An empty word would match without moving the search forward, so the loop below might never
  // end.
  if (word.empty()) return std::nullopt;
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + word.size())) {
    // A match inside a longer word does not end the search: for "ann" in "joanna ann" the one at 2
    // is rejected and the one at 7 returned.
    if (!word_character_before(text, at) && !word_character_at(text, at + word.size())) return at;
  }
  return std::nullopt;
}

json::Value no_metadata() { return json::Value::Object{}; }

}  // namespace

bool in_scene(std::string_view list, std::string_view number) {
  // Whole entries are compared, so the scene number must match in full, not as part of another
  // number.
  const std::vector<std::string> pieces = list_entries(list);
  return std::find(pieces.begin(), pieces.end(), number) != pieces.end();
}

std::optional<ScriptSpan> span(std::span<const ScriptBlock> blocks, std::string_view word) {
  // Both sides are lowered before the search, as whole_word itself compares bytes exactly.
  const std::string lowered_word = ascii_lower(word);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // Skipped inside the loop rather than filtered out beforehand, so that b remains the block's
    // index in the full list.
    if (blocks[b].kind == BlockKind::Heading) continue;
    const std::string text = ascii_lower(blocks[b].text);
    const auto at = whole_word(text, lowered_word);
    if (!at) continue;
    // Converts the byte offset by counting the characters before it. In "Café Mae", with é taking
    // two bytes, "mae" is at byte 6 but starts at character 5, and the span is 5 to 8.
    const auto start =
        static_cast<std::uint32_t>(text::character_count(std::string_view(text).substr(0, *at)));
    return ScriptSpan{
        .block = static_cast<std::uint32_t>(b),
        .start = start,
        .end = start + static_cast<std::uint32_t>(text::character_count(lowered_word))};
  }
  return std::nullopt;
}

std::uint32_t tag_quantity(std::span<const TagQuantity> quantities, std::string_view element_id,
                           std::string_view number) {
  // The first row matching both element and scene wins; later duplicates have no effect.
  const auto row = std::find_if(quantities.begin(), quantities.end(), [&](const TagQuantity& q) {
    return q.element_id == element_id && q.scene == number;
  });
  return row == quantities.end() ? 1 : row->quantity;
}

std::vector<Command> tags(const Breakdown& breakdown, std::string_view number,
                          std::string_view scene_id, std::span<const ScriptBlock> blocks) {
  std::vector<Command> out;
  // The tag is emitted even when span finds no mention. It then carries no position but still ties
  // the element to the scene with its quantity.
  const auto tag = [&](const std::string& element_id, std::string_view word) {
    out.emplace_back(command::TagElement{
        .scene_id = std::string(scene_id),
        .element_id = element_id,
        .value = Tag{.span = span(blocks, word),
                     .quantity = tag_quantity(breakdown.quantities, element_id, number)}});
  };
  for (const CastRow& row : breakdown.cast)
    if (in_scene(row.scenes, number)) tag(row.element_id, row.character);
  for (const BreakdownRow& row : breakdown.elements)
    if (in_scene(row.scenes, number)) tag(row.element_id, row.name);
  return out;
}

void append_cast(std::vector<Command>& commands, std::span<const CastRow> cast) {
  for (const CastRow& row : cast) {
    commands.emplace_back(
        command::SetElement{.id = row.element_id,
                            .value = Element{.category = std::string(cast_category),
                                             .name = row.character,
                                             .cast_num = row.cast_num,
                                             .notes = row.description,
                                             .metadata = no_metadata()}});
    // Uses the same id as the SetElement just before it, so the actor's name follows the element
    // it belongs to.
    commands.emplace_back(command::SetActorName{.id = row.element_id, .value = row.actor});
  }
}

void append_elements(std::vector<Command>& commands, std::span<const BreakdownRow> elements) {
  for (const BreakdownRow& row : elements) {
    // Unlike a cast row, the category comes from the table, and no cast number is set.
    commands.emplace_back(command::SetElement{.id = row.element_id,
                                              .value = Element{.category = row.category,
                                                               .name = row.name,
                                                               .notes = row.notes,
                                                               .metadata = no_metadata()}});
  }
}

Status append_script(std::vector<Command>& commands, std::string_view screenplay,
                     std::span<const SceneExtra> extras, const Breakdown& breakdown) {
  auto script = json::from_text<Script>(screenplay);
  // Returns before the first append, which is what leaves `commands` untouched on a reading error.
  if (!script) return std::unexpected(script.error());
  const std::size_t count = std::min(script->scenes.size(), extras.size());
  for (std::size_t i = 0; i < count; ++i) {
    ScriptScene& scene = script->scenes[i];
    // A copy, as is the id made from it, because the scene is moved away further down. A scene
    // without a number is treated as having an empty one.
    const std::string number = scene.number.value_or(std::string());
    const std::string id = scene_id(number);
    // The tags must be made before SetScene moves the scene out, since they search its blocks.
    // They are appended only after the scene and its estimate, so the scene comes before the tags
    // that refer to it.
    std::vector<Command> scene_tags = tags(breakdown, number, id, scene.blocks);
    commands.emplace_back(
        command::SetScene{.id = id,
                          .value = Scene{.script = std::move(scene),
                                         .sort_key = static_cast<std::uint32_t>(i),
                                         .synopsis = extras[i].synopsis,
                                         .location_id = extras[i].location_id,
                                         .status = SceneStatus::Unchanged}});
    commands.emplace_back(command::SetSceneEstimate{.id = id, .value = extras[i].estimate});
    std::move(scene_tags.begin(), scene_tags.end(), std::back_inserter(commands));
  }
  return {};
}

}  // namespace kelvo::store::sample
