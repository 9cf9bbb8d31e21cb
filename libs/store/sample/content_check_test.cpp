/*
 * Checks content_problems from both sides: the embedded content must yield no problem, and damaged
 * copies of it must yield the expected one. Copy gathers the pieces the tests may alter, while the
 * day plan, tag quantities, budget and header are read straight from the embedded tables at each
 * check. The second test is a table of cases, each pairing a damaging function with a fragment of
 * the sentence it should provoke. The numbers and ids in those fragments follow from the embedded
 * content, so replacing that content means revisiting them.
 */
#include "store/sample/content_check.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kelvo::store::sample {
namespace {

// A copy of everything embedded, for a test to damage.
struct Copy {
  Script script;
  Content tables;
  std::vector<embedded::File> art;
  std::vector<OverheadPlan> overheads;

  // The parse result is dereferenced without a check, so the embedded screenplay has to read as a
  // Script before a Copy is made.
  Copy()
      : script(*json::from_text<Script>(screenplay_text())),
        tables(content()),
        art(art_files().begin(), art_files().end()),
        overheads(overhead_plans().begin(), overhead_plans().end()) {}

  std::vector<std::string> problems() const {
    // The argument only refers to this Copy's members and lives until the call returns; the
    // returned sentences are strings of their own.
    return content_problems({.script = script,
                             .tables = tables,
                             .art = art,
                             .plan = day_plan(),
                             .quantities = tag_quantities(),
                             .overheads = overheads,
                             .budget = budget_tables(),
                             .header = project_header()});
  }
};

// Cast numbers count from 1 and the rows are expected in that order, so number 36 is index 35.
// Number 0 wraps to a huge index, which at() rejects by throwing.
CastRow& cast_numbered(Content& tables, std::uint32_t number) { return tables.cast.at(number - 1); }

TEST(SampleContentCheck, EmbeddedContentMeetsEveryConstraint) {
  ASSERT_TRUE(json::from_text<Script>(screenplay_text()));
  for (const std::string& problem : Copy().problems()) ADD_FAILURE() << problem;
}

// Each row breaks one constraint the derived records rely on; the check must
// name it.
TEST(SampleContentCheck, NamesEachBrokenConstraint) {
  struct Case {
    std::string_view fault;
    std::function<void(Copy&)> damage;
    std::string_view problem;
  };
  const Case cases[] = {
      {"a performer listed in a scene that never names them",
       [](Copy& c) { cast_numbered(c.tables, 36).scenes += " 88"; }, "the cast makes 329 tags"},
      {"a safety element playing on the first night",
       [](Copy& c) {
         // Takes the first Safety row and dereferences it at once, so the breakdown needs at least
         // one.
         auto safety = std::find_if(c.tables.breakdown.begin(), c.tables.breakdown.end(),
                                    [](const BreakdownRow& r) { return r.category == "Safety"; });
         // Scene 1 goes in front to keep the list ascending, because order is a constraint of its
         // own. It plays on day 1, which is how that day joins the expected list.
         safety->scenes = "1 " + safety->scenes;
       },
       "safety elements play on days 1, 2, 10, 11, 12"},
      {"the worked example's estimate changed",
       [](Copy& c) { c.tables.scene_extras.at(39).estimate = 55; },
       "scene 40 is not estimated at 50 minutes"},
      {"a location no scene uses",
       [](Copy& c) { c.tables.locations.back().id = "location-nowhere"; },
       "no scene is set at location-nowhere"},
      {"a shot without its storyboard",
       [](Copy& c) {
         // Only the image goes; the shot stays in the tables, so the check still looks for its
         // file under the lower-case code.
         std::erase_if(c.art,
                       [](const embedded::File& f) { return f.name == "storyboards/shot-1a.jpg"; });
       },
       "shot 1A has no storyboard"},
      {"a performer marked on a plan of a scene they are not in",
       [](Copy& c) { c.overheads.front().cast_marks.front().cast_num = 36; },
       "cast 36 of overhead-1 does not play scene 1"},
      {"a day at one place gaining a second one",
       [](Copy& c) {
         // Rows sit at scene number minus 1, so index 47 is scene 48, which here takes over the
         // location of scene 1.
         c.tables.scene_extras.at(47).location_id = c.tables.scene_extras.at(0).location_id;
       },
       "day 10 has a second location"},
      {"a tag quantity for a scene the element is not in",
       [](Copy& c) {
         auto crew = std::find_if(c.tables.breakdown.begin(), c.tables.breakdown.end(),
                                  [](const BreakdownRow& r) { return r.element_id == "bg-crew"; });
         // The new list leaves out scene 87 but stays ascending. The quantity rows are not part of
         // Copy, so the one for scene 87 remains and loses its tag.
         crew->scenes = "45 78";
       },
       "the quantity of bg-crew in scene 87 has no tag"},
      {"a scene list out of order", [](Copy& c) { cast_numbered(c.tables, 1).scenes = "50 1"; },
       "has a bad scene list"},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one case's damage from reaching the next.
    Copy copy;
    c.damage(copy);
    const std::vector<std::string> problems = copy.problems();
    // One fault may break several constraints, so the expected text may be part of any sentence in
    // the result.
    const bool named = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(c.problem) != std::string::npos;
    });
    EXPECT_TRUE(named) << c.fault << ": no problem names \"" << c.problem << "\"; got "
                       << ::testing::PrintToString(problems);
  }
}

}  // namespace
}  // namespace kelvo::store::sample
