/*
 * Feeds hand-written JSON through `parse` and hand-built captures through `SetProgress::command`,
 * and compares the results as plain strings. The file tests build their input with `file`, pass it
 * to `read` and flatten the result with `outcome`, where an empty string means the file was read.
 * The command tests start from the small project of `project`, change the one thing under test and
 * flatten the result with `describe`. Date-time reading and `append_note` have tables of their
 * own.
 */
#include "parsers/set_progress/set_progress.hpp"

#include "core/json/json.hpp"
#include "parsers/text/rfc3339.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::set_progress {
namespace {

// Views the characters as bytes without copying or adding a terminator, so `parse` sees exactly
// `json.size()` bytes, which the size limit test counts on.
std::expected<SetProgress, ParseError> read(std::string_view json) {
  return parse(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
}

// Pastes its arguments in as raw JSON. `shots` and `notes` must be complete values, so a note
// brings its own quotes, while `role` is quoted here. `extra` lands right after the role and must
// begin with a comma, as in `,"recipient_id":null`; left empty, the file has no recipient field.
std::string file(std::string_view shots = "[]", std::string_view notes = "\"\"",
                 std::string_view role = "producer_upm", std::string_view extra = "",
                 std::string_view version = "1") {
  return "{\"version\":" + std::string(version) +
         ",\"project_id\":\"p1\",\"shoot_day_id\":\"d1\","
         "\"role_preset\":\"" +
         std::string(role) + "\"" + std::string(extra) + ",\"shots\":" + std::string(shots) +
         ",\"wrap_notes\":" + std::string(notes) + "}";
}

// Gives an empty string for a file that was read, so a refusal can be told apart only while its
// sentence is not empty.
std::string outcome(const std::expected<SetProgress, ParseError>& read) {
  return read ? "" : to_string(read.error());
}

TEST(Rfc3339, ReadsDateTimesWithAnOffsetOnly) {
  struct Case {
    std::string_view text;
    std::optional<std::string> form;  // our text form of the value
  };
  // The accepted forms show that a lower case t or z is allowed and that up to nine fraction
  // digits are kept. Each refused one breaks a single rule: no offset, a space for the T, a point
  // without digits, ten fraction digits, 30 February, hour 24, second 60, an offset of 24 hours, a
  // trailing space.
  const Case cases[] = {
      {"2024-05-01T10:15:00Z", "2024-05-01 10:15:00.0 +00:00:00"},
      {"2024-05-01T10:15:00-07:00", "2024-05-01 10:15:00.0 -07:00:00"},
      {"2024-05-01t10:15:00.25+05:30", "2024-05-01 10:15:00.25 +05:30:00"},
      {"2024-05-01T10:15:00.123456789z", "2024-05-01 10:15:00.123456789 +00:00:00"},
      {"2024-05-01T10:15:00", std::nullopt},
      {"2024-05-01 10:15:00Z", std::nullopt},
      {"2024-05-01T10:15:00.Z", std::nullopt},
      {"2024-05-01T10:15:00.1234567891Z", std::nullopt},
      {"2024-02-30T10:15:00Z", std::nullopt},
      {"2024-05-01T24:00:00Z", std::nullopt},
      {"2024-05-01T10:15:60Z", std::nullopt},
      {"2024-05-01T10:15:00+24:00", std::nullopt},
      {"2024-05-01T10:15:00Z ", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto read = text::parse_rfc3339(c.text);
    // Both sides are optionals, so one comparison covers a refusal that was expected, a wrong
    // value, and a text that was read or refused against expectation.
    EXPECT_EQ(read ? std::optional(text_form(*read)) : std::nullopt, c.form) << "text: " << c.text;
  }
}

TEST(SetProgressFile, RefusesFilesThatAreNotTheFormatOrFailACheck) {
  // 4,004 characters stand between the quotes, but four are outer spaces. The file is accepted,
  // which pins that the limit of 4,000 counts the notes after trimming.
  const std::string notes_4000 = "\"  " + std::string(4000, 'n') + "  \"";
  const std::string notes_4001 = "\"" + std::string(4001, 'n') + "\"";
  struct Case {
    std::string json;
    std::string outcome;  // prefix of the message; "" when read
  };
  // Some files fail two checks, to pin which is reported: version 2 with a role that may not
  // submit gives the version sentence, and that role with a blank recipient gives the role
  // sentence. Version 256 does not fit the 8-bit field, so it fails as JSON before any check. The
  // duplicate case and the last one write objects as arrays in field order, which the reader also
  // takes.
  const Case cases[] = {
      {file(), ""},
      {file("[]", "\"\"", "producer_upm", ",\"recipient_id\":null"), ""},
      {file("[]", "\"\"", "producer_upm", ",\"extra\":1"),
       "Invalid set progress JSON: unknown field `extra`"},
      {file(R"([{"shot_id":"s","captured_at":"2024-05-01T10:15:00Z","x":1}])"),
       "Invalid set progress JSON: unknown field `x`"},
      {R"({"version":1,"project_id":"p1","shoot_day_id":"d1","role_preset":"producer_upm","shots":[]})",
       "Invalid set progress JSON: missing field `wrap_notes`"},
      {file("[]", "\"\"", "crew_day_scoped", "", "2"), "Unsupported set progress version."},
      {file("[]", "\"\"", "producer_upm", "", "256"),
       "Invalid set progress JSON: invalid value: integer `256`"},
      {file("[]", "\"\"", "producer_upm", "", "-1"),
       "Invalid set progress JSON: invalid value: integer `-1`"},
      {file("[]", "\"\"", "director"), "Invalid set progress JSON: unknown variant `director`"},
      {file("[]", "\"\"", "crew_day_scoped", ",\"recipient_id\":\"   \""),
       "This role cannot submit set progress."},
      {file("[]", "\"\"", "ad_dept_head", ",\"recipient_id\":\"   \""),
       "Set progress has an invalid identifier."},
      {R"({"version":1,"project_id":"   ","shoot_day_id":"d1","role_preset":"producer_upm","shots":[],"wrap_notes":""})",
       "Set progress has an invalid identifier."},
      {file(R"([{"shot_id":"a\u0000b","captured_at":"2024-05-01T10:15:00Z"}])"),
       "Set progress has an invalid identifier."},
      {file("[]", notes_4000), ""},
      {file("[]", notes_4001), "Wrap notes must be at most 4,000 characters with no null bytes."},
      {file("[]", "\"a\\u0000b\""),
       "Wrap notes must be at most 4,000 characters with no null bytes."},
      {file(R"([{"shot_id":"s","captured_at":"2024-05-01T10:15:00"}])"),
       "Shot capture time must be RFC 3339 with a time zone."},
      {file(
           R"([["s","2024-05-01T10:15:00-07:00"],{"shot_id":"s","captured_at":"2024-05-01T10:15:00-07:00"}])"),
       "A shot appears more than once in set progress."},
      {R"([1,"p1","d1","producer_upm",null,[["s","2024-05-01T10:15:00Z"]],"notes"])", ""},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(read(c.json));
    // Any string starts with an empty one, so the prefix test alone would pass a refusal where
    // none is expected. Comparing emptiness as well rules that out.
    EXPECT_TRUE(got.starts_with(c.outcome) && c.outcome.empty() == got.empty())
        << c.json.substr(0, 120) << "\n got: " << got;
  }
}

TEST(SetProgressFile, SizeLimitIsOneMebibyte) {
  std::string json = file();
  // JSON allows white space after the value, so the padding changes the size and nothing else. The
  // file is first exactly 1,048,576 bytes, which is accepted, and one more space tips it over.
  json += std::string(1024 * 1024 - json.size(), ' ');
  EXPECT_EQ(outcome(read(json)), "");
  json += ' ';
  EXPECT_EQ(outcome(read(json)), "Set progress file is larger than 1 MiB.");
}

TEST(SetProgressNotes, AppendsOnlyWhatIsNotAlreadyAWholeParagraph) {
  struct Case {
    std::string notes;
    std::string_view text;
    std::string after;
    bool changed;
  };
  // The text has to match from one paragraph break to the next: "delay." at the end of "Rain
  // delay." does not count. In "xRain\n\nRain" the first match is inside a word, so the search has
  // to go on to the second.
  const Case cases[] = {
      {"Call moved.", "Rain delay.", "Call moved.\n\nRain delay.", true},
      {"Call moved.\n\nRain delay.", "Rain delay.", "Call moved.\n\nRain delay.", false},
      {"Rain delay.", "delay.", "Rain delay.\n\ndelay.", true},
      {"", "Rain delay.", "Rain delay.", true},
      {"xRain\n\nRain", "Rain", "xRain\n\nRain", false},
      {"\nRain", "Rain", "\nRain\n\nRain", true},  // one byte in is not a paragraph start
      {"Rain\n\nmore", "Rain", "Rain\n\nmore", false},
  };
  for (const Case& c : cases) {
    // `append_note` edits its argument in place, so each case works on a copy, and both the
    // returned flag and the resulting text are checked.
    std::string notes = c.notes;
    EXPECT_EQ(append_note(notes, c.text), c.changed) << "notes: " << c.notes;
    EXPECT_EQ(notes, c.after) << "notes: " << c.notes;
  }
}

// A day that does not exist gives a default `Date` instead of a failure, so pass only real days of
// July 2026. `at` treats an impossible time the same way.
Date date(std::uint32_t d) { return Date::from_calendar(2026, 7, d).value_or(Date{}); }
Time at(std::uint32_t h, std::uint32_t m = 0) {
  return Time::from_hms_nano(h, m, 0, 0).value_or(Time{});
}

// Day d1 (07:00 to 19:00, UTC) with scene s1 and its shots a and b; day d2
// with scene s2 and its shot c.
ProjectSnapshot project() {
  ProjectSnapshot snapshot;
  snapshot.project = ProjectInfo{.id = "p1", .title = "Harbour"};
  snapshot.locations = {{"loc", Location{.name = "Dock", .utc_offset_minutes = 0}}};
  snapshot.shoot_days = {
      {"d1", ShootDay{.day_num = 1,
                      .date = date(1),
                      .general_call = at(7),
                      .est_wrap = at(19),
                      .location_id = "loc"}},
      {"d2", ShootDay{.day_num = 2,
                      .date = date(2),
                      .general_call = at(7),
                      .est_wrap = at(19),
                      .location_id = "loc"}},
  };
  const auto scene = [](std::string heading) {
    Scene s;
    s.script.heading = std::move(heading);
    s.script.length.eighths = 4;
    s.script.blocks = {ScriptBlock{.kind = BlockKind::Heading, .text = s.script.heading}};
    return s;
  };
  snapshot.scenes = {{"s1", scene("INT. DOCK - DAY")}, {"s2", scene("EXT. PIER - DAY")}};
  // The strips tie scenes to days. Shot a reaches d1 through scene s1 and strip t1, while c
  // reaches d2 through s2 and t2, which is why a file for d1 may not tick c.
  snapshot.strips = {
      {"t1", StripItem{.day_id = "d1", .position = 0, .kind = strip_kind::Scene{"s1"}}},
      {"t2", StripItem{.day_id = "d2", .position = 0, .kind = strip_kind::Scene{"s2"}}}};
  snapshot.shots = {{"a", Shot{.scene_id = "s1", .code = "1A"}},
                    {"b", Shot{.scene_id = "s1", .code = "1B"}},
                    {"c", Shot{.scene_id = "s2", .code = "2A"}}};
  // The recipient that the department head case names. It must stay the first entry, because the
  // refusal test demotes `people[0]`.
  snapshot.people = {
      {"ad", Person{.name = "Al", .dept = "Camera", .role_preset = RolePreset::AdDeptHead}}};
  return snapshot;
}

// Sets only the date and the time; the rest of the value keeps its default, which these tests take
// as UTC.
OffsetDateTime utc(std::uint32_t day, std::uint32_t hour, std::uint32_t minute = 0) {
  return OffsetDateTime{.date = date(day), .time = at(hour, minute)};
}

// Leaves the role at its default, ProducerUpm, and the recipient unset. A test that needs another
// project, day, role or recipient overwrites the field afterwards.
SetProgress progress(std::map<std::string, OffsetDateTime> captures, std::string notes = {}) {
  return SetProgress{.project_id = "p1",
                     .shoot_day_id = "d1",
                     .captures = std::move(captures),
                     .wrap_notes = std::move(notes)};
}

// Flattens the three possible results: the sentence of a refusal, "no command" when nothing would
// change, and otherwise the command as JSON text.
std::string describe(const std::expected<std::optional<Command>, std::string_view>& result) {
  if (!result) return std::string(result.error());
  if (!*result) return "no command";
  return json::to_text(**result);
}

TEST(SetProgressCommand, RefusesWhatTheProjectNoLongerAllows) {
  ProjectSnapshot moved_wrap = project();
  // The recorded wrap of 18:00 comes before the estimated 19:00. A capture at 18:01 would still be
  // within the estimate, so its refusal shows that the recorded wrap takes precedence.
  moved_wrap.daily.actuals["d1"] = DailyActuals{.wrap = PrimitiveDateTime{date(1), at(18)}};
  ProjectSnapshot demoted = project();
  // The file still claims AdDeptHead for this recipient while the project now says CrewDayScoped,
  // so the role has to be checked against the current project and not just in the file.
  demoted.people[0].second.role_preset = RolePreset::CrewDayScoped;
  SetProgress other_project = progress({});
  other_project.project_id = "p2";
  SetProgress unknown_day = progress({});
  unknown_day.shoot_day_id = "d9";
  SetProgress ad = progress({});
  ad.role = RolePreset::AdDeptHead;
  ad.recipient_id = "ad";
  struct Case {
    std::string_view what;
    SetProgress progress;
    // A reference, so the snapshots must be declared before the table and outlive it; a temporary
    // `project()` in a row would not do.
    const ProjectSnapshot& snapshot;
    std::string outcome;
  };
  const ProjectSnapshot plain = project();
  // The early capture is at 05:00, two hours before the 07:00 call, and is accepted because it
  // still falls on the shoot date.
  const Case cases[] = {
      {"another project", other_project, plain, "Set progress belongs to a different project."},
      {"an unknown day", unknown_day, plain, "Set progress refers to an unknown shoot day."},
      {"a recipient whose role changed", ad, demoted,
       "Set progress recipient is no longer allowed for this shoot day."},
      {"a shot of another day", progress({{"c", utc(1, 10)}}), plain,
       "A checked shot does not belong to this recipient\xE2\x80\x99s shoot day."},
      {"a minute after the recorded wrap", progress({{"a", utc(1, 18, 1)}}), moved_wrap,
       "A shot capture time falls outside this shoot day and its overnight window."},
      {"before the call on the shoot date", progress({{"a", utc(1, 5)}}), plain, "accepted"},
      {"nothing to do", progress({}, ""), plain, "no command"},
  };
  for (const Case& c : cases) {
    std::string got = describe(c.progress.command(c.snapshot));
    // A command's JSON begins with a brace and no refusal sentence does. The table only asks
    // whether a command was built, not what it holds.
    if (got.starts_with("{")) got = "accepted";
    EXPECT_EQ(got, c.outcome) << c.what;
  }
}

TEST(SetProgressCommand, WritesOnlyWhatIsMissing) {
  ProjectSnapshot snapshot = project();
  // Shot a already has everything, so it must add no command. Shot b differs only in the case of
  // its status. The day's statuses and captures are in place for both, which leaves b's shot
  // record and the notes to write.
  snapshot.shots[0].second.status = "Shot";
  snapshot.shots[0].second.captured_at = utc(1, 10);
  snapshot.shots[1].second.status = "shot";  // lower case: still written as Shot
  snapshot.shots[1].second.captured_at = utc(1, 10);
  snapshot.daily.shot_statuses["d1"] = {{"a", DailyShotStatus::Shot}, {"b", DailyShotStatus::Shot}};
  snapshot.daily.shot_captures["d1"] = {{"a", utc(1, 10)}, {"b", utc(1, 10)}};
  snapshot.daily.actuals["d1"] = DailyActuals{.notes = "Call moved."};

  // The file gives 10:05 where the project holds 10:00. Neither time is rewritten: a capture that
  // is already recorded stands.
  const auto result =
      progress({{"a", utc(1, 10, 5)}, {"b", utc(1, 10, 5)}}, "Rain delay.").command(snapshot);
  ASSERT_TRUE(result && *result) << describe(result);
  // Copied from the snapshot, so the expected shot keeps its capture time of 10:00 and changes
  // only in status.
  Shot b = snapshot.shots[1].second;
  b.status = "Shot";
  std::vector<Command> expected;
  expected.emplace_back(command::SetShot{.id = "b", .value = b});
  // The command carries the whole joined notes, not just the added paragraph.
  expected.emplace_back(command::SetDailyActuals{
      .shoot_day_id = "d1", .value = DailyActuals{.notes = "Call moved.\n\nRain delay."}});
  EXPECT_EQ(**result, Command(command::Batch{expected})) << describe(result);

  // Applied, the same file builds nothing.
  snapshot.shots[1].second = b;
  snapshot.daily.actuals["d1"].notes = "Call moved.\n\nRain delay.";
  EXPECT_EQ(
      describe(
          progress({{"a", utc(1, 10, 5)}, {"b", utc(1, 10, 5)}}, "Rain delay.").command(snapshot)),
      "no command");
}

TEST(SetProgressCommand, MarksNewCapturesInShotIdOrder) {
  const ProjectSnapshot snapshot = project();
  // The captures are listed b first, but the map sorts them by shot id, so the commands for a come
  // first.
  const auto result =
      progress({{"b", utc(1, 11)}, {"a", utc(1, 10)}}, "Wrapped.").command(snapshot);
  // Both layers must hold a value before the double dereference below, and ASSERT ends the test
  // here if either is empty.
  ASSERT_TRUE(result && *result) << describe(result);
  const auto& batch = std::get<command::Batch>(**result);
  std::vector<std::string> names;
  for (const Command& c : batch.commands) names.emplace_back(variant_name(c));
  // Three commands for each shot and then the notes, 3 + 3 + 1 = 7, which is why the notes are
  // looked up at index 6 below.
  EXPECT_EQ(names, (std::vector<std::string>{"SetShot", "SetDailyShotStatus", "SetDailyShotCapture",
                                             "SetShot", "SetDailyShotStatus", "SetDailyShotCapture",
                                             "SetDailyActuals"}));
  EXPECT_EQ(std::get<command::SetShot>(batch.commands[0]).id, "a");
  EXPECT_EQ(std::get<command::SetDailyActuals>(batch.commands[6]).value->notes, "Wrapped.");
}

}  // namespace
}  // namespace kelvo::parsers::set_progress
