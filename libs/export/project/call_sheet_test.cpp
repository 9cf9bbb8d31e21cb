/*
 * Exports call sheets from a small hand-built production and from the shared PDF sample, then
 * checks the resulting HTML. The production puts one given text into nearly every text field,
 * which lets the same snapshot serve the escaping test with markup as its text and the content
 * test with a plain word. The html5lib helper supplies a status and an output text for a page; a
 * status of 0 is expected throughout. The remaining test covers days that cannot be exported.
 */
#include "export/project/call_sheet.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/office_contact.hpp"
#include "export/testing/tools.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::exports::project::call_sheet {
namespace {

// Dereferences the result directly, so it is only for hours and minutes that form a valid time.
Time at(std::uint32_t hour, std::uint32_t minute) {
  return *Time::from_hms_nano(hour, minute, 0, 0);
}

// One day of one location (named by a scene, not by the day) with every
// kind of text set to `text`.
ProjectSnapshot production(const std::string& text) {
  ProjectSnapshot s;
  s.project = {.id = "p", .title = text, .prodco = text, .active_revision = "r1"};
  // The office contact is turned into JSON by to_text rather than pasted in, so a text with quotes
  // still gives settings that parse.
  s.project.settings = *json::parse(
      "{\"office_contact\":" + json::to_text(OfficeContact{.address = text, .phone = text}) + "}");
  s.revisions = {{"r1", {.label = text, .color = text}}};
  s.locations = {{"loc",
                  {.name = text,
                   .address = text,
                   .parking_notes = text,
                   .basecamp = text,
                   .hospital_name = text,
                   .hospital_address = text,
                   .hospital_phone = text,
                   .hospital_hours = text,
                   .hospital_drive_minutes = 12,
                   .permit_notes = text}}};
  // The scene carries the location, so the page has to find it through the day's strip, the scene
  // and then the location.
  Scene night{.sort_key = 1, .synopsis = text, .location_id = "loc", .unit = "Second unit"};
  night.script = {.number = text,
                  .heading = text,
                  .int_ext = InteriorExterior::Exterior,
                  .time_of_day = TimeOfDay::Night,
                  .length = {.eighths = 9}};
  s.scenes = {{"s1", night}};
  s.elements = {{"e1", {.category = "Cast", .name = text, .cast_num = 1}}};
  s.tags = {{"s1", "e1", {.quantity = 1}}};
  s.actor_names = {{"e1", text}};
  s.shoot_days = {
      {"d1", {.day_num = 3, .date = *Date::from_calendar(2026, 1, 5), .unit = "Second unit"}}};
  // Position 0 is the scene and position 1 a banner of 30 minutes, which the page shows as its own
  // "30 min" row.
  s.strips = {{"t1", {.day_id = "d1", .position = 0, .kind = strip_kind::Scene{"s1"}}},
              {"t2", {.day_id = "d1", .position = 1, .kind = strip_kind::Banner{text, 30}}}};
  // The first person's role is the given text, which is no key role for the texts used here; the
  // second has a key role in lower case with spaces around it, so the contact list depends on
  // trimming and case folding.
  s.people = {{"pe1", {.name = text, .dept = text, .role = text, .phone = text}},
              {"pe2", {.name = text, .dept = "Production", .role = " producer ", .phone = text}}};
  // Leaves cast_calls empty, so the one cast member is listed because of the day code alone and
  // has no times.
  CallSheet sheet{.shoot_day_id = "d1", .version = 2, .background = text, .safety_note = text};
  sheet.department_notes = {{"Camera", text}};
  sheet.meals = {{.start = {.time = at(12, 30)}, .end = {.time = at(13, 0)}}};
  sheet.crew_calls = {{"pe1", {.call = at(6, 5)}}, {"pe2", {.call = at(7, 0)}}};
  s.call_sheets = {{"c1", sheet}};
  return s;
}

TEST(HtmlCallSheet, EveryProjectTextIsEscaped) {
  // No digit, so phone texts stay muted paragraphs as "plain" does.
  const std::string probe = "<script>alert(document)</script><img src=a onerror=alert()>\"'&";
  const auto probed = export_call_sheet(production(probe), "d1");
  const auto plain = export_call_sheet(production("plain"), "d1");
  ASSERT_TRUE(probed && plain);
  const auto probed_parse = testing::html5lib(*probed);
  const auto plain_parse = testing::html5lib(*plain);
  EXPECT_EQ(probed_parse.status, 0) << probed_parse.output;
  // Equal output for both pages means that the probe's tags and quotes did not alter what the
  // parser reports. The searches below look at the raw page as well.
  EXPECT_EQ(probed_parse.output, plain_parse.output);
  EXPECT_TRUE(probed_parse.output.ends_with(" 0\n")) << probed_parse.output;
  EXPECT_EQ(probed->find("<script"), std::string::npos);
  EXPECT_EQ(probed->find("<img"), std::string::npos);
}

TEST(HtmlCallSheet, ShowsTheDayAsGathered) {
  const auto page = export_call_sheet(production("Harbour"), "d1");
  ASSERT_TRUE(page);
  // Values traced from production(): the crew call at(6, 5) gives "6:05 AM", the meal from 12:30
  // to 13:00 gives "12:30 PM" and "1:00 PM", and the padded role becomes "producer". The cast row
  // says "Pending" because no time is set, and carries SWF because this is the member's only day.
  const std::string_view expected[] = {
      "<title>Harbour \u00b7 Day 3 call sheet</title>",
      "<span class=\"muted small\">Mon Jan 5 2026</span> <span class=\"strong\">Day 3 \u00b7 "
      "Second "
      "unit</span>",
      "<p class=\"big\">Pending</p>",
      "<div><dt>Meal</dt><dd>12:30 PM \u2013 1:00 PM</dd></div>",
      // The one location the day uses gives the hospital box, as on the PDF.
      "Nearest hospital</h2><address><p class=\"place\">Harbour</p>",
      "<p class=\"muted small\">12 min drive \u00b7 Harbour</p>",
      "<span class=\"muted\">1 1/8 pages</span>",
      "style=\"background:#6E8DB1\"",
      "<p class=\"muted small\">Cast 1 \u00b7 Harbour</p>",
      "<li class=\"move\"><span>Harbour</span><span>30 min</span></li>",
      "<thead><tr><th scope=\"col\">Cast</th><th scope=\"col\">On set</th></tr>",
      "<span class=\"name\">1 Harbour</span><small>Harbour \u00b7 SWF</small></th><td "
      "class=\"strong\">Pending</td>",
      "<th scope=\"row\" colspan=\"2\"><span class=\"name\">Background / extras</span>",
      "<span class=\"strong\">6:05 AM</span>",
      "<h2>Contacts</h2><ul class=\"rows\"><li><div><span class=\"name\">Harbour</span> "
      "<small>producer</small>",
      "<div><dt>Safety</dt><dd>Harbour</dd></div><div><dt>Camera</dt><dd>Harbour</dd></div>",
      "<span class=\"rev\">Harbour \u00b7 Version 2</span>",
  };
  // Each part is searched on its own from the start, so the order of the sections is not checked.
  // A failure prints the missing part.
  for (const std::string_view part : expected) {
    EXPECT_NE(page->find(part), std::string::npos) << part;
  }
  EXPECT_EQ(page->find("Hospital missing"), std::string::npos);
  // No pickup time exists, so the cast table must leave that column out, in line with the
  // two-column head expected above.
  EXPECT_EQ(page->find("Pickup"), std::string::npos);
}

TEST(HtmlCallSheet, UnknownOrFilteredOutDaysAreNotFound) {
  const ProjectSnapshot s = production("x");
  const auto unknown = export_call_sheet(s, "nope");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(to_string(unknown.error()), "Shoot day nope was not found.");
  // The day exists but belongs to "Second unit", so a filter for "Main" gives the same error as an
  // unknown id.
  const auto other_unit = export_filtered_call_sheet(s, "d1", {.unit = "Main"});
  ASSERT_FALSE(other_unit);
  EXPECT_EQ(to_string(other_unit.error()), "Shoot day d1 was not found.");
}

TEST(HtmlCallSheet, EverySampleDayParsesStrictlyWithoutScript) {
  const ProjectSnapshot& sample = pdf::testing::sample_snapshot();
  // Without this, an empty sample would skip the loop and the test would pass without checking a
  // page.
  ASSERT_FALSE(sample.shoot_days.empty());
  for (const auto& [id, day] : sample.shoot_days) {
    const auto page = export_call_sheet(sample, id);
    // Ends the test at the first day that fails to export, since the page is dereferenced next;
    // the checks after it let the loop go on to further days.
    ASSERT_TRUE(page) << id;
    const auto parsed = testing::html5lib(*page);
    EXPECT_EQ(parsed.status, 0) << id << parsed.output;
    EXPECT_TRUE(parsed.output.ends_with(" 0\n")) << id << parsed.output;
  }
}

}  // namespace
}  // namespace kelvo::exports::project::call_sheet
