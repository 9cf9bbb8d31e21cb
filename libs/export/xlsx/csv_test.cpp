/*
 * Checks the CSV text at two levels: single records against their exact bytes, and whole sheets by
 * reading them back with the project's own CSV reader. Most sheet tests start from a project
 * snapshot and go through project::export_csv, so they also cover how rows are gathered from it;
 * the mismatch test builds its rows by hand. Expected fields after reading still carry the guard
 * apostrophe, because it is part of the field and not of the quoting.
 */
#include "export/xlsx/csv.hpp"

#include "export/project/export.hpp"
#include "parsers/text/csv.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::xlsx::csv {
namespace {

// Encodes a single value, so the result is the quoted field and the record end with no comma.
std::string encoded(std::string_view value) {
  std::string out;
  record(out, std::array<std::string_view, 1>{value});
  return out;
}

TEST(CsvRecord, QuotesEveryFieldAndGuardsFormulaStarts) {
  struct Case {
    std::string_view field;
    std::string_view written;
  };
  // The pairs cover both steps of the encoding and their order: in ="x" the apostrophe is placed
  // once at the front and each inner quote is doubled after it. Line breaks inside a field stay as
  // they are, and an empty field still gets its two quotes.
  const Case cases[] = {
      {"=1+1", "\"'=1+1\"\r\n"},
      {"  -5", "\"'  -5\"\r\n"},  // the blanks only serve the test
      {"a-b", "\"a-b\"\r\n"},
      {"\tx", "\"'\tx\"\r\n"},  // a leading tab is guarded although it is white space
      {"\ny", "\"'\ny\"\r\n"},
      {"\r=", "\"'\r=\"\r\n"},
      {"   ", "\"   \"\r\n"},             // blanks only
      {"\u3000@x", "\"'\u3000@x\"\r\n"},  // ideographic space, then @
      {"\uFF0B1", "\"'\uFF0B1\"\r\n"},    // full-width plus
      {"\uFF1DA1", "\"'\uFF1DA1\"\r\n"},  // full-width equals
      {"'x", "\"'x\"\r\n"},               // an apostrophe start is not guarded again
      {"a\"b", "\"a\"\"b\"\r\n"},
      {"=\"x\"", "\"'=\"\"x\"\"\"\r\n"},
      {"", "\"\"\r\n"},
      {"line\r\nbreak", "\"line\r\nbreak\"\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(encoded(c.field), c.written) << c.field;
  std::string two;
  // The empty last field must still be written, or the record would read back one field short.
  record(two, std::array<std::string_view, 2>{"a", ""});
  EXPECT_EQ(two, "\"a\",\"\"\r\n");
}

// Reads `text` with our CSV reader: one field count, a CR LF after every
// record, no byte-order mark.
std::vector<std::vector<std::string>> read(const std::string& text) {
  EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(text.ends_with("\r\n"));
  parsers::csv::Reader reader(text);
  parsers::csv::Record record;
  std::vector<std::vector<std::string>> records;
  // Counts CR LF in the raw text, to compare with the number of records at the end. This holds
  // only while no field contains a CR LF itself, so sample values passed through here must not.
  std::size_t line_ends = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++line_ends;
  while (true) {
    const auto next = reader.next(record);
    EXPECT_TRUE(next) << parsers::csv::to_string(next.error());
    // Ends on a reader error as well as at the end of the text; without the first test a failed
    // result would be dereferenced.
    if (!next || !*next) break;
    if (!records.empty()) {
      // Every record is held to the header's field count, which finds a row with a column too few
      // or too many.
      EXPECT_EQ(record.field_count, records.front().size());
    }
    records.push_back(record.fields);
  }
  EXPECT_EQ(line_ends, records.size());
  return records;
}

TEST(CsvSheets, EmptyProjectGivesHeaderRowsOnly) {
  const ProjectSnapshot empty;
  // With no day asked for and none in the project, the fourth heading after the department stays
  // the plain "Call".
  const auto crew = project::export_csv(empty, std::nullopt, Worksheet::Crew);
  ASSERT_TRUE(crew);
  EXPECT_EQ(read(*crew), (std::vector<std::vector<std::string>>{
                             {"Department", "Position", "Name", "Phone", "Call", "Work dates"}}));
  const auto dood = project::export_csv(empty, std::nullopt, Worksheet::Dood);
  ASSERT_TRUE(dood);
  EXPECT_EQ(read(*dood), (std::vector<std::vector<std::string>>{
                             {"Id", "Character", "Actor", "Work", "Hold", "Total"}}));
  // An unknown day is an error even for the stripboard, whose text does not depend on the crew's
  // day.
  const auto missing = project::export_csv(empty, "x", Worksheet::Stripboard);
  ASSERT_FALSE(missing);
  EXPECT_EQ(project::to_string(missing.error()), "Shoot day x was not found.");
}

TEST(CsvSheets, WriteStripsShotsDoodAndCrew) {
  ProjectSnapshot s;
  s.shoot_days = {{"d2",
                   {.day_num = 2,
                    .date = *Date::from_calendar(2025, 6, 14),
                    .general_call = *Time::from_hms_nano(7, 5, 0, 0)}}};
  // Starts with an equals sign, so the synopsis must come back with an apostrophe before it.
  Scene scene{.synopsis = "=cmd|' /C calc'!A0"};
  scene.script.number = "12A";
  scene.script.int_ext = InteriorExterior::Exterior;
  scene.script.time_of_day = TimeOfDay::Night;
  scene.script.location = "ROOF";
  // Eleven eighths are one whole page and 3/8, written "1 3/8".
  scene.script.length = {.eighths = 11};
  s.scenes = {{"s1", scene}};
  s.scene_estimates = {{"s1", 60}};
  s.elements = {{"e1", {.category = "Cast", .name = "ANNA", .cast_num = 3}}};
  s.tags = {{.scene_id = "s1", .element_id = "e1"}};
  // A scene and a banner on the same day, so that both kinds of stripboard row are written, in the
  // order of their positions.
  s.strips = {{"t1", {.day_id = "d2", .position = 0, .kind = strip_kind::Scene{.scene_id = "s1"}}},
              {"t2",
               {.day_id = "d2",
                .position = 1,
                .kind = strip_kind::Banner{.label = "Company move", .duration_minutes = 45}}}};
  s.shots = {{"sh",
              {.scene_id = "s1",
               .code = "1",
               .lens_mm = 35.5,
               .setup_minutes = 20,
               .captured_at = OffsetDateTime{*Date::from_calendar(2025, 3, 14),
                                             *Time::from_hms_nano(9, 5, 7, 0),
                                             *UtcOffset::from_hms(-7, 0, 0)}}}};
  // The plus sign that opens the phone number makes it a formula start, so the guard applies to
  // ordinary data too.
  s.people = {{"p",
               {.name = "Cy",
                .dept = "Camera",
                .role = "Operator",
                .phone = "+1 555",
                .work_days = {*Date::from_calendar(2025, 6, 14)}}}};

  const auto strips = project::export_csv(s, std::nullopt, Worksheet::Stripboard);
  ASSERT_TRUE(strips);
  const auto board = read(*strips);
  ASSERT_EQ(board.size(), 3U);
  // The 60 estimated minutes read "1:00", the cast column gives the cast number and not the name,
  // and the last field is empty because the scene has no location assigned.
  EXPECT_EQ(board[1], (std::vector<std::string>{"2", "12A", "EXT", "ROOF", "'=cmd|' /C calc'!A0",
                                                "NIGHT", "1 3/8", "3", "1:00", "Ext night", ""}));
  EXPECT_EQ(board[2], (std::vector<std::string>{"2", "", "", "Company move", "", "", "", "", "0:45",
                                                "Move", ""}));

  const auto shots = project::export_csv(s, std::nullopt, Worksheet::ShotList);
  ASSERT_TRUE(shots);
  // Subject, framing, movement and camera were left unset and must come back as empty fields in
  // their own columns.
  EXPECT_EQ(read(*shots)[1], (std::vector<std::string>{"2", "12A", "1", "", "", "35.5mm", "", "",
                                                       "20", "2025-03-14 9:05:07.0 -07:00:00"}));

  const auto dood = project::export_csv(s, std::nullopt, Worksheet::Dood);
  ASSERT_TRUE(dood);
  const auto grid = read(*dood);
  // The first day column follows Id, Character and Actor, hence index 3.
  EXPECT_EQ(grid[0][3], "2 (6/14)");
  // One shoot day holds the whole part, so its single code SWF counts as one day of work, none of
  // hold and one in total.
  EXPECT_EQ(grid[1], (std::vector<std::string>{"3", "ANNA", "", "SWF", "1", "0", "1"}));

  const auto crew = project::export_csv(s, "d2", Worksheet::Crew);
  ASSERT_TRUE(crew);
  EXPECT_EQ(read(*crew),
            (std::vector<std::vector<std::string>>{
                {"Department", "Position", "Name", "Phone", "Day 2 call", "Work dates"},
                {"Camera", "Operator", "Cy", "'+1 555", "7:05 AM", "2025-06-14"}}));
}

// One schedule day against a row with no codes: zero cells for one day column must be refused, not
// padded.
TEST(CsvSheets, RefuseDoodRowsThatDoNotMatchTheDays) {
  // The rows keep a pointer to this day, so it is a named object that outlives them.
  const ShootDay day{.day_num = 1};
  const ProjectRows rows{.schedule = {{.day = &day}}, .dood = {{.cast_num = 1}}};
  const auto text = export_csv(rows, Worksheet::Dood);
  ASSERT_FALSE(text);
  EXPECT_EQ(to_string(text.error()),
            "Parameter error: 'Each DOOD row must have one cell for each shoot day'.");
}

// Each sheet's text is built from its own rows only; it must equal the
// text of the full row set.
TEST(CsvSheets, EachSheetEqualsItsTextFromEveryRow) {
  const ProjectSnapshot& s = pdf::testing::sample_snapshot();
  const auto all = project::project_rows(s, std::nullopt, nullptr);
  ASSERT_TRUE(all);
  for (const Worksheet sheet :
       {Worksheet::Stripboard, Worksheet::ShotList, Worksheet::Dood, Worksheet::Crew}) {
    const auto whole = export_csv(*all, sheet);
    ASSERT_TRUE(whole);
    // A lower bound on the size keeps the comparison below from passing on two texts that hold
    // little more than a header.
    EXPECT_GT(whole->size(), 200U) << static_cast<int>(sheet);
    // Comparing the result with a string is true only if it holds a value, so an error fails here
    // too.
    EXPECT_EQ(project::export_csv(s, std::nullopt, sheet), *whole) << static_cast<int>(sheet);
  }
}

}  // namespace
}  // namespace kelvo::exports::xlsx::csv
