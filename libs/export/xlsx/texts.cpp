/*
 * Turns scene, shot and schedule values into the short texts and fill colours of the sheets. The
 * functions share no state. strip_label and strip_fill sort their input the same way, with
 * unspecified light as day and everything but Exterior as interior, so a change to one needs the
 * same change in the other to keep label and colour in step.
 */
#include "export/xlsx/texts.hpp"

#include "core/script/time_of_day.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/decimal.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace kelvo::exports::xlsx {
namespace {

constexpr std::uint32_t int_day_fill = 0xECE9E1;
constexpr std::uint32_t ext_day_fill = 0xE2C55C;
constexpr std::uint32_t int_night_fill = 0x7FA08A;
constexpr std::uint32_t ext_night_fill = 0x6E8DB1;
constexpr std::uint32_t low_sun_fill = 0xD8974C;

}  // namespace

std::string_view int_ext_text(InteriorExterior value) {
  switch (value) {
    case InteriorExterior::Interior:
      return "INT";
    case InteriorExterior::Exterior:
      return "EXT";
    case InteriorExterior::Both:
      return "I/E";
    case InteriorExterior::Unspecified:
      break;
  }
  return "";
}

// Both with an unspecified light gives "Int day"; Exterior with Night gives "Ext night".
std::string strip_label(InteriorExterior int_ext, TimeOfDay light) {
  // An unspecified light is lit as day.
  const TimeOfDay lit = light == TimeOfDay::Unspecified ? TimeOfDay::Day : light;
  return fmt::format("{} {}", int_ext == InteriorExterior::Exterior ? "Ext" : "Int",
                     text::to_ascii_lower(heading_word(lit)));
}

std::uint32_t strip_fill(InteriorExterior int_ext, TimeOfDay light) {
  const bool exterior = int_ext == InteriorExterior::Exterior;
  switch (light) {
    case TimeOfDay::Night:
      return exterior ? ext_night_fill : int_night_fill;
    // Low sun has one colour for interior and exterior, so int_ext plays no part here.
    case TimeOfDay::Dawn:
    case TimeOfDay::Dusk:
    case TimeOfDay::MagicHour:
      return low_sun_fill;
    case TimeOfDay::Day:
    case TimeOfDay::Unspecified:
      break;
  }
  return exterior ? ext_day_fill : int_day_fill;
}

std::string_view code_label(DoodCode code) {
  switch (code) {
    case DoodCode::Sw:
      return "SW";
    case DoodCode::W:
      return "W";
    case DoodCode::Wf:
      return "WF";
    case DoodCode::Swf:
      return "SWF";
    case DoodCode::H:
      return "H";
    case DoodCode::T:
      return "T";
    case DoodCode::R:
      return "R";
    case DoodCode::F:
      return "F";
    case DoodCode::Wd:
      return "WD";
    case DoodCode::P:
      break;
  }
  return "P";
}

// Works by exclusion: a code added to the enum counts as work until it is listed here.
bool is_work(DoodCode code) {
  return code != DoodCode::H && code != DoodCode::T && code != DoodCode::R && code != DoodCode::F;
}

// Keeps the order and any duplicates of the input.
std::string cast_text(std::span<const std::uint32_t> cast) {
  return fmt::format("{}", fmt::join(cast, ", "));
}

std::string lens_text(std::optional<std::string_view> lens, const Shot& shot) {
  // A lens text that is present but empty still wins over the millimetres and gives an empty cell.
  if (lens) return std::string(*lens);
  if (shot.lens_mm) return text::shortest_decimal(*shot.lens_mm) + "mm";
  return {};
}

std::string captured_text(const OffsetDateTime& value) {
  std::string text = text_form(value);
  // text_form writes "2025-03-14 09:05:07.0 -07:00:00"; the sheets show
  // the hour without its leading zero.
  const std::size_t hour = text.find(' ') + 1;
  // Drops one zero at most, so "09:05" becomes "9:05" and "00:15" becomes "0:15".
  if (text[hour] == '0') text.erase(hour, 1);
  return text;
}

// Hours do not wrap at a day: 1500 minutes give "25:00".
std::string hours_minutes(std::uint32_t minutes) {
  return fmt::format("{}:{:02}", minutes / 60, minutes % 60);
}

}  // namespace kelvo::exports::xlsx
