#include "core/mms_exchange/mms_metadata.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::mms_exchange {
namespace {

TEST(MmsMetadataJson, WritesCompactlyAndReadsBack) {
  const MmsMetadata metadata{
      .synopses = {{10, "Later"}, {2, "Caf\u00E9 talk"}},
      .cast_numbers = {{"Ada", 1}},
      .days = {{.number = 1, .date = Date::from_calendar(2026, 9, 1).value()}},
      .strips = {{.day = 1, .position = 0, .kind = mms_strip_kind::Scene{2}},
                 {.day = 1, .position = 1, .kind = mms_strip_kind::DayBreak{}},
                 {.position = 0, .kind = mms_strip_kind::Banner{.label = "Move"}}},
  };
  const std::string written = json::to_text(metadata);
  EXPECT_EQ(
      written,
      R"({"synopses":{"2":"Café talk","10":"Later"},"cast_numbers":{"Ada":1},)"
      R"("days":[{"number":1,"date":"2026-09-01"}],"strips":[{"day":1,"position":0,"kind":{"Scene":2}},)"
      R"({"day":1,"position":1,"kind":"DayBreak"},)"
      R"({"day":null,"position":0,"kind":{"Banner":{"label":"Move","duration_minutes":null}}}]})");
  EXPECT_EQ(json::from_text<MmsMetadata>(written), metadata);
  EXPECT_EQ(json::to_text(MmsMetadata{}),
            R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[]})");
}

TEST(MmsMetadataJson, ReaderAcceptsOnlyTheDocumentedForms) {
  struct Case {
    std::string_view json;
    std::string expected;  // the value read back, or "error: " and the refusal
  };
  const std::string empty = R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[]})";
  const Case cases[] = {
      {R"([{},{},[],[]])", empty},
      {R"({"synopses":{"7":"a","7":"b"},"cast_numbers":{},"days":[],"strips":[]})",
       R"({"synopses":{"7":"b"},"cast_numbers":{},"days":[],"strips":[]})"},
      {R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"position":3,"kind":{"DayBreak":null}}]})",
       R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"day":null,"position":3,"kind":"DayBreak"}]})"},
      {R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[[null,0,{"Banner":["Lunch",30]}]]})",
       R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"day":null,"position":0,"kind":{"Banner":{"label":"Lunch","duration_minutes":30}}}]})"},
      {R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[],"extra":1})",
       "error: unknown field `extra`, expected one of `synopses`, `cast_numbers`, `days`, "
       "`strips`"},
      {R"({"synopses":{},"cast_numbers":{},"days":[]})", "error: missing field `strips`"},
      {R"({"synopses":{},"synopses":{},"cast_numbers":{},"days":[],"strips":[]})",
       "error: duplicate field `synopses`"},
      {R"({"synopses":{"x":"a"},"cast_numbers":{},"days":[],"strips":[]})",
       "error: invalid type: string \"x\", expected u16"},
      {R"({"synopses":{"70000":"a"},"cast_numbers":{},"days":[],"strips":[]})",
       "error: invalid value: integer `70000`, expected u16"},
      {R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"position":0,"kind":{"Scene":70000}}]})",
       "error: invalid value: integer `70000`, expected u16"},
      {R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"position":0,"kind":"Scene"}]})",
       "error: invalid type: unit variant, expected newtype variant"},
      {R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"position":0,"kind":{"Banner":{"label":"a","x":1}}}]})",
       "error: unknown field `x`, expected `label` or `duration_minutes`"},
      {R"({"synopses":{},"cast_numbers":{},"days":[{"number":1,"date":"2026-09-01","week":1}],"strips":[]})",
       "error: unknown field `week`, expected `number` or `date`"},
      {R"({"synopses":{},"cast_numbers":{"Ada":-1},"days":[],"strips":[]})",
       "error: invalid value: integer `-1`, expected u32"},
  };
  for (const Case& c : cases) {
    const bool refused = c.expected.starts_with("error: ");
    const std::string outcome = refused
                                    ? "error: " + json::testing::text_message<MmsMetadata>(c.json)
                                    : json::testing::round_trip<MmsMetadata>(c.json);
    EXPECT_EQ(outcome, c.expected) << c.json;
  }
}

}  // namespace
}  // namespace kelvo::mms_exchange
