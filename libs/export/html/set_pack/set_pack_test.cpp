/*
 * Checks the renderer and its blocks without a browser. Structure goes through external parsers,
 * while exact wording and order are checked by searching the produced text. Most tests build a
 * fresh pack from a role and one text that the fixture places in the project fields, then change
 * single fields to reach an edge case. Some call a block directly, which keeps the searched text
 * small.
 */
#include "export/html/set_pack/set_pack.hpp"

#include "core/json/json.hpp"
#include "core/script/eighths.hpp"
#include "core/text/base64.hpp"
#include "export/html/set_pack/day.hpp"
#include "export/html/ui.hpp"
#include "export/testing/set_pack_fixture.hpp"
#include "export/testing/tools.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kelvo::exports::html::set_pack {
namespace {

using projection::ProjectedPack;
using testing::at;
using testing::fixture_assets;
using testing::fixture_drawer;
using testing::pack;

// The loops below cover just the roles listed here, so a new role has to be added to be tested.
constexpr RolePreset roles[] = {RolePreset::ProducerUpm, RolePreset::AdDeptHead,
                                RolePreset::CrewDayScoped, RolePreset::CastAgentIsolated,
                                RolePreset::ClientAgencyReadOnly};

TEST(SetPack, EveryRoleParsesStrictlyWithOnlyItsScripts) {
  for (const RolePreset role : roles) {
    const auto page = render(pack(role, "Harbour"), fixture_assets, fixture_drawer);
    ASSERT_TRUE(page) << page.error();
    const auto parsed = exports::testing::html5lib(*page);
    ASSERT_EQ(parsed.status, 0) << parsed.output;
    const bool producer = role == RolePreset::ProducerUpm || role == RolePreset::AdDeptHead;
    const bool client = role == RolePreset::ClientAgencyReadOnly;
    // The tab script, the progress seed and the progress script.
    const int scripts = client ? 0 : producer ? 3 : 1;
    // The parser's output ends with the script count. The leading space makes the match exact: "
    // 3" does not accept 13.
    EXPECT_TRUE(parsed.output.ends_with(" " + std::to_string(scripts) + "\n")) << parsed.output;
    EXPECT_EQ(page->find("role=\"tablist\"") != std::string::npos, !client);
    EXPECT_EQ(page->find("id=\"sides\"") != std::string::npos, !client);
    EXPECT_EQ(page->find("id=\"plans\"") != std::string::npos, producer);
    EXPECT_EQ(page->find("<p class=\"pack-footer") != std::string::npos, !client);
  }
}

// Renders each role twice, once with hostile text and once with a plain word, and expects the same
// parse result. Text that became an element would make the two outputs differ.
TEST(SetPack, EveryProjectTextIsEscaped) {
  // No digit and no "x", so phone texts stay muted paragraphs either way.
  const std::string probe =
      "</svg></script><script>alert(document)</script><img src=a "
      "onerror=alert()>\"'&";
  for (const RolePreset role : roles) {
    const auto probed = render(pack(role, probe), fixture_assets, fixture_drawer);
    const auto plain = render(pack(role, "plain"), fixture_assets, fixture_drawer);
    ASSERT_TRUE(probed && plain);
    const auto probed_parse = exports::testing::html5lib(*probed);
    EXPECT_EQ(probed_parse.status, 0) << probed_parse.output;
    EXPECT_EQ(probed_parse.output, exports::testing::html5lib(*plain).output);
  }
}

// The figures check the load sums. 1200 W gives 10.0 A, half of a 20 A breaker, so the bar is 50%
// wide. 3000 W gives 25.0 A, which is over 20 A, and the bar stops at 100%. The total of 4500 W
// includes the unassigned 300 W, while 35.0 A is the sum of the two circuits only.
TEST(SetPack, PlansKeepTheirOwnMarkersAndPower) {
  const auto page = render(pack(RolePreset::ProducerUpm, "P"), fixture_assets, fixture_drawer);
  ASSERT_TRUE(page);
  for (const std::string_view part : {
           "<nav class=\"jump\" aria-label=\"Floor plans\"><a href=\"#plan-0\">P</a><a "
           "href=\"#plan-1\">P</a></nav>",
           "<marker id=\"plan-0-arrow\">",
           "<clipPath id=\"plan-1-diagram\">",
           "<g clip-path=\"url(#plan-1-diagram)\">",
           "marker-end=\"url(#plan-0-arrow)\"",
           "<li class=\"\"><div class=\"title\"><strong>P</strong><span><b>1200 W</b><b "
           "class=\"amps\">10.0 A</b></span></div><div class=\"load\"><span "
           "style=\"width:50%\"></span></div><p class=\"small muted\">OK \u00b7 20 A "
           "breaker</p></li>",
           "<li class=\"over\"><div class=\"title\"><strong>B</strong><span><b>3000 W</b><b "
           "class=\"amps\">25.0 A</b></span></div><div class=\"load\"><span "
           "style=\"width:100%\"></span></div><p class=\"small muted\">Over 20 A</p></li>",
           "<span class=\"muted\">Unassigned</span><b>300 W</b>",
           "<strong>Total</strong><span><b>4500 W</b><b>35.0 A</b>",
       }) {
    EXPECT_NE(page->find(part), std::string::npos) << part;
  }
  // Cuts out the first drawing, from its opening tag through the six characters of its closing
  // tag. It must be well-formed XML by itself, which is stricter than what an HTML parser accepts.
  const std::size_t svg = page->find("<svg xmlns=");
  const auto lint =
      exports::testing::xmllint(page->substr(svg, page->find("</svg>", svg) + 6 - svg));
  EXPECT_EQ(lint.status, 0) << lint.output;

  // A day without plans gets a sentence in place of an empty panel.
  std::string none;
  ASSERT_TRUE(visuals::floor_plans(none, {}, fixture_drawer));
  EXPECT_EQ(none, "<p class=\"muted\">No floor plans for this day</p>");
  // Fails for every plan, to show that render() hands the drawer's own sentence back unchanged.
  // The role used has to be one whose page includes floor plans, or the drawer would not be
  // reached.
  const PlanDrawer failing = [](const Overhead&, std::optional<double>) {
    return std::expected<std::string, std::string>(std::unexpect, "The plan cannot be drawn.");
  };
  EXPECT_EQ(render(pack(RolePreset::AdDeptHead, "P"), fixture_assets, failing).error(),
            "The plan cannot be drawn.");
}

TEST(SetPack, LookbookReadsTopToBottomAndEmbedsPng) {
  const auto page =
      render(pack(RolePreset::ClientAgencyReadOnly, "L"), fixture_assets, fixture_drawer);
  ASSERT_TRUE(page);
  const std::size_t palette = page->find(
      "<div class=\"pack-palette\"><span "
      "style=\"--swatch:#A1B2C3\">#A1B2C3</span></div>");
  // Searching from the Lookbook heading skips any equal paragraph earlier in the page.
  const std::size_t text = page->find("<p class=\"\">L</p>", page->find("<h3>Lookbook</h3>"));
  const std::size_t image = page->find("<figure><img src=\"data:image/png;base64,iVBORw0KGgo");
  // A failed find returns the largest possible position, so the rising order together with the
  // last check proves that all three parts were found.
  EXPECT_TRUE(palette < text && text < image && image != std::string::npos) << *page;
  EXPECT_NE(page->find("alt=\"L\"><figcaption>L</figcaption></figure>"), std::string::npos);
  // Only the second item's asset id changes, to one the fixture reader does not have. The std::get
  // throws if that item is not an image, so this depends on the fixture's item order.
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
  // The cases run from no call to a fallback. Cast without a call see Pending and no general call.
  // Cast with times see the first entry, Pickup at 6:15, not the later 7:00. Crew with their own
  // 6:30 see that, and the general call moves to the list below. Crew whose own call has no start
  // time fall back to the general 7:00, which is then not repeated in the list.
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
    // Checked in both directions, so a general call that wrongly appears for cast fails as surely
    // as one missing for crew.
    EXPECT_EQ(out.find("<dt>General call</dt>") != std::string::npos, c.general_pair) << out;
  }
  const ProjectedPack p = pack(RolePreset::ProducerUpm, "H");
  std::string out;
  shots(out, p);
  // Planned minutes and page totals do not wrap at 32 bits.
  EXPECT_NE(out.find("data-minutes=\"8589934590\""), std::string::npos);
  std::size_t groups = 0;
  // Stepping one past each hit keeps find from returning the same position forever. The loop's own
  // position variable hides the fixture's time helper of the same name.
  for (std::size_t at = 0; (at = out.find("data-group>", at)) != std::string::npos; ++at) ++groups;
  EXPECT_EQ(groups, 3U);
  EXPECT_NE(out.find("<strong>WS \u00b7 35mm</strong>"), std::string::npos);
  // The box is written both ticked and disabled, and its shot counts zero planned minutes.
  EXPECT_NE(out.find("data-shot=\"b\" data-minutes=\"0\" checked disabled>"), std::string::npos);
  // 1073741823 whole pages and 6 eighths are 8589934590 eighths, twice the largest unsigned 32-bit
  // value, so the sum has to be carried in a wider type.
  std::string day_out;
  day::call_sheet(day_out, p.day, p.role);
  EXPECT_NE(day_out.find("2 scenes \u00b7 1073741823 6/8 pages"), std::string::npos) << day_out;
}

TEST(SetPack, SeedEscapesMarkupAndReadsBack) {
  ProjectedPack p = pack(RolePreset::AdDeptHead, "x");
  // Unescaped, this id would close the script element early and spill the rest of the seed into
  // the page.
  p.project_id = p.day.shoot_day_id = "</script>&<b>";
  p.recipient_id = p.project_id;
  const std::string seed = progress_seed(p);
  const std::string prefix = "<script type=\"application/json\" id=\"pack-progress-data\">";
  ASSERT_TRUE(seed.starts_with(prefix) && seed.ends_with("</script>"));
  // The 9 is the length of the closing script tag, which leaves just the JSON between the two
  // tags.
  const std::string json = seed.substr(prefix.size(), seed.size() - prefix.size() - 9);
  EXPECT_EQ(json.find_first_of("<>&"), std::string::npos) << json;
  const auto value = json::parse(json);
  ASSERT_TRUE(value);
  EXPECT_EQ(json::to_text(*value),
            "{\"call\":\"2026-01-05T07:00:00\",\"offset_minutes\":-300,\"project_id\":\"</"
            "script>&<b>\",\"recipient_id\":\"</script>&<b>\",\"role_preset\":\"ad_dept_head\","
            "\"shoot_day_id\":\"</script>&<b>\",\"version\":1}");
  // Missing values are written as null and their keys stay, so a reader of the seed finds the same
  // fields every time.
  p.day.general_call.reset();
  p.day.utc_offset_minutes.reset();
  p.recipient_id.reset();
  EXPECT_NE(progress_seed(p).find("{\"call\":null,\"offset_minutes\":null,"), std::string::npos);
}

// Goes through the real projection of a sample project instead of the hand-built fixture, so the
// two stages are tested together.
TEST(SetPack, SampleProducerPackParses) {
  const ProjectSnapshot& sample = pdf::testing::sample_snapshot();
  const auto days = sample.ordered_shoot_days();
  // Calling front() on an empty list is undefined, so the test stops here if the sample has no
  // shoot days.
  ASSERT_FALSE(days.empty());
  const auto projected =
      projection::project_day(sample, days.front().first, RolePreset::ProducerUpm, std::nullopt);
  ASSERT_TRUE(projected);
  const auto page = render(**projected, fixture_assets, fixture_drawer);
  ASSERT_TRUE(page) << page.error();
  const auto parsed = exports::testing::html5lib(*page);
  EXPECT_EQ(parsed.status, 0) << parsed.output;
}

TEST(SetPackDay, TextForms) {
  // Case and leading spaces do not matter. Dusk and dawn win over the interior or exterior part,
  // and a heading that names both interior and exterior counts as interior.
  const std::pair<std::string_view, std::string_view> strips[] = {
      {"EXT. ROAD - NIGHT", "ext-night"}, {"  ext. road - day", "ext-day"},
      {"INT. BARN - DUSK", "dusk"},       {"EXT. FIELD - DAWN", "dusk"},
      {"I/E CAR - DAY", "int-day"},       {"INT./EXT. CAR - NIGHT", "int-night"},
  };
  for (const auto& [heading, strip] : strips) EXPECT_EQ(day::strip(heading), strip) << heading;
  // The argument counts eighths of a page. 12 is one whole page and 4 left over, written "1 4/8"
  // without reducing the fraction; 16 divides evenly, so no fraction follows, and 5 shows no
  // leading zero.
  EXPECT_EQ(page_text(0), "0");
  EXPECT_EQ(page_text(5), "5/8");
  EXPECT_EQ(page_text(12), "1 4/8");
  EXPECT_EQ(page_text(16), "2");
}

}  // namespace
}  // namespace kelvo::exports::html::set_pack
