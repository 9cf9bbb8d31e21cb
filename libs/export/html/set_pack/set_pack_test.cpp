#include "export/html/set_pack/set_pack.hpp"

#include "core/json/json.hpp"
#include "core/text/base64.hpp"
#include "export/html/set_pack/day.hpp"
#include "export/html/ui.hpp"
#include "export/testing/tools.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kelvo::exports::html::set_pack {
namespace {

using projection::ProjectedPack;

// Stands in for the overhead drawer: its own marker and clip path, and the
// node labels escaped as any drawing of ours escapes them.
std::expected<std::string, std::string> fixture_drawer(const Overhead& overhead,
                                                       std::optional<double>) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><defs><marker "
      "id=\"arrow\"><path d=\"M0 0L2 1L0 2z\"/></marker><clipPath id=\"diagram\"><rect "
      "width=\"10\" height=\"10\"/></clipPath></defs><g clip-path=\"url(#diagram)\"><line x1=\"0\" "
      "y1=\"0\" x2=\"5\" y2=\"5\" marker-end=\"url(#arrow)\"/>";
  for (const auto& [id, node] : overhead.nodes) {
    const json::Value* label = node.properties.is_object() ? node.properties.find("label") : nullptr;
    if (label != nullptr && label->is_string()) svg += "<text>" + ui::escape(label->as_string()) + "</text>";
  }
  return svg + "</g></svg>";
}

const std::string one_pixel_png = *text::decode_base64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg"
    "==");

std::expected<std::vector<std::uint8_t>, std::string> fixture_assets(std::string_view id) {
  if (id == "png") return std::vector<std::uint8_t>(one_pixel_png.begin(), one_pixel_png.end());
  return std::unexpected("The asset " + std::string(id) + " is not in the project.");
}

Time at(std::uint32_t hour, std::uint32_t minute) {
  return *Time::from_hms_nano(hour, minute, 0, 0);
}

// A day with every block filled; texts set to `text`.
ProjectedPack pack(RolePreset role, const std::string& text) {
  using namespace projection;
  ProjectedPack p{.project_id = text, .project_title = text, .role = role};
  if (role != RolePreset::ProducerUpm) p.recipient_id = text;
  ProjectedDay& d = p.day;
  d.shoot_day_id = text;
  d.date = *Date::from_calendar(2026, 1, 5);
  d.day_number = 4;
  d.general_call = at(7, 0);
  d.estimated_wrap = at(19, 0);
  d.utc_offset_minutes = -300;
  d.travel = ProjectedTravel{text, text, text};
  d.locations = {{.name = text, .address = text, .parking_notes = text, .basecamp = text,
                  .lat = 29.95, .hospital = ProjectedHospital{text, text, text, text, 12}}};
  d.contacts = {{.name = text, .dept = text, .role = text, .phone = text, .email = text,
                 .call = CallTimes{at(6, 0), at(18, 0)}}};
  d.department_notes = {text};
  d.schedule = {{"s1", "EXT. PIER - NIGHT", "1", std::numeric_limits<std::uint32_t>::max()},
                {"s2", text, std::nullopt, std::numeric_limits<std::uint32_t>::max()}};
  d.sides = {{.scene_id = "s1", .heading = text, .number = text,
              .blocks = {{text, BlockKind::Heading}, {text, BlockKind::Action},
                         {text, BlockKind::Character}, {text, BlockKind::Dialogue}}},
             {.scene_id = "s2", .heading = text, .blocks = {{text, BlockKind::Transition}}}};
  const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
  d.shots = {{.shot_id = text, .scene_id = "s1", .code = text, .framing = "WS", .lens_mm = 35.0,
              .camera_label = text, .setup_minutes = most, .shoot_minutes = most},
             {.shot_id = "b", .scene_id = "s2", .code = "2A", .status = DailyShotStatus::Shot},
             {.shot_id = "c", .scene_id = "s1", .code = "1B", .movement = text}};
  ProjectedPlan plan{.name = text, .px_per_foot = 10, .grid_width_feet = 10, .grid_height_feet = 10};
  plan.nodes = {{.id = "n1", .kind = PlanNodeKind::Camera, .label = text}};
  plan.power = ProjectedPower{.voltage = 120,
                              .circuits = {{text, 20, 1200, 10.0, false}, {"B", 20, 3000, 25.0, true}},
                              .unassigned_watts = 300};
  d.plans = {plan, plan};
  d.progress = ProjectedProgress{.scheduled_scenes = 2, .scheduled_shots = 3, .completed_shots = 1};
  ProjectedBoard board{.name = text};
  board.items = {{.id = "i1", .content = board_content::Text{text}, .x = 10, .y = 0},
                 {.id = "i2", .content = board_content::Image{"png", "image/png", text}, .y = 5},
                 {.id = "i3", .content = board_content::Palette{{"#A1B2C3", "#abc"}}, .y = 0}};
  p.boards = {board};
  p.tomorrow = d;
  return p;
}

constexpr RolePreset roles[] = {RolePreset::ProducerUpm, RolePreset::AdDeptHead,
                                RolePreset::CrewDayScoped, RolePreset::CastAgentIsolated,
                                RolePreset::ClientAgencyReadOnly};

TEST(SetPack, EveryRoleParsesStrictlyWithOnlyItsScripts) {
  for (const RolePreset role : roles) {
    const auto page = render(pack(role, "Harbour"), fixture_assets, fixture_drawer);
    ASSERT_TRUE(page) << page.error();
    const auto parsed = testing::html5lib(*page);
    ASSERT_EQ(parsed.status, 0) << parsed.output;
    const bool producer = role == RolePreset::ProducerUpm || role == RolePreset::AdDeptHead;
    const bool client = role == RolePreset::ClientAgencyReadOnly;
    // The tab script, the progress seed and the progress script.
    const int scripts = client ? 0 : producer ? 3 : 1;
    EXPECT_TRUE(parsed.output.ends_with(" " + std::to_string(scripts) + "\n")) << parsed.output;
    EXPECT_EQ(page->find("role=\"tablist\"") != std::string::npos, !client);
    EXPECT_EQ(page->find("id=\"sides\"") != std::string::npos, !client);
    EXPECT_EQ(page->find("id=\"plans\"") != std::string::npos, producer);
    EXPECT_EQ(page->find("<p class=\"pack-footer") != std::string::npos, !client);
  }
}

TEST(SetPack, EveryProjectTextIsEscaped) {
  // No digit and no "x", so phone texts stay muted paragraphs either way.
  const std::string probe = "</svg></script><script>alert(document)</script><img src=a "
                            "onerror=alert()>\"'&";
  for (const RolePreset role : roles) {
    const auto probed = render(pack(role, probe), fixture_assets, fixture_drawer);
    const auto plain = render(pack(role, "plain"), fixture_assets, fixture_drawer);
    ASSERT_TRUE(probed && plain);
    const auto probed_parse = testing::html5lib(*probed);
    EXPECT_EQ(probed_parse.status, 0) << probed_parse.output;
    EXPECT_EQ(probed_parse.output, testing::html5lib(*plain).output);
  }
}

TEST(SetPack, PlansKeepTheirOwnMarkersAndPower) {
  const auto page = render(pack(RolePreset::ProducerUpm, "P"), fixture_assets, fixture_drawer);
  ASSERT_TRUE(page);
  for (const std::string_view part : {
           "<nav class=\"jump\" aria-label=\"Floor plans\"><a href=\"#plan-0\">P</a><a "
           "href=\"#plan-1\">P</a></nav>",
           "<marker id=\"plan-0-arrow\">", "<clipPath id=\"plan-1-diagram\">",
           "<g clip-path=\"url(#plan-1-diagram)\">", "marker-end=\"url(#plan-0-arrow)\"",
           "<li class=\"\"><div class=\"title\"><strong>P</strong><span><b>1200 W</b><b "
           "class=\"amps\">10.0 A</b></span></div><div class=\"load\"><span "
           "style=\"width:50%\"></span></div><p class=\"small muted\">OK \u00b7 20 A breaker</p></li>",
           "<li class=\"over\"><div class=\"title\"><strong>B</strong><span><b>3000 W</b><b "
           "class=\"amps\">25.0 A</b></span></div><div class=\"load\"><span "
           "style=\"width:100%\"></span></div><p class=\"small muted\">Over 20 A</p></li>",
           "<span class=\"muted\">Unassigned</span><b>300 W</b>",
           "<strong>Total</strong><span><b>4500 W</b><b>35.0 A</b>",
       }) {
    EXPECT_NE(page->find(part), std::string::npos) << part;
  }
  const std::size_t svg = page->find("<svg xmlns=");
  const auto lint = testing::xmllint(page->substr(svg, page->find("</svg>", svg) + 6 - svg));
  EXPECT_EQ(lint.status, 0) << lint.output;

  std::string none;
  ASSERT_TRUE(visuals::floor_plans(none, {}, fixture_drawer));
  EXPECT_EQ(none, "<p class=\"muted\">No floor plans for this day</p>");
  const PlanDrawer failing = [](const Overhead&, std::optional<double>) {
    return std::expected<std::string, std::string>(std::unexpect, "The plan cannot be drawn.");
  };
  EXPECT_EQ(render(pack(RolePreset::AdDeptHead, "P"), fixture_assets, failing).error(),
            "The plan cannot be drawn.");
}

TEST(SetPack, LookbookReadsTopToBottomAndEmbedsPng) {
  const auto page = render(pack(RolePreset::ClientAgencyReadOnly, "L"), fixture_assets, fixture_drawer);
  ASSERT_TRUE(page);
  const std::size_t palette = page->find("<div class=\"pack-palette\"><span "
                                         "style=\"--swatch:#A1B2C3\">#A1B2C3</span></div>");
  const std::size_t text = page->find("<p class=\"\">L</p>", page->find("<h3>Lookbook</h3>"));
  const std::size_t image = page->find("<figure><img src=\"data:image/png;base64,iVBORw0KGgo");
  EXPECT_TRUE(palette < text && text < image && image != std::string::npos) << *page;
  EXPECT_NE(page->find("alt=\"L\"><figcaption>L</figcaption></figure>"), std::string::npos);
  ProjectedPack missing = pack(RolePreset::ClientAgencyReadOnly, "L");
  std::get<projection::board_content::Image>(missing.boards[0].items[1].content).asset_id = "gone";
  EXPECT_EQ(render(missing, fixture_assets, fixture_drawer).error(),
            "The asset gone is not in the project.");
}

TEST(SetPack, HeroAndShotsFollowTheRecipient) {
  struct Case {
    RolePreset role;
    std::optional<projection::ProjectedCastCall> cast_call;
    std::optional<CallTimes> own_call;
    std::string_view hero;
    bool general_pair;
  };
  const Case cases[] = {
      {RolePreset::CastAgentIsolated, std::nullopt, std::nullopt,
       "<p class=\"muted small\">Your call</p><p class=\"big\">Pending</p>", false},
      {RolePreset::CastAgentIsolated,
       projection::ProjectedCastCall{.times = {{"Pickup", at(6, 15)}, {"Your call", at(7, 0)}}},
       std::nullopt, "<p class=\"muted small\">Pickup</p><p class=\"big\">6:15 AM</p>", false},
      {RolePreset::CrewDayScoped, std::nullopt, CallTimes{at(6, 30), at(18, 0)},
       "<p class=\"muted small\">Your call</p><p class=\"big\">6:30 AM</p>", true},
      {RolePreset::CrewDayScoped, std::nullopt, CallTimes{std::nullopt, at(18, 0)},
       "<p class=\"muted small\">General call</p><p class=\"big\">7:00 AM</p>", false},
  };
  for (const Case& c : cases) {
    ProjectedPack p = pack(c.role, "H");
    p.tomorrow.reset();
    p.day.cast_call = c.cast_call;
    p.day.own_call = c.own_call;
    std::string out;
    day::call_sheet(out, p.day, p.role);
    EXPECT_NE(out.find(c.hero), std::string::npos) << out;
    EXPECT_EQ(out.find("<dt>General call</dt>") != std::string::npos, c.general_pair) << out;
  }
  const ProjectedPack p = pack(RolePreset::ProducerUpm, "H");
  std::string out;
  shots(out, p);
  // Planned minutes and page totals do not wrap at 32 bits.
  EXPECT_NE(out.find("data-minutes=\"8589934590\""), std::string::npos);
  std::size_t groups = 0;
  for (std::size_t at = 0; (at = out.find("data-group>", at)) != std::string::npos; ++at) ++groups;
  EXPECT_EQ(groups, 3U);
  EXPECT_NE(out.find("<strong>WS \u00b7 35mm</strong>"), std::string::npos);
  EXPECT_NE(out.find("data-shot=\"b\" data-minutes=\"0\" checked disabled>"), std::string::npos);
  std::string day_out;
  day::call_sheet(day_out, p.day, p.role);
  EXPECT_NE(day_out.find("2 scenes \u00b7 1073741823 6/8 pages"), std::string::npos) << day_out;
}

TEST(SetPack, SeedEscapesMarkupAndReadsBack) {
  ProjectedPack p = pack(RolePreset::AdDeptHead, "</script>&<b>");
  const std::string seed = progress_seed(p);
  const std::string prefix = "<script type=\"application/json\" id=\"pack-progress-data\">";
  ASSERT_TRUE(seed.starts_with(prefix) && seed.ends_with("</script>"));
  const std::string json = seed.substr(prefix.size(), seed.size() - prefix.size() - 9);
  EXPECT_EQ(json.find_first_of("<>&"), std::string::npos) << json;
  const auto value = json::parse(json);
  ASSERT_TRUE(value);
  EXPECT_EQ(json::to_text(*value),
            "{\"call\":\"2026-01-05T07:00:00\",\"offset_minutes\":-300,\"project_id\":\"</"
            "script>&<b>\",\"recipient_id\":\"</script>&<b>\",\"role_preset\":\"ad_dept_head\","
            "\"shoot_day_id\":\"</script>&<b>\",\"version\":1}");
  p.day.general_call.reset();
  p.day.utc_offset_minutes.reset();
  p.recipient_id.reset();
  EXPECT_NE(progress_seed(p).find("{\"call\":null,\"offset_minutes\":null,"), std::string::npos);
}

TEST(SetPack, SampleProducerPackParses) {
  const ProjectSnapshot& sample = pdf::testing::sample_snapshot();
  const auto days = sample.ordered_shoot_days();
  ASSERT_FALSE(days.empty());
  const auto projected =
      projection::project_day(sample, days.front().first, RolePreset::ProducerUpm, std::nullopt);
  ASSERT_TRUE(projected);
  const auto page = render(**projected, fixture_assets, fixture_drawer);
  ASSERT_TRUE(page) << page.error();
  const auto parsed = testing::html5lib(*page);
  EXPECT_EQ(parsed.status, 0) << parsed.output;
}

TEST(SetPackDay, TextForms) {
  const std::pair<std::string_view, std::string_view> strips[] = {
      {"EXT. ROAD - NIGHT", "ext-night"}, {"  ext. road - day", "ext-day"},
      {"INT. BARN - DUSK", "dusk"},       {"EXT. FIELD - DAWN", "dusk"},
      {"I/E CAR - DAY", "int-day"},       {"INT./EXT. CAR - NIGHT", "int-night"},
  };
  for (const auto& [heading, strip] : strips) EXPECT_EQ(day::strip(heading), strip) << heading;
  EXPECT_EQ(day::pages(0), "0");
  EXPECT_EQ(day::pages(5), "5/8");
  EXPECT_EQ(day::pages(12), "1 4/8");
  EXPECT_EQ(day::pages(16), "2");
}

}  // namespace
}  // namespace kelvo::exports::html::set_pack
