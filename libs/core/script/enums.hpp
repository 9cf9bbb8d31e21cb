// The fixed vocabularies of the screenplay text: paragraph kinds, times of
// day, interior or exterior, screenplay file formats and page starts.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace kelvo {

#define KELVO_BLOCK_KIND(X)                                                              \
  X(Heading) /* the scene heading; as the first block it is the scene's heading block */ \
  X(Action)                                                                              \
  X(Character) /* the name of the character who speaks the following dialogue */         \
  X(Dialogue)                                                                            \
  X(Parenthetical)                                                                       \
  X(Transition)                                                                          \
  X(Shot)                                                                                \
  X(Lyrics)                                                                              \
  X(Other)
enum class BlockKind : std::uint8_t { KELVO_BLOCK_KIND(KELVO_ENUMERATOR) };

#define KELVO_TIME_OF_DAY(X) X(Day) X(Night) X(Dawn) X(Dusk) X(MagicHour) X(Unspecified)
enum class TimeOfDay : std::uint8_t { KELVO_TIME_OF_DAY(KELVO_ENUMERATOR) };

#define KELVO_INTERIOR_EXTERIOR(X) X(Interior) X(Exterior) X(Both) X(Unspecified)
enum class InteriorExterior : std::uint8_t { KELVO_INTERIOR_EXTERIOR(KELVO_ENUMERATOR) };

#define KELVO_SCRIPT_FORMAT(X) X(Fdx) X(Fountain) X(Pdf)
enum class ScriptFormat : std::uint8_t { KELVO_SCRIPT_FORMAT(KELVO_ENUMERATOR) };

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
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::BlockKind, KELVO_BLOCK_KIND);
};
#undef KELVO_BLOCK_KIND

template <>
struct kelvo::json::Describe<kelvo::TimeOfDay> {
  static constexpr std::string_view name = "TimeOfDay";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::TimeOfDay, KELVO_TIME_OF_DAY);
};
#undef KELVO_TIME_OF_DAY

template <>
struct kelvo::json::Describe<kelvo::InteriorExterior> {
  static constexpr std::string_view name = "InteriorExterior";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::InteriorExterior, KELVO_INTERIOR_EXTERIOR);
};
#undef KELVO_INTERIOR_EXTERIOR

template <>
struct kelvo::json::Describe<kelvo::ScriptFormat> {
  static constexpr std::string_view name = "ScriptFormat";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::ScriptFormat, KELVO_SCRIPT_FORMAT);
};
#undef KELVO_SCRIPT_FORMAT

template <>
struct kelvo::json::Describe<kelvo::ScriptPageStart> {
  static constexpr std::string_view name = "ScriptPageStart";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto variants = std::tuple{
      unit_variant<page_start::Break>("Break"),
      newtype_variant("Source", &page_start::Source::label),
  };
};
