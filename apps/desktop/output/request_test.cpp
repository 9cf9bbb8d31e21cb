/*
 * Feeds JSON to the readers of PdfReport and ExportFormat and checks which variant comes out, or
 * the exact error sentence. The tables go through one check template, which parses the text and
 * then reads the value. The last test looks at the fields of the requests, since the tables
 * compare no more than the variant index.
 */
#include "desktop/output/request.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::output {
namespace {

// Listed in variant order, so a name's position is the index the cases expect: CallSheet 0, Budget
// 14, DpPacket 19.
constexpr std::string_view pdf_names =
    "one of `CallSheet`, `FilteredCallSheet`, `FilteredDood`, `FilteredStripboard`, `DailySides`, "
    "`Stripboard`, `Dood`, `DepartmentBreakdown`, `FullScript`, `AvScript`, `Storyboard`, "
    "`DealMemo`, "
    "`LocationRelease`, `RentalRfq`, `Budget`, `Board`, `CameraReport`, `DailyProgress`, "
    "`DpDayPacket`, "
    "`DpPacket`";

// An empty error means the text reads, as the variant at `index`.
struct Case {
  std::string_view json;
  // Compared only when error is empty; the refused cases put 0 here.
  std::size_t index;
  std::string error;
};

// A failed ASSERT leaves just this function, so the caller's loop still runs the remaining cases.
template <class T>
void check(const Case& c) {
  // The text must be well-formed JSON even in the refused cases: their errors come from reading
  // the value, not from parsing it.
  const auto value = json::parse(c.json);
  ASSERT_TRUE(value) << c.json;
  const auto read = json::from_value<T>(*value);
  if (c.error.empty()) {
    ASSERT_TRUE(read) << c.json << ": " << json::to_string(read.error());
    EXPECT_EQ(read->index(), c.index) << c.json;
  } else {
    ASSERT_FALSE(read) << c.json;
    EXPECT_EQ(json::to_string(read.error()), c.error) << c.json;
  }
}

TEST(PdfReport, ReadsEachFormAndRefusesWithTheReadersMessage) {
  // 256 is one past the largest u8. It and -1 are integers out of range, an invalid value, while
  // 2.5 is an invalid type.
  const std::string byte = "invalid value: integer `256`, expected u8";
  // A request with two faults reports one: with shoot_day_id 7 and compact 1 the message is about
  // compact, and an empty CallSheet names shoot_day_id. Unknown fields such as DealMemo's
  // "anything" are ignored. RentalRfq reads without a vendor, yet a vendor of 5 is refused.
  const Case cases[] = {
      {R"("Budget")", 14, ""},
      {R"({"Budget":null})", 14, ""},
      {R"({"Budget":{}})", 0, "invalid type: map, expected unit"},
      {R"("CallSheet")", 0, "invalid type: unit variant, expected struct variant"},
      {R"({"CallSheet":null})", 0, "invalid type: null, expected struct variant"},
      {R"({"CallSheet":[]})", 0, "invalid type: sequence, expected struct variant"},
      {R"("budget")", 0, "unknown variant `budget`, expected " + std::string(pdf_names)},
      {R"({"CallSheet":{"shoot_day_id":"d1"}})", 0, "missing field `compact`"},
      {R"({"CallSheet":{"compact":true}})", 0, "missing field `shoot_day_id`"},
      {R"({"CallSheet":{}})", 0, "missing field `shoot_day_id`"},
      {R"({"CallSheet":{"shoot_day_id":7,"compact":1}})", 0,
       "invalid type: integer `1`, expected a boolean"},
      {R"({"CallSheet":{"shoot_day_id":"d1","compact":true}})", 0, ""},
      {R"({"FilteredCallSheet":{"shoot_day_id":"d1","compact":false,"filter":{}}})", 1, ""},
      {R"({"DealMemo":{"person_id":"p1","anything":[1]}})", 11, ""},
      {R"({"DealMemo":{"person_id":null}})", 0, "invalid type: null, expected a string"},
      {R"({"RentalRfq":{}})", 13, ""},
      {R"({"RentalRfq":{"vendor":5}})", 0, "invalid type: integer `5`, expected a string"},
      {R"({"DepartmentBreakdown":{"category":null}})", 0, "missing field `day_ids`"},
      {R"({"DepartmentBreakdown":{"day_ids":[]}})", 7, ""},
      {R"({"Storyboard":{"columns":3}})", 0, "missing field `rows`"},
      {R"({"Storyboard":{"rows":3}})", 0, "missing field `columns`"},
      {R"({"Storyboard":{"columns":256,"rows":2}})", 0, byte},
      {R"({"Storyboard":{"columns":-1,"rows":2}})", 0, "invalid value: integer `-1`, expected u8"},
      {R"({"Storyboard":{"columns":2.5,"rows":2}})", 0,
       "invalid type: floating point `2.5`, expected u8"},
      {R"({"Storyboard":{"columns":9,"rows":9}})", 10, ""},
      {R"({"Budget":null,"Dood":null})", 0, "invalid value: map, expected map with a single key"},
      {"{}", 0, "invalid value: map, expected map with a single key"},
      {"42", 0, "invalid type: integer `42`, expected string or map"},
      {"null", 0, "invalid type: null, expected string or map"},
      {R"({"DpPacket":{"scene_id":"s1","overhead_id":"o1"}})", 19, ""},
  };
  for (const Case& c : cases) check<PdfReport>(c);
}

TEST(ExportFormat, ReadsTheSheetAndTheNamedFieldTypes) {
  // The sheet is a variant inside the request, so "Crew" and {"Crew":null} both read, while null
  // is neither string nor map. Variant names are case-sensitive.
  const Case cases[] = {
      {R"({"Csv":{"sheet":"Crew"}})", 1, ""},
      {R"({"Csv":{"sheet":{"Crew":null}}})", 1, ""},
      {R"({"Csv":{"sheet":null}})", 0, "invalid type: null, expected string or map"},
      {R"({"Csv":{"sheet":"crew"}})", 0,
       "unknown variant `crew`, expected one of `Stripboard`, `ShotList`, `Dood`, `Crew`"},
      {R"({"Ale":{"sources":{}}})", 0, "missing field `frame_rate`"},
      {R"({"ResolveMarkersCsv":{"sources":[]}})", 0, "invalid type: sequence, expected a map"},
      {R"({"OnSetPackHtml":{"shoot_day_id":"d1"}})", 0, "missing field `role_preset`"},
      {R"("FinalDraft")", 4, ""},
      {R"({"Workbook":{}})", 0, ""},
  };
  for (const Case& c : cases) check<ExportFormat>(c);
}

TEST(PdfReport, CallSheetsTakeTheLayoutTheirCompactFlagNames) {
  // A text that cannot be read fails the EXPECT and comes back as a default request. That holds
  // the first variant, so a later std::get of another kind throws.
  const auto read = [](std::string_view text) {
    const auto value = json::parse(text);
    auto report = value ? json::from_value<PdfReport>(*value) : json::Result<PdfReport>();
    EXPECT_TRUE(value && report) << text;
    return report ? *report : PdfReport{};
  };
  // The JSON carries a boolean, but the request read from it already holds a layout: true gives
  // Compact, false Standard.
  const PdfReport compact = read(R"({"CallSheet":{"shoot_day_id":"d1","compact":true}})");
  EXPECT_EQ(std::get<pdf::request::CallSheet>(compact).layout, pdf::CallSheetLayout::Compact);
  EXPECT_EQ(std::get<pdf::request::CallSheet>(compact).shoot_day_id, "d1");
  const PdfReport filtered =
      read(R"({"FilteredCallSheet":{"shoot_day_id":"d2","compact":false,"filter":{}}})");
  EXPECT_EQ(std::get<pdf::request::FilteredCallSheet>(filtered).layout,
            pdf::CallSheetLayout::Standard);
  const PdfReport memo = read(R"({"DealMemo":{"person_id":"p1"}})");
  EXPECT_EQ(std::get<pdf::request::DealMemo>(memo).person_id, "p1");
}

}  // namespace
}  // namespace kelvo::desktop::output
