/*
 * Checks the budget column layout at three points: found from headings, checked against a row's
 * width, and carried through JSON. The first two tests are tables of cases whose failure messages
 * print the layout as JSON, so a wrong position can be read straight from the log. The JSON test
 * pins the exact text, so renaming, reordering or adding a field in `Describe` shows up here.
 */
#include "parsers/budget/mapping.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::parsers::budget_import {
namespace {

// Each case compares the whole record, so a role left out of the expected layout must also come
// back unset.
TEST(BudgetColumnDetection, RecognisesRolesByKeywordOrder) {
  struct Case {
    std::vector<std::string> headings;
    std::optional<BudgetColumns> columns;
  };
  // "Amount" depends on its neighbours: beside "Total" it is the quantity, as in the first case,
  // and without one it is the total. "Subtotal" at 6 is passed over for "Total" at 7. "Rate (USD)"
  // reduces to "rateusd", which is expected to name no rate, so that row yields no layout at all.
  const Case cases[] = {
      {{"Acct", "Description", "Amount", "Units", "X", "Rate", "Subtotal", "Total"},
       BudgetColumns{.description = 1,
                     .account = 0,
                     .quantity = 2,
                     .unit = 3,
                     .rate = 5,
                     .total = 7,
                     .multiplier = 4}},
      // The earlier keyword wins even from further right.
      {{"Name", "Description", "Rate"}, BudgetColumns{.description = 1, .rate = 2}},
      {{"Description", "Amount"}, BudgetColumns{.description = 0, .total = 1}},
      {{"Description", "Rate", "Amount"}, BudgetColumns{.description = 0, .rate = 1, .total = 2}},
      {{"Description", "Qty", "Rate", "Amount"},
       BudgetColumns{.description = 0, .quantity = 1, .rate = 2, .total = 3}},
      {{"Item", "Cost"}, std::nullopt},
      {{"Rate", "Total"}, std::nullopt},
      {{}, std::nullopt},
      {{"Description", "Fringe %", "Rate"},
       BudgetColumns{.description = 0, .rate = 2, .fringe = 1, .fringe_is_percent = true}},
      {{"Description", "Fringes", "Rate"}, BudgetColumns{.description = 0, .rate = 2, .fringe = 1}},
      {{"Description", "FRINGE_PCT", "Rate"},
       BudgetColumns{.description = 0, .rate = 2, .fringe = 1, .fringe_is_percent = true}},
      {{"Description", "  Unit Cost  "}, BudgetColumns{.description = 0, .rate = 1}},
      {{"Description", "UNIT-COST"}, BudgetColumns{.description = 0, .rate = 1}},
      {{"Description", "Rate (USD)"}, std::nullopt},
      {{"Descripción", "Rate"}, std::nullopt},  // non-ASCII letters are dropped: "descripcin"
  };
  for (const Case& c : cases) {
    std::string row;
    // Brackets keep empty headings and outer spaces visible in the failure message.
    for (const std::string& h : c.headings) row += "[" + h + "]";
    const auto detected = BudgetColumns::detect(c.headings);
    EXPECT_EQ(detected, c.columns)
        << "headings: " << row << " got " << (detected ? json::to_text(*detected) : "nothing");
  }
}

TEST(BudgetColumnValidation, RefusesSharedOrOutOfRangePositions) {
  struct Case {
    BudgetColumns columns;
    std::size_t column_count;
    bool valid;
  };
  // With 3 cells the positions 0 to 2 are in range, so a rate or description at 3 is refused.
  // Sharing is refused for any pair tried here: description with rate, and total with fringe.
  const Case cases[] = {
      {{.description = 0, .rate = 2}, 3, true},
      {{.description = 0, .rate = 0}, 3, false},
      {{.description = 0, .rate = 3}, 3, false},
      {{.description = 0, .total = 1, .fringe = 1}, 3, false},
      {{.description = 0, .account = 1}, 3, false},  // neither rate nor total
      {{.description = 3, .total = 1}, 3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.columns.valid(c.column_count), c.valid)
        << json::to_text(c.columns) << " with " << c.column_count << " cells";
  }
}

TEST(BudgetColumnMappingJson, ReadsWithDefaultsAndIgnoresUnknownKeys) {
  const auto columns = json::from_text<BudgetColumns>(R"({"description":0,"rate":2,"extra":1})");
  ASSERT_TRUE(columns) << json::to_string(columns.error());
  EXPECT_EQ(*columns, (BudgetColumns{.description = 0, .rate = 2}));

  // The description position is the one role that is not optional, so its absence is an error and
  // not a silent 0.
  const auto missing = json::from_text<BudgetColumns>(R"({"rate":2})");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(json::to_string(missing.error()).starts_with("missing field `description`"))
      << json::to_string(missing.error());

  const BudgetColumnMapping mapping{.sheet = "Detail",
                                    .header_row = 4,
                                    .headings = {"Description", "Rate"},
                                    .columns = {.description = 0, .rate = 1}};
  const std::string text = json::to_text(mapping);
  // Unset roles are written as null and not left out, and `fringe_is_percent` is written even when
  // false.
  EXPECT_EQ(text,
            R"({"sheet":"Detail","header_row":4,"headings":["Description","Rate"],"columns":)"
            R"({"description":0,"account":null,"quantity":null,"unit":null,"rate":1,"total":null,)"
            R"("multiplier":null,"fringe":null,"fringe_is_percent":false}})");
  EXPECT_EQ(json::from_text<BudgetColumnMapping>(text), mapping);
  // A CSV layout has no sheet, and headings may be left out; both must read as empty and not fail.
  const auto bare = json::from_text<BudgetColumnMapping>(
      R"({"header_row":1,"columns":{"description":0,"total":1}})");
  ASSERT_TRUE(bare) << json::to_string(bare.error());
  EXPECT_EQ(bare->sheet, std::nullopt);
  EXPECT_TRUE(bare->headings.empty());
}

}  // namespace
}  // namespace kelvo::parsers::budget_import
