#include "core/projections/access.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::projection::access {
namespace {

Date date(std::int32_t y, std::uint32_t m, std::uint32_t d) {
  return Date::from_calendar(y, m, d).value_or(Date{});
}

Scene scene(std::string unit = "Main", SceneStatus status = SceneStatus::Unchanged) {
  return Scene{.status = status, .unit = std::move(unit)};
}

StripItem strip(std::string day, std::string scene_id, std::uint32_t position) {
  return StripItem{.day_id = std::move(day),
                   .position = position,
                   .kind = strip_kind::Scene{std::move(scene_id)}};
}

DayRef day_ref(const ProjectSnapshot& snapshot, std::string_view id) {
  for (const auto& [day_id, day] : snapshot.shoot_days) {
    if (day_id == id) return DayRef{.id = day_id, .day = &day};
  }
  ADD_FAILURE() << "no day " << id;
  return {};
}

TEST(AccessRecipient, RefusesPaddedControlAndAmbiguousIds) {
  ProjectSnapshot snapshot;
  for (const char* id : {"ann", "a\u00A0b", "jos\u00E9", "twin", "twin"})
    snapshot.people.emplace_back(id, Person{});
  struct Case {
    std::string id;
    bool accepted;
  };
  const Case cases[] = {
      {"ann", true},      {"a\u00A0b", true},   {"jos\u00E9", true},  {"", false},
      {" ann", false},    {"ann\t", false},     {"\u00A0ann", false}, {"an\tn", false},
      {"an\x7Fn", false}, {"an\u0085n", false}, {"twin", false},      {"Ann", false},
  };
  for (const Case& c : cases) {
    const auto found = recipient(snapshot, c.id);
    EXPECT_EQ(found.has_value(), c.accepted) << '"' << c.id << '"';
    if (found) {
      EXPECT_EQ(found->id, c.id);
    } else {
      EXPECT_EQ(found.error(), ProjectionError::RecipientUnavailable);
    }
  }
}

// Main days m1 (June 1), m2 (June 2); second-unit day s1 (June 2).
ProjectSnapshot units() {
  ProjectSnapshot snapshot;
  snapshot.shoot_days = {
      {"m1", ShootDay{.day_num = 1, .date = date(2026, 6, 1)}},
      {"m2", ShootDay{.day_num = 2, .date = date(2026, 6, 2)}},
      {"s1", ShootDay{.day_num = 1, .date = date(2026, 6, 2), .unit = "Second"}}};
  snapshot.scenes = {
      {"a", scene()}, {"o", scene("Main", SceneStatus::Omitted)}, {"x", scene("Second")}};
  snapshot.strips = {
      {"1", strip("m1", "a", 0)}, {"2", strip("m2", "o", 0)}, {"3", strip("m2", "x", 1)}};
  snapshot.elements = {{"lead", Element{.category = "Cast", .cast_num = 1}},
                       {"twin", Element{.category = "Cast"}},
                       {"twin", Element{.category = "Cast"}},
                       {"lamp", Element{.category = "Props"}},
                       {"kid", Element{.category = " cAsT "}}};
  snapshot.tags = {{.scene_id = "a", .element_id = "lead"},
                   {.scene_id = "o", .element_id = "kid"},
                   {.scene_id = "x", .element_id = "kid"}};
  snapshot.call_sheets = {
      {"cs1",
       CallSheet{
           .shoot_day_id = "s1", .version = 1, .crew_calls = {{"second", {}}, {"blank", {}}}}},
      {"cm2", CallSheet{.shoot_day_id = "m2", .version = 1, .cast_calls = {{"twin", {}}}}},
  };
  const auto add = [&](std::string id, std::string dept, std::set<Date> work_days = {},
                       std::optional<std::string> cast = {}) {
    snapshot.people.emplace_back(std::move(id), Person{.dept = std::move(dept),
                                                       .work_days = std::move(work_days),
                                                       .cast_element_id = std::move(cast)});
  };
  add("second", "Grip");
  add("blank", " ");
  add("dated", "Grip", {date(2026, 6, 1)});
  add("shared_date", "Grip", {date(2026, 6, 2)});  // two days carry June 2
  add("lead", "Cast", {}, "lead");
  add("twin", "Cast", {}, "twin");
  add("lamp", "Cast", {}, "lamp");
  add("kid", "Cast", {}, "kid");
  add("none", "Cast", {}, "  ");
  return snapshot;
}

TEST(AccessAuthorized, EachRoleAdmitsByItsOwnRule) {
  const ProjectSnapshot snapshot = units();
  struct Case {
    RolePreset role;
    std::string person;
    std::string day;
    bool allowed;
  };
  const Case cases[] = {
      {RolePreset::ProducerUpm, "none", "m1", true},
      {RolePreset::ClientAgencyReadOnly, "none", "s1", true},
      {RolePreset::AdDeptHead, "second", "s1", true},
      {RolePreset::AdDeptHead, "second", "m1", false},  // called only by the second unit
      {RolePreset::AdDeptHead, "blank", "s1", false},   // blank department
      {RolePreset::AdDeptHead, "dated", "m2", true},    // called on another main day
      {RolePreset::CrewDayScoped, "dated", "m1", true},
      {RolePreset::CrewDayScoped, "dated", "m2", false},
      {RolePreset::CrewDayScoped, "shared_date", "m2", false},
      {RolePreset::CrewDayScoped, "blank", "s1", false},
      {RolePreset::CrewDayScoped, "second", "s1", true},
      {RolePreset::CastAgentIsolated, "lead", "m1", true},  // tagged in the day's scene
      {RolePreset::CastAgentIsolated, "lead", "m2", false},
      {RolePreset::CastAgentIsolated, "twin", "m2", false},  // element listed twice
      {RolePreset::CastAgentIsolated, "lamp", "m1", false},  // not cast
      {RolePreset::CastAgentIsolated, "kid", "m2", false},   // omitted scene, other unit's scene
      {RolePreset::CastAgentIsolated, "none", "m1", false},
  };
  for (const Case& c : cases) {
    const auto who = recipient(snapshot, c.person);
    ASSERT_TRUE(who.has_value()) << c.person;
    EXPECT_EQ(authorized(snapshot, day_ref(snapshot, c.day), c.role, *who), c.allowed)
        << json::to_text(c.role) << " " << c.person << " " << c.day;
  }
}

TEST(AccessCastElement, CastCategoryInAnyCaseOrACastNumber) {
  const ProjectSnapshot snapshot = units();
  struct Case {
    std::optional<std::string> element;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {{"lead", "lead"},
                        {"kid", "kid"},
                        {"lamp", std::nullopt},
                        {"twin", std::nullopt},
                        {"gone", std::nullopt},
                        {"", std::nullopt},
                        {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(cast_element(snapshot.elements, Person{.cast_element_id = c.element}), c.expected)
        << c.element.value_or("(none)");
  }
}

TEST(AccessScenes, StripOrderOnceEachOfTheDaysUnitOnly) {
  ProjectSnapshot snapshot = units();
  snapshot.scenes.emplace_back("b", scene());
  snapshot.strips = {{"9", strip("m1", "a", 2)},
                     {"8", strip("m1", "b", 2)},
                     {"7", strip("m1", "a", 1)},
                     {"6", strip("m1", "o", 0)},
                     {"5", strip("m1", "x", 0)},
                     {"4", strip("m1", "gone", 0)},
                     {"3", StripItem{.day_id = "m1", .kind = strip_kind::DayBreak{}}}};
  std::vector<std::string_view> ids;
  for (const SceneRef& s : scenes(snapshot, day_ref(snapshot, "m1"))) ids.push_back(s.id);
  EXPECT_EQ(ids, (std::vector<std::string_view>{"a", "b"}));
}

TEST(AccessTomorrow, TheOneSameUnitDayAfterWhereTheRecipientIsCalled) {
  ProjectSnapshot snapshot;
  snapshot.shoot_days = {{"nye", ShootDay{.date = date(2026, 12, 31)}},
                         {"jan1", ShootDay{.date = date(2027, 1, 1)}},
                         {"jan1_b", ShootDay{.date = date(2027, 1, 1), .unit = "Second"}},
                         {"last", ShootDay{.date = date(9999, 12, 31)}}};
  snapshot.call_sheets = {{"c1", CallSheet{.shoot_day_id = "jan1", .crew_calls = {{"p", {}}}}},
                          {"c2", CallSheet{.shoot_day_id = "jan1_b", .crew_calls = {{"p", {}}}}}};
  snapshot.people = {{"p", Person{.dept = "Grip"}}};
  const RecipientRef p{.id = "p", .person = &snapshot.people[0].second};
  const auto next = tomorrow(snapshot, day_ref(snapshot, "nye"), p);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->id, "jan1");
  EXPECT_FALSE(tomorrow(snapshot, day_ref(snapshot, "last"), p).has_value());

  snapshot.shoot_days.emplace_back("jan1_again", ShootDay{.date = date(2027, 1, 1)});
  snapshot.call_sheets.emplace_back(
      "c3", CallSheet{.shoot_day_id = "jan1_again", .crew_calls = {{"p", {}}}});
  EXPECT_FALSE(tomorrow(snapshot, day_ref(snapshot, "nye"), p).has_value());  // two candidates
}

}  // namespace
}  // namespace kelvo::projection::access
