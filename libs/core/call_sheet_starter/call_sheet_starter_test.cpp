/*
 * Builds one valid starter as JSON text and checks three stages on it: reading, validating and
 * converting. The refusal cases pass altered or hand-written text to the JSON reader. The
 * validation cases parse the good text, patch one copy per case and compare the first error found.
 * The last test turns the details into a Location, a ShootDay and a CallSheet, and checks how
 * padded and blank texts come out.
 */
#include "core/call_sheet_starter/call_sheet_starter.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

// A valid starter whose details carry `details_extra` (replacing keys given
// again is not possible in JSON, so callers patch the parsed record).
std::string starter_text(std::string_view details_extra = "", std::string_view top_extra = "") {
  // The extras are spliced in as raw text, so each brings its own comma: `top_extra` sits before
  // "details" and must end with one, while `details_extra` follows the crew array and must begin
  // with one.
  return std::string(R"({"version":1,"format":"CallSheet","title":"Harbour",)") +
         std::string(top_extra) +
         R"("details":{"day":3,"date":"2026-09-01","call":"07:00:00.0","company":"Co","location":"Dock",)"
         R"("address":"1 Quay","lat":51.5,"lng":-0.1,"utc_offset_minutes":60,"parking":"Lot B",)"
         R"("hospital_name":"St Mary","hospital_address":"2 Road","hospital_phone":"999","hospital_hours":"",)"
         R"("safety":"Hard hats","notes":"  Bring layers",)"
         R"("crew":[{"department":"Grip","name":"Gus","call":"06:30:00.0"}])" +
         std::string(details_extra) + "}}";
}

// A failed read is reported without stopping the test, and a default starter is returned. Several
// patches index crew[0], so the starter text must keep at least one crew member.
CallSheetStarter valid() {
  auto read = json::from_text<CallSheetStarter>(starter_text());
  EXPECT_TRUE(read) << json::to_string(read.error());
  return read.value_or(CallSheetStarter{});
}

TEST(CallSheetStarterJson, RefusesUnknownRepeatedAndForeignKeys) {
  struct Case {
    std::string json;
    // Only the beginning of the message is compared, so a case may leave out a long field list or
    // the position that follows.
    std::string error_start;
  };
  // Version 300 is refused because a u8 ends at 255. The empty array fails on its length and not
  // its type, since a struct may also be read from a sequence of its fields; the 19 there changes
  // whenever a field is added to the details.
  const Case cases[] = {
      {starter_text(R"(,"mood":1)"), "unknown field `mood`, expected one of `day`,"},
      {starter_text("", R"("extra":true,)"),
       "unknown field `extra`, expected one of `version`, `format`, `title`, `details`"},
      {starter_text("", R"("title":"Again",)"), "duplicate field `title`"},
      {std::string(R"({"version":300,"format":"CallSheet","title":"T","details":{}})"),
       "invalid value: integer `300`, expected u8"},
      {std::string(R"({"version":1,"format":"Sides","title":"T","details":{}})"),
       "unknown variant `Sides`, expected `CallSheet`"},
      {std::string(R"({"version":1,"format":"CallSheet","title":"T","details":[]})"),
       "invalid length 0, expected struct CallSheetDetails with 19 elements"},
      {std::string(R"("starter")"),
       "invalid type: string \"starter\", expected struct CallSheetStarter"},
  };
  for (const Case& c : cases) {
    const std::string error = json::testing::text_error<CallSheetStarter>(c.json);
    // substr clamps to the message's length, so an error shorter than expected fails the
    // comparison and does not throw.
    EXPECT_EQ(error.substr(0, c.error_start.size()), c.error_start) << c.json << "\n" << error;
  }
  std::string crew_key = starter_text();
  // The 19 characters replaced are exactly the crew member's call key and value. The details' own
  // call is 07:00, so the search cannot land on it.
  crew_key.replace(crew_key.find(R"("call":"06:30:00.0")"), 19,
                   R"("call":"06:30:00.0","role":"Key")");
  EXPECT_EQ(json::testing::text_error<CallSheetStarter>(crew_key).substr(0, 22),
            "unknown field `role`, ");
  // Cuts the text before the crew key and closes both objects again. Crew is an optional key:
  // without it the list reads as empty.
  const auto missing_crew = json::from_text<CallSheetStarter>(
      starter_text().substr(0, starter_text().find(R"(,"crew")")) + "}}");
  ASSERT_TRUE(missing_crew) << json::to_string(missing_crew.error());
  EXPECT_TRUE(missing_crew->details.crew.empty());
}

TEST(CallSheetStarterValidate, FirstBrokenRuleNamesTheError) {
  using E = CallSheetStarterError;
  struct Case {
    std::string label;
    void (*patch)(CallSheetStarter&);
    // nullopt means that validate must accept the patched starter.
    std::optional<E> error;
  };
  // Limits are tested on both sides where it matters: day 999 passes and 1000 fails, 40 crew pass
  // and 41 fail, 1440 drive minutes pass and 1441 fail. Notes accept tabs and line breaks, which a
  // location refuses.
  const Case cases[] = {
      {"valid", [](CallSheetStarter&) {}, std::nullopt},
      {"version 2 wins",
       [](CallSheetStarter& s) {
         // Three rules are broken at once, and the version must be the one reported, so it has to
         // be checked before the day and the title.
         s.version = 2;
         s.details.day = 0;
         s.title = "";
       },
       E::UnsupportedVersion},
      {"day 0", [](CallSheetStarter& s) { s.details.day = 0; }, E::InvalidDay},
      {"day 1000", [](CallSheetStarter& s) { s.details.day = 1000; }, E::InvalidDay},
      {"day 999", [](CallSheetStarter& s) { s.details.day = 999; }, std::nullopt},
      {"year 0", [](CallSheetStarter& s) { s.details.date = Date::from_calendar(0, 1, 1).value(); },
       E::InvalidDay},
      {"year -5",
       [](CallSheetStarter& s) { s.details.date = Date::from_calendar(-5, 1, 1).value(); },
       E::InvalidDay},
      {"lat 90 lng -180",
       [](CallSheetStarter& s) {
         // Both limits are inclusive, so the extreme corner is still a valid place.
         s.details.lat = 90;
         s.details.lng = -180;
       },
       std::nullopt},
      {"lat 90.0001", [](CallSheetStarter& s) { s.details.lat = 90.0001; }, E::InvalidPlace},
      {"offset -840", [](CallSheetStarter& s) { s.details.utc_offset_minutes = -840; },
       std::nullopt},
      {"offset 841", [](CallSheetStarter& s) { s.details.utc_offset_minutes = 841; },
       E::InvalidPlace},
      {"title 200 bytes", [](CallSheetStarter& s) { s.title = std::string(200, 'a'); },
       std::nullopt},
      {"title 201 bytes", [](CallSheetStarter& s) { s.title = std::string(201, 'a'); },
       E::InvalidText},
      {"title 101 two-byte",
       [](CallSheetStarter& s) {
         // Each of these characters takes two bytes in UTF-8, so 101 of them make 202 bytes. The
         // refusal shows that the limit of 200 counts bytes, not characters.
         s.title.clear();
         for (int i = 0; i < 101; ++i) s.title += "\u00E9";
       },
       E::InvalidText},
      {"title 100 two-byte",
       [](CallSheetStarter& s) {
         // 100 characters of two bytes make exactly 200 bytes, the longest title allowed.
         s.title.clear();
         for (int i = 0; i < 100; ++i) s.title += "\u00E9";
       },
       std::nullopt},
      {"blank address", [](CallSheetStarter& s) { s.details.address = "   "; }, E::InvalidText},
      {"blank company",
       [](CallSheetStarter& s) {
         // Company and hospital phone may be blank, unlike the address in the case above.
         s.details.company = "  ";
         s.details.hospital_phone = " ";
       },
       std::nullopt},
      {"tab in location", [](CallSheetStarter& s) { s.details.location = "Do\tck"; },
       E::InvalidText},
      {"notes with breaks", [](CallSheetStarter& s) { s.details.notes = "a\n\tb\r\n"; },
       std::nullopt},
      {"notes 2001 bytes", [](CallSheetStarter& s) { s.details.notes = std::string(2001, 'n'); },
       E::InvalidText},
      {"phone 81 bytes",
       [](CallSheetStarter& s) { s.details.hospital_phone = std::string(81, '1'); },
       E::InvalidText},
      {"drive 0", [](CallSheetStarter& s) { s.details.hospital_drive_minutes = 0; },
       E::InvalidDriveTime},
      {"drive 1441", [](CallSheetStarter& s) { s.details.hospital_drive_minutes = 1441; },
       E::InvalidDriveTime},
      {"drive 1440", [](CallSheetStarter& s) { s.details.hospital_drive_minutes = 1440; },
       std::nullopt},
      {"41 crew", [](CallSheetStarter& s) { s.details.crew.assign(41, s.details.crew[0]); },
       E::InvalidCrew},
      {"40 crew", [](CallSheetStarter& s) { s.details.crew.assign(40, s.details.crew[0]); },
       std::nullopt},
      {"blank dept", [](CallSheetStarter& s) { s.details.crew[0].department = " "; },
       E::InvalidCrew},
      {"name 121", [](CallSheetStarter& s) { s.details.crew[0].name = std::string(121, 'n'); },
       E::InvalidCrew},
      {"name control", [](CallSheetStarter& s) { s.details.crew[0].name = "G\u0085us"; },
       E::InvalidCrew},
  };
  for (const Case& c : cases) {
    // Parsed anew for each case, so that one patch cannot leak into the next.
    CallSheetStarter starter = valid();
    c.patch(starter);
    const auto verdict = starter.validate();
    // error() may be read only when validation failed, so success is mapped to an empty optional
    // first.
    EXPECT_EQ(verdict ? std::optional<E>() : std::optional<E>(verdict.error()), c.error) << c.label;
  }
  EXPECT_EQ(to_string(E::InvalidPlace),
            "Enter valid shoot coordinates and the location\u2019s UTC offset.");
}

TEST(CallSheetStarterRecords, TrimmedTextsAndBlankHospitalAbsent) {
  CallSheetStarter starter = valid();
  // Spaces alone count as no name. The hours are already an empty string in the starter text and
  // must come out absent as well.
  starter.details.hospital_name = "  ";
  starter.details.hospital_address = " 2 Road ";
  const Location location = starter.details.set();
  EXPECT_FALSE(location.hospital_name.has_value());
  EXPECT_EQ(location.hospital_address, "2 Road");
  EXPECT_FALSE(location.hospital_hours.has_value());
  EXPECT_EQ(location.utc_offset_minutes, 60);
  EXPECT_EQ(location.lat, 51.5);

  const ShootDay day = starter.details.shoot_day("web-location");
  EXPECT_EQ(day.location_id, "web-location");
  // The starter has no unit; the conversion supplies "Main" itself.
  EXPECT_EQ(day.unit, "Main");
  EXPECT_EQ(day.day_num, 3u);
  EXPECT_TRUE(day.weather.is_null());

  CallSheet sheet = starter.details.sheet("web-shoot-day");
  EXPECT_EQ(sheet.version, 1u);
  // The starter's notes begin with two spaces, which are trimmed before the text is filed under
  // this department.
  EXPECT_EQ(sheet.department_notes,
            (std::map<std::string, std::string>{{"Schedule and crew", "Bring layers"}}));
  EXPECT_EQ(sheet.safety_note, "Hard hats");
  // The starter does list a crew member, yet the sheet made here carries no crew calls.
  EXPECT_TRUE(sheet.crew_calls.empty());
  // Blank notes must add no department entry at all, not an entry with an empty text.
  starter.details.notes = "   ";
  EXPECT_TRUE(starter.details.sheet("d").department_notes.empty());
}

}  // namespace
}  // namespace kelvo
