/*
 * Plans the merge of two elements as a batch and leaves the snapshot unchanged. After checking the
 * pair, merge goes through tags, call sheets, people, actor names and budget lines, adding
 * commands that give each reference to the target. Where both elements hold a value the target's
 * mostly wins and the source fills gaps, while tag quantities are added and differing notes
 * joined. A quantity overflow found partway returns an error, and the commands gathered so far are
 * dropped with the local batch.
 */
#include "core/planners/element_merge.hpp"

#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace kelvo::element_merge {
namespace {

void fill_unset(std::optional<Time>& kept, const std::optional<Time>& folded) {
  if (!kept) kept = folded;
}

// Works field by field, so a target with only a 07:00 call and a source with a 06:00 call and
// 05:30 pickup give 07:00 and 05:30. A time field added to CastCallTimes needs a line here too, or
// the source's value is lost.
void merge_call_times(CastCallTimes& kept, const CastCallTimes& folded) {
  fill_unset(kept.call, folded.call);
  fill_unset(kept.wrap, folded.wrap);
  fill_unset(kept.pickup, folded.pickup);
  fill_unset(kept.makeup, folded.makeup);
  fill_unset(kept.on_set, folded.on_set);
}

// Moves the source's entries of one sheet to the target; false when the
// sheet names the source nowhere.
bool move_calls(CallSheet& sheet, const std::string& source, const std::string& target) {
  const auto cast = sheet.cast_calls.find(source);
  const auto background = sheet.background_calls.find(source);
  if (cast == sheet.cast_calls.end() && background == sheet.background_calls.end()) return false;
  if (cast != sheet.cast_calls.end()) {
    // Copied first, because erasing the entry invalidates the iterator.
    const CastCallTimes folded = cast->second;
    sheet.cast_calls.erase(cast);
    // The index operator creates an empty entry when the target has none, and the merge then fills
    // it with all the source's times.
    merge_call_times(sheet.cast_calls[target], folded);
  }
  if (background != sheet.background_calls.end()) {
    const CastCallTimes folded = background->second;
    sheet.background_calls.erase(background);
    // Background times are not combined by field: an entry the target already has stays whole, and
    // the source's is dropped.
    sheet.background_calls.try_emplace(target, folded);
  }
  return true;
}

// A null target takes the source's value whole, and if either side is otherwise not an object the
// target's stays. Two objects are joined at the top level only: {"a":1} with {"a":2,"b":3} gives
// {"a":1,"b":3}, and nested objects under a shared key are not merged.
json::Value merged_metadata(const json::Value& kept, const json::Value& folded) {
  if (kept.is_null()) return folded;
  if (!kept.is_object() || !folded.is_object()) return kept;
  json::Value merged = kept;
  for (const auto& [key, value] : folded.as_object()) merged.as_object().try_emplace(key, value);
  return merged;
}

bool names_cast(const BudgetLine& line, std::string_view element_id) {
  if (!line.schedule_link) return false;
  const auto* cast = std::get_if<schedule_link::Cast>(&*line.schedule_link);
  return cast != nullptr && cast->element_id == element_id;
}

}  // namespace

std::string_view to_string(MergeError error) {
  switch (error) {
    case MergeError::SameElement:
      return "Choose two different elements to merge.";
    case MergeError::SourceNotFound:
      return "The source element could not be found.";
    case MergeError::TargetNotFound:
      return "The target element could not be found.";
    case MergeError::CategoriesDiffer:
      return "Only elements in the same category can be merged.";
    case MergeError::QuantityTooLarge:
      return "The merged tag quantity is too large.";
  }
  return "The elements could not be merged.";
}

// Equality is exact, so "a" and " a" count as different notes and both are kept. When both are
// blank the folded one is returned.
std::string merge_notes(std::string_view kept, std::string_view folded) {
  if (text::is_blank(kept)) return std::string(folded);
  if (text::is_blank(folded) || kept == folded) return std::string(kept);
  return std::string(kept) + "\n" + std::string(folded);
}

std::expected<Command, MergeError> merge(const ProjectSnapshot& snapshot,
                                         std::string_view source_id, std::string_view target_id) {
  // Comes before the lookups, so an unknown id given twice is reported as the same element, not as
  // missing.
  if (source_id == target_id) return std::unexpected(MergeError::SameElement);
  const Element* source = json::find_keyed<Element>(snapshot.elements, source_id);
  if (source == nullptr) return std::unexpected(MergeError::SourceNotFound);
  const Element* target = json::find_keyed<Element>(snapshot.elements, target_id);
  if (target == nullptr) return std::unexpected(MergeError::TargetNotFound);
  // Surrounding white space and ASCII case are ignored: " Props" matches "props", but "Élan" and
  // "élan" differ.
  if (text::ascii_lower_key(text::trim_white_space(source->category)) !=
      text::ascii_lower_key(text::trim_white_space(target->category))) {
    return std::unexpected(MergeError::CategoriesDiffer);
  }
  const std::string source_key(source_id);
  const std::string target_key(target_id);
  command::Batch plan;

  std::map<std::string_view, const Tag*> target_tags;  // the last tag per scene wins
  for (const SceneTag& t : snapshot.tags) {
    if (t.element_id == target_id) target_tags[t.scene_id] = &t.tag;
  }
  for (const SceneTag& t : snapshot.tags) {
    if (t.element_id != source_id) continue;
    Tag merged = t.tag;
    if (const auto kept = target_tags.find(t.scene_id); kept != target_tags.end()) {
      const Tag& existing = *kept->second;
      // Compares against the room left, because the sum itself would wrap: 4294967295 + 1 would
      // become 0 and pass unnoticed.
      if (merged.quantity > std::numeric_limits<std::uint32_t>::max() - existing.quantity) {
        return std::unexpected(MergeError::QuantityTooLarge);
      }
      merged.quantity += existing.quantity;
      // The target's span wins; without one, the source's span stays from the copy above.
      if (existing.span) merged.span = existing.span;
      merged.notes = merge_notes(existing.notes, t.tag.notes);
    }
    plan.commands.emplace_back(
        command::TagElement{.scene_id = t.scene_id, .element_id = target_key, .value = merged});
    // Without a value the command clears the source's tag, after the target has received the
    // merged one.
    plan.commands.emplace_back(
        command::TagElement{.scene_id = t.scene_id, .element_id = source_key});
  }

  for (const auto& [id, sheet] : snapshot.call_sheets) {
    CallSheet moved = sheet;
    // Works on a copy and adds a command only if the sheet named the source, so other sheets stay
    // out of the batch.
    if (move_calls(moved, source_key, target_key)) {
      plan.commands.emplace_back(command::SetCallSheet{.id = id, .value = std::move(moved)});
    }
  }
  for (const auto& [id, person] : snapshot.people) {
    if (person.cast_element_id != source_id) continue;
    Person relinked = person;
    relinked.cast_element_id = target_key;
    plan.commands.emplace_back(command::SetPerson{.id = id, .value = std::move(relinked)});
  }
  if (const auto actor = snapshot.actor_names.find(source_key);
      actor != snapshot.actor_names.end()) {
    // A name the target already has is kept. The source's name is cleared in either case.
    if (!snapshot.actor_names.contains(target_key)) {
      plan.commands.emplace_back(command::SetActorName{.id = target_key, .value = actor->second});
    }
    plan.commands.emplace_back(command::SetActorName{.id = source_key});
  }
  for (const auto& [id, line] : snapshot.budget.lines) {  // ascending line id
    if (!names_cast(line, source_id)) continue;
    BudgetLine relinked = line;
    relinked.schedule_link = schedule_link::Cast{.element_id = target_key};
    budget_edit::Line edit;
    edit.id = id;
    edit.value = std::move(relinked);
    plan.commands.emplace_back(command::EditBudget{.edit = std::move(edit)});
  }

  plan.commands.emplace_back(command::SetElement{.id = source_key});
  Element merged = *target;
  // The source's deletion is already in the batch, so a cast number taken over here is not held by
  // both elements at once.
  if (!merged.cast_num) merged.cast_num = source->cast_num;
  merged.notes = merge_notes(target->notes, source->notes);
  merged.metadata = merged_metadata(target->metadata, source->metadata);
  plan.commands.emplace_back(command::SetElement{.id = target_key, .value = std::move(merged)});
  return Command(std::move(plan));
}

}  // namespace kelvo::element_merge
