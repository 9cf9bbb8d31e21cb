// Cell formats as plain values: a sheet writer describes the look it wants
// and the workbook turns each distinct value into one writer format, once.
// The shared formats of every sheet are here; callers copy and extend them.
// Pure functions; safe from any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::exports::xlsx {

enum class Border : std::uint8_t { None, Thin, Medium, Dashed };
enum class Align : std::uint8_t { General, Center, Right };

struct Format {
  std::string number_format = {};  // empty: General
  bool bold = false;
  std::optional<std::uint32_t> font_color = {};  // RGB
  std::optional<std::uint32_t> fill = {};        // solid, RGB
  Border top = Border::None;
  Border bottom = Border::None;
  std::optional<std::uint32_t> border_color = {};
  Align align = Align::General;
  friend auto operator<=>(const Format&, const Format&) = default;
};

// The one dark ink of the workbook.
inline constexpr std::uint32_t ink = 0x181817;

// Bold, a medium rule below in ink: header cells.
[[nodiscard]] Format header();
// Bold, a thin rule above in ink: total rows.
[[nodiscard]] Format total();
// The text number format "@", so "1A" or "007" stay text.
[[nodiscard]] Format text();

// Money "#,##0.00"; total money is `total` with it; percent "0.00%".
[[nodiscard]] Format money();
[[nodiscard]] Format total_money();
[[nodiscard]] Format percent();

// The formats of the budget and finance sheets, made once per writer call.
struct MoneyFormats {
  Format text = xlsx::text();
  Format money = xlsx::money();
  Format total_money = xlsx::total_money();
  Format percent = xlsx::percent();
};

[[nodiscard]] Format with_number_format(Format format, std::string_view number_format);
[[nodiscard]] Format made_bold(Format format);
[[nodiscard]] Format aligned(Format format, Align align);

}  // namespace kelvo::exports::xlsx
