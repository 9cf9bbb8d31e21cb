/*
 * Tests the packet for one scene's overhead plan from its pieces up to the joined day document.
 * `kitchen` and `production` supply a plan and a project whose values are chosen so that circuits,
 * sun times, shot order and scene repeats each have one predictable result. The first tests call
 * the power, diagram, SVG and sun functions directly; the later ones go through `Project::render`
 * and read the text back from the PDF. Tests that need a special case change their own copy of the
 * snapshot before a `Project` is made from it.
 */
#include "core/reports/power.hpp"
#include "core/rules/solar/position.hpp"
#include "core/testing/json.hpp"
#include "core/testing/time.hpp"
#include "pdf/project/dp/packet.hpp"
#include "pdf/project/dp/packet_document.hpp"
#include "pdf/project/dp/plan.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "store/testing/images.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace kelvo::pdf::dp {
namespace {

using json::testing::parsed;
using kelvo::testing::at;
using kelvo::testing::calendar_day;
using kelvo::testing::clock;

// The properties are given as JSON text and parsed here, so a test can write malformed shapes as
// easily as valid ones.
OverheadNode node(std::string kind, double x, double y, std::string_view properties = "{}") {
  return {.kind = std::move(kind), .x = x, .y = y, .properties = parsed(properties)};
}

// A kitchen of 40 by 20 feet: walls, a camera, a cast mark and lights on
// circuits A (20 A) and B, one light on no circuit.
Overhead kitchen(std::string scene_id) {
  // The loads add up to 4150 W: three hmi fixtures at 1200 W, the led at 250 W and the lamp at 300
  // W. The grip stand states 100 W but is not a light, so it must not appear in any total. The
  // hmi's circuit is written " A " to show that blanks around a circuit name do not make a new
  // circuit.
  Overhead plan{.scene_id = std::move(scene_id),
                .name = "Kitchen",
                .underlay_asset_id = std::nullopt,
                .px_per_foot = 12,
                .grid_width_feet = 40,
                .grid_height_feet = 20,
                .nodes = {}};
  plan.nodes = {
      {"w1", node("wall", 0, 0, R"({"points":[{"x":0,"y":0},{"x":40,"y":0},{"x":40,"y":20}]})")},
      {"cam", node("camera", 10, 10, R"({"angle_deg":30,"fov_deg":60,"label":"A cam"})")},
      {"maya", node("cast", 20, 10, R"({"label":"MAYA & JO"})")},
      {"hmi", node("light", 5, 5,
                   R"({"fixture_id":"hmi-1200","quantity":3,"circuit":" A ","breaker_amps":20})")},
      {"led", node("light", 30, 5, R"({"watts":250,"circuit":"B","label":"Kicker"})")},
      {"lamp", node("practical", 35, 15, R"({"fixture_id":"tungsten-300"})")},
      {"stand", node("grip", 1, 1, R"({"fixture_id":"grip-c-stand","watts":100})")},
  };
  return plan;
}

// A length of 12 eighths is printed as "1 4/8 pages".
Scene scene(std::uint32_t key, std::string number) {
  Scene out;
  out.sort_key = key;
  out.script.number = std::move(number);
  out.script.location = "KITCHEN";
  out.script.int_ext = InteriorExterior::Interior;
  out.script.length = {.eighths = 12};
  return out;
}

ProjectSnapshot production() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  snapshot.scenes = {{"s1", scene(1, "1")}, {"s2", scene(2, "2")}, {"s3", scene(3, "3")}};
  snapshot.locations = {{"pier",
                         {.name = "Pier 4",
                          .address = "4 Quay Rd",
                          .lat = 51.5,
                          .lng = -0.12,
                          .utc_offset_minutes = 0}}};
  // Only s1 has a location of its own; the other scenes depend on that of their shoot day.
  snapshot.scenes[0].second.location_id = "pier";
  // The days differ on purpose: d1 has a location but no general call, d2 a general call but no
  // location. The sun test uses this to tell its fallbacks apart.
  snapshot.shoot_days = {
      {"d2",
       {.day_num = 2, .date = calendar_day(2025, 6, 21), .general_call = clock("06:30:00.0")}},
      {"d1", {.day_num = 1, .date = calendar_day(2025, 6, 20), .location_id = "pier"}},
  };
  // Scene s1 is on d1 twice, with s2 between, so a day packet that followed strips blindly would
  // print its plans twice.
  snapshot.strips = {
      {"t1", {.day_id = "d1", .position = 1, .kind = strip_kind::Scene{"s1"}}},
      {"t2", {.day_id = "d1", .position = 2, .kind = strip_kind::Scene{"s2"}}},
      {"t3", {.day_id = "d1", .position = 3, .kind = strip_kind::Scene{"s1"}}},
      {"t4", {.day_id = "d2", .position = 1, .kind = strip_kind::Scene{"s1"}}},
      {"t5", {.day_id = "d2", .position = 2, .kind = strip_kind::Scene{"s3"}}},
  };
  snapshot.call_sheets = {
      {"cs1", {.shoot_day_id = "d1", .version = 1, .first_shot = clock("07:05:00.0")}}};
  // Plans exist for s1 and s2 but not for s3, and they get different names so that printed pages
  // can be told apart.
  snapshot.overheads = {{"o1", kitchen("s1")}, {"o2", kitchen("s2")}};
  snapshot.overheads[1].second.name = "Hall";
  snapshot.overhead_north_angles = {{"o1", 90}};
  // The wide shot is stored first but has the higher sort key, so a packet in the right order
  // prints 1B before 1A. The setup times of 20 and 10 minutes give the printed total of 30.
  Shot wide{.scene_id = "s1", .code = "1A", .sort_key = 2, .framing = "WS", .lens_mm = 35};
  wide.setup_minutes = 20;
  wide.camera_label = "A";
  wide.notes = "From the door";
  // Recorded at 09:05 two hours ahead of UTC, so the packet prints it as 7:05 AM UTC.
  wide.captured_at = at("2025-06-20 09:05:00.0 +02:00:00");
  Shot close{.scene_id = "s1", .code = "1B", .sort_key = 1, .framing = "CU"};
  close.setup_minutes = 10;
  snapshot.shots = {{"sh1", wide}, {"sh2", close}};
  snapshot.shot_details["sh2"] = {.subject = "Maya's hands", .lens_text = "Macro 100"};
  // Two people have the gaffer role, the second in lower case with blanks around it. The packet
  // test looks for the first, Ann Volt; Cy comes earlier in the list but has another role.
  Person lead{.name = "Ann Volt", .dept = "Electric", .role = "Gaffer"};
  Person second{.name = "Bo Amp", .dept = "Electric", .role = "  gaffer "};
  snapshot.people = {{"p0", {.name = "Cy", .role = "Best boy"}}, {"p1", lead}, {"p2", second}};
  return snapshot;
}

TEST(DpPower, FixturesGoUnderTheirCircuitsAndEveryOtherLoadIsUnassigned) {
  const Overhead plan = kitchen("s1");
  // Made by hand: circuit B is missing, as a stale report would have it.
  const kelvo::reports::OverheadPower report{
      .overhead_id = "o1", .voltage = 230, .circuits = {{.id = "A", .breaker_amps = 20}}};
  // Circuit A receives the hmi as a single entry with the watts of all three, 3 × 1200 = 3600. The
  // node has no label, so its id is used, followed by the quantity.
  const PlanPower power = circuits_of(plan, report);
  EXPECT_TRUE(power.high_voltage);
  ASSERT_EQ(power.circuits.size(), 1U);
  // The breaker is a code, not a number of amps: 1 stands for 20 A and 0 for 15 A, as the load
  // test below spells out.
  EXPECT_EQ(power.circuits[0].breaker, 1);
  EXPECT_EQ(power.circuits[0].fixtures,
            (std::vector<reports::Fixture>{{.label = "hmi ×3", .watts = 3600}}));
  // The practical on no circuit, then the light of the missing circuit.
  EXPECT_EQ(power.unassigned, (std::vector<reports::Fixture>{{.label = "lamp", .watts = 300},
                                                             {.label = "Kicker", .watts = 250}}));
}

// Compares the packet's sums with those of the separate power report instead of fixed numbers, so
// the two calculations cannot drift apart unnoticed.
TEST(DpPower, ThePacketAddsUpToThePowerReport) {
  ProjectSnapshot snapshot = production();
  Overhead& plan = snapshot.overheads[0].second;
  // A quantity of zero and a load past 32 bits: 4,000,000,000 W fits an unsigned 32-bit value, but
  // three of them make 12,000,000,000. Both sides must treat these alike.
  plan.nodes["q0"] = node("light", 2, 2, R"({"fixture_id":"hmi-1200","quantity":0})");
  plan.nodes["big"] = node("light", 3, 3, R"({"watts":4000000000,"quantity":3,"circuit":"B"})");
  const auto power = dp::power(snapshot, "o1", plan);
  ASSERT_TRUE(power);
  reports::DpPacket packet{.circuits = power->circuits, .high_voltage = power->high_voltage};
  packet.diagram = {.width_feet = 40, .height_feet = 20};
  const auto view = reports::dp_packet_view(packet, power->unassigned, std::nullopt);
  const auto report = kelvo::reports::overhead_power(snapshot, "o1").front().totals();
  EXPECT_EQ(view.total_watts, report.total_watts);
  EXPECT_EQ(view.unassigned_watts, report.unassigned_watts);
  EXPECT_EQ(view.total_amps, fmt::format("{:.2f}", report.total_amps));
  EXPECT_EQ(view.voltage, 120U);
  // The plan itself is valid here; the id alone makes the call fail.
  EXPECT_EQ(dp::power(snapshot, "nope", plan).error(), data_error("overhead nope was not found"));
}

// The overload flag must come from the exact load, not from the rounded text. 4601 W at 230 V is
// 20.004 A, which prints as "20.00" but is still over a 20 A breaker, so the excess reads "<0.01".
// 2401 W at 120 V is 20.008 A, printed as "20.01" and over by "0.01". 1200 W at 120 V draws 10 A,
// which leaves 5 A on a 15 A breaker, shown as "-5.00".
TEST(DpPower, EachCircuitsLoadAgainstItsBreaker) {
  const struct {
    bool high_voltage;
    std::uint8_t breaker;
    std::uint32_t watts;
    const char* amps;
    bool overloaded;
    const char* over_by;
  } cases[] = {
      {false, 1, 2401, "20.01", true, "0.01"},
      {true, 1, 4601, "20.00", true, "<0.01"},
      {false, 0, 1200, "10.00", false, "-5.00"},
  };
  for (const auto& c : cases) {
    reports::DpPacket packet{.circuits = {{.id = "A",
                                           .fixtures = {{.label = "x", .watts = c.watts}},
                                           .breaker = c.breaker}},
                             .high_voltage = c.high_voltage};
    const auto view = reports::dp_packet_view(packet, {}, std::nullopt);
    ASSERT_EQ(view.power.size(), 1U);
    EXPECT_EQ(view.power[0].amps, c.amps) << c.watts;
    EXPECT_EQ(view.power[0].overloaded, c.overloaded) << c.watts;
    EXPECT_EQ(view.power[0].over_by, c.over_by) << c.watts;
    EXPECT_EQ(view.power[0].breaker, c.breaker == 1 ? 20U : 15U);
  }
}

TEST(DpDiagram, NodesBecomePathsAndMarkersOrRefuseTheirPoints) {
  const auto drawn = diagram(kitchen("s1"));
  ASSERT_TRUE(drawn) << to_string(drawn.error());
  // The wall is the only path; nodes of the other drawn kinds become markers.
  ASSERT_EQ(drawn->paths.size(), 1U);
  EXPECT_EQ(drawn->paths[0].points.size(), 3U);
  // Node order: cam, hmi, lamp, led, maya; the grip stand is not drawn.
  ASSERT_EQ(drawn->markers.size(), 5U);
  EXPECT_EQ(drawn->markers[0].kind, overhead_svg::MarkerKind::Camera);
  EXPECT_EQ(drawn->markers[0].label, "A cam");
  EXPECT_EQ(drawn->markers[1].label, "hmi");  // no label: the id
  EXPECT_EQ(drawn->markers[4].kind, overhead_svg::MarkerKind::Cast);

  // Each row replaces the plan's nodes with a single node "n". An unknown member such as "z" and a
  // negative zero are accepted. Missing points, points that are not a list, a missing coordinate
  // and a coordinate given as text share one message, while a well-formed path that is too short
  // has its own.
  const struct {
    const char* kind;
    const char* properties;
    std::string error;  // empty: drawn
  } cases[] = {
      {"camera", R"({"angle_deg":10})", ""},  // a camera icon
      {"door_swing", R"({"points":[{"x":1,"y":1,"z":0},{"x":2.5,"y":-0}]})", ""},
      {"wall", R"({})", "overhead path n has invalid points"},
      {"wall", R"({"points":"none"})", "overhead path n has invalid points"},
      {"window", R"({"points":[{"x":1}]})", "overhead path n has invalid points"},
      {"counter", R"({"points":[{"x":"1","y":2},{"x":1,"y":2}]})",
       "overhead path n has invalid points"},
      {"cast_move", R"({"points":[{"x":1,"y":1}]})", "overhead path n needs at least two points"},
  };
  for (const auto& c : cases) {
    Overhead plan = kitchen("s1");
    plan.nodes = {{"n", node(c.kind, 1, 1, c.properties)}};
    const auto result = diagram(plan);
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.kind;
    } else {
      ASSERT_FALSE(result) << c.kind << c.properties;
      EXPECT_EQ(result.error(), data_error(c.error)) << c.properties;
    }
  }
}

TEST(DpOverheadSvg, DrawsTheCompassOnlyForACalibratedNorthAndRefusesBadPaths) {
  const Overhead plan = kitchen("s1");
  // The same plan is drawn without and with a north angle, so any difference between the two comes
  // from the compass. Its letter is found as the text of an element, ">N<", which a stray N in a
  // label would not match.
  const auto plain = render_overhead_svg(plan, std::nullopt);
  const auto north = render_overhead_svg(plan, 90.0);
  ASSERT_TRUE(plain && north);
  EXPECT_TRUE(plain->starts_with("<svg"));
  EXPECT_NE(north->find(">N<"), std::string::npos);
  EXPECT_EQ(plain->find(">N<"), std::string::npos);
  // The set pack's page refers to these two ids.
  EXPECT_NE(plain->find("url(#arrow)"), std::string::npos);
  EXPECT_NE(plain->find("url(#diagram)"), std::string::npos);

  // The SVG refuses a path of one point with the same message as the diagram.
  Overhead broken = plan;
  broken.nodes = {{"n", node("wall", 1, 1, R"({"points":[{"x":1,"y":1}]})")}};
  EXPECT_EQ(render_overhead_svg(broken, 10.0).error(),
            data_error("overhead path n needs at least two points"));
}

TEST(DpSun, TheTimeComesFromTheCallSheetTheGeneralCallOrNoon) {
  ProjectSnapshot snapshot = production();
  // "west" has coordinates but no UTC offset, and "nowhere" has no coordinates at all.
  snapshot.locations.push_back(
      {"west", {.name = "Bayou", .address = "", .lat = 30.0, .lng = -90.0}});  // no offset
  snapshot.locations.push_back({"nowhere", {.name = "Unmapped", .address = ""}});
  // The rows separate two choices, the place and the time. A scene without a location, or with one
  // that names nothing, uses the day's. A location that exists but has no coordinates does not
  // fall back, and there is no sun. Without an offset the time is mean noon, even on d1, whose
  // call sheet gives a first shot. The last row has nothing to fall back on, since d2 has no
  // location.
  const struct {
    const char* name;
    std::optional<std::string> scene_location;
    const char* day;
    std::optional<std::string> label;  // none: no sun
  } cases[] = {
      {"the call sheet's first shot", std::nullopt, "d1", "Sun 7:05 AM"},
      {"the general call", "pier", "d2", "Sun 6:30 AM"},
      {"mean noon without an offset", "west", "d1", "Sun · mean noon"},
      {"no coordinates", "nowhere", "d1", std::nullopt},
      {"a scene location naming nothing falls back to the day's", "gone", "d1", "Sun 7:05 AM"},
      {"no location at all", "gone", "d2", std::nullopt},
  };
  for (const auto& c : cases) {
    // Set before the project is made, so each row is answered from its own snapshot.
    snapshot.scenes[0].second.location_id = c.scene_location;
    const Project project = Project::make(snapshot);
    const auto sun = sun_direction(project, "s1", c.day, 90);
    ASSERT_EQ(sun.has_value(), c.label.has_value()) << c.name;
    if (!sun) continue;
    EXPECT_EQ(sun->label, *c.label) << c.name;
    EXPECT_GE(sun->bearing_deg, 0) << c.name;
    EXPECT_LT(sun->bearing_deg, 360) << c.name;
  }

  // The bearing is the azimuth turned by north; longitude -90 is six hours
  // behind UTC at mean noon.
  snapshot.scenes[0].second.location_id = "west";
  // The offset of -360 minutes follows from the longitude: 15 degrees make one hour, so -90
  // degrees are six hours behind.
  const auto noon =
      solar::solar_position(calendar_day(2025, 6, 20), clock("12:00:00.0"), -360, 30, -90);
  ASSERT_TRUE(noon);
  const auto sun = sun_direction(Project::make(snapshot), "s1", "d1", 300);
  ASSERT_TRUE(sun);
  // A north angle of 300 makes the sum pass a full turn. With the noon sun roughly in the south,
  // 300 + 180 = 480 wraps to 120, so a bearing that was not reduced would fail here.
  EXPECT_DOUBLE_EQ(sun->bearing_deg, std::fmod(300 + noon->azimuth_deg, 360));
  EXPECT_TRUE(sun->above_horizon);

  snapshot.scenes[0].second.location_id = "pier";
  // At 23:30 with a zero offset the sun is down at latitude 51.5. A sun is still returned, but its
  // label gives the horizon instead of the time.
  snapshot.call_sheets[0].second.first_shot = clock("23:30:00.0");
  const auto night = sun_direction(Project::make(snapshot), "s1", "d1", 0);
  ASSERT_TRUE(night);
  EXPECT_EQ(night->label, "Sun below horizon");
  EXPECT_FALSE(night->above_horizon);
}

// Stands in for the store of pictures. The returned function owns the map, so it may outlive this
// call. An id that is not in the map fails with a fixed reason, which the refusal test expects to
// find in the error; an empty map therefore makes every read fail.
AssetReader reader(std::map<std::string, Bytes> files) {
  return [files = std::move(files)](std::string_view id) -> std::expected<Bytes, std::string> {
    const auto found = files.find(std::string(id));
    if (found == files.end()) return std::unexpected(std::string("the disk is gone"));
    return found->second;
  };
}

TEST(DpPacketDocument, PrintsTheShotsThePlanOverItsUnderlayAndThePower) {
  ProjectSnapshot snapshot = production();
  // The underlay needs both halves: an asset record in the snapshot and its bytes from the reader
  // under the same id.
  snapshot.assets = {{"floor", {.mime = "image/png", .filename = "floor.png"}}};
  snapshot.overheads[0].second.underlay_asset_id = "floor";
  const auto pdf = Project::make(snapshot).render(
      request::DpPacket{.scene_id = "s1", .overhead_id = "o1"},
      reader({{"floor",
               store::testing::solid_png(64, 32, {.r = 200, .g = 200, .b = 180, .a = 255})}}));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "dp-packet");
  EXPECT_EQ(checked.pages, 1);
  // Some of these are results, not copied input. The total of 4150 W at 120 V is 34.58 A, and
  // circuit A's 3600 W is 30 A, which is "by 10.00 A" over its 20 A breaker. Circuit B carries
  // only 250 W.
  for (const char* text : {"Tide",
                           "DP and gaffer packet",
                           "Day 1",
                           "Friday, June 20, 2025",
                           "Sc 1",
                           "INT. KITCHEN",
                           "1 4/8 pages",
                           "Shot list",
                           "Setup min",
                           "1B",
                           "Maya's hands",
                           "Macro 100",
                           "1A",
                           "From the door",
                           "Captured 2025-06-20 7:05 AM UTC",
                           "35mm",
                           "Total setup",
                           "30",
                           "Overhead · Kitchen",
                           "40 × 20 ft",
                           "Camera field",
                           "Power load",
                           "house circuits",
                           "Ann Volt",
                           "hmi ×3",
                           "3600W",
                           "Kicker",
                           "250W",
                           "Unassigned",
                           "lamp",
                           "Total",
                           "4150",
                           "34.58",
                           "Over 20 A",
                           "by 10.00 A",
                           "OK",
                           "Page 1 of 1"}) {
    EXPECT_NE(checked.text.find(text), std::string::npos) << text << "\n" << checked.text;
  }
  // The shots in sort-key order.
  EXPECT_LT(checked.text.find("1B"), checked.text.find("1A "));
  const auto images = testing::drawn_images(*pdf);
  ASSERT_EQ(images.size(), 1U);  // the underlay; the plan itself is vector art
  // The width of 64 shows that the picture drawn is the one the reader supplied.
  EXPECT_EQ(images[0].width, 64);
}

TEST(DpPacketDocument, RefusesWhatItCannotPrint) {
  const struct {
    const char* name;
    // A plain function pointer is enough because none of the lambdas captures anything; each
    // changes the snapshot it is handed.
    void (*spoil)(ProjectSnapshot&);
    request::DpPacket request;
    const char* error;
  } cases[] = {
      {"unknown scene",
       [](ProjectSnapshot&) {},
       {"s9", "o1"},
       "scene s9 was not found or is omitted"},
      {"omitted scene",
       [](ProjectSnapshot& s) { s.scenes[0].second.status = SceneStatus::Omitted; },
       {"s1", "o1"},
       "scene s1 was not found or is omitted"},
      {"unknown plan", [](ProjectSnapshot&) {}, {"s1", "o9"}, "overhead o9 was not found"},
      {"another scene's plan",
       [](ProjectSnapshot&) {},
       {"s1", "o2"},
       "overhead o2 does not belong to scene s1"},
      {"underlay not an asset",
       [](ProjectSnapshot& s) { s.overheads[0].second.underlay_asset_id = "gone"; },
       {"s1", "o1"},
       "overhead underlay gone was not found"},
      {"underlay unreadable",
       [](ProjectSnapshot& s) {
         // The asset is known here, but the test's reader holds no files, so the error joins the
         // file name with the reader's reason. In the row before, the asset record itself is
         // missing and the error names the id.
         s.assets = {{"plan", {.mime = "image/png", .filename = "plan.png"}}};
         s.overheads[0].second.underlay_asset_id = "plan";
       },
       {"s1", "o1"},
       "overhead underlay plan.png: the disk is gone"},
      {"too large for 1:96",
       [](ProjectSnapshot& s) {
         // At 1:96 a width of 100 feet still takes 1200 / 96 = 12.5 inches, more than the packet
         // has room for.
         s.overheads[0].second.grid_width_feet = 100;
         s.overheads[0].second.grid_height_feet = 50;
       },
       {"s1", "o1"},
       "overhead cannot fit at a scale of 1:96 or larger"},
      {"a path without points",
       [](ProjectSnapshot& s) { s.overheads[0].second.nodes["w1"].properties = parsed("{}"); },
       {"s1", "o1"},
       "overhead path w1 has invalid points"},
  };
  for (const auto& c : cases) {
    // A fresh snapshot for each row keeps one row's damage out of the next.
    ProjectSnapshot snapshot = production();
    c.spoil(snapshot);
    const auto pdf = Project::make(snapshot).render(c.request, reader({}));
    ASSERT_FALSE(pdf) << c.name;
    EXPECT_EQ(pdf.error(), data_error(c.error)) << c.name;
  }
}

TEST(DpDayPacket, JoinsEachPlanOnceEachWithItsOwnPageCount) {
  ProjectSnapshot snapshot = production();
  // The new plan is stored last but belongs to s1, so it must print before the plan of s2. Pages
  // follow the day's scenes first and the stored order of the plans second.
  snapshot.overheads.emplace_back("o3", kitchen("s1"));
  snapshot.overheads.back().second.name = "Porch";
  const Project project = Project::make(snapshot);
  const auto pdf = project.render(request::DpDayPacket{.shoot_day_id = "d1"}, reader({}));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "dp-day-packet", testing::Pictures::EveryPage);
  // s1's two plans, then s2's; s1's repeated strip adds nothing.
  ASSERT_EQ(checked.pages, 3);
  // The order that results: both plans of s1, then the one of s2.
  const char* plans[] = {"Overhead · Kitchen", "Overhead · Porch", "Overhead · Hall"};
  for (int page = 0; page < 3; ++page) {
    EXPECT_NE(checked.page_text[page].find(plans[page]), std::string::npos) << page;
    // Each packet keeps its own numbering, so every page reads "Page 1 of 1" although the joined
    // file has three.
    EXPECT_NE(checked.page_text[page].find("Page 1 of 1"), std::string::npos) << page;
    EXPECT_NE(checked.page_text[page].find("Day 1"), std::string::npos) << page;
  }
  // The same packets join to the same bytes.
  EXPECT_EQ(project.render(request::DpDayPacket{.shoot_day_id = "d1"}, reader({})), pdf);

  // An unknown day and a known day without plans give the same message. The plans are cleared for
  // d2 because it has scene s1, which would otherwise bring its plans along.
  for (const char* day : {"d9", "d2"}) {
    ProjectSnapshot planless = production();
    planless.overheads.clear();
    const auto none = Project::make(std::string_view(day) == "d2" ? planless : snapshot)
                          .render(request::DpDayPacket{.shoot_day_id = day}, reader({}));
    ASSERT_FALSE(none) << day;
    EXPECT_EQ(none.error(), data_error("No overhead plans are scheduled on this day.")) << day;
  }
}

TEST(DpDayPacket, TheFirstFailingPlanEndsTheDay) {
  ProjectSnapshot snapshot = production();
  // Only the second plan is spoiled. The first could be printed, but the day returns the error and
  // no partial document. A width of zero is refused with the same message as a plan that is too
  // large.
  snapshot.overheads[1].second.grid_width_feet = 0;
  const auto pdf =
      Project::make(snapshot).render(request::DpDayPacket{.shoot_day_id = "d1"}, reader({}));
  ASSERT_FALSE(pdf);
  EXPECT_EQ(pdf.error(), data_error("overhead cannot fit at a scale of 1:96 or larger"));
}

TEST(DpPacketDocument, ASceneOnNoDayHasNoDayAndTenShotsMoreMoveThePlanOn) {
  ProjectSnapshot snapshot = production();
  snapshot.strips.clear();
  // With the two shots of the production the scene now has 13. The new sort keys run from 10 to
  // 20, so these shots follow the existing ones.
  for (int i = 0; i < 11; ++i) {
    snapshot.shots.emplace_back("x" + std::to_string(i),
                                Shot{.scene_id = "s1",
                                     .code = "X" + std::to_string(i),
                                     .sort_key = static_cast<std::uint32_t>(10 + i)});
  }
  const auto pdf = Project::make(snapshot).render(
      request::DpPacket{.scene_id = "s1", .overhead_id = "o1"}, reader({}));
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "dp-packet-unscheduled");
  // The longer shot list pushes the plan to the second page as a whole. The search for "Day " with
  // its blank confirms that no day is printed for a scene without strips.
  ASSERT_EQ(checked.pages, 2);
  EXPECT_EQ(checked.page_text[0].find("Day "), std::string::npos);
  EXPECT_EQ(checked.page_text[0].find("Overhead · Kitchen"), std::string::npos);
  EXPECT_NE(checked.page_text[1].find("Overhead · Kitchen"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::pdf::dp
