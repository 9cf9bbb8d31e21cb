// The breakdown: elements (cast, props, wardrobe, ...) and the tags that say
// what one scene needs of one element, optionally pointing at the tagged
// stretch of the scene's screenplay. Ids travel beside the records.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

struct Element {
  std::string category = {};  // free text, letter case kept
  std::string name = {};
  std::optional<std::uint32_t> cast_num = {};  // cast members only
  std::string notes = {};
  json::Value metadata = {};  // the element's own settings, any JSON
  friend bool operator==(const Element&, const Element&) = default;
};

// A cast member: numbered in the cast list, or filed under the category
// "cast" (any ASCII case, surrounding blanks ignored).
[[nodiscard]] bool is_cast(const Element& element);

// A character range in one block of a scene's screenplay.
struct ScriptSpan {
  std::uint32_t block = 0;  // index into the scene's blocks
  std::uint32_t start = 0;  // Unicode scalar values from the start of the text
  std::uint32_t end = 0;    // just past the range
  friend bool operator==(const ScriptSpan&, const ScriptSpan&) = default;
};

struct Tag {
  std::optional<ScriptSpan> span = {};  // none: the tag applies to the whole scene
  std::uint32_t quantity = 0;
  std::string notes = {};
  friend bool operator==(const Tag&, const Tag&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Element> {
  static constexpr std::string_view name = "Element";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("category", &Element::category), field("name", &Element::name),
      field("cast_num", &Element::cast_num), field("notes", &Element::notes),
      field("metadata", &Element::metadata),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScriptSpan> {
  static constexpr std::string_view name = "ScriptSpan";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("block", &ScriptSpan::block),
      field("start", &ScriptSpan::start),
      field("end", &ScriptSpan::end),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Tag> {
  static constexpr std::string_view name = "Tag";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("span", &Tag::span)
          .documented(" Character offsets in a scene's ordered script blocks."),
      field("quantity", &Tag::quantity),
      field("notes", &Tag::notes),
  };
};
