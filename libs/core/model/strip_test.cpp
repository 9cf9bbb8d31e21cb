#include "core/model/strip.hpp"

#include "core/production/alternate_stripboard.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(StripItemJson, KindsKeepTheirShapes) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"position":0,"kind":"DayBreak"})", R"({"day_id":null,"position":0,"kind":"DayBreak"})"},
      {R"({"day_id":"d1","position":2,"kind":{"DayBreak":null}})",
       R"({"day_id":"d1","position":2,"kind":"DayBreak"})"},
      {R"({"position":1,"kind":{"Banner":{"label":"Lunch"}}})",
       R"({"day_id":null,"position":1,"kind":{"Banner":{"label":"Lunch","duration_minutes":null}}})"},
      {R"({"position":1,"kind":{"Banner":["Move",0]}})",
       R"({"day_id":null,"position":1,"kind":{"Banner":{"label":"Move","duration_minutes":0}}})"},
      {R"([null,3,{"Scene":{"scene_id":"s1"}}])",
       R"({"day_id":null,"position":3,"kind":{"Scene":{"scene_id":"s1"}}})"},
      {R"({"position":0,"kind":"daybreak"})",
       "error: unknown variant `daybreak`, expected one of `Scene`, `DayBreak`, `Banner` at line 1 "
       "column 31"},
      {R"({"position":0,"kind":"Scene"})",
       "error: invalid type: unit variant, expected struct variant at line 1 column 29"},
      {R"({"position":0,"kind":{"DayBreak":{}}})",
       "error: invalid type: map, expected unit at line 1 column 33"},
      {R"({"position":0,"kind":{"Scene":{"scene_id":"s"},"Banner":{"label":"l"}}})",
       "error: expected value at line 1 column 46"},
      {R"({"position":0,"kind":{"Banner":[]}})",
       "error: invalid length 0, expected struct variant StripKind::Banner with 2 elements at line "
       "1 column 33"},
      {R"([null,3])",
       "error: invalid length 2, expected struct StripItem with 3 elements at line 1 column 8"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<StripItem>(c.json), c.outcome) << c.json;
  EXPECT_EQ(value_error<StripKind>(R"({"Banner":["Move"]})"),
            "invalid type: sequence, expected struct variant");
  EXPECT_NE((strip_kind::Banner{.label = "l", .duration_minutes = 0}),
            (strip_kind::Banner{.label = "l"}));
}

TEST(AlternateStripboardJson, StripsArePairsInOrder) {
  EXPECT_EQ(round_trip<AlternateStripboard>(R"({"name":"B","strips":[]})"),
            R"({"name":"B","strips":[]})");
  const auto board = json::from_text<AlternateStripboard>(
      R"({"name":"B","strips":[["t1",[null,0,"DayBreak"]],["t1",{"position":1,"kind":"DayBreak"}]]})");
  ASSERT_TRUE(board) << json::to_string(board.error());
  ASSERT_EQ(board->strips.size(), 2u);
  EXPECT_EQ(board->strips[1].second.position, 1u);
  AlternateStripboard swapped = *board;
  std::swap(swapped.strips[0], swapped.strips[1]);
  EXPECT_NE(swapped, *board);
  EXPECT_EQ(value_error<AlternateStripboard>(R"({"name":"B","strips":[["t1"]]})"),
            "invalid length 1, expected a tuple of size 2");
  EXPECT_EQ(value_error<AlternateStripboard>(R"(["B"])"),
            "invalid length 1, expected struct AlternateStripboard with 2 elements");
}

}  // namespace
}  // namespace kelvo
