#include "core/reports/crew_calls.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>

namespace kelvo::reports {
namespace {

using People = std::set<std::string>;

CallSheet sheet(std::string day, std::uint32_t version, std::initializer_list<std::string> called) {
  CallSheet out{.shoot_day_id = std::move(day), .version = version};
  for (const std::string& person : called) out.crew_calls.emplace(person, CallTimes{});
  return out;
}

// Day d1 has a first sheet calling a and b, and a later one calling b and c;
// day d2 one sheet calling a.
json::Keyed<CallSheet> two_days() {
  return {{"v2", sheet("d1", 2, {"b", "c"})},
          {"v1", sheet("d1", 1, {"a", "b"})},
          {"w1", sheet("d2", 1, {"a"})}};
}

TEST(CrewCalls, TheHighestVersionOfEachDayCalls) {
  const CrewCalls calls(two_days());
  EXPECT_EQ(calls.called_on("d1"), (People{"b", "c"}));
  EXPECT_EQ(calls.called_on("d2"), (People{"a"}));
  EXPECT_TRUE(calls.called_on("d3").empty());
  EXPECT_EQ(calls.days_calling("a"), (People{"d2"}));
  EXPECT_EQ(calls.days_calling("b"), (People{"d1"}));
  EXPECT_TRUE(calls.days_calling("z").empty());
}

// Each change names exactly the people it calls or no longer calls, and
// leaves the index as one built afresh from the changed list would be.
TEST(CrewCalls, AChangeMovesOnlyThePeopleItCallsOrUncalls) {
  struct Case {
    std::string_view name;
    std::string id;
    std::optional<CallSheet> stored;
    People moved;
  };
  const Case cases[] = {
      {"an older version changed", "v1", sheet("d1", 1, {"z"}), {}},
      {"the latest removed: the older one counts again", "v2", std::nullopt, {"a", "c"}},
      {"a newer version", "v3", sheet("d1", 3, {"c", "d"}), {"b", "d"}},
      {"the latest recalls its people", "v2", sheet("d1", 2, {"b", "e"}), {"c", "e"}},
      {"a sheet moved to another day", "w1", sheet("d3", 1, {"a"}), {"a"}},
      {"a day's only sheet removed", "w1", std::nullopt, {"a"}},
      {"an unknown sheet removed", "x9", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    json::Keyed<CallSheet> list = two_days();
    CrewCalls calls(list);
    const People moved = calls.put(c.id, c.stored ? &*c.stored : nullptr);
    EXPECT_EQ(moved, c.moved) << c.name;
    std::erase_if(list, [&c](const auto& entry) { return entry.first == c.id; });
    if (c.stored) list.emplace_back(c.id, *c.stored);
    const CrewCalls rebuilt(list);
    for (const std::string day : {"d1", "d2", "d3"}) {
      EXPECT_EQ(calls.called_on(day), rebuilt.called_on(day)) << c.name << " " << day;
    }
    for (const std::string person : {"a", "b", "c", "d", "e", "z"}) {
      EXPECT_EQ(calls.days_calling(person), rebuilt.days_calling(person))
          << c.name << " " << person;
    }
  }
}

}  // namespace
}  // namespace kelvo::reports
