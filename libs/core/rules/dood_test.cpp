/*
 * Checks the codes and the three totals of whole rows, each written as a short string of day words
 * that a helper parses into input days. The resulting codes are compared as JSON text, where a day
 * without a code reads null.
 */
#include "core/rules/dood.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// "w" worked, "-" idle, or a manual code (a worked day marked R is "R+w").
std::vector<DoodDay> days_of(std::string_view row) {
  std::vector<DoodDay> days;
  std::istringstream words{std::string(row)};
  // Extraction skips white space, so an empty row yields no days.
  for (std::string word; words >> word;) {
    DoodDay day{.worked = word == "w" || word.ends_with("+w")};
    // Without a plus sign find gives npos and the whole word is taken; "R+w" gives "R". The words
    // "w" and "-" match no mark.
    const std::string mark = word.substr(0, word.find('+'));
    if (mark == "T") day.manual_code = ManualCode::T;
    if (mark == "R") day.manual_code = ManualCode::R;
    if (mark == "F") day.manual_code = ManualCode::F;
    if (mark == "WD") day.manual_code = ManualCode::Wd;
    if (mark == "P") day.manual_code = ManualCode::P;
    days.push_back(day);
  }
  return days;
}

TEST(DayOutOfDays, CodesAndTotalsOfOneRow) {
  struct Case {
    std::string_view days;
    std::string_view codes;
    std::size_t work, hold, total;
  };
  // In "w - WD - - P - w" the two worked days, WD and P make 4 work days. The idle days after the
  // first w and after P hold, while the two after WD stay empty, so 6 of 8 days carry a code.
  const Case cases[] = {
      {"", "[]", 0, 0, 0},
      {"w", R"(["SWF"])", 1, 0, 1},
      {"w - - w", R"(["SW","H","H","WF"])", 2, 2, 4},
      {"- w - -", R"([null,"SWF",null,null])", 1, 0, 1},
      {"w w w", R"(["SW","W","WF"])", 3, 0, 3},
      {"w - WD - - P - w", R"(["SW","H","WD",null,null,"P","H","WF"])", 4, 2, 6},
      {"w WD - w", R"(["SW","WD",null,"WF"])", 3, 0, 3},
      {"P - w", R"(["P","H","WF"])", 2, 1, 3},
      {"T w - w", R"(["T","SW","H","WF"])", 2, 1, 4},
      {"R+w", R"(["R"])", 0, 0, 1},
      {"- -", "[null,null]", 0, 0, 0},
      {"w F+w - w", R"(["SW","F","H","WF"])", 2, 1,
       4},  // a marked day neither works nor breaks the hold
      {"WD", R"(["WD"])", 1, 0, 1},
      {"w WD - WD - w", R"(["SW","WD",null,"WD",null,"WF"])", 4, 0, 4},
  };
  for (const Case& c : cases) {
    const DoodRow row = dood::calculate(days_of(c.days));
    EXPECT_EQ(json::to_text(row.codes), c.codes) << c.days;
    EXPECT_EQ(row.work_days, c.work) << c.days;
    EXPECT_EQ(row.hold_days, c.hold) << c.days;
    EXPECT_EQ(row.total, c.total) << c.days;
  }
}

}  // namespace
}  // namespace kelvo
