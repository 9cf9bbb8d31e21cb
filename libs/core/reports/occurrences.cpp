/*
 * Finds where an element's name is written in the scenes' scripts and where the element is tagged.
 * The text search works on decoded characters, so its offsets count characters, not bytes.
 * name_mentions runs it over the script blocks scene by scene, and element_mentions supplies the
 * name stored under an id. element_occurrences reads the tags instead of the text, but returns its
 * results in the same scene order.
 */
#include "core/reports/occurrences.hpp"

#include "core/json/codec.hpp"
#include "core/json/keyed_positions.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

namespace kelvo::reports {
namespace {

std::vector<char32_t> characters_of(std::string_view text) {
  std::vector<char32_t> chars;
  text::each_character(text, [&chars](char32_t c) {
    chars.push_back(c);
    return true;
  });
  return chars;
}

// Keeps one string per character, since a lower-case form can be longer than one character. Index
// i therefore still matches chars[i], and offsets stay those of the unlowered text.
std::vector<std::u32string> lowered(std::span<const char32_t> chars) {
  std::vector<std::u32string> out;
  out.reserve(chars.size());
  for (const char32_t c : chars) out.push_back(text::lower_case_mapping(c));
  return out;
}

// The scenes' positions in the snapshot's list, by sort key, ties kept in
// list order.
std::vector<std::size_t> scene_order(const ProjectSnapshot& project) {
  std::vector<std::size_t> order(project.scenes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::stable_sort(order, {},
                           [&project](std::size_t i) { return project.scenes[i].second.sort_key; });
  return order;
}

}  // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> find_words_chars(
    std::string_view text, std::span<const char32_t> needle) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
  // An empty needle would match without moving the loop forward, so it would never end.
  if (needle.empty()) return found;
  const std::vector<char32_t> chars = characters_of(text);
  const std::size_t n = needle.size();
  const std::vector<std::u32string> needle_lowered = lowered(needle);
  const std::vector<std::u32string> text_lowered = lowered(chars);

  constexpr std::size_t max_offset = std::numeric_limits<std::uint32_t>::max();
  // Written as a + n, because size() - n would wrap when the text is shorter than the needle.
  for (std::size_t a = 0; a + n <= chars.size();) {
    bool matched = true;
    for (std::size_t i = 0; i < n && matched; ++i) {
      matched = chars[a + i] == needle[i] || text_lowered[a + i] == needle_lowered[i];
    }
    // A letter or digit on either side rejects the match: "art" is not found in "cart" but is
    // found in "art,". The start and end of the text count as boundaries.
    const bool inside_word =
        matched && ((a > 0 && text::is_alphanumeric(chars[a - 1])) ||
                    (a + n < chars.size() && text::is_alphanumeric(chars[a + n])));
    if (!matched || inside_word) {
      ++a;
      continue;
    }
    // The end is the larger offset, so testing it covers both casts.
    if (a + n <= max_offset)
      found.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a + n));
    // Skips the whole match, so results never overlap: "a a" is found once in "a a a".
    a += n;
  }
  return found;
}

std::vector<ElementMention> name_mentions(const ProjectSnapshot& project, std::string_view name,
                                          std::optional<std::string_view> element_id) {
  std::vector<ElementMention> mentions;
  const std::vector<char32_t> needle = characters_of(text::trim_white_space(name));
  // A name of nothing but white space is trimmed to nothing and has no mentions.
  if (needle.empty()) return mentions;
  // Stays empty without an element id, and then each mention reports already_tagged as false.
  std::unordered_set<std::string_view> tagged;
  if (element_id) {
    for (const SceneTag& tag : project.tags) {
      if (tag.element_id == *element_id) tagged.insert(tag.scene_id);
    }
  }
  for (const std::size_t index : scene_order(project)) {
    const auto& [scene_id, scene] = project.scenes[index];
    // Judged by scene, not by span: one tag of the element anywhere in the scene marks all its
    // mentions there.
    const bool already_tagged = tagged.contains(scene_id);
    const auto& blocks = scene.script.blocks;
    for (std::size_t block = 0;
         block < blocks.size() && block <= std::numeric_limits<std::uint32_t>::max(); ++block) {
      for (const auto& [start, end] : find_words_chars(blocks[block].text, needle)) {
        mentions.push_back(
            {.scene_id = scene_id,
             .scene_number = scene.script.number,
             .span = {.block = static_cast<std::uint32_t>(block), .start = start, .end = end},
             .already_tagged = already_tagged});
      }
    }
  }
  return mentions;
}

std::vector<ElementMention> element_mentions(const ProjectSnapshot& project,
                                             std::string_view element_id) {
  const Element* element = json::find_keyed<Element>(project.elements, element_id);
  if (element == nullptr) return {};
  return name_mentions(project, element->name, element_id);
}

std::vector<ElementOccurrence> element_occurrences(const ProjectSnapshot& project,
                                                   std::string_view element_id) {
  // The first scene stored under an id is the one a tag names.
  const json::KeyedPositions position(project.scenes);

  // Pairs each occurrence with its scene's list position, which the sort needs and the result
  // leaves out.
  std::vector<std::pair<std::size_t, ElementOccurrence>> found;
  for (const SceneTag& tag : project.tags) {
    if (tag.element_id != element_id) continue;
    const auto scene = position.of(tag.scene_id);
    // A tag whose scene is not in the project is skipped.
    if (!scene) continue;
    found.emplace_back(
        *scene, ElementOccurrence{.scene_id = tag.scene_id,
                                  .scene_number = project.scenes[*scene].second.script.number,
                                  .span = tag.tag.span,
                                  .quantity = tag.tag.quantity});
  }
  // The position breaks ties between equal sort keys, as scene_order does; the stable sort then
  // keeps one scene's tags in the order they are stored.
  std::ranges::stable_sort(found, {}, [&project](const auto& entry) {
    return std::pair{project.scenes[entry.first].second.sort_key, entry.first};
  });
  std::vector<ElementOccurrence> occurrences;
  occurrences.reserve(found.size());
  for (auto& [index, occurrence] : found) occurrences.push_back(std::move(occurrence));
  return occurrences;
}

}  // namespace kelvo::reports
