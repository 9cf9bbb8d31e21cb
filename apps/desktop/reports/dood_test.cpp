/*
 * Checks how dood_report turns a core DOOD report into the desktop record and its JSON. The same
 * three rows are converted twice: with the flag off the whole text is compared, with it on only
 * the surviving rows and the day ids.
 */
#include "desktop/reports/dood.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop::reports {
namespace {

// The rows differ in what the filter looks at: work, paid travel without work, and nothing.
// Counters left out of the idle row come out as 0, and an unset cast_num as null.
kelvo::reports::DoodReport core_report() {
  using C = DoodCode;
  return {.day_ids = {"d1", "d2", "d3"},
          .rows = {{.element_id = "lead",
                    .name = "Ada",
                    .cast_num = 1,
                    .cells = {C::Sw, C::H, C::Wf},
                    .work_days = 2,
                    .hold_days = 1,
                    .total_paid_days = 3},
                   {.element_id = "travel",
                    .name = "Ben",
                    .cells = {C::T, std::nullopt, C::T},
                    .work_days = 0,
                    .hold_days = 0,
                    .total_paid_days = 2},
                   {.element_id = "idle",
                    .name = "Cy",
                    .cells = {std::nullopt, std::nullopt, std::nullopt}}}};
}

TEST(DoodReport, KeepsEveryRowUnlessFilteredThenOnlyRowsWithWorkDays) {
  EXPECT_EQ(
      json::to_text(dood_report(core_report(), false)),
      R"({"day_ids":["d1","d2","d3"],"rows":[)"
      R"({"element_id":"lead","name":"Ada","cast_num":1,"cells":["SW","H","WF"],"work_days":2,"hold_days":1,"total_paid_days":3},)"
      R"({"element_id":"travel","name":"Ben","cast_num":null,"cells":["T",null,"T"],"work_days":0,"hold_days":0,"total_paid_days":2},)"
      R"({"element_id":"idle","name":"Cy","cast_num":null,"cells":[null,null,null],"work_days":0,"hold_days":0,"total_paid_days":0}]})");
  // Ben has two paid days but 0 work days, so his row goes as well as Cy's.
  const DoodReport filtered = dood_report(core_report(), true);
  ASSERT_EQ(filtered.rows.size(), 1u);
  EXPECT_EQ(filtered.rows[0].element_id, "lead");
  // Dropping rows leaves the day columns whole.
  EXPECT_EQ(filtered.day_ids, (std::vector<std::string>{"d1", "d2", "d3"}));
}

}  // namespace
}  // namespace kelvo::desktop::reports
