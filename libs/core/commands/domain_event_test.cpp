/*
 * Pins the JSON written for domain events, comparing exact text so that a renamed key or a changed
 * shape fails. Single events go through both the direct writer and the value tree, and lists are
 * checked for order. Nothing is read back from JSON here.
 */
#include "core/commands/domain_event.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

namespace de = domain_event;

TEST(DomainEventJson, TaggedObjectsAndBareNames) {
  struct Case {
    DomainEvent event;
    std::string_view json;
  };
  // An event with fields becomes an object keyed by its name, while one without fields becomes a
  // bare string. A missing day stays in its list as null. The board id checks escaping: quote,
  // backslash and newline are escaped, but é is written as it is.
  const Case cases[] = {
      {de::SceneChanged{.id = "s1"}, R"({"SceneChanged":{"id":"s1"}})"},
      {de::ScheduleChanged{.affected_days = {"d1", std::nullopt}},
       R"({"ScheduleChanged":{"affected_days":["d1",null]}})"},
      {de::ScheduleChanged{}, R"({"ScheduleChanged":{"affected_days":[]}})"},
      {de::BreakdownChanged{.scene_id = "s1"}, R"({"BreakdownChanged":{"scene_id":"s1"}})"},
      {de::TakeChanged{.shot_id = "sh1"}, R"({"TakeChanged":{"shot_id":"sh1"}})"},
      {de::ScriptRevisionChanged{}, R"("ScriptRevisionChanged")"},
      {de::ProjectChanged{}, R"("ProjectChanged")"},
      {de::BudgetChanged{}, R"("BudgetChanged")"},
      {de::DailyProgressChanged{.shoot_day_id = "d1"},
       R"({"DailyProgressChanged":{"shoot_day_id":"d1"}})"},
      {de::CallSheetChanged{.shoot_day_id = "d2"}, R"({"CallSheetChanged":{"shoot_day_id":"d2"}})"},
      {de::AvScriptChanged{.scene_id = "s3"}, R"({"AvScriptChanged":{"scene_id":"s3"}})"},
      {de::AlternateStripboardChanged{.id = "a1"}, R"({"AlternateStripboardChanged":{"id":"a1"}})"},
      {de::BoardChanged{.id = "q\"\\\n\u00E9"}, R"({"BoardChanged":{"id":"q\"\\\né"}})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::to_text(c.event), c.json) << c.json;
    // The route through a value must give the same text as the direct one.
    EXPECT_EQ(json::to_value(c.event).to_text(), c.json) << c.json;
  }
}

TEST(DomainEventJson, ListsAreArraysInOrder) {
  EXPECT_EQ(json::to_text(std::vector<DomainEvent>{}), "[]");
  // Mixes bare names and objects in one array.
  const std::vector<DomainEvent> events = {de::ProjectChanged{}, de::PersonChanged{.id = "p"},
                                           de::LocationChanged{.id = "l"}};
  EXPECT_EQ(json::to_text(events),
            R"(["ProjectChanged",{"PersonChanged":{"id":"p"}},{"LocationChanged":{"id":"l"}}])");
}

}  // namespace
}  // namespace kelvo
