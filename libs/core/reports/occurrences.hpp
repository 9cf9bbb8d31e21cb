// Where a name is written in the screenplay (mentions, offered for tagging)
// and where an element is already tagged (occurrences). Offsets count
// Unicode characters of one block's text, end exclusive. Pure functions
// over a snapshot; safe from any thread while it is not changed.
#pragma once

#include "core/json/record.hpp"
#include "core/model/element.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::reports {

struct ElementMention {
  std::string scene_id = {};
  std::optional<std::string> scene_number = {};  // as the screenplay prints it
  ScriptSpan span = {};
  bool already_tagged = false;  // the scene has a tag for the element
  friend bool operator==(const ElementMention&, const ElementMention&) = default;
};

struct ElementOccurrence {
  std::string scene_id = {};
  std::optional<std::string> scene_number = {};
  std::optional<ScriptSpan> span = {};  // none: the whole scene
  std::uint32_t quantity = 0;
  friend bool operator==(const ElementOccurrence&, const ElementOccurrence&) = default;
};

// The whole-word places of `needle` in `text`, ignoring case by the full
// lower-case mapping of each character, as ascending, non-overlapping
// (start, end) character offsets. A word ends at a character that is not
// alphabetic or numeric (an underscore or apostrophe ends it). Empty for an
// empty needle.
[[nodiscard]] std::vector<std::pair<std::uint32_t, std::uint32_t>> find_words_chars(
    std::string_view text, std::span<const char32_t> needle);

// Every whole-word place of `name`, trimmed of white space, in the blocks of
// every scene (omitted ones too), by scene order, block and position. With
// `element_id`, mentions in scenes that already tag it are marked. Empty
// for a blank name.
[[nodiscard]] std::vector<ElementMention> name_mentions(const ProjectSnapshot& project,
                                                        std::string_view name,
                                                        std::optional<std::string_view> element_id);

// The mentions of the element's name; empty for an unknown element.
[[nodiscard]] std::vector<ElementMention> element_mentions(const ProjectSnapshot& project,
                                                           std::string_view element_id);

// The element's tags on existing scenes, by scene order, each scene's tags
// in their stored order.
[[nodiscard]] std::vector<ElementOccurrence> element_occurrences(const ProjectSnapshot& project,
                                                                 std::string_view element_id);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::ElementMention> {
  static constexpr std::string_view name = "ElementMention";
  static constexpr std::string_view module = "kelvo_core::reports::occurrences";
  static constexpr auto fields = std::tuple{
      field("scene_id", &reports::ElementMention::scene_id),
      field("scene_number", &reports::ElementMention::scene_number),
      field("span", &reports::ElementMention::span)
          .documented(" The match, addressed like a `TagElement` span."),
      field("already_tagged", &reports::ElementMention::already_tagged)
          .documented(
              " The scene already has a tag for this element, so tagging here would replace it."),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::ElementOccurrence> {
  static constexpr std::string_view name = "ElementOccurrence";
  static constexpr std::string_view module = "kelvo_core::reports::occurrences";
  static constexpr auto fields = std::tuple{
      field("scene_id", &reports::ElementOccurrence::scene_id),
      field("scene_number", &reports::ElementOccurrence::scene_number),
      field("span", &reports::ElementOccurrence::span)
          .documented(
              " Character range in the scene's ordered blocks; `None` tags the whole scene."),
      field("quantity", &reports::ElementOccurrence::quantity),
  };
};
