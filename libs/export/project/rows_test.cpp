/*
 * Builds one small production with its lists out of order and some references broken, then checks
 * the row lists that project_rows makes of it: order, missing records and fallbacks. A second test
 * covers an unknown crew day. crew_rows is tested on its own, with the same people under three
 * sets of calls: none, personal ones, and personal ones over a general call.
 */
#include "export/project/rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::project {
namespace {

Date date(unsigned month, unsigned day) { return *Date::from_calendar(2025, month, day); }
Time at(unsigned hour, unsigned minute) { return *Time::from_hms_nano(hour, minute, 0, 0); }

Scene scene(std::uint32_t sort_key, std::string number) {
  Scene s{.sort_key = sort_key};
  s.script.number = std::move(number);
  return s;
}

StripItem on(std::optional<std::string> day, std::uint32_t position, StripKind kind) {
  return {.day_id = std::move(day), .position = position, .kind = std::move(kind)};
}

strip_kind::Scene of(std::string id) { return {.scene_id = std::move(id)}; }

// Days 4 and 2 (two of number 2, told apart by date and id), scenes with
// cast, shots, an omitted scene and a boneyard scene.
ProjectSnapshot production() {
  ProjectSnapshot s;
  // The three days numbered 2 test the tie-breaks: d2c is a day earlier, and d2a and d2b share a
  // date, so their ids decide. The order comes out as d2c, d2a, d2b, d4, empty.
  s.shoot_days = {{"d4", {.day_num = 4, .date = date(3, 14)}},
                  {"d2b", {.day_num = 2, .date = date(3, 12)}},
                  {"d2a", {.day_num = 2, .date = date(3, 12)}},
                  {"d2c", {.day_num = 2, .date = date(3, 11)}},
                  {"empty", {.day_num = 9, .date = date(3, 20)}}};
  s.scenes = {
      {"s1", scene(1, "1")}, {"s2", scene(2, "2")}, {"s3", scene(3, "3")}, {"bone", scene(0, "0")}};
  // Index 2 is s3 in the list above; reordering that list would omit another scene.
  s.scenes[2].second.status = SceneStatus::Omitted;
  s.elements = {{"e3", {.category = "Cast", .name = "ANNA", .cast_num = 3}},
                {"e1", {.category = "Cast", .name = "BEN", .cast_num = 1}},
                {"p", {.category = "Props", .name = "Lamp"}}};
  // e3 is tagged twice in s1, which must give one cast number but two breakdown rows. "gone" and
  // "deleted" match nothing, so four of the six tags are left.
  s.tags = {{.scene_id = "s1", .element_id = "e3"},
            {.scene_id = "s1", .element_id = "e1"},
            {.scene_id = "s1", .element_id = "e3"},
            {.scene_id = "s1", .element_id = "gone"},
            {.scene_id = "s2", .element_id = "p", .tag = {.quantity = 2}},
            {.scene_id = "deleted", .element_id = "p"}};
  // s1 is listed on day 4 before day 2, so the lower number has to replace one already stored. On
  // d2a the positions 1, 0, 2, 3 differ from the list order.
  s.strips = {{"t1", on("d4", 0, of("s1"))},
              {"t2", on("d2a", 1, of("s1"))},
              {"t3", on("d2a", 0, of("s2"))},
              {"t4", on("d2a", 2, of("s3"))},  // omitted
              {"t5", on("d2b", 0, strip_kind::DayBreak{})},
              {"t6", on(std::nullopt, 0, of("bone"))},
              {"t7", on("nowhere", 0, of("s2"))},
              {"t8", on("d2a", 3, strip_kind::Banner{.label = "Move", .duration_minutes = 45})}};
  // The boneyard scene has sort key 0 and would lead the list if a missing day were not sorted
  // last. B and C are listed against their sort keys.
  s.shots = {{"shotA", {.scene_id = "bone", .code = "A", .sort_key = 0}},
             {"shotB", {.scene_id = "s1", .code = "B", .sort_key = 2}},
             {"shotC", {.scene_id = "s1", .code = "C", .sort_key = 1}},
             {"shotD", {.scene_id = "deleted", .code = "D"}},
             {"shotE", {.scene_id = "s2", .code = "E", .notes = "wide"}}};
  s.actor_names = {{"e3", "Anna Actor"}};
  return s;
}

TEST(ProjectRows, OrderDaysStripsShotsAndCast) {
  const ProjectSnapshot s = production();
  const OrderedDays days = ordered_days(s);
  std::vector<std::string_view> ids;
  for (const auto& [id, day] : days) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string_view>{"d2c", "d2a", "d2b", "d4", "empty"}));

  const auto cast = scene_cast(s);
  EXPECT_EQ(cast.at("s1"), (std::vector<std::uint32_t>{1, 3}));
  EXPECT_FALSE(cast.contains("s2"));

  const auto rows = project_rows(s, std::nullopt, nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->crew_day, days.front().second);  // without an id, the first day
  ASSERT_EQ(rows->schedule.size(), 5U);
  const auto& d2a = rows->schedule[1].rows;
  ASSERT_EQ(d2a.size(), 3U);  // s2, s1, the banner: the omitted scene is gone
  // Comparing addresses shows that the row points at the snapshot's scene and not at a copy.
  EXPECT_EQ(std::get<xlsx::SceneRow>(d2a[0]).scene, &s.scenes[1].second);
  EXPECT_EQ(std::get<xlsx::SceneRow>(d2a[1]).cast, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(std::get<xlsx::BannerRow>(d2a[2]).duration_minutes, 45U);
  EXPECT_TRUE(rows->schedule[2].rows.empty());  // only a day break
  EXPECT_TRUE(rows->schedule[4].rows.empty());  // no strips at all

  std::vector<std::string> shots;
  for (const auto& shot : rows->shots) {
    shots.push_back(shot.shot->code + ":" + (shot.day ? std::to_string(*shot.day) : "-"));
  }
  // s1 is on days 4 and 2: day 2; the boneyard shot has no day and comes last.
  EXPECT_EQ(shots, (std::vector<std::string>{"C:2", "B:2", "E:2", "A:-"}));
  EXPECT_EQ(rows->shots[2].subject, "wide");

  ASSERT_EQ(rows->breakdown.size(), 4U);  // the tags of a missing element and scene left out
  // Lamp is last because s2's sort key 2 follows the three rows of s1.
  EXPECT_EQ(rows->breakdown.back().element->name, "Lamp");

  ASSERT_EQ(rows->dood.size(), 2U);
  EXPECT_EQ(rows->dood[0].cast_num, 1U);
  EXPECT_EQ(rows->dood[0].actor, "");
  EXPECT_EQ(rows->dood[1].actor, "Anna Actor");
  // One code per shoot day, including the days without strips.
  EXPECT_EQ(rows->dood[1].codes.size(), 5U);
}

TEST(ProjectRows, UnknownCrewDayFailsBeforeAnythingIsBuilt) {
  const ProjectSnapshot empty;
  const auto rows = project_rows(empty, "d9", nullptr);
  ASSERT_FALSE(rows);
  EXPECT_EQ(to_string(rows.error()), "Shoot day d9 was not found.");
}

TEST(CrewRows, ListCallsByDepartmentRankWithoutCastOrClients) {
  ProjectSnapshot s;
  // Bo and Cy differ in department case, Di's department is not in the ranked list, and Ed and Flo
  // have to be left out as cast and client.
  s.people = {{"p1", {.name = "Ann", .dept = "Art", .role = "Designer"}},
              {"p2", {.name = "Bo", .dept = "camera", .role = "Loader", .phone = "555"}},
              {"p3", {.name = "Cy", .dept = "Camera", .role = "Operator"}},
              {"p4", {.name = "Di", .dept = "Catering", .role = "Chef"}},
              {"p5", {.name = "Ed", .dept = "Cast", .role = "Lead", .cast_element_id = "e1"}},
              {"p6",
               {.name = "Flo",
                .dept = "Client",
                .role = "Agency",
                .role_preset = RolePreset::ClientAgencyReadOnly}},
              {"p7", {.name = "Gus", .dept = "Sound", .role = "Mixer"}}};
  ShootDay day{.day_num = 1, .date = date(3, 3)};
  EXPECT_TRUE(crew_rows(s, day, nullptr).empty());  // no call of any kind

  // Di's entry has no time in it, which counts as no call while the day has no general one.
  const CallSheet sheet{.crew_calls = {{"p7", {.call = at(6, 30)}}, {"p4", {}}}};
  const auto own_only = crew_rows(s, day, &sheet);
  ASSERT_EQ(own_only.size(), 1U);
  EXPECT_EQ(own_only[0].name, "Gus");

  day.general_call = at(7, 0);
  std::vector<std::string> names;
  for (const auto& row : crew_rows(s, day, &sheet)) {
    names.push_back(std::string(row.name) + " " + std::string(row.department));
  }
  // Ranks are Camera 1, Sound 3, Art 4 and 10 for Catering. Capital C sorts before small c, so Cy
  // precedes Bo against the order of the people.
  EXPECT_EQ(names, (std::vector<std::string>{"Cy Camera", "Bo camera", "Gus Sound", "Ann Art",
                                             "Di Catering"}));
  // Row 2 is Gus, who keeps 6:30 over the general 7:00.
  EXPECT_EQ(crew_rows(s, day, &sheet)[2].call, at(6, 30));
}

}  // namespace
}  // namespace kelvo::exports::project
