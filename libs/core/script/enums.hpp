// The fixed vocabularies of the screenplay text: paragraph kinds, times of
// day, interior or exterior, screenplay file formats and page starts.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace kelvo {

enum class BlockKind : std::uint8_t {
  Heading,  // the scene heading; as the first block it is the scene's heading block
  Action,
  Character,  // the name of the character who speaks the following dialogue
  Dialogue,
  Parenthetical,
  Transition,
  Shot,
  Lyrics,
  Other,
};

enum class TimeOfDay : std::uint8_t { Day, Night, Dawn, Dusk, MagicHour, Unspecified };

enum class InteriorExterior : std::uint8_t { Interior, Exterior, Both, Unspecified };

enum class ScriptFormat : std::uint8_t { Fdx, Fountain, Pdf };

namespace page_start {
// The source starts a new page before this block.
struct Break {
  friend bool operator==(const Break&, const Break&) = default;
};
// The block stands on the page the source labels so; the label may be empty.
struct Source {
  std::string label = {};
  friend bool operator==(const Source&, const Source&) = default;
};
}  // namespace page_start

using ScriptPageStart = std::variant<page_start::Break, page_start::Source>;

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::BlockKind> {
  static constexpr std::string_view name = "BlockKind";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr std::array variants{
      EnumName{BlockKind::Heading, "Heading"},
      EnumName{BlockKind::Action, "Action"},
      EnumName{BlockKind::Character, "Character"},
      EnumName{BlockKind::Dialogue, "Dialogue"},
      EnumName{BlockKind::Parenthetical, "Parenthetical"},
      EnumName{BlockKind::Transition, "Transition"},
      EnumName{BlockKind::Shot, "Shot"},
      EnumName{BlockKind::Lyrics, "Lyrics"},
      EnumName{BlockKind::Other, "Other"},
  };
};

template <>
struct kelvo::json::Describe<kelvo::TimeOfDay> {
  static constexpr std::string_view name = "TimeOfDay";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr std::array variants{
      EnumName{TimeOfDay::Day, "Day"},
      EnumName{TimeOfDay::Night, "Night"},
      EnumName{TimeOfDay::Dawn, "Dawn"},
      EnumName{TimeOfDay::Dusk, "Dusk"},
      EnumName{TimeOfDay::MagicHour, "MagicHour"},
      EnumName{TimeOfDay::Unspecified, "Unspecified"},
  };
};

template <>
struct kelvo::json::Describe<kelvo::InteriorExterior> {
  static constexpr std::string_view name = "InteriorExterior";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr std::array variants{
      EnumName{InteriorExterior::Interior, "Interior"},
      EnumName{InteriorExterior::Exterior, "Exterior"},
      EnumName{InteriorExterior::Both, "Both"},
      EnumName{InteriorExterior::Unspecified, "Unspecified"},
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScriptFormat> {
  static constexpr std::string_view name = "ScriptFormat";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr std::array variants{
      EnumName{ScriptFormat::Fdx, "Fdx"},
      EnumName{ScriptFormat::Fountain, "Fountain"},
      EnumName{ScriptFormat::Pdf, "Pdf"},
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScriptPageStart> {
  static constexpr std::string_view name = "ScriptPageStart";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto variants = std::tuple{
      unit_variant<page_start::Break>("Break"),
      newtype_variant("Source", &page_start::Source::label),
  };
};
