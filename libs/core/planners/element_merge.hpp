// The element merge planner: folds one breakdown element (the source) into
// another of the same category (the target). Tags, call times, people's
// cast links, actor names and budget cast links move to the target, what
// both carry is combined, and the source is deleted, all in one batch.
// Pure functions, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvo::element_merge {

enum class MergeError : std::uint8_t {
  SameElement,
  SourceNotFound,
  TargetNotFound,
  CategoriesDiffer,
  QuantityTooLarge,  // two quantities of one scene add up past 32 bits
};

[[nodiscard]] std::string_view to_string(MergeError error);

// The note kept (`kept`, the target's) with the one folded in: either alone
// when the other is blank, or both on two lines.
[[nodiscard]] std::string merge_notes(std::string_view kept, std::string_view folded);

// The batch that merges `source_id` into `target_id`; the source's deletion
// comes after every command that moves a reference away from it.
[[nodiscard]] std::expected<Command, MergeError> merge(const ProjectSnapshot& snapshot,
                                                       std::string_view source_id,
                                                       std::string_view target_id);

}  // namespace kelvo::element_merge
