/*
 * Checks how takes are matched to shoot days and how one day's report comes out, both as rows and
 * as text in the PDF. The matching test calls day_of_take on hand-built CameraDay values and needs
 * no snapshot. The report tests start from production(), replace its takes where a case needs it,
 * and go through camera_report_input or Project::render. The expected rows and totals follow from
 * the exact times, units and seconds in that snapshot, so a change there has to be carried into
 * the assertions.
 */
#include "pdf/project/camera_report/camera_report.hpp"

#include "core/testing/time.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>

namespace kelvo::pdf::camera_report {
namespace {

using kelvo::testing::at;
using kelvo::testing::calendar_day;
using kelvo::testing::local;

// Only the date part of `date` is kept. An empty `start` or `end` leaves that side of the window
// unset, which gives the untimed days below. The id and the scene ids are views, so their text
// must outlive the result; the callers here pass literals.
CameraDay camera_day(std::string_view id, std::string_view date, std::optional<std::string> start,
                     std::optional<std::string> end, std::set<std::string_view> scenes) {
  ShootDayWindow window{.utc_offset = {}, .start = {}, .end = {}, .date = local(date).date};
  if (start) window.start = local(*start);
  if (end) window.end = local(*end);
  return {.id = id, .window = window, .scene_ids = std::move(scenes)};
}

TEST(CameraReportDay, TakesGoToTheDayWhoseWindowHoldsThemBest) {
  // 01:30 on March 5 carries d2's date but lies inside d1's window (18:00 to 03:00), so d1 must
  // win. 09:00 on March 5 lies in neither window, and only d2 has that date.
  const std::vector<CameraDay> overnight{
      camera_day("d1", "2025-03-04 00:00:00.0", "2025-03-04 18:00:00.0", "2025-03-05 03:00:00.0",
                 {}),
      camera_day("d2", "2025-03-05 00:00:00.0", "2025-03-05 18:00:00.0", "2025-03-05 23:00:00.0",
                 {}),
  };
  // The windows overlap on one date, so the scene has to decide. 07:30 is inside a and c but
  // before b opens at 08:00, and of those two only a holds s1. 09:00 is inside all three: b and c
  // both hold s2 and none holds s9, so neither scene gives a single best day.
  const std::vector<CameraDay> same_date{
      camera_day("a", "2025-03-06 00:00:00.0", "2025-03-06 07:00:00.0", "2025-03-06 19:00:00.0",
                 {"s1"}),
      camera_day("b", "2025-03-06 00:00:00.0", "2025-03-06 08:00:00.0", "2025-03-06 20:00:00.0",
                 {"s2"}),
      camera_day("c", "2025-03-06 00:00:00.0", "2025-03-06 06:00:00.0", "2025-03-06 21:00:00.0",
                 {"s2"}),
  };
  // At 10:00 e and f tie on date and scene, yet g wins by its window although it holds no scene.
  // With the tied pair first, the case fails if an early tie outlasts a better day found later. At
  // 05:00 g is not open yet, so the tie of e and f stands.
  const std::vector<CameraDay> untimed_then_inside{
      camera_day("e", "2025-03-07 00:00:00.0", {}, {}, {"s1"}),
      camera_day("f", "2025-03-07 00:00:00.0", {}, {}, {"s1"}),
      camera_day("g", "2025-03-07 00:00:00.0", "2025-03-07 06:00:00.0", "2025-03-07 20:00:00.0",
                 {}),
  };
  // `days` points at the lists above, which must live as long as the table; an empty `day` means
  // that no day is expected.
  struct Case {
    std::string_view what;
    const std::vector<CameraDay>* days;
    std::string_view recorded;
    std::string_view scene;
    std::optional<std::string_view> day;
  };
  const Case cases[] = {
      {"after midnight in the overnight window", &overnight, "2025-03-05 01:30:00.0 +00:00:00",
       "s1", "d1"},
      {"before the call, on the day's date", &overnight, "2025-03-05 09:00:00.0 +00:00:00", "s1",
       "d2"},
      {"on no day's date and in no window",
       &overnight,
       "2025-03-09 09:00:00.0 +00:00:00",
       "s1",
       {}},
      {"two windows: the one whose strips hold the scene", &same_date,
       "2025-03-06 07:30:00.0 +00:00:00", "s1", "a"},
      {"three windows, two holding the scene: a tie",
       &same_date,
       "2025-03-06 09:00:00.0 +00:00:00",
       "s2",
       {}},
      {"windows holding none of them: a tie",
       &same_date,
       "2025-03-06 09:00:00.0 +00:00:00",
       "s9",
       {}},
      {"a tie on the date broken by a later window", &untimed_then_inside,
       "2025-03-07 10:00:00.0 +00:00:00", "s1", "g"},
      {"a tie on the date stands when no window holds it",
       &untimed_then_inside,
       "2025-03-07 05:00:00.0 +00:00:00",
       "s1",
       {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(day_of_take(*c.days, at(c.recorded), c.scene), c.day) << c.what;
}

// Both rolls are fixed, which is why the expected rows all show A001 and S01. An empty `lens`
// makes a take without one.
Take take(std::string shot, std::uint32_t number, std::string recorded, std::optional<double> lens,
          bool circled, std::uint32_t seconds, std::string notes = {}) {
  return {.shot_id = std::move(shot),
          .take_num = number,
          .camera_roll = "A001",
          .sound_roll = "S01",
          .lens_mm = lens,
          .circled = circled,
          .duration_sec = seconds,
          .notes = std::move(notes),
          .continuity_asset_ids = {},
          .recorded_at = at(recorded)};
}

// Main unit days 1 (overnight into March 5) and 2 (March 5, untimed), a
// Second unit day on March 4; a Main scene and a Second unit scene.
ProjectSnapshot production() {
  ProjectSnapshot p;
  p.project.title = "Glass Harbour";
  Scene main;
  main.script.number = "12";
  Scene second;
  second.sort_key = 1;
  second.unit = "Second";
  p.scenes = {{"s-main", main}, {"s-second", second}};
  p.shots = {{"sh1", Shot{.scene_id = "s-main", .code = "12A"}},
             {"sh2", Shot{.scene_id = "s-second", .code = "B1"}}};
  p.shoot_days = {
      {"d1", {.day_num = 1, .date = calendar_day(2025, 3, 4)}},
      {"d2", {.day_num = 2, .date = calendar_day(2025, 3, 5)}},
      {"d9", {.day_num = 9, .date = calendar_day(2025, 3, 4), .unit = "Second"}},
  };
  // d1 and d9 get the same date and the same 17:00 to 04:00 window. No strip holds s-second
  // either, so for k4 nothing but the unit separates the two days.
  p.daily.actuals["d1"] =
      DailyActuals{.call = local("2025-03-04 17:00:00.0"), .wrap = local("2025-03-05 04:00:00.0")};
  p.daily.actuals["d9"] =
      DailyActuals{.call = local("2025-03-04 17:00:00.0"), .wrap = local("2025-03-05 04:00:00.0")};
  p.strips = {
      {"t1", {.day_id = "d1", .position = 0, .kind = strip_kind::Scene{.scene_id = "s-main"}}}};
  // k3 at 01:30 on March 5 is still inside d1's window, while k2 at 10:00 is past d1's 04:00 wrap
  // and matches d2 by date. k3 is entered before k1, but the report is expected to list take 1
  // first.
  p.takes = {
      {"k3", take("sh1", 3, "2025-03-05 01:30:00.0 +00:00:00", 24, true, 75)},
      {"k1", take("sh1", 1, "2025-03-04 18:00:00.0 +00:00:00", 50.5, false, 59, "Boom in frame.")},
      {"k2", take("sh1", 2, "2025-03-05 10:00:00.0 +00:00:00", {}, true, 30)},  // day 2
      {"k4", take("sh2", 1, "2025-03-04 18:30:00.0 +00:00:00", 35, true, 40)},  // Second unit
  };
  return p;
}

TEST(CameraReport, ListsTheDaysTakesOfItsUnitWithTotals) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  const auto report = camera_report_input(project, "d1");
  // ASSERT leaves the test on an error, before the report is read through `->`.
  ASSERT_TRUE(report) << to_string(report.error());
  EXPECT_EQ(report->day, "Day 1 · Tuesday, March 4, 2025 · Main");
  // 59 s and 75 s make 134 s, the 2:14 below. k2 and k4 are circled as well, so a circled count of
  // 1 also shows that they stayed out of the totals.
  const std::vector<Row> expected{
      {"12", "12A", 1, false, "A001", "S01", "50.5 mm", "0:59", "Boom in frame."},
      {"12", "12A", 3, true, "A001", "S01", "24 mm", "1:15", ""},
  };
  EXPECT_EQ(report->rows, expected);
  EXPECT_EQ(report->circled, 1U);
  EXPECT_EQ(report->duration, "2:14");
  const auto second_day = camera_report_input(project, "d2");
  ASSERT_TRUE(second_day);
  ASSERT_EQ(second_day->rows.size(), 1U);
  // k2 has no lens, and its text is empty rather than a length of zero.
  EXPECT_EQ(second_day->rows[0].lens, "");

  const auto pdf = project.render(request::CameraReport{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "camera-report");
  EXPECT_EQ(checked.pages, 1);
  for (const std::string_view text :
       {"Camera / Continuity Report", "Day 1 · Tuesday, March 4, 2025 · Main", "Continuity notes",
        "Cam roll", "Boom in frame.", "Circle", "2 takes", "1 circled", "Total duration 2:14"}) {
    EXPECT_NE(checked.text.find(text), std::string::npos) << text;
  }
  // `\s+` accepts any white space between the extracted cells but holds them to this column order.
  EXPECT_TRUE(std::regex_search(
      checked.text, std::regex(R"(12\s+12A\s+3\s+Circle\s+A001\s+S01\s+24 mm\s+1:15)")));
  EXPECT_EQ(checked.text.find("B1"), std::string::npos) << "a Second unit take";
  EXPECT_EQ(project.render(request::CameraReport{.shoot_day_id = "nope"}, {}).error(),
            data_error("shoot day nope was not found"));
}

TEST(CameraReport, DayWithoutTakesSaysSoAndTotalsZero) {
  // The day itself stays in the snapshot, so rendering must succeed and print a sentence and zero
  // totals, unlike the unknown day above.
  ProjectSnapshot snapshot = production();
  snapshot.takes.clear();
  const auto pdf = Project::make(snapshot).render(request::CameraReport{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "camera-report-no-takes");
  for (const std::string_view text : {"No takes were recorded for this shoot day.", "0 takes",
                                      "0 circled", "Total duration 0:00"}) {
    EXPECT_NE(checked.text.find(text), std::string::npos) << text;
  }
}

TEST(CameraReport, ANoteTallerThanAPagePrintsEveryLine) {
  ProjectSnapshot snapshot = production();
  std::string note;
  // The break goes before each line except the first, so the note has exactly 150 lines and no
  // blank one at either end.
  for (int line = 1; line <= 150; ++line)
    note += fmt::format("{}Continuity line {}", line > 1 ? "\n" : "", line);
  snapshot.takes = {
      {"k1", take("sh1", 1, "2025-03-04 18:00:00.0 +00:00:00", 35, true, 10, note)},
      {"k2", take("sh1", 2, "2025-03-04 19:00:00.0 +00:00:00", 35, false, 10, "Last.")}};
  const auto pdf = Project::make(snapshot).render(request::CameraReport{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "camera-report-note-of-150-lines", 2);
  EXPECT_GE(checked.pages, 3);
  for (int line = 1; line <= 150; ++line) {
    EXPECT_TRUE(
        std::regex_search(checked.text, std::regex(fmt::format(R"(Continuity line {}\b)", line))))
        << "line " << line << " was cut off";
  }
  // The second take follows the tall row, so finding its note shows that the table went on after
  // the page breaks.
  EXPECT_NE(checked.text.find("Last."), std::string::npos);
  EXPECT_NE(checked.text.find("2 takes"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::pdf::camera_report
