/*
 * Tests call sheets at two levels, both from one small production built in memory. The
 * CallSheetInput tests compare the data that Project gathers for a day, box by box; the
 * CallSheetDocument test renders real PDFs and searches their text. Tests that need another
 * situation change their own copy of the snapshot, or ask for another day or filter.
 */
#include "core/testing/time.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvo::pdf {
namespace {

using kelvo::testing::calendar_day;
using kelvo::testing::clock;
using kelvo::testing::local;

// The phone may be left out, which gives a person without a number rather than one with an empty
// text.
Person person(std::string name, std::string dept, std::string role,
              std::optional<std::string> phone = {}) {
  Person out;
  out.name = std::move(name);
  out.dept = std::move(dept);
  out.role = std::move(role);
  out.phone = std::move(phone);
  return out;
}

// Scenes belong to the main unit unless told otherwise, so the single "Second" scene in
// production() stands out.
Scene scene(std::uint32_t sort_key, std::string number, std::string set,
            std::string unit = main_unit()) {
  Scene out;
  out.sort_key = sort_key;
  out.script.number = std::move(number);
  out.script.location = std::move(set);
  out.script.int_ext = InteriorExterior::Exterior;
  out.script.time_of_day = TimeOfDay::Day;
  out.script.length = {.eighths = 12};
  out.unit = std::move(unit);
  return out;
}

// Puts a scene on a day's schedule. Which locations and cast a day uses follows from these strips.
StripItem on_day(std::string day, std::uint32_t position, std::string scene_id) {
  return {.day_id = std::move(day),
          .position = position,
          .kind = strip_kind::Scene{std::move(scene_id)}};
}

// Three main-unit days and one second-unit day. Day 1 names no location of
// its own but shoots at one only; day 2 uses two. The second unit calls a
// stunt crew that the main unit's sheet must never show.
ProjectSnapshot production() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  snapshot.project.prodco = "Harbour Films";
  snapshot.locations = {
      {"pier",
       {.name = "Pier 4",
        .address = "4 Quay Rd",
        .parking_notes = " Lot B ",
        .basecamp = "",
        .hospital_name = "St Mary",
        .hospital_address = "1 Hill St",
        .hospital_phone = "555-0100",
        .hospital_hours = "24 hours",
        .hospital_drive_minutes = 12,
        .permit_notes = "Permit 7"}},
      {"mill", {.name = "Old Mill", .address = "9 Mill Ln", .hospital_name = "County General"}},
  };
  snapshot.scenes = {
      {"s1", scene(1, "1", "PIER")},
      {"s2", scene(2, "2", "MILL")},
      {"s3", scene(3, "3", "CLIFF", "Second")},
  };
  // Scenes 1 and 2 get locations and scene 3 gets none, so the second unit's day has no location
  // at all.
  snapshot.scenes[0].second.location_id = "pier";
  snapshot.scenes[1].second.location_id = "mill";
  // BEN has no tag in any scene and no call, so he must not turn up on day 1's cast list. The
  // stunt double is tagged only in the second unit's scene.
  snapshot.elements = {
      {"maya", {.category = "Cast", .name = "MAYA", .cast_num = 1}},
      {"jo", {.category = "Cast", .name = "JO", .cast_num = 2}},
      {"ben", {.category = "Cast", .name = "BEN", .cast_num = 3}},
      {"stunt", {.category = "Cast", .name = "STUNT DOUBLE", .cast_num = 9}},
  };
  snapshot.tags = {{.scene_id = "s1", .element_id = "maya"},
                   {.scene_id = "s2", .element_id = "jo"},
                   {.scene_id = "s2", .element_id = "maya"},
                   {.scene_id = "s3", .element_id = "stunt"}};
  // Only MAYA has an actor; JO shows that a missing name prints empty.
  snapshot.actor_names = {{"maya", "Ines Park"}};
  // Day 1 has an estimated wrap and day 2 does not. Day 2 names the mill as its own location,
  // while day 1 leaves the hospital to be found through its scene.
  snapshot.shoot_days = {
      {"d1",
       {.day_num = 1,
        .date = calendar_day(2025, 3, 3),
        .general_call = clock("07:00:00.0"),
        .est_wrap = clock("19:30:00.0")}},
      {"d2",
       {.day_num = 2,
        .date = calendar_day(2025, 3, 4),
        .general_call = clock("06:30:00.0"),
        .location_id = "mill"}},
      {"d3", {.day_num = 3, .date = calendar_day(2025, 3, 5), .unit = "Second"}},
  };
  // Scene 1 is shot on both main-unit days. That brings the pier to day 2 beside the mill, and
  // gives MAYA two days of work, the first of them day 1.
  snapshot.strips = {{"st1", on_day("d1", 0, "s1")},
                     {"st2", on_day("d2", 0, "s2")},
                     {"st3", on_day("d2", 1, "s1")},
                     {"st4", on_day("d3", 0, "s3")}};
  // The roles probe the key-contact match: one with spaces and odd letter case, one that only
  // starts like a title, and a director who works for the second unit. Ray Fox has an empty
  // department to test the crew order.
  snapshot.people = {
      {"p-dir", person("Ada Reyes", "Direction", " set MEDIC ", "555-0101")},
      {"p-ad", person("Sam Cole", "Direction", "1st AD", "555-0102")},
      {"p-asst", person("Lee Wu", "Medical", "Set Medic assistant")},
      {"p-grip", person("Kim Dale", "Grip", "Key Grip")},
      {"p-gone-dept", person("Ray Fox", "", "Runner")},
      {"p-stunt", person("Vic Stone", "Stunts", "Stunt Coordinator", "555-0199")},
      {"p-2nd-dir", person("Noor Hale", "Direction", "Director", "555-0177")},
  };
  CallSheet d1{.shoot_day_id = "d1", .version = 1};
  d1.meals = {{.start = local("2025-03-03 12:30:00.0"), .end = local("2025-03-03 13:00:00.0")}};
  d1.cast_calls = {{"jo", {.call = clock("08:00:00.0")}}};  // on hold, with a call
  // "p-removed" has a time but is not among the people, and "p-ad" is a known person without a
  // time. Neither may reach the crew list.
  d1.crew_calls = {{"p-grip", {.call = clock("06:00:00.0")}},
                   {"p-gone-dept", {.call = clock("06:15:00.0")}},
                   {"p-removed", {.call = clock("06:45:00.0")}},
                   {"p-ad", {}}};
  CallSheet d3{.shoot_day_id = "d3", .version = 1};
  d3.crew_calls = {{"p-stunt", {.call = clock("05:00:00.0")}},
                   {"p-2nd-dir", {.call = clock("05:30:00.0")}}};
  // Day 2 gets no call sheet, so it covers the case where latest_call_sheet finds none.
  snapshot.call_sheets = {{"cs1", d1}, {"cs3", d3}};
  return snapshot;
}

// Goes straight to the unfiltered builder, so the total counts all three days, the second unit's
// included.
TEST(CallSheetInput, FillsEveryBoxOfTheDay) {
  const ProjectSnapshot snapshot = production();
  const auto sheet = Project::make(snapshot).call_sheet_input_for_day("d1");
  ASSERT_TRUE(sheet) << to_string(sheet.error());
  EXPECT_EQ(sheet->production, "Tide");
  EXPECT_EQ(sheet->total_days, 3u);
  // Day 1 is a main-unit day, so the meal comes first with no unit line above it.
  EXPECT_EQ(sheet->calls, (std::vector<reports::LabelValue>{{"Meal", "12:30 PM – 1:00 PM"},
                                                            {"Est. wrap", "7:30 PM"}}));
  // A role trimmed and of any case counts; one that only begins so does not.
  // Built from the whole project, the second unit's director is listed too.
  EXPECT_EQ(sheet->contacts,
            (std::vector<reports::Contact>{{" set MEDIC ", "Ada Reyes", "555-0101"},
                                           {"1st AD", "Sam Cole", "555-0102"},
                                           {"Director", "Noor Hale", "555-0177"}}));
  ASSERT_EQ(sheet->locations.size(), 1u);
  // The parking note loses its outer spaces and the empty basecamp leaves no separator behind.
  EXPECT_EQ(sheet->locations[0], (reports::Location{"Pier 4", "4 Quay Rd", "Lot B · Permit 7"}));
  // The day names no location, but shoots at one only: its hospital shows.
  EXPECT_EQ(sheet->hospital,
            (reports::Hospital{"St Mary", "1 Hill St", "555-0100", "24 hours", "12 min drive"}));
  // With a single location, the main hospital box already says everything.
  EXPECT_TRUE(sheet->location_hospitals.empty());
  // Maya works; Jo works no day before day 2, so has no code here, but is
  // listed for the call, shown under on set.
  EXPECT_EQ(sheet->cast,
            (std::vector<reports::CastCall>{{"1", "MAYA", "Ines Park", "SW", "", "", ""},
                                            {"2", "JO", "", "", "", "", "8:00 AM"}}));
  // The removed person and the call without a time are left off; the
  // empty department sorts first.
  ASSERT_EQ(sheet->crew.size(), 2u);
  EXPECT_EQ(sheet->crew[0], (reports::CrewDepartment{"", {{"Runner", "Ray Fox", "6:15 AM"}}}));
  EXPECT_EQ(sheet->crew[1],
            (reports::CrewDepartment{"Grip", {{"Key Grip", "Kim Dale", "6:00 AM"}}}));
  ASSERT_TRUE(sheet->advance);
  EXPECT_EQ(sheet->advance->day, 2u);
}

TEST(CallSheetInput, DayWithTwoLocationsListsEachHospital) {
  const ProjectSnapshot snapshot = production();
  const auto sheet = Project::make(snapshot).call_sheet_input_for_day("d2");
  ASSERT_TRUE(sheet) << to_string(sheet.error());
  // Two locations are in use, but the day names the mill itself, so the mill's hospital fills the
  // main box.
  EXPECT_EQ(sheet->hospital.name, "County General");
  ASSERT_EQ(sheet->location_hospitals.size(), 2u);
  EXPECT_EQ(sheet->location_hospitals[0].first, "Old Mill");
  EXPECT_EQ(sheet->location_hospitals[1].first, "Pier 4");
  EXPECT_EQ(sheet->location_hospitals[1].second.travel, "12 min drive");
  // A main-unit day without meals or an estimated wrap has no lines to show.
  EXPECT_TRUE(sheet->calls.empty());
}

// The unit name must match exactly to count as the main unit: a small first letter or a trailing
// space is enough to bring the line out. Day 3 is last in the project whichever unit it has, so it
// never gets an advance.
TEST(CallSheetInput, UnitLineAndLastDayAdvance) {
  struct Case {
    std::string unit;
    bool unit_line;
  };
  const Case cases[] = {{"Main", false}, {"main", true}, {"Main ", true}, {"Second", true}};
  for (const Case& c : cases) {
    ProjectSnapshot snapshot = production();
    // Index 2 is day 3, whose unit starts out as "Second".
    snapshot.shoot_days[2].second.unit = c.unit;
    const auto sheet = Project::make(snapshot).call_sheet_input_for_day("d3");
    ASSERT_TRUE(sheet) << c.unit;
    EXPECT_EQ(!sheet->calls.empty() && sheet->calls[0].label == "Unit", c.unit_line)
        << '"' << c.unit << '"';
    EXPECT_FALSE(sheet->advance) << c.unit;
  }
}

TEST(CallSheetInput, UnknownOrFilteredOutDayIsRefused) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  // An id the project does not know fails in the day lookup.
  EXPECT_EQ(project.call_sheet_input_for_day("nope").error(),
            data_error("shoot day nope was not found"));
  // Day 3 exists, but the filter for "Main" leaves it out. The refusal therefore comes from the
  // projection and says "in this schedule".
  EXPECT_EQ(project.filtered_call_sheet_input("d3", {.unit = "Main", .episode = {}}).error(),
            data_error("shoot day d3 was not found in this schedule"));
}

// An empty filter still narrows the sheet to the day's own unit. The second unit has one day, so
// the total falls from 3 to 1 and no day follows.
TEST(CallSheetInput, NarrowedSheetCountsOnlyTheUnitsDays) {
  const ProjectSnapshot snapshot = production();
  const auto sheet = Project::make(snapshot).filtered_call_sheet_input("d3", {});
  ASSERT_TRUE(sheet) << to_string(sheet.error());
  EXPECT_EQ(sheet->total_days, 1u);
  EXPECT_FALSE(sheet->advance);
}

// Each unit's sheet, compiled for real through the document dispatch: what
// its projection withheld is not printed. The second unit's director is a
// key contact by role, yet only the second unit's sheet may name her.
TEST(CallSheetDocument, EachUnitsSheetPrintsOnlyWhatItMaySee) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  struct Case {
    Report request;
    std::string_view picture;
    std::vector<std::string_view> shown;
    std::vector<std::string_view> withheld;
  };
  // The first request has no filter, yet expects "Day 1 of 2" rather than 3, so the plain document
  // is held to its own unit as well. Lee Wu stays out because she is neither a key contact nor on
  // the crew calls. For the second unit, "Day 3" must print without an "of", as its schedule holds
  // a single day.
  const Case cases[] = {
      {request::CallSheet{.shoot_day_id = "d1", .layout = CallSheetLayout::Standard},
       "call-sheet",
       {"Tide", "Day 1 of 2", "General call", "7:00 AM", "MAYA", "Ines Park", "Kim Dale", "St Mary",
        "Pier 4", "Ada Reyes", "Advance schedule", "Crew calls"},
       {"Noor Hale", "Vic Stone", "STUNT DOUBLE", "CLIFF", "Lee Wu"}},
      {request::FilteredCallSheet{.shoot_day_id = "d1",
                                  .filter = {.unit = "Main", .episode = {}},
                                  .layout = CallSheetLayout::Compact},
       "call-sheet-main-unit-compact",
       {"Day 1 of 2", "MAYA", "Kim Dale", "Advance schedule"},
       {"Noor Hale", "Vic Stone", "STUNT DOUBLE"}},
      {request::FilteredCallSheet{.shoot_day_id = "d3",
                                  .filter = {.unit = "Second", .episode = {}},
                                  .layout = CallSheetLayout::Standard},
       "call-sheet-second-unit",
       {"Day 3", "Noor Hale", "Vic Stone", "Stunt Coordinator", "CLIFF", "STUNT DOUBLE"},
       {"Day 3 of", "Kim Dale", "Ray Fox", "MAYA", "Ines Park", "Advance schedule"}},
  };
  for (const Case& c : cases) {
    // Goes through render rather than a builder, so a request sent to the wrong document would
    // also fail here.
    const auto pdf = project.render(c.request, {});
    ASSERT_TRUE(pdf) << c.picture << ": " << to_string(pdf.error());
    const auto checked = testing::check_pdf(*pdf, std::string(c.picture));
    for (const std::string_view text : c.shown) {
      EXPECT_NE(checked.text.find(text), std::string::npos) << c.picture << " lacks " << text;
    }
    // Any occurrence fails the case, wherever on the sheet it is, so a withheld text must not be
    // part of a longer text that is allowed.
    for (const std::string_view text : c.withheld) {
      EXPECT_EQ(checked.text.find(text), std::string::npos) << c.picture << " prints " << text;
    }
  }
}

}  // namespace
}  // namespace kelvo::pdf
