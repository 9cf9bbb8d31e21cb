#include "core/projections/project_day.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kelvo::projection {
namespace {

Date date(std::uint32_t d) { return Date::from_calendar(2026, 7, d).value_or(Date{}); }
Time at(std::uint32_t h, std::uint32_t m = 0) {
  return Time::from_hms_nano(h, m, 0, 0).value_or(Time{});
}

Scene scene(std::string heading) {
  Scene s;
  s.script.heading = std::move(heading);
  s.script.length.eighths = 4;
  s.script.blocks = {ScriptBlock{.kind = BlockKind::Heading, .text = s.script.heading}};
  return s;
}

Person person(std::string name, std::string dept, RolePreset preset) {
  return Person{
      .name = std::move(name), .dept = std::move(dept), .role_preset = preset, .phone = "555"};
}

// One day that holds something for every field and every role.
ProjectSnapshot full_day() {
  ProjectSnapshot snapshot;
  snapshot.project = ProjectInfo{.id = "p1", .title = "Harbour"};
  snapshot.project.settings = json::testing::parsed(
      R"({"set_pack_cast_travel":{"actor":{"d1":{"hotel_name":"Inn"}}},
          "client_lookbook_shares":{"client":[["b1",["i1","i2"]]],"producer":[["b1",["i1"]]],"ad":[["b1",["i1"]]],
                                    "crew":[["b1",["i1"]]],"actor":[["b1",["i1"]]]}})");
  snapshot.locations = {{"loc", Location{.name = "Dock",
                                         .lat = 51.5,
                                         .lng = -0.1,
                                         .hospital_name = "St Mary",
                                         .hospital_address = "1 Road",
                                         .hospital_phone = "999",
                                         .utc_offset_minutes = 60}}};
  snapshot.shoot_days = {
      {"d1", ShootDay{.day_num = 1,
                      .date = date(1),
                      .general_call = at(7),
                      .est_wrap = at(19),
                      .location_id = "loc"}},
      {"d2", ShootDay{.day_num = 2, .date = date(2), .general_call = at(8)}},
  };
  snapshot.scenes = {{"s1", scene("INT. DOCK - DAY")}, {"s2", scene("EXT. PIER - DAY")}};
  snapshot.elements = {{"lead", Element{.category = "Cast", .name = "Ada", .cast_num = 1}}};
  snapshot.tags = {{.scene_id = "s1", .element_id = "lead"}};
  snapshot.strips = {
      {"t1", StripItem{.day_id = "d1", .position = 0, .kind = strip_kind::Scene{"s1"}}},
      {"t2", StripItem{.day_id = "d1", .position = 1, .kind = strip_kind::Scene{"s2"}}},
      {"t3", StripItem{.day_id = "d2", .position = 0, .kind = strip_kind::Scene{"s2"}}}};
  snapshot.shots = {{"sh1", Shot{.scene_id = "s1", .code = "1A"}}};
  snapshot.overheads = {{"o1", Overhead{.scene_id = "s1",
                                        .name = "Dock",
                                        .px_per_foot = 10,
                                        .grid_width_feet = 20,
                                        .grid_height_feet = 20}},
                        {"o2", Overhead{.scene_id = "s2",
                                        .name = "Pier",
                                        .px_per_foot = 10,
                                        .grid_width_feet = 20,
                                        .grid_height_feet = 20}}};
  const auto board_text = [](std::string text, std::vector<std::string> scene_ids) {
    return BoardItem{.width = 1,
                     .height = 1,
                     .kind = board_item::Text{std::move(text)},
                     .scene_ids = std::move(scene_ids)};
  };
  snapshot.boards = {{"b1", Board{.name = "Mood",
                                  .items = {{"i1", board_text("Look", {})},
                                            {"i2", board_text("Dock look", {"s1"})}}}}};
  Person actor = person("Ada Actor", "Cast", RolePreset::CastAgentIsolated);
  actor.cast_element_id = "lead";
  snapshot.people = {{"producer", person("Pat", "Production", RolePreset::ProducerUpm)},
                     {"ad", person("Al", "Camera", RolePreset::AdDeptHead)},
                     {"crew", person("Cy", "Camera", RolePreset::CrewDayScoped)},
                     {"actor", actor},
                     {"client", person("Cli", "Agency", RolePreset::ClientAgencyReadOnly)}};
  const CallTimes call{.call = at(6), .wrap = at(18)};
  snapshot.call_sheets = {
      {"c1",
       CallSheet{
           .shoot_day_id = "d1",
           .version = 1,
           .department_notes = {{"Camera", "Lens kit"}},
           .cast_calls = {{"lead", CastCallTimes{.call = at(6)}}},
           .crew_calls = {{"producer", call}, {"ad", call}, {"crew", call}, {"actor", call}}}},
      {"c2", CallSheet{.shoot_day_id = "d2", .version = 1, .crew_calls = {{"crew", call}}}},
  };
  return snapshot;
}

// The names of the pack's filled fields, in a fixed order.
std::string filled(const ProjectedPack& pack) {
  const ProjectedDay& d = pack.day;
  const std::pair<bool, std::string_view> fields[] = {
      {d.general_call.has_value(), "general_call"},
      {d.estimated_wrap.has_value(), "estimated_wrap"},
      {d.utc_offset_minutes.has_value(), "utc_offset"},
      {d.own_call.has_value(), "own_call"},
      {d.cast_call.has_value(), "cast_call"},
      {d.travel.has_value(), "travel"},
      {!d.locations.empty(), "locations"},
      {!d.contacts.empty(), "contacts"},
      {!d.department_notes.empty(), "notes"},
      {!d.schedule.empty(), "schedule"},
      {!d.sides.empty(), "sides"},
      {!d.shots.empty(), "shots"},
      {!d.plans.empty(), "plans"},
      {d.progress.has_value(), "progress"},
      {pack.tomorrow.has_value(), "tomorrow"},
      {!pack.schedule_days.empty(), "schedule_days"},
      {!pack.boards.empty(), "boards"},
  };
  std::string names;
  for (const auto& [present, name] : fields) {
    if (present) names += std::string(names.empty() ? "" : " ") + std::string(name);
  }
  return names;
}

TEST(ProjectDay, EachRoleSeesExactlyWhatItIsGranted) {
  struct Case {
    RolePreset role;
    std::optional<std::string> recipient;
    std::string fields;
    std::vector<std::string> contacts;
    std::vector<std::string> sides;
  };
  const Case cases[] = {
      {RolePreset::ProducerUpm,
       std::nullopt,
       "general_call estimated_wrap utc_offset locations contacts schedule sides shots plans "
       "progress schedule_days",
       {"Pat", "Al", "Cy", "Ada Actor"},
       {"s1", "s2"}},
      {RolePreset::ProducerUpm,
       "producer",
       "general_call estimated_wrap utc_offset own_call locations contacts schedule sides shots "
       "plans progress "
       "schedule_days",
       {"Pat", "Al", "Cy", "Ada Actor"},
       {"s1", "s2"}},
      {RolePreset::AdDeptHead,
       "ad",
       "general_call estimated_wrap utc_offset own_call locations contacts notes schedule sides "
       "shots plans "
       "progress schedule_days",
       {"Pat", "Al", "Cy"},
       {"s1", "s2"}},
      {RolePreset::CrewDayScoped,
       "crew",
       "general_call estimated_wrap utc_offset own_call locations notes schedule sides progress "
       "tomorrow",
       {},
       {"s1", "s2"}},
      {RolePreset::CastAgentIsolated, "actor", "cast_call travel sides", {}, {"s1"}},
      {RolePreset::ClientAgencyReadOnly, "client", "general_call progress boards", {}, {}},
  };
  const ProjectSnapshot snapshot = full_day();
  for (const Case& c : cases) {
    const std::string label = json::to_text(c.role) + " " + c.recipient.value_or("-");
    const auto pack = project_day(snapshot, "d1", c.role, c.recipient);
    ASSERT_TRUE(pack.has_value()) << label << ": " << to_string(pack.error());
    const ProjectedPack& p = **pack;
    EXPECT_EQ(filled(p), c.fields) << label;
    std::vector<std::string> contacts, sides;
    for (const auto& contact : p.day.contacts) contacts.push_back(contact.name);
    for (const auto& side : p.day.sides) sides.push_back(side.scene_id);
    EXPECT_EQ(contacts, c.contacts) << label;
    EXPECT_EQ(sides, c.sides) << label;
    EXPECT_EQ(p.project_id, "p1") << label;
    EXPECT_EQ(p.recipient_id, c.recipient) << label;
    EXPECT_EQ(p.role, c.role) << label;
    if (p.tomorrow) {  // the next day never carries sides, shots, plans or progress
      EXPECT_EQ(p.tomorrow->shoot_day_id, "d2") << label;
      EXPECT_TRUE(p.tomorrow->sides.empty() && p.tomorrow->shots.empty() &&
                  p.tomorrow->plans.empty() && !p.tomorrow->progress)
          << label;
    }
  }
}

TEST(ProjectDay, PlansAreThoseOfTheRequestedDayScenes) {
  ProjectSnapshot snapshot = full_day();
  snapshot.strips.erase(snapshot.strips.begin());  // s1 leaves day 1
  for (const RolePreset role : {RolePreset::ProducerUpm, RolePreset::AdDeptHead}) {
    const auto pack =
        project_day(snapshot, "d1", role, role == RolePreset::ProducerUpm ? "producer" : "ad");
    ASSERT_TRUE(pack.has_value()) << json::to_text(role);
    std::vector<std::string> ids;
    for (const ProjectedPlan& plan : (*pack)->day.plans) ids.push_back(plan.id);
    EXPECT_EQ(ids, std::vector<std::string>{"o2"}) << json::to_text(role);
  }
}

TEST(ProjectDay, ClientBoardsFollowTheRequestedDayUnit) {
  ProjectSnapshot snapshot = full_day();
  const auto shown = [&] {
    std::vector<std::string> ids;
    const auto pack =
        project_day(snapshot, "d1", RolePreset::ClientAgencyReadOnly, std::string("client"));
    if (pack) {
      for (const ProjectedBoard& board : (*pack)->boards) {
        for (const ProjectedBoardItem& item : board.items) ids.push_back(board.id + "/" + item.id);
      }
    }
    return ids;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"b1/i1", "b1/i2"}));
  snapshot.shoot_days[0].second.unit = "Second";
  EXPECT_EQ(shown(), std::vector<std::string>{"b1/i1"});  // i2 belongs to a Main scene
}

TEST(ProjectDay, RefusalsInCheckOrder) {
  ProjectSnapshot snapshot = full_day();
  snapshot.people.emplace_back("unset",
                               Person{.name = "Uma", .dept = "Camera"});  // preset inferred nowhere
  snapshot.call_sheets[0].second.crew_calls.emplace("unset", CallTimes{});
  ProjectSnapshot twin_days = snapshot;
  twin_days.shoot_days.emplace_back("d1", ShootDay{.day_num = 9, .date = date(9)});
  struct Case {
    const ProjectSnapshot* snapshot;
    std::string day;
    RolePreset role;
    std::optional<std::string> recipient;
    std::string error;
  };
  const std::string unavailable =
      "This recipient is unavailable for the requested role or shoot day.";
  const Case cases[] = {
      {&snapshot, "d1", RolePreset::CrewDayScoped, std::nullopt,
       "A project recipient is required for this role."},
      {&snapshot, "d1", RolePreset::CrewDayScoped, "unset", unavailable},
      {&snapshot, "d1", RolePreset::CrewDayScoped, "ad", unavailable},  // another preset
      {&snapshot, "d1", RolePreset::CrewDayScoped, "nobody", unavailable},
      {&snapshot, "d9", RolePreset::ProducerUpm, std::nullopt, "The shoot day is unavailable."},
      {&twin_days, "d1", RolePreset::ProducerUpm, "producer", "The shoot day is unavailable."},
      {&snapshot, "d2", RolePreset::CastAgentIsolated, "actor", unavailable},  // not on d2
      {&snapshot, "d9", RolePreset::CrewDayScoped, "nobody",
       unavailable},  // recipient checked first
  };
  for (const Case& c : cases) {
    const auto pack = project_day(*c.snapshot, c.day, c.role, c.recipient);
    EXPECT_EQ(pack ? std::string("projected") : to_string(pack.error()), c.error)
        << c.day << " " << json::to_text(c.role) << " " << c.recipient.value_or("-");
  }
}

TEST(ProjectDay, OwnCallComesFromTheSheetElseTheWorkDate) {
  ProjectSnapshot snapshot = full_day();
  snapshot.call_sheets[0].second.crew_calls["crew"] = CallTimes{.wrap = at(17)};
  auto pack = project_day(snapshot, "d1", RolePreset::CrewDayScoped, "crew");
  ASSERT_TRUE(pack.has_value());
  EXPECT_EQ((*pack)->day.own_call, (CallTimes{.wrap = at(17)}));  // no general-call fallback

  snapshot.call_sheets[0].second.crew_calls.erase("crew");
  for (auto& [id, p] : snapshot.people) {
    if (id == "crew") p.work_days = {date(1)};
  }
  pack = project_day(snapshot, "d1", RolePreset::CrewDayScoped, "crew");
  ASSERT_TRUE(pack.has_value());
  EXPECT_EQ((*pack)->day.own_call, (CallTimes{.call = at(7)}));

  snapshot.shoot_days[0].second.general_call.reset();
  pack = project_day(snapshot, "d1", RolePreset::CrewDayScoped, "crew");
  ASSERT_TRUE(pack.has_value());
  EXPECT_FALSE((*pack)->day.own_call.has_value());
}

TEST(ProjectDay, DepartmentNotesMatchTheDepartmentButNeverRestrictedWords) {
  struct Case {
    std::string dept;
    std::map<std::string, std::string> notes;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Camera", {{" camera ", "a"}, {"CAMERA", "b"}, {"Grip", "c"}}, {"a", "b"}},
      {"Camera payroll", {{"Camera payroll", "a"}}, {}},
      {"Accounting", {{"accounting", "a"}}, {}},
      {"Castle", {{"Castle", "a"}}, {"a"}},  // a word, not a substring
      {"Cast-Extras", {{"cast-extras", "a"}}, {}},
  };
  for (const Case& c : cases) {
    ProjectSnapshot snapshot = full_day();
    for (auto& [id, p] : snapshot.people) {
      if (id == "crew") p.dept = c.dept;
    }
    snapshot.call_sheets[0].second.department_notes = c.notes;
    const auto pack = project_day(snapshot, "d1", RolePreset::CrewDayScoped, "crew");
    ASSERT_TRUE(pack.has_value()) << c.dept;
    EXPECT_EQ((*pack)->day.department_notes, c.expected) << c.dept;
  }
}

TEST(ProjectDay, AssistantDirectorContactsLeaveOutInferredCast) {
  ProjectSnapshot snapshot = full_day();
  snapshot.people.emplace_back("double", Person{.name = "Dee",
                                                .dept = "Cast",
                                                .role = "Actor",
                                                .role_preset = RolePreset::CrewDayScoped});
  ASSERT_EQ(for_contact("Cast", "Actor"), RolePreset::CastAgentIsolated);
  snapshot.call_sheets[0].second.crew_calls.emplace("double", CallTimes{});
  const auto names = [&](RolePreset role, const char* recipient) {
    std::vector<std::string> out;
    const auto pack = project_day(snapshot, "d1", role, std::string(recipient));
    if (pack)
      for (const auto& c : (*pack)->day.contacts) out.push_back(c.name);
    return out;
  };
  EXPECT_EQ(names(RolePreset::AdDeptHead, "ad"), (std::vector<std::string>{"Pat", "Al", "Cy"}));
  EXPECT_EQ(names(RolePreset::ProducerUpm, "producer"),
            (std::vector<std::string>{"Pat", "Al", "Cy", "Ada Actor", "Dee"}));
}

TEST(ProjectedLocation, KeepsOnlyValidCoordinatesAndCompleteHospitals) {
  struct Case {
    Location location;
    bool lat, lng, hospital;
  };
  const Case cases[] = {
      {Location{.lat = 91.0, .lng = -180.0}, false, true, false},
      {Location{.lat = -90.0, .lng = 180.5}, true, false, false},
      {Location{.lat = std::nan(""), .lng = 0.0}, false, true, false},
      {Location{.hospital_name = "H", .hospital_address = "A", .hospital_phone = "  "}, false,
       false, false},
      {Location{.hospital_name = "H", .hospital_address = "A", .hospital_phone = "1"}, false, false,
       true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ProjectedLocation projected = content::location(cases[i].location);
    EXPECT_EQ(projected.lat.has_value(), cases[i].lat) << i;
    EXPECT_EQ(projected.lng.has_value(), cases[i].lng) << i;
    EXPECT_EQ(projected.hospital.has_value(), cases[i].hospital) << i;
  }
}

TEST(ProjectDay, UtcOffsetWithinFourteenHoursOnly) {
  for (const auto& [offset, kept] : {std::pair{841, false}, std::pair{-840, true}}) {
    ProjectSnapshot snapshot = full_day();
    snapshot.locations[0].second.utc_offset_minutes = static_cast<std::int16_t>(offset);
    const auto pack = project_day(snapshot, "d1", RolePreset::ProducerUpm, std::nullopt);
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ((*pack)->day.utc_offset_minutes.has_value(), kept) << offset;
  }
}

TEST(ProjectedTravel, StrictReaderRefusesUnknownKeys) {
  struct Case {
    std::string_view json;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"hotel_name":"Inn"})",
       R"({"hotel_name":"Inn","hotel_address":null,"pickup_address":null})"},
      {R"({"hotel_name":"Inn","room":4})",
       "error: unknown field `room`, expected one of `hotel_name`, `hotel_address`, "
       "`pickup_address` at line 1 "
       "column 26"},
      {R"({"hotel_name":"Inn","hotel_name":"Inn"})",
       "error: duplicate field `hotel_name` at line 1 column 32"},
      {R"(["Inn",null])",
       "error: invalid length 2, expected struct ProjectedTravel with 3 elements at line 1 column "
       "12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(json::testing::round_trip<ProjectedTravel>(c.json), c.expected) << c.json;

  const json::Value settings = json::testing::parsed(
      R"({"set_pack_cast_travel":{"a":{"d1":{"hotel_name":"Inn","x":1},"d2":{"pickup_address":"Gate"}}}})");
  EXPECT_FALSE(stored_travel(settings, "a", "d1").has_value());
  EXPECT_EQ(stored_travel(settings, "a", "d2"), (ProjectedTravel{.pickup_address = "Gate"}));
  EXPECT_FALSE(stored_travel(settings, "b", "d2").has_value());
}

}  // namespace
}  // namespace kelvo::projection
