/*
 * Checks the progress report of a shoot day that wraps after midnight, first as a view and then as
 * text in the PDF. overnight() supplies the snapshot for the two report tests, and the second one
 * clears its actuals to see what is left. The last two tests call penalty_row and
 * page_eighths_text directly, with values that the snapshot does not reach.
 */
#include "pdf/project/daily_progress/daily_progress.hpp"

#include "core/testing/time.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace kelvo::pdf::daily_progress {
namespace {

using kelvo::testing::calendar_day;
using kelvo::testing::clock;
using kelvo::testing::local;

// Day 1 on 2025-03-04: two scenes, one shot; called at 06:00, wrapped at
// 01:30 the next morning without a meal; the latest call sheet plans the
// first shot at 07:30 and lunch; the notes have blanks around them.
ProjectSnapshot overnight() {
  ProjectSnapshot p;
  p.project.title = "Salt Marsh";
  Scene a;
  a.script.number = "4";
  // 11 eighths are 1 3/8 pages. With the 2 of scene b the day schedules 13, or 1 5/8, and only
  // scene a is completed below, so the Pages row tells the two sums apart.
  a.script.length = {.eighths = 11};
  Scene b;
  b.script.number = "5";
  b.sort_key = 1;
  b.script.length = {.eighths = 2};
  p.scenes = {{"a", a}, {"b", b}};
  p.shoot_days = {{"d1",
                   {.day_num = 1,
                    .date = calendar_day(2025, 3, 4),
                    .general_call = clock("06:00:00.0"),
                    .est_wrap = clock("18:00:00.0")}}};
  p.strips = {{"t1", {.day_id = "d1", .position = 0, .kind = strip_kind::Scene{.scene_id = "a"}}},
              {"t2", {.day_id = "d1", .position = 1, .kind = strip_kind::Scene{.scene_id = "b"}}}};
  p.shots = {{"sh1", Shot{.scene_id = "a", .code = "1A"}}};
  // Each actual time differs from its planned one, so a row that mixed up its two columns would
  // fail. No meals are set here, which leaves the actual Meals cell empty.
  p.daily.actuals["d1"] = DailyActuals{.call = local("2025-03-04 06:10:00.0"),
                                       .first_shot = local("2025-03-04 07:45:00.0"),
                                       .wrap = local("2025-03-05 01:30:00.0"),
                                       .completed_scene_ids = {"a"},
                                       .notes = "  Rain held the exterior.\nCrane back at 4.  "};
  // The shoot day has a call and an estimated wrap but no first shot or meals; the scheduled texts
  // of those two rows come from this sheet.
  CallSheet sheet{.shoot_day_id = "d1", .version = 1, .first_shot = clock("07:30:00.0")};
  sheet.meals = {{local("2025-03-04 12:00:00.0"), local("2025-03-04 12:30:00.0")}};
  p.call_sheets = {{"cs1", sheet}};
  return p;
}

TEST(DailyProgressReport, ComparesScheduledWithDoneAndDatesTheOvernightWrap) {
  const ProjectSnapshot snapshot = overnight();
  const Project project = Project::make(snapshot);
  const auto view = daily_progress_input(project, "d1");
  ASSERT_TRUE(view) << to_string(view.error());
  // Only the wrap falls on another date than March 4, so it alone carries one. The scheduled wrap
  // is a bare clock time and stays undated.
  const std::vector<Row> expected{
      {"Scenes", "2", "1"},
      {"Pages", "1 5/8", "1 3/8"},
      {"Setups", "1", "0"},
      {"Call", "6:00 AM", "6:10 AM"},
      {"First shot", "7:30 AM", "7:45 AM"},  // the call sheet's shooting call
      {"Meals", "12:00 PM – 12:30 PM", ""},
      {"Wrap", "6:00 PM", "2025-03-05 1:30 AM"},
  };
  EXPECT_EQ(view->rows, expected);
  EXPECT_EQ(view->notes, "Rain held the exterior.\nCrane back at 4.");
  // The size is asserted first because front() and back() below need a row to read. The one
  // penalty belongs to no person and has no amount, hence the company text and the dash.
  ASSERT_EQ(view->penalties.size(), 1U);
  EXPECT_EQ(view->penalties[0].front(), "Company shift (per person)");
  EXPECT_EQ(view->penalties[0].back(), "—");

  const auto pdf = project.render(request::DailyProgress{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-progress");
  EXPECT_EQ(checked.pages, 1);
  for (const std::string_view text :
       {"Daily progress report", "Day 1 · Tuesday, March 4, 2025", "Milestone", "Scheduled",
        "Actual", "Meal penalties", "Planning estimates", "Company / Person", "Worked (min)",
        "Company shift (per person)", "Production notes", "Rain held the exterior.",
        "Crane back at 4."}) {
    EXPECT_NE(checked.text.find(text), std::string::npos) << text;
  }
  // The looser search above would accept the texts anywhere; this one requires label, scheduled
  // and actual to follow each other in one row.
  EXPECT_TRUE(
      std::regex_search(checked.text, std::regex(R"(Wrap\s+6:00 PM\s+2025-03-05 1:30 AM)")));
  EXPECT_TRUE(std::regex_search(checked.text, std::regex(R"(Pages\s+1 5/8\s+1 3/8)")));
}

TEST(DailyProgressReport, DayWithoutActualsHasEmptyTimesNoPenaltiesAndNoNotes) {
  ProjectSnapshot snapshot = overnight();
  // Clearing the actuals removes the completed scenes, the times and the notes together, while the
  // schedule and call sheet stay.
  snapshot.daily.actuals.clear();
  const Project project = Project::make(snapshot);
  const auto view = daily_progress_input(project, "d1");
  ASSERT_TRUE(view);
  // One text for each row in report order: three counts that fall to zero, then four times that
  // are empty. Zero is a known count, whereas a missing time has nothing to print.
  const std::vector<std::string> actual{"0", "0", "0", "", "", "", ""};
  ASSERT_EQ(view->rows.size(), actual.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(view->rows[i].actual, actual[i]) << view->rows[i].label;
  const auto pdf = project.render(request::DailyProgress{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-progress-no-actuals");
  EXPECT_NE(checked.text.find("None recorded"), std::string::npos);
  // Without notes even their heading must be gone, while the PDF still has to say "None recorded".
  EXPECT_EQ(checked.text.find("Production notes"), std::string::npos);
  EXPECT_EQ(project.render(request::DailyProgress{.shoot_day_id = "d9"}, {}).error(),
            data_error("shoot day d9 was not found"));
}

TEST(DailyProgressReport, PenaltyRowsNameWhoAndEstimateCodeFirst) {
  ProjectSnapshot snapshot;
  snapshot.people = {{"p1", {.name = "Ines Park"}}};
  struct Case {
    std::optional<std::string> person;
    std::optional<std::int64_t> cents;
    std::vector<std::string> row;
  };
  // The rows differ only in who and how much. 12345 cents become 123.45, 625000 also need the
  // thousands comma, and the last case has neither a known person nor an amount, so it takes both
  // fallbacks.
  const Case cases[] = {
      {{}, 12345, {"Company shift (per person)", "2", "390", "30", "1", "EUR 123.45"}},
      {"p1", 625000, {"Ines Park", "2", "390", "30", "1", "EUR 6,250.00"}},
      {"p-gone", {}, {"p-gone", "2", "390", "30", "1", "—"}},  // no longer in the directory
  };
  for (const Case& c : cases) {
    const MealPenalty penalty{.interval = 2,
                              .worked_minutes = 390,
                              .late_minutes = 30,
                              .person_id = c.person,
                              .penalty_count = 1,
                              .amount_cents = c.cents};
    EXPECT_EQ(penalty_row(penalty, snapshot, "EUR"), c.row) << c.person.value_or("company");
  }
}

TEST(DailyProgressReport, PageEighthsPastThirtyTwoBitsAreACountOfEighths) {
  EXPECT_EQ(page_eighths_text(0), "0");
  // 4294967295 is 8 × 536870911 + 7, the last count written as pages; one more switches to the raw
  // form. Zero has no fraction and prints as a bare "0".
  EXPECT_EQ(page_eighths_text(4294967295U), "536870911 7/8");
  EXPECT_EQ(page_eighths_text(4294967296U), "4294967296/8");
}

}  // namespace
}  // namespace kelvo::pdf::daily_progress
