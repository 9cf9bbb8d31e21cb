/*
 * Checks the project builder against one small fixture, `harbour`, whose ids, ties and gaps each
 * exercise a rule of ordering, lookup or filtering. The first tests read the records directly:
 * scene and strip order, a day's rows, the revision, dates and the cast list. The render tests go
 * through the whole path to a PDF and search the text extracted from it, so they also depend on
 * the wording of the templates. Expected totals and positions are worked out from the fixture, so
 * a change to a scene, strip or tag there can shift numbers in several tests.
 */
#include "pdf/project/project.hpp"

#include "core/testing/time.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvo::pdf {
namespace {

using kelvo::testing::calendar_day;
using kelvo::testing::clock;

// Scenes differ only in the arguments; the rest is fixed. The length of 11 eighths prints as "1
// 3/8" and is the unit behind the page totals checked below.
Scene scene(std::uint32_t sort_key, std::optional<std::string> number, std::string set,
            std::optional<std::string> location_id = {}) {
  Scene out;
  out.sort_key = sort_key;
  out.script.number = std::move(number);
  out.script.location = std::move(set);
  out.script.int_ext = InteriorExterior::Exterior;
  out.script.time_of_day = TimeOfDay::Night;
  out.script.length = {.eighths = 11};
  out.synopsis = "Maya waits on the wall";
  out.location_id = std::move(location_id);
  return out;
}

StripItem on_day(std::string day, std::uint32_t position, StripKind kind) {
  return {.day_id = std::move(day), .position = position, .kind = std::move(kind)};
}

// Two shoot days; scenes with a tie on sort key, an omitted and a deleted
// one on the board; cast by number, by category and one that only looks
// like cast; a second unit with its own day.
ProjectSnapshot harbour() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  snapshot.project.active_revision = "r1";
  snapshot.revisions = {{"r1", {.label = "Blue", .color = "#abcdef"}}};
  snapshot.locations = {{"loc-1", {.name = "Pier 4"}}};
  Scene omitted = scene(2, "9", "GONE");
  omitted.status = SceneStatus::Omitted;
  Scene second_unit = scene(3, "20", "BOAT DECK");
  second_unit.unit = "Second";
  // Scene order differs from the order listed here. s-c has key 0, s-a and s-b share key 1 and
  // fall back to their ids, then come s-omit with 2 and s-2nd with 3, giving positions 0 to 4.
  snapshot.scenes = {
      {"s-b", scene(1, "2", "QUAY")},
      {"s-a", scene(1, std::nullopt, "LIGHTHOUSE")},
      {"s-c", scene(0, "1", "HARBOUR WALL", "loc-unknown")},
      {"s-omit", omitted},
      {"s-2nd", second_unit},
  };
  // Either a cast number or the category makes an element cast. BOAT counts through its number
  // despite being a vehicle, EXTRA JO through a category with spaces and capitals, and CASTING
  // AGENT through neither.
  snapshot.elements = {
      {"e1", {.category = "Cast", .name = "MAYA", .cast_num = 1}},
      {"e2", {.category = " CAST ", .name = "EXTRA JO"}},
      {"e3", {.category = "Casting", .name = "CASTING AGENT"}},
      {"e4", {.category = "Vehicles", .name = "BOAT", .cast_num = 2}},
      {"e5", {.category = "cast", .name = "ANNA", .cast_num = 2}},
      {"e6", {.category = "Cast", .name = "GHOST", .cast_num = 7}},  // works on no day
  };
  // The tags for e3 and e-missing leave no trace in a scene's cast: one element is not cast, the
  // other does not exist.
  snapshot.tags = {
      {.scene_id = "s-c", .element_id = "e1"},        {.scene_id = "s-c", .element_id = "e2"},
      {.scene_id = "s-c", .element_id = "e3"},        {.scene_id = "s-b", .element_id = "e4"},
      {.scene_id = "s-b", .element_id = "e1"},        {.scene_id = "s-2nd", .element_id = "e5"},
      {.scene_id = "s-c", .element_id = "e-missing"},
  };
  snapshot.actor_names = {{"e1", "Ines Park"}};
  // Listed out of order, so position 0 is d1 only because the days are sorted by number. Only d1
  // has a location, which its scenes can fall back on.
  snapshot.shoot_days = {
      {"d2", {.day_num = 2, .date = calendar_day(2025, 3, 4)}},
      {"d1",
       {.day_num = 1,
        .date = calendar_day(2025, 3, 3),
        .general_call = clock("00:05:00.0"),
        .est_wrap = clock("12:00:00.0"),
        .location_id = "loc-1"}},
      {"d3", {.day_num = 3, .date = calendar_day(2025, 3, 5), .unit = "Second"}},
  };
  // On d1, st-z and st-a tie at position 1 and are settled by id. s-deleted names no scene at all,
  // while s-omit names an omitted one. st-y belongs to no day, so s-a is never scheduled.
  snapshot.strips = {
      {"st-b", on_day("d1", 2, strip_kind::Scene{"s-c"})},
      {"st-z", on_day("d1", 1, strip_kind::Banner{.label = "Lunch", .duration_minutes = 30})},
      {"st-a", on_day("d1", 1, strip_kind::Scene{"s-b"})},
      {"st-o", on_day("d1", 3, strip_kind::Scene{"s-omit"})},
      {"st-g", on_day("d1", 4, strip_kind::Scene{"s-deleted"})},
      {"st-k", on_day("d1", 5, strip_kind::DayBreak{})},
      {"st-y", {.day_id = std::nullopt, .position = 0, .kind = strip_kind::Scene{"s-a"}}},
      {"st-c", on_day("d2", 0, strip_kind::Scene{"s-c"})},
      {"st-d", on_day("d2", 1, strip_kind::Scene{"s-c"})},
      {"st-e", on_day("d3", 0, strip_kind::Scene{"s-2nd"})},
  };
  // The only scene estimate; s-b and s-2nd stay without one, so their rows print an empty
  // estimate.
  snapshot.scene_estimates = {{"s-c", 45}};
  return snapshot;
}

TEST(ProjectOrder, ScenesByKeyThenIdAndStripsByPositionThenId) {
  const ProjectSnapshot snapshot = harbour();
  const Project project = Project::make(snapshot);
  EXPECT_EQ(project.scene_index("s-c"), 0u);
  EXPECT_EQ(project.scene_index("s-a"), 1u);  // same key as s-b, smaller id
  EXPECT_EQ(project.scene_index("s-b"), 2u);
  EXPECT_EQ(project.scene_index("s-omit"), std::nullopt);
  EXPECT_EQ(project.scene_index("s-deleted"), std::nullopt);
  EXPECT_EQ(project.scene_number(1), "S2");  // no number of its own
  std::vector<std::string_view> ids;
  for (const auto& [id, strip] : project.strips("d1")) ids.push_back(id);
  // The strip list still holds the omitted scene, the deleted one and the day break. Dropping them
  // is left to `schedule`, not to the index.
  EXPECT_EQ(ids, (std::vector<std::string_view>{"st-a", "st-z", "st-b", "st-o", "st-g", "st-k"}));
  EXPECT_TRUE(project.strips("nowhere").empty());
}

TEST(ProjectSchedule, RowsSkipBreaksAndInactiveScenesAndAddUpEstimates) {
  const ProjectSnapshot snapshot = harbour();
  const Project project = Project::make(snapshot);
  const reports::ShootDay day = project.schedule(0);
  EXPECT_EQ(day.day, 1u);
  EXPECT_EQ(day.date, "Monday, March 3, 2025");
  EXPECT_EQ(day.short_date, "Mar 3");
  EXPECT_EQ(day.call, "12:05 AM");
  EXPECT_EQ(day.wrap, "12:00 PM");
  EXPECT_EQ(day.estimate, "75m");  // 45 for the scene and 30 for the banner
  // Six strips give three rows: st-o, st-g and st-k fall away, leaving the scene s-b, the banner
  // and the scene s-c.
  ASSERT_EQ(day.rows.size(), 3u);
  const auto& quay = std::get<reports::SceneRow>(day.rows[0]);
  EXPECT_EQ(quay.scene, "2");
  // MAYA has number 1 and BOAT number 2, both tagged in this scene.
  EXPECT_EQ(quay.cast, "1, 2");
  // A scene without an estimate prints empty text, not "0m".
  EXPECT_EQ(quay.estimate, "");
  EXPECT_EQ(std::get<reports::BannerRow>(day.rows[1]),
            (reports::BannerRow{.label = "Lunch", .duration = "30m"}));
  const auto& wall = std::get<reports::SceneRow>(day.rows[2]);
  EXPECT_EQ(wall.cast, "1");           // the unnumbered cast member adds no number
  EXPECT_EQ(wall.location, "Pier 4");  // its own location id names nothing
  EXPECT_EQ(wall.estimate, "45m");
  EXPECT_EQ(wall.pages, 11u);
  // The text comparison fixes the order of the keys as well as their values. It also shows that
  // pages are written as a fraction, though the record holds the count 11.
  EXPECT_EQ(json::to_text(day.rows[2]),
            R"({"kind":"scene","scene":"1","int_ext":"Exterior","set":"HARBOUR WALL",)"
            R"("synopsis":"Maya waits on the wall","time":"Night","pages":"1 3/8","cast":"1",)"
            R"("location":"Pier 4","estimate":"45m"})");
  EXPECT_EQ(project.schedule(1).rows.size(), 2u);  // the same scene twice is two rows
}

TEST(ProjectRevision, UsesTheActiveRevisionWithAValidColourOnly) {
  struct Case {
    std::optional<std::string> active;
    std::string color;
    reports::Revision revision;
  };
  // A colour without "#" or with seven digits falls back to the blank strip colour but keeps the
  // label. An active id that matches no revision, or no active id, loses the label too, even
  // though the stored colour is valid.
  const Case cases[] = {
      {"r1", "#abcdef", {.label = "Blue", .color = "#abcdef"}},
      {"r1", "abcdef", {.label = "Blue", .color = "#ECE9E1"}},
      {"r1", "#abcdef0", {.label = "Blue", .color = "#ECE9E1"}},
      {"r-none", "#abcdef", {.label = "", .color = "#ECE9E1"}},
      {std::nullopt, "#abcdef", {.label = "", .color = "#ECE9E1"}},
  };
  for (const Case& c : cases) {
    ProjectSnapshot snapshot = harbour();
    snapshot.project.active_revision = c.active;
    // r1 is the fixture's only revision, so index 0 is the entry the first three cases select.
    snapshot.revisions[0].second.color = c.color;
    EXPECT_EQ(Project::make(snapshot).revision(), c.revision)
        << c.active.value_or("none") << " " << c.color;
  }
}

TEST(DocumentDates, WriteEnglishDatesAndATwelveHourClock) {
  EXPECT_EQ(short_date(calendar_day(2024, 1, 5)), "Jan 5");
  EXPECT_EQ(date(calendar_day(2024, 1, 5)), "Friday, January 5, 2024");
  EXPECT_EQ(date(calendar_day(2024, 2, 29)), "Thursday, February 29, 2024");
  struct Case {
    std::string_view time;
    std::string_view text;
  };
  // Hour 0 prints as 12 AM and hour 12 as 12 PM. Seconds are cut off, not rounded: 07:05:59 stays
  // 7:05.
  constexpr Case cases[] = {{"00:05:00.0", "12:05 AM"},
                            {"12:00:00.0", "12:00 PM"},
                            {"07:05:59.0", "7:05 AM"},
                            {"23:59:00.0", "11:59 PM"}};
  // The qualifier is needed: the using-declaration above makes a plain `clock` mean the testing
  // helper, which parses the text, and hides the one that formats it.
  for (const Case& c : cases)
    EXPECT_EQ(pdf::clock(kelvo::testing::clock(c.time)), c.text) << c.time;
  EXPECT_EQ(pdf::clock(std::nullopt), "");
}

TEST(ProjectCastDood, KeepsCastByNumberOrCategoryOrderedByNumberThenName) {
  const ProjectSnapshot snapshot = harbour();
  std::vector<std::string> names;
  for (const auto& row : Project::make(snapshot).cast_dood()) names.push_back(row.name);
  // BOAT is numbered, so listed; CASTING AGENT only begins with the word.
  EXPECT_EQ(names, (std::vector<std::string>{"MAYA", "ANNA", "BOAT", "GHOST", "EXTRA JO"}));
}

TEST(ProjectRender, TheStripboardOfTheWholeScheduleListsEveryCastMember) {
  const ProjectSnapshot snapshot = harbour();
  const auto pdf = Project::make(snapshot).render(request::Stripboard{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "project-stripboard");
  EXPECT_EQ(checked.pages, 1);
  // Pages are counted per scene strip, not per scene: s-b once, s-c three times and s-2nd once
  // make 5 strips of 11 eighths, so 55 eighths or 6 7/8. The omitted and deleted scenes add
  // nothing.
  EXPECT_NE(checked.text.find("Days 1 to 3 · 6 7/8 pages · 3 shoot days"), std::string::npos)
      << checked.text;
  EXPECT_NE(checked.text.find("HARBOUR WALL"), std::string::npos);
  EXPECT_NE(checked.text.find("Lunch"), std::string::npos);
  EXPECT_EQ(checked.text.find("LIGHTHOUSE"), std::string::npos);  // in the boneyard
  EXPECT_EQ(checked.text.find("GONE"), std::string::npos);        // omitted
  // GHOST works on no day but stays, because the whole schedule is printed without a filter. Ines
  // Park is the actor name recorded for MAYA.
  for (const std::string_view name : {"MAYA", "ANNA", "BOAT", "GHOST", "EXTRA JO", "Ines Park"}) {
    EXPECT_NE(checked.text.find(name), std::string::npos) << name;
  }
}

TEST(ProjectRender, AFilteredDoodListsOnlyTheCastWhoWorkInTheNarrowedSchedule) {
  const ProjectSnapshot snapshot = harbour();
  const auto pdf = Project::make(snapshot).render(
      request::FilteredDood{.filter = {.unit = "Second", .episode = std::nullopt}}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "project-dood-second-unit");
  // The second unit has only d3 with s-2nd, where ANNA is the one tagged member. MAYA works only
  // on the first two days and GHOST on none, so both are dropped.
  EXPECT_NE(checked.text.find("ANNA"), std::string::npos) << checked.text;
  EXPECT_EQ(checked.text.find("MAYA"), std::string::npos) << checked.text;
  EXPECT_EQ(checked.text.find("GHOST"), std::string::npos) << checked.text;
  // The day keeps its own number; it is not counted again from 1 within the narrowed schedule.
  EXPECT_NE(checked.text.find("Day 3"), std::string::npos) << checked.text;
}

// Goes through the filtered request, unlike the whole stripboard above. An empty filter must
// neither narrow the days nor drop cast without work, so GHOST and all three days remain.
TEST(ProjectRender, AFilterNamingNeitherUnitNorEpisodeKeepsTheIdleCast) {
  const ProjectSnapshot snapshot = harbour();
  const auto pdf = Project::make(snapshot).render(request::FilteredStripboard{.filter = {}}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "project-stripboard-no-filter");
  EXPECT_NE(checked.text.find("GHOST"), std::string::npos) << checked.text;
  EXPECT_NE(checked.text.find("3 shoot days"), std::string::npos) << checked.text;
}

TEST(ProjectRender, AFilteredScheduleSaysWhatWasAskedForAndWhenNoStripMatches) {
  struct Case {
    std::string_view name;
    Report report;
    std::string_view title;         // the band's label with the filter
    std::string_view none_matches;  // the line under the band, or empty
    std::string_view listed;        // a strip or cast member printed, or empty
  };
  // No day or scene has the unit Third, and no scene is given an episode, so the third-unit and
  // episode filters match nothing. Only the second-unit filter finds a strip.
  const scheduling::ScheduleFilter third{.unit = "Third", .episode = std::nullopt};
  const scheduling::ScheduleFilter second{.unit = "Second", .episode = std::nullopt};
  const scheduling::ScheduleFilter episode{.unit = "Main", .episode = "101"};
  const Case cases[] = {
      {"project-stripboard-third-unit", request::FilteredStripboard{third},
       "Stripboard and day out of days · Unit Third", "No strip matches Unit Third.", ""},
      {"project-dood-third-unit", request::FilteredDood{third}, "Day out of days · Unit Third",
       "No strip matches Unit Third.", ""},
      {"project-stripboard-main-episode", request::FilteredStripboard{episode},
       "Stripboard and day out of days · Unit Main · Episode 101",
       "No strip matches Unit Main · Episode 101.", ""},
      {"project-stripboard-second-unit", request::FilteredStripboard{second},
       "Stripboard and day out of days · Unit Second", "", "BOAT DECK"},
      {"project-dood-second-unit-filter", request::FilteredDood{second},
       "Day out of days · Unit Second", "", "ANNA"},
  };
  const ProjectSnapshot snapshot = harbour();
  const Project project = Project::make(snapshot);
  for (const Case& c : cases) {
    const auto pdf = project.render(c.report, {});
    ASSERT_TRUE(pdf) << c.name << ": " << to_string(pdf.error());
    const auto checked = testing::check_pdf(*pdf, std::string(c.name));
    // The title is looked for only in the first line of the first page, so the same words further
    // down would not satisfy the check.
    const std::string& first_page = checked.page_text.at(0);
    const std::string first_line = first_page.substr(0, first_page.find('\n'));
    EXPECT_NE(first_line.find(c.title), std::string::npos) << c.name << ":\n" << checked.text;
    // Comparing the two conditions covers both directions: the sentence must appear when the case
    // expects it and must be absent when it does not.
    EXPECT_EQ(checked.text.find("No strip matches") != std::string::npos, !c.none_matches.empty())
        << c.name << ":\n"
        << checked.text;
    if (!c.none_matches.empty()) {
      EXPECT_NE(checked.text.find(c.none_matches), std::string::npos) << c.name;
      // An empty result caused by a filter has its own sentence, which must replace the one for a
      // project without shoot days.
      EXPECT_EQ(checked.text.find("No shoot days scheduled."), std::string::npos) << c.name;
    }
    if (!c.listed.empty()) {
      EXPECT_NE(checked.text.find(c.listed), std::string::npos) << c.name;
    }
  }

  // The whole schedule names no filter.
  const auto whole = project.render(request::Stripboard{}, {});
  ASSERT_TRUE(whole) << to_string(whole.error());
  const auto checked = testing::check_pdf(*whole, "project-stripboard-whole-title");
  EXPECT_EQ(checked.text.find("· Unit"), std::string::npos) << checked.text;
  EXPECT_EQ(checked.text.find("No strip matches"), std::string::npos) << checked.text;
}

TEST(ProjectCompanyHeader, IsTrimmedAndLeftOutWhenBlank) {
  const ProjectSnapshot snapshot = harbour();
  const auto blank = Project::with_company_header(Project::make(snapshot),
                                                  {.name = "  ", .tagline = ""}, std::nullopt);
  ASSERT_TRUE(blank) << to_string(blank.error());
  // A name of two spaces is trimmed to nothing, and with no tagline or logo the company block is
  // left unset.
  EXPECT_EQ(blank->options().company, std::nullopt);

  const auto named = Project::with_company_header(
      Project::make(snapshot), {.name = " Harbour Pictures ", .tagline = ""}, std::nullopt);
  ASSERT_TRUE(named) << to_string(named.error());
  EXPECT_EQ(named->options().company,
            (PrintCompany{.name = "Harbour Pictures", .tagline = "", .logo = std::nullopt}));

  // Spaces around a name are accepted and trimmed, but a tab inside it is refused. The sentence
  // comes from the header check and reaches the caller as a data error.
  EXPECT_EQ(
      Project::with_company_header(Project::make(snapshot), {.name = "Harbour\tPictures"},
                                   std::nullopt)
          .error(),
      data_error(
          "Use one line for each header field with up to 100 characters in the name and 160 in the "
          "tagline."));
  // The header itself is valid here, so the failure comes from the logo step. Its message starts
  // with the label passed to `print_image` and names the media type given, and no project is
  // returned.
  EXPECT_EQ(Project::with_company_header(Project::make(snapshot), {.name = "Harbour"},
                                         LogoPicture{.bytes = {1, 2}, .media_type = "image/tiff"})
                .error(),
            data_error("Company logo uses unsupported format image/tiff"));
}

}  // namespace
}  // namespace kelvo::pdf
