/*
 * Checks the breakdown at two levels, as a data table and as a printed PDF. One small production,
 * built by `production()`, feeds the tests; it mixes ordinary scenes with omitted, unnumbered,
 * unscheduled and dangling ones. `outline` flattens a breakdown to a single string so that order,
 * grouping and notes are compared at once. The later tests render the same data and search the
 * extracted page text, then force the split into parts and the refusal with very small limits.
 */
#include "pdf/project/department_breakdown/department_breakdown.hpp"

#include "core/testing/time.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>

namespace kelvo::pdf::department_breakdown {
namespace {

using kelvo::testing::calendar_day;

// The sort key also goes into the heading, so a scene can be recognised in the printed text: key 0
// gives "INT. ROOM 0 - DAY". An empty number leaves the scene to be numbered by the project.
kelvo::Scene scene(std::uint32_t sort_key, std::optional<std::string> number) {
  kelvo::Scene out;
  out.sort_key = sort_key;
  out.script.number = std::move(number);
  out.script.heading = fmt::format("INT. ROOM {} - DAY", sort_key);
  return out;
}

SceneTag tag(std::string scene, std::string element, std::uint32_t quantity,
             std::string notes = {}) {
  return {.scene_id = std::move(scene),
          .element_id = std::move(element),
          .tag = {.span = {}, .quantity = quantity, .notes = std::move(notes)}};
}

StripItem strip(std::string day, std::uint32_t position, std::string scene) {
  return {.day_id = std::move(day),
          .position = position,
          .kind = strip_kind::Scene{.scene_id = std::move(scene)}};
}

// Scenes a (1), b (on day 2 and day 5), c (unnumbered, position 3), o
// (Omitted, on day 2), u (on no day); props in two spellings, wardrobe.
ProjectSnapshot production() {
  ProjectSnapshot p;
  p.project.title = "Red Canal";
  kelvo::Scene omitted = scene(4, "9");
  omitted.status = SceneStatus::Omitted;
  kelvo::Scene a = scene(0, "1");
  a.script_day = "Day 2";
  p.scenes = {
      {"a", a}, {"b", scene(1, "2")}, {"c", scene(2, {})}, {"o", omitted}, {"u", scene(5, "7")}};
  // "Lamp" has blanks around its category and nothing but blanks as its notes. Trimming puts it in
  // the same department as "Cup" and leaves only the tag's note "lit", with no line feed before
  // it.
  p.elements = {
      {"lamp", {.category = " Props ", .name = "Lamp", .notes = "  "}},
      {"cup", {.category = "Props", .name = "Cup", .notes = "Blue enamel"}},
      {"knife", {.category = "PROPS", .name = "Knife"}},
      {"coat", {.category = "Wardrobe", .name = "Coat"}},
  };
  // "ghost" names no element and "gone" no scene, so neither tag may print. Scene b has the cup
  // twice, with quantities 1 and 3, to show that the rows stay separate and in tag order.
  p.tags = {tag("b", "lamp", 2, "lit"), tag("b", "cup", 1, " chipped "),
            tag("a", "coat", 1),        tag("o", "cup", 4),
            tag("c", "knife", 1),       tag("u", "lamp", 1),
            tag("b", "ghost", 1),       tag("gone", "cup", 1),
            tag("b", "cup", 3)};
  p.shoot_days = {{"d2", {.day_num = 2, .date = calendar_day(2025, 3, 4)}},
                  {"d5", {.day_num = 5, .date = calendar_day(2025, 3, 7)}},
                  {"d1", {.day_num = 1, .date = calendar_day(2025, 3, 3)}}};
  // Scene b is on d2 and d5 and must print under d2 only. Scene u has no strip and so falls into
  // the unscheduled group.
  p.strips = {{"t1", strip("d2", 0, "b")},
              {"t2", strip("d2", 1, "o")},
              {"t3", strip("d5", 0, "b")},
              {"t4", strip("d5", 1, "c")},
              {"t5", strip("d1", 0, "a")}};
  return p;
}

// "category: day number|scene number=element xN (notes); ..." for a table.
std::string outline(const DepartmentBreakdown& breakdown) {
  // One knife in the unnumbered scene on day 5 becomes "[PROPS] D5: S3=Knifex1()". Rows of a scene
  // follow each other without a separator, and "U:" marks the group without a day.
  std::string out;
  for (const Department& department : breakdown.departments) {
    out += "[" + department.category + "]";
    for (const DayGroup& day : department.days) {
      out += day.day ? fmt::format(" D{}:", *day.day) : std::string(" U:");
      for (const SceneGroup& scene : day.scenes) {
        out += " " + scene.number + "=";
        for (const ElementRow& row : scene.elements)
          out += fmt::format("{}x{}({})", row.name, row.quantity, row.notes);
      }
    }
  }
  return out;
}

TEST(DepartmentBreakdown, GroupsTaggedElementsByCategoryDayAndScene) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  struct Case {
    std::string_view what;
    std::optional<std::string> category;
    std::vector<std::string> days;
    std::string_view outline;
  };
  // In the second case d5 is asked for first and twice, yet scene 2 still appears under D2,
  // because the choice is reduced to a set of positions. Wardrobe vanishes there, since its only
  // scene is on d1.
  const Case cases[] = {
      {"every day, then the unscheduled scenes; omitted and dangling tags nowhere",
       {},
       {},
       "[PROPS] D5: S3=Knifex1()[Props] D2: 2=Cupx1(Blue enamel\nchipped)Cupx3(Blue enamel)"
       "Lampx2(lit) U: 7=Lampx1()[Wardrobe] D1: 1=Coatx1()"},
      {"a scene on two chosen days under the first; no unscheduled group",
       {},
       {"d5", "d2", "d5"},
       "[PROPS] D5: S3=Knifex1()[Props] D2: 2=Cupx1(Blue enamel\nchipped)Cupx3(Blue enamel)"
       "Lampx2(lit)"},
      {"a category with blanks matches every spelling, still printed apart",
       " props ",
       {},
       "[PROPS] D5: S3=Knifex1()[Props] D2: 2=Cupx1(Blue enamel\nchipped)Cupx3(Blue enamel)"
       "Lampx2(lit) U: 7=Lampx1()"},
      {"a category no element has", "Vehicles", {}, ""},
  };
  for (const Case& c : cases) {
    const auto breakdown = department_breakdown_input(project, c.category, c.days);
    ASSERT_TRUE(breakdown) << c.what << ": " << to_string(breakdown.error());
    EXPECT_EQ(outline(*breakdown), c.outline) << c.what;
  }
  // The first id is valid, so the error shows that each id is checked and that one bad id fails
  // the whole request.
  EXPECT_EQ(department_breakdown_input(project, {}, std::vector<std::string>{"d2", "nope"}).error(),
            data_error("shoot day nope was not found"));
}

TEST(DepartmentBreakdown, PrintsEachDepartmentFromANewPage) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  const auto pdf = project.render(request::DepartmentBreakdown{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked =
      testing::check_pdf(*pdf, "department-breakdown", testing::Pictures::EveryPage);
  // One page for each of the departments PROPS, Props and Wardrobe; the two spellings do not share
  // a page.
  ASSERT_EQ(checked.pages, 3);
  EXPECT_NE(checked.page_text[0].find("PROPS"), std::string::npos);
  EXPECT_NE(checked.page_text[0].find("Shoot Day 5 · Friday, March 7, 2025"), std::string::npos);
  EXPECT_NE(checked.page_text[1].find("Unscheduled"), std::string::npos);
  // A table of three rows prints its third, kept with the closing rule.
  EXPECT_NE(checked.page_text[1].find("chipped"), std::string::npos);
  // The pattern allows any white space between the cells, because text taken from a PDF does not
  // keep the column gaps exactly.
  EXPECT_TRUE(std::regex_search(checked.page_text[1], std::regex(R"(Lamp\s+2\s+lit)")))
      << checked.page_text[1];
  EXPECT_NE(checked.page_text[2].find("1 · INT. ROOM 0 - DAY · Script day Day 2"),
            std::string::npos);

  // A filter that matches nothing is not an error: it prints a single page that says so.
  const auto empty = project.render(request::DepartmentBreakdown{.category = "Vehicles"}, {});
  ASSERT_TRUE(empty) << to_string(empty.error());
  const auto none = testing::check_pdf(*empty, "department-breakdown-empty");
  EXPECT_EQ(none.pages, 1);
  EXPECT_NE(none.text.find("No tagged elements match this breakdown."), std::string::npos);
}

TEST(DepartmentBreakdown, ANoteTallerThanAPagePrintsEveryLine) {
  ProjectSnapshot snapshot = production();
  std::string note;
  // The line feed goes before every line but the first, so the note has exactly 150 lines and no
  // blank edge for trimming to remove.
  for (int line = 1; line <= 150; ++line)
    note += fmt::format("{}Breakdown line {}", line > 1 ? "\n" : "", line);
  snapshot.tags.push_back(tag("a", "coat", 1, note));
  const auto pdf =
      Project::make(snapshot).render(request::DepartmentBreakdown{.category = "wardrobe"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "department-breakdown-note-of-150-lines", 2);
  EXPECT_GE(checked.pages, 3);
  for (int line = 1; line <= 150; ++line) {
    EXPECT_TRUE(
        std::regex_search(checked.text, std::regex(fmt::format(R"(Breakdown line {}\b)", line))))
        << "line " << line << " was cut off";
  }
}

// One day group a part: each part starts on a page of its own, a department
// cut between parts keeps its title on each, and the pages are numbered as
// one document.
TEST(DepartmentBreakdownParts, ALongBreakdownPrintsEveryGroupOnceNumberedThroughout) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  const auto breakdown = department_breakdown_input(project, {}, {});
  ASSERT_TRUE(breakdown) << to_string(breakdown.error());
  // Even the smallest day group has two rows, a scene line and one element, so with one row per
  // part no two groups can share a part. An oversized group still gets a part of its own instead
  // of being cut.
  const PartLimits one_group{.rows_per_part = 1, .rows_per_document = 100};
  const std::vector<DepartmentBreakdown> parts = breakdown_parts(*breakdown, one_group);
  std::size_t groups = 0;
  // Four groups for this production: one under PROPS, two under Props (day 2 and unscheduled) and
  // one under Wardrobe.
  for (const Department& department : breakdown->departments) groups += department.days.size();
  ASSERT_EQ(parts.size(), groups);

  const auto pdf = render_breakdown("department_breakdown.typ", *breakdown, {}, one_group);
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "department-breakdown-parts");
  // A lower bound only, since a part may take more than one page.
  ASSERT_GE(checked.pages, static_cast<int>(groups));
  // The total in each footer must be that of the joined document, not of the part the page came
  // from.
  for (int page = 0; page < checked.pages; ++page) {
    EXPECT_NE(checked.page_text[page].find(fmt::format("Page {} of {}", page + 1, checked.pages)),
              std::string::npos)
        << checked.page_text[page];
  }
  for (const Department& department : breakdown->departments) {
    for (const DayGroup& day : department.days) {
      for (const SceneGroup& scene : day.scenes) {
        const std::string line = fmt::format("{} · {}", scene.number, scene.heading);
        EXPECT_NE(checked.text.find(line), std::string::npos) << line;
        for (const ElementRow& element : scene.elements)
          EXPECT_NE(checked.text.find(element.name), std::string::npos) << element.name;
      }
    }
  }
}

TEST(DepartmentBreakdownParts, ABreakdownPastTheDocumentLimitIsRefusedWithItsSize) {
  const ProjectSnapshot snapshot = production();
  const Project project = Project::make(snapshot);
  const auto breakdown = department_breakdown_input(project, {}, {});
  ASSERT_TRUE(breakdown) << to_string(breakdown.error());
  const std::size_t rows = breakdown_rows(*breakdown);
  // The limit is one below the real size, the closest case that must be refused. This production
  // has 10 rows (2 + 4 + 2 + 2), so the message reports 10 against 9.
  const PartLimits small{.rows_per_part = 1, .rows_per_document = rows - 1};
  EXPECT_EQ(render_breakdown("department_breakdown.typ", *breakdown, {}, small).error(),
            data_error(fmt::format("the department breakdown has {} table rows, more than the {} "
                                   "one document can print: narrow it to a department or to "
                                   "chosen days",
                                   rows, rows - 1)));
}

}  // namespace
}  // namespace kelvo::pdf::department_breakdown
