// The texts the stripboard, shot list and day-out-of-days sheets share
// between the workbook and the CSV files. Pure; safe from any thread.
#pragma once

#include "core/model/shot.hpp"
#include "core/rules/dood.hpp"
#include "core/script/enums.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::exports::xlsx {

// "INT", "EXT", "I/E", or empty.
[[nodiscard]] std::string_view int_ext_text(InteriorExterior value);
// "Int day" ... "Ext magic hour": Exterior gives "Ext", all else "Int";
// an unspecified light is day.
[[nodiscard]] std::string strip_label(InteriorExterior int_ext, TimeOfDay light);
// The strip's fill colour, RGB.
[[nodiscard]] std::uint32_t strip_fill(InteriorExterior int_ext, TimeOfDay light);

// "SW", "W", "WF", "SWF", "H", "T", "R", "F", "WD", "P".
[[nodiscard]] std::string_view code_label(DoodCode code);
// SW, W, WF, SWF, WD and P count as work.
[[nodiscard]] bool is_work(DoodCode code);

// "1, 3, 12"; empty for none.
[[nodiscard]] std::string cast_text(std::span<const std::uint32_t> cast);

// The lens column: the shot list's lens text, else the millimetres in
// shortest decimal form with "mm" (35mm, 35.5mm), else empty.
[[nodiscard]] std::string lens_text(std::optional<std::string_view> lens, const Shot& shot);

// "2025-03-14 9:05:07.0 -07:00:00": the hour without a leading zero.
[[nodiscard]] std::string captured_text(const OffsetDateTime& value);

// "1:30" for 90 minutes, "0:05" for 5.
[[nodiscard]] std::string hours_minutes(std::uint32_t minutes);

}  // namespace kelvo::exports::xlsx
