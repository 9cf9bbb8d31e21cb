// A field codec for calendar dates written strictly as ten characters,
// year-month-day with hyphens, every part zero-padded ("2024-03-05"). Unlike
// the usual Date form it takes no sign, no positional array and no other
// width, and refuses dates the calendar lacks ("2024-02-30").
//
//   field("date", &BudgetDay::date).with_codec<json::IsoDateCodec>()
//
// The interface type is text. Pure functions, safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/time/date_time.hpp"

#include <optional>
#include <string_view>

namespace kelvo {

// The date named by exactly "YYYY-MM-DD", or none.
[[nodiscard]] std::optional<Date> parse_iso_date(std::string_view text);

}  // namespace kelvo

namespace kelvo::json {

struct IsoDateCodec {
  static void write(Date value, Sink& sink);
  static Status read(Deserializer& de, Date& out);
  static TypeExpr describe(TypeRegistry& types);
};

}  // namespace kelvo::json
