/*
 * Builds project rows by hand, runs them through the complete workbook export and inspects the two
 * schedule sheets in the result. Sheets are addressed by position, the stripboard at 0 and the
 * day-out-of-days grid at 2, so reordering the workbook breaks these tests. Rows hold bare
 * pointers to scenes and days, which is why each test keeps those objects alive in locals until
 * the export has finished.
 */
#include "export/xlsx/schedule.hpp"

#include "export/testing/read_back.hpp"
#include "export/xlsx/export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::xlsx::schedule {
namespace {

using testing::ReadBack;

Scene scene(std::uint32_t eighths, InteriorExterior int_ext, TimeOfDay light) {
  Scene s;
  s.script.length = {.eighths = eighths};
  s.script.int_ext = int_ext;
  s.script.time_of_day = light;
  s.script.location = "ROOF";
  return s;
}

// Aborts on an export error, so the refusal test calls export_with_budget itself.
std::vector<std::uint8_t> workbook(const ProjectRows& rows) {
  auto bytes = export_with_budget(rows, {}, {});
  if (!bytes) std::abort();
  return std::move(*bytes);
}

TEST(StripboardSheet, WritesBannersStripsAndLiveSubtotals) {
  // The lengths 3/8 and 5/8 add up to exactly one page. Only the night scene is given an estimate,
  // so the day's time comes from it and the move.
  const Scene night = scene(3, InteriorExterior::Exterior, TimeOfDay::Night);
  const Scene dawn = scene(5, InteriorExterior::Both, TimeOfDay::Dawn);
  const ShootDay day2{.day_num = 2,
                      .date = *Date::from_calendar(2025, 3, 4),
                      .general_call = *Time::from_hms_nano(12, 0, 0, 0)};
  // Noon and a quarter past midnight are the two hours a 12-hour clock easily gets wrong; they
  // must read 12:00 PM and 12:15 AM.
  const ShootDay day3{.day_num = 3,
                      .date = *Date::from_calendar(2025, 3, 5),
                      .general_call = *Time::from_hms_nano(0, 15, 0, 0)};
  const ProjectRows rows{
      .schedule = {
          {.rows = {SceneRow{.estimate_minutes = 90, .scene = &night}, SceneRow{.scene = &dawn},
                    BannerRow{.duration_minutes = 30, .label = "Move"}},
           .day = &day2},
          {.day = &day3},
      }};
  ReadBack back(workbook(rows));
  auto cells = back.cells("Stripboard");
  EXPECT_EQ(cells["B2"].text, "Day 2 \u00B7 Tue Mar 4 \u00B7 Call 12:00 PM");
  EXPECT_EQ(cells["B6"].text, "Day 3 \u00B7 Wed Mar 5 \u00B7 Call 12:15 AM");
  EXPECT_EQ(back.formula(0, "G2"), "SUBTOTAL(9,G3:G5)");
  EXPECT_EQ(back.value(0, "G2"), "1");
  EXPECT_EQ(back.formula(0, "I2"), "SUBTOTAL(9,I3:I5)");
  EXPECT_EQ(back.value(0, "I2"), "0.08333333333333333");  // 90 + 30 minutes in days
  EXPECT_EQ(back.formula(0, "G6"), "SUM(0)");             // a day without strips
  EXPECT_EQ(cells["J3"].text, "Ext night");
  // A scene marked Both is labelled as an interior.
  EXPECT_EQ(cells["J4"].text, "Int dawn");
  EXPECT_EQ(back.number_format(0, "G3"), "# ?/8");
  // 90 minutes out of the 1440 in a day.
  EXPECT_EQ(cells["I3"].number, 0.0625);
  EXPECT_EQ(back.number_format(0, "I3"), "[h]:mm");
  // Finds the value somewhere in the style part, without tying it to a particular cell.
  EXPECT_NE(back.part("xl/styles.xml").find("FF6E8DB1"), std::string::npos);
  EXPECT_EQ(cells["J5"].text, "Move");
  EXPECT_EQ(cells["F7"].text, "Total");
  // The range includes the banner cells G2 and G6, yet the total stays right because SUBTOTAL
  // skips nested subtotals. The filter below ends at row 6 to leave out the total in row 7.
  EXPECT_EQ(back.formula(0, "G7"), "SUBTOTAL(9,G2:G6)");
  EXPECT_EQ(back.attribute(0, "//autoFilter", "ref"), "A1:K6");
}

TEST(DoodSheet, CountsCodesPerRowAndDayAndPrintsWideGridsAtFullScale) {
  struct Case {
    std::size_t days;
    bool fitted;
  };
  for (const Case c : {Case{31, true}, Case{32, false}}) {
    // Sized up front, because the schedule stores the address of each element and a reallocation
    // would leave those pointers dangling.
    std::vector<ShootDay> days(c.days);
    ProjectRows rows;
    for (std::size_t i = 0; i < c.days; ++i) {
      days[i] = {.day_num = static_cast<std::uint32_t>(i + 1),
                 .date = *Date::from_calendar(2025, 1 + static_cast<unsigned>(i / 28),
                                              1 + static_cast<unsigned>(i % 28))};
      rows.schedule.push_back({.day = &days[i]});
    }
    DoodRow row{.character = "ANNA", .cast_num = 1};
    row.codes.assign(c.days, std::nullopt);
    row.codes[0] = DoodCode::Sw;
    row.codes[1] = DoodCode::H;
    row.codes[2] = DoodCode::W;
    row.codes[3] = DoodCode::T;
    row.codes[4] = DoodCode::Wf;
    rows.dood = {row};
    ReadBack back(workbook(rows));
    // Three columns come before the days, so 31 days end at AH and 32 at AI; the Work count sits
    // one column further right.
    const std::string last = c.days == 31 ? "AH" : "AI";
    const std::string work = c.days == 31 ? "AI3" : "AJ3";
    EXPECT_EQ(back.formula(2, work),
              "COUNTIF(D3:" + last + "3,\"*W*\")+COUNTIF(D3:" + last + "3,\"P\")");
    // Sw, W and Wf count as work, H and T do not.
    EXPECT_EQ(back.value(2, work), "3");
    EXPECT_EQ(back.formula(2, "D4"), "COUNTIF(D3:D3,\"*W*\")+COUNTIF(D3:D3,\"P\")");
    EXPECT_EQ(back.attribute(2, "//sheetPr/pageSetUpPr", "fitToPage"), c.fitted ? "1" : "")
        << c.days;
    EXPECT_EQ(back.defined_names().at("_xlnm.Print_Titles@2"), "DOOD!$A:$C,DOOD!$1:$2");
    EXPECT_EQ(back.number_format(2, "D2"), "m/d");
  }
}

TEST(DoodSheet, RefusesDatesSpreadsheetsCannotShowAndRowsOfTheWrongLength) {
  // The stripboard writes dates as text, so the refusal comes from the date cells in the grid's
  // header, although there are no cast rows.
  const ShootDay ancient{.day_num = 1, .date = *Date::from_calendar(1899, 12, 31)};
  const ProjectRows rows{.schedule = {{.day = &ancient}}};
  const auto refused = export_with_budget(rows, {}, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(to_string(refused.error()),
            "Parameter error: 'Shoot dates must be valid Excel dates'.");
  const ShootDay day{.day_num = 1, .date = *Date::from_calendar(2025, 1, 1)};
  // One shoot day against a row with no codes at all.
  const ProjectRows uneven{.schedule = {{.day = &day}}, .dood = {{.cast_num = 1}}};
  const auto wrong = export_with_budget(uneven, {}, {});
  ASSERT_FALSE(wrong);
  EXPECT_EQ(to_string(wrong.error()),
            "Parameter error: 'Each DOOD row must have one cell for each shoot day'.");
}

}  // namespace
}  // namespace kelvo::exports::xlsx::schedule
