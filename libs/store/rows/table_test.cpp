/*
 * Checks that the row tables cover the fields of their records, and that the narrower ways of
 * writing a record agree with the whole upsert. The first test needs no database: it compares the
 * keys in Describe with the fields named in the column lists. Tests on the ChangedColumns fixture
 * write to a bundle on disk that holds two projects. They probe which columns an update touches,
 * or write a scratch row r1 in two ways, deleting it in between, and compare the results column by
 * column. The others cover the match of record fields to columns, and the writes that must be
 * refused with the stored rows left as they were.
 */
#include "store/rows/table.hpp"

#include "core/json/record.hpp"
#include "store/bundle/bundle.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/insert.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>

namespace kelvo::store {
namespace {

// Describe<T>::fields is a tuple whose elements may differ in type, so std::apply unpacks it and
// the fold over the comma operator inserts one key after another.
template <class T>
std::set<std::string> describe_keys() {
  std::set<std::string> keys;
  std::apply([&](const auto&... field) { (keys.emplace(field.key), ...); },
             json::Describe<T>::fields);
  return keys;
}

// The top-level keys a table reads back; a whole-record column stands for all.
template <class T>
std::set<std::string> read_keys(const rows::Table& table) {
  std::set<std::string> keys;
  for (const rows::Column& column : table.columns) {
    if (column.conversion == rows::Conversion::Whole) return describe_keys<T>();
    // Without a dot, find gives npos and substr keeps the whole name; "script.heading" becomes
    // "script". Several columns of one nested object thus fall together into one key of the set,
    // and a missing nested field does not show here as long as a sibling has a column.
    keys.emplace(column.field.substr(0, column.field.find('.')));
  }
  return keys;
}

// A field added to a record but not to its table would be dropped on every
// write without a word.
TEST(RowTable, EveryRecordFieldHasAColumn) {
  struct Case {
    std::string_view table;
    // Keys the record type declares in its Describe; the next member holds the keys its table's
    // columns name. The test wants the two equal, so a column for a field the record lacks fails
    // as a missing column does.
    std::set<std::string> record;
    std::set<std::string> described;
  };
  // The record type is written twice in an entry and must be the same both times, since a
  // whole-record column answers with the keys of the type given to read_keys. A new table is
  // checked once it has an entry here.
  const Case cases[] = {
      {"shoot_days", describe_keys<ShootDay>(),
       read_keys<ShootDay>(rows::schedule::shoot_day_table)},
      {"strip_items", describe_keys<StripItem>(),
       read_keys<StripItem>(rows::schedule::strip_table)},
      {"scenes", describe_keys<Scene>(), read_keys<Scene>(rows::script::scene_table)},
      {"elements", describe_keys<Element>(), read_keys<Element>(rows::script::element_table)},
      {"scene_elements", describe_keys<Tag>(), read_keys<Tag>(rows::script::tag_table)},
      {"script_revisions", describe_keys<ScriptRevision>(),
       read_keys<ScriptRevision>(rows::script::revision_table)},
      {"people", describe_keys<Person>(), read_keys<Person>(rows::production::person_table)},
      {"locations", describe_keys<Location>(),
       read_keys<Location>(rows::production::location_table)},
      {"shots", describe_keys<Shot>(), read_keys<Shot>(rows::visuals::shot_table)},
      {"overheads", describe_keys<Overhead>(), read_keys<Overhead>(rows::visuals::overhead_table)},
      {"takes", describe_keys<Take>(), read_keys<Take>(rows::takes::take_table)},
      {"av_rows", describe_keys<AvRow>(), read_keys<AvRow>(rows::av::av_table)},
      {"call_sheets", describe_keys<CallSheet>(),
       read_keys<CallSheet>(rows::production::call_sheet_table)},
      {"projects", describe_keys<ProjectInfo>(),
       read_keys<ProjectInfo>(rows::production::project_table)},
      {"finance", describe_keys<rows::finance::Finance>(),
       read_keys<rows::finance::Finance>(rows::finance::finance_table)},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.described, k.record)
        << k.table << ": columns for " << fmt::format("{}", fmt::join(k.described, ","));
  }
}

// A project "p1" beside "p2" in a bundle on disk, with a scene, a banner strip on a day and a tag.
struct ChangedColumns : ::testing::Test {
  ChangedColumns() {
    auto created = bundle::Bundle::create(folder.path() / "film.kelvo", "p1", "Film");
    // A constructor returns nothing, so gtest's ASSERT macros cannot be used in it. Without a
    // bundle the tests would dereference an empty optional, hence the abort.
    if (!created) std::abort();
    bundle.emplace(std::move(*created));
    // The second project gives the refusal tests rows that exist but belong elsewhere: scene s2
    // and day d2, as opposed to ids that name nothing.
    testing::run_sql(c(), "INSERT INTO projects (id, title) VALUES ('p2', 'Other')");
    testing::expect_ok(rows::script::put_scene(c(), "p1", "s1", std::nullopt, scene), "s1");
    testing::expect_ok(rows::script::put_scene(c(), "p2", "s2", std::nullopt, scene), "s2");
    // What is referred to is written before what refers to it: the element and scene s1 before the
    // tag that joins them, and day d1 before the strip that lies on it. Foreign keys are enforced
    // on this connection, as the strip on no day shows further down.
    const auto element =
        testing::record<Element>(R"({"category":"Props","name":"Cup","notes":"","metadata":null})");
    testing::expect_ok(rows::script::element_rows().put(c(), "p1", "e1", std::optional{element}),
                       "e1");
    const auto day = testing::record<ShootDay>(
        R"({"day_num":1,"date":"2025-03-14","weather":null,"unit":"Main"})");
    testing::expect_ok(rows::schedule::shoot_day_rows().put(c(), "p1", "d1", std::optional{day}),
                       "d1");
    testing::expect_ok(rows::schedule::shoot_day_rows().put(c(), "p2", "d2", std::optional{day}),
                       "d2");
    testing::expect_ok(rows::schedule::strip_rows().put(c(), "p1", "t1", std::optional{strip}),
                       "t1");
    testing::expect_ok(rows::script::set_tag(c(), "p1", "s1", "e1", std::nullopt, tag), "tag");
  }
  sqlite::Connection& c() { return bundle->connection(); }
  // A failed query comes back as text starting with "error: ", so a comparison with the expected
  // value fails and shows the message in the test's output.
  std::string scalar(const std::string& sql) {
    auto text = c().query_text(sql);
    return text ? *text : "error: " + text.error().message;
  }
  // SQLite's running count of rows inserted, updated or deleted since the connection was opened.
  // Tests take the difference around a write. An UPDATE that sets a column to the value it already
  // has still counts its row, so a difference of 0 means that no row was written at all.
  int writes() { return sqlite3_total_changes(c().handle()); }

  // This record, the strip and the tag are set by their initialisers before the constructor's body
  // stores them. The tests also pass them to put as the stored record, so changing a value here
  // changes both what is in the row and what a new record is compared with.
  const Scene scene = testing::record<Scene>(
      R"({"script":{"number":"1","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
      R"("location":"FLAT","time_of_day":"Day","length":{"eighths":3,"manual":false},)"
      R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
      R"("script_day":null,"location_id":null,"status":"Unchanged","unit":"Main"})");
  const StripItem strip{.day_id = "d1",
                        .position = 0,
                        .kind = strip_kind::Banner{.label = "Lunch", .duration_minutes = 30}};
  const Tag tag{.span = ScriptSpan{0, 1, 3}, .quantity = 2, .notes = "brass"};

  // Members are destroyed in reverse order, so the bundle and its connection go before the folder
  // that holds the bundle's file. Swapping the two would take the folder away from under an open
  // database.
  testing::TempDir folder;
  std::optional<bundle::Bundle> bundle;
};

// Each case tampers with the probed columns behind the stored record's back:
// a column the write leaves alone keeps the tampered text, a written one
// holds the new record's value.
TEST_F(ChangedColumns, AWriteOverTheStoredRecordSetsOnlyTheColumnsThatDiffer) {
  struct Case {
    std::string_view what;
    std::function<Status(ChangedColumns&)> write;
    std::string_view probe;     // SELECT of the probed columns joined with '|'
    std::string_view tamper;    // UPDATE setting each of them to 'X'
    std::string_view expected;  // the probe after the write
    int rows_written;
  };
  // The cases run in this order on one fixture, and what a case writes is still there for the
  // next; the strip label case relies on the position set before it.
  const Case cases[] = {
      {"scene synopsis",
       [](ChangedColumns& t) {
         // The stored synopsis is "" and the new one "new", so that column alone differs. The
         // update sets it and leaves the tampered heading and location, which gives X|new|X, where
         // a whole upsert would have restored all three.
         Scene next = t.scene;
         next.synopsis = "new";
         return rows::script::put_scene(t.c(), "p1", "s1", t.scene, next);
       },
       "SELECT heading || '|' || synopsis || '|' || location_text FROM scenes WHERE id = 's1'",
       "UPDATE scenes SET heading = 'X', synopsis = 'X', location_text = 'X' WHERE id = 's1'",
       "X|new|X", 1},
      {"scene heading and location",
       [](ChangedColumns& t) {
         Scene next = t.scene;
         next.script.heading = "EXT. ROAD - DAY";
         next.script.location = "ROAD";
         return rows::script::put_scene(t.c(), "p1", "s1", t.scene, next);
       },
       "SELECT heading || '|' || synopsis || '|' || location_text FROM scenes WHERE id = 's1'",
       "UPDATE scenes SET heading = 'X', synopsis = 'X', location_text = 'X' WHERE id = 's1'",
       "EXT. ROAD - DAY|X|ROAD", 1},
      {"scene unchanged",
       [](ChangedColumns& t) {
         // Both arguments are the same record, so the comparison finds no changed column and no
         // statement runs: the two X stay and the count of written rows is 0.
         return rows::script::put_scene(t.c(), "p1", "s1", t.scene, t.scene);
       },
       "SELECT heading || '|' || synopsis FROM scenes WHERE id = 's1'",
       "UPDATE scenes SET heading = 'X', synopsis = 'X' WHERE id = 's1'", "X|X", 0},
      {"scene unit, insert-only",
       [](ChangedColumns& t) {
         // The unit differs, but it is written on insert and kept on update, so change_of leaves
         // it out and nothing remains to write. The tampering leaves the unit alone, so "Main" in
         // the probe is the value stored by the constructor.
         Scene next = t.scene;
         next.unit = "Second";
         return rows::script::scene_rows().put(t.c(), "p1", "s1", t.scene, next);
       },
       "SELECT unit || '|' || synopsis FROM scenes WHERE id = 's1'",
       "UPDATE scenes SET synopsis = 'X' WHERE id = 's1'", "Main|X", 0},
      {"strip position",
       [](ChangedColumns& t) {
         StripItem next = t.strip;
         next.position = 7;
         return rows::schedule::strip_rows().put(t.c(), "p1", "t1", t.strip, next);
       },
       "SELECT position || '|' || banner_label FROM strip_items WHERE id = 't1'",
       "UPDATE strip_items SET banner_label = 'X' WHERE id = 't1'", "7|X", 1},
      {"strip label",
       [](ChangedColumns& t) {
         StripItem next = t.strip;
         // The duration is again 30 and the variant is still Banner, so the label is the one value
         // that differs.
         next.kind = strip_kind::Banner{.label = "Dinner", .duration_minutes = 30};
         return rows::schedule::strip_rows().put(t.c(), "p1", "t1", t.strip, next);
       },
       "SELECT position || '|' || banner_label FROM strip_items WHERE id = 't1'",
       // The stored record says position 0; the row keeps the 7 written above.
       "UPDATE strip_items SET banner_label = 'X' WHERE id = 't1'", "7|Dinner", 1},
      {"tag span",
       [](ChangedColumns& t) {
         Tag next = t.tag;
         // The span is stored as one JSON text, so moving start from 1 to 2 and end from 3 to 4
         // replaces the whole text of script_span_json. The notes lie in another column and keep
         // their X.
         next.span = ScriptSpan{0, 2, 4};
         return rows::script::set_tag(t.c(), "p1", "s1", "e1", t.tag, next);
       },
       "SELECT script_span_json || '|' || notes FROM scene_elements WHERE scene_id = 's1'",
       "UPDATE scene_elements SET notes = 'X' WHERE scene_id = 's1'",
       R"({"block":0,"start":2,"end":4}|X)", 1},
  };
  for (const Case& k : cases) {
    // The tampering comes before the count is taken, so its own UPDATE is not added to the rows
    // the write is charged with.
    testing::run_sql(c(), std::string(k.tamper));
    const int before = writes();
    testing::expect_ok(k.write(*this), k.what);
    EXPECT_EQ(writes() - before, k.rows_written) << k.what;
    EXPECT_EQ(scalar(std::string(k.probe)), k.expected) << k.what;
  }
}

// Every column of row `id` of `table`, each as SQL quotes it (so 1, 1.0 and
// '1' differ), joined with '|'.
std::string row_of(ChangedColumns& t, std::string_view table, std::string_view id) {
  // The first query writes the select list of the second: for columns id and title it returns
  // quote(id) || '|' || quote(title). A column added to the table is thereby compared without a
  // change here. quote turns NULL into the text NULL; a bare NULL would make the whole
  // concatenation NULL and hide the other columns.
  const std::string columns =
      t.scalar(fmt::format("SELECT group_concat(format('quote(%s)', name), ' || ''|'' || ') "
                           "FROM pragma_table_info('{}')",
                           table));
  return t.scalar(fmt::format("SELECT {} FROM {} WHERE id = '{}'", columns, table, id));
}

// Writes `from` whole and `to` over it, then `to` whole in place of that
// row: both must leave the same row. Both ways, so that a field the JSON
// leaves out also counts.
template <class T>
void expect_update_as_upsert(ChangedColumns& t, const rows::Rows<T>& rows, const T& from,
                             const T& to, std::string_view what) {
  // The two records must agree in insert-only columns. An update keeps the first record's value
  // there while the fresh insert takes the second's, so a difference would fail the comparison
  // although both writes did what the table says.
  for (const auto& [first, then] : {std::pair{from, to}, std::pair{to, from}}) {
    testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional{first}), what);
    testing::expect_ok(rows.put(t.c(), "p1", "r1", first, then), what);
    const std::string updated = row_of(t, rows.name(), "r1");
    // The delete makes the next put an insert into an empty place. Were the row still there, the
    // upsert would update it, and a column that the changed-columns write had left stale could
    // stay stale on both sides of the comparison.
    testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional<T>{}), what);
    testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional{then}), what);
    EXPECT_EQ(updated, row_of(t, rows.name(), "r1")) << what;
    // Leaves no row r1 behind, so the other direction, and a later call for another table, starts
    // with an insert.
    testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional<T>{}), what);
  }
}

TEST_F(ChangedColumns, AWriteOverTheStoredRecordLeavesTheRowAsTheWholeWriteWould) {
  // The busier call sheet names this location as its second one.
  testing::run_sql(c(), "INSERT INTO locations (id, project_id, name) VALUES ('l1', 'p1', 'Yard')");
  const auto sheet = testing::record<CallSheet>(
      R"({"shoot_day_id":"d1","version":1,"department_notes":{},"weather":null,"background":"",)"
      R"("safety_note":"","meals":[],"cast_calls":{},"crew_calls":{},"first_shot":null})");
  // A field left out while empty or none, and JSON, text and NULL columns.
  const auto busier = testing::record<CallSheet>(
      R"({"shoot_day_id":"d1","version":2,"department_notes":{"Props":"O'Brien \"cup\""},)"
      R"("weather":null,"background":"Crowd, ünïcode","safety_note":"",)"
      R"("meals":[],"cast_calls":{},"crew_calls":{},"second_location_id":"l1",)"
      R"("background_calls":{"e1":{"call":"07:00:00.0"}},"first_shot":"08:30:00.5"})");
  expect_update_as_upsert(*this, rows::production::call_sheet_rows(), sheet, busier, "call sheet");

  const auto shot = testing::record<Shot>(
      R"({"scene_id":"s1","code":"1A","sort_key":0,"framing":"WS","angle":"","movement":"",)"
      R"("lens_mm":null,"sensor_id":null,"camera_label":"A","setup_minutes":10,"shoot_minutes":5,)"
      R"("status":"Planned","captured_at":null,"storyboard_asset_id":null,"notes":""})");
  Shot captured = testing::record<Shot>(
      R"({"scene_id":"s1","code":"1A","sort_key":0,"framing":"WS","angle":"","movement":"",)"
      R"("lens_mm":null,"sensor_id":null,"camera_label":"A","setup_minutes":10,"shoot_minutes":5,)"
      R"("status":"Planned","captured_at":"2025-03-14 18:00:00.0 +01:00:00","storyboard_asset_id":null,)"
      R"("notes":""})");
  // The sum is 0.30000000000000004 as a double, not 0.3. One write binds the double itself and the
  // other takes it from JSON text, so the rows agree only if that text keeps all 17 significant
  // digits.
  captured.lens_mm = 0.1 + 0.2;
  // Above 2,147,483,647, the largest signed 32-bit integer, yet within an unsigned one. A value
  // narrowed to a signed 32-bit integer on either path would show as a different number in the
  // row.
  captured.setup_minutes = 4'000'000'000U;
  captured.status = "Shot";
  captured.notes = "line\nbreak";
  expect_update_as_upsert(*this, rows::visuals::shot_rows(), shot, captured, "shot");

  // A variant named through its written expression, and the columns of its fields.
  StripItem scene_strip = strip;
  // Going from a banner to a scene strip, the update has to clear the banner's label and duration
  // as well as set the scene, or the row would keep parts of both variants. The opposite direction
  // checks the same for the scene's column.
  scene_strip.day_id = std::nullopt;
  scene_strip.kind = strip_kind::Scene{.scene_id = "s1"};
  expect_update_as_upsert(*this, rows::schedule::strip_rows(), strip, scene_strip, "strip");
}

// A new row written with its columns bound (with each of `replaced` in place
// of the record's member) and the same record written whole must leave the
// same row; the bound insert never writes over a row and says so.
template <class T, class... Replaced>
void expect_insert_as_upsert(ChangedColumns& t, const rows::Table& table, const rows::Rows<T>& rows,
                             const T& record, std::string_view what, const Replaced&... replaced) {
  // The insert is built from the table and the comparison reads through the rows object, so a
  // caller must pass the two for the same table.
  const rows::BoundInsert insert(table);
  // Folds the three outcomes of a run into one text: "written" for a new row, "left" when the row
  // was already there, or the error's message. A failure then prints its cause instead of a bare
  // false.
  const auto written = [&] {
    auto ran = insert.run(t.c(), "p1", "r1", record, replaced...);
    return ran ? (*ran ? "written" : "left") : to_string(ran.error());
  };
  EXPECT_EQ(written(), "written") << what;
  const std::string inserted = row_of(t, rows.name(), "r1");
  EXPECT_EQ(written(), "left") << what;
  // The upsert has no way to take replaced members, so they are assigned into a copy of the record
  // through their member pointers. With no replacements the fold is empty and the copy equals the
  // record.
  T whole = record;
  ((whole.*replaced.member = replaced.value), ...);
  // Removes the bound insert's row first. Otherwise the upsert would run as an update and keep
  // that row's insert-only columns, so a wrong value there would be compared with itself.
  testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional<T>{}), what);
  testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional{whole}), what);
  EXPECT_EQ(inserted, row_of(t, rows.name(), "r1")) << what;
  testing::expect_ok(rows.put(t.c(), "p1", "r1", std::optional<T>{}), what);
}

TEST_F(ChangedColumns, ANewRowWrittenByItsColumnsIsTheRowTheWholeWriteMakes) {
  // Texts to unescape, a flag, a date set and tiers as JSON, a field left out.
  const Person person{
      .name = "Ann \"Lee\"",
      .dept = "Camera",
      .role = "1st AC",
      .role_preset = RolePreset::AdDeptHead,
      .phone = "+1 555 0100",
      .deal_status = "Signed",
      .deal_memo_date = *Date::from_calendar(2025, 3, 1),
      .rate_cents = 65'000,
      .rate_unit = "Day",
      .dietary = "ünïcode\nline",
      .is_global_saved = true,
      .work_days = {*Date::from_calendar(2025, 3, 14)},
      .overtime = {Tier{.starts_after_worked_minutes = 600, .multiplier_basis_points = 15'000}}};
  expect_insert_as_upsert(*this, rows::production::person_table, rows::production::person_rows(),
                          person, "person");
  // The members not named keep their defaults, so this compares what the two writes store for
  // fields that have nothing to say, where the full person above compares values.
  Person bare{.name = "Bob", .role_preset = RolePreset::CrewDayScoped};
  expect_insert_as_upsert(*this, rows::production::person_table, rows::production::person_rows(),
                          bare, "bare person");
  // A member given in place of the record's own, as a new person's preset is.
  const std::optional<RolePreset> preset = RolePreset::CastAgentIsolated;
  // The person itself still says AdDeptHead. The rows match only if the bound insert takes
  // CastAgentIsolated from the replacement, because the record written whole has had that value
  // assigned.
  expect_insert_as_upsert(
      *this, rows::production::person_table, rows::production::person_rows(), person,
      "person with another preset",
      rows::InPlaceOf<Person, std::optional<RolePreset>>{&Person::role_preset, preset});

  // An insert-only column with its fallback, given and left out.
  const auto day = testing::record<ShootDay>(
      R"({"day_num":2,"date":"2025-03-15","weather":null,"unit":"Second"})");
  expect_insert_as_upsert(*this, rows::schedule::shoot_day_table, rows::schedule::shoot_day_rows(),
                          day, "shoot day");
  const auto main_day =
      testing::record<ShootDay>(R"({"day_num":3,"date":"2025-03-16","weather":null})");
  expect_insert_as_upsert(*this, rows::schedule::shoot_day_table, rows::schedule::shoot_day_rows(),
                          main_day, "main shoot day");

  Scene cover = scene;
  // SQL text doubles the apostrophe and JSON escapes the double quotes. The upsert unpacks the
  // synopsis from JSON and the bound insert passes it as it is, and both must store the same
  // characters.
  cover.synopsis = "O'Brien's \"cup\"";
  cover.script.number = "2A";  // beside the fixture's scene
  expect_insert_as_upsert(*this, rows::script::scene_table, rows::script::scene_rows(), cover,
                          "scene");

  Shot captured = testing::record<Shot>(
      R"({"scene_id":"s1","code":"1A","sort_key":0,"framing":"WS","angle":"","movement":"",)"
      R"("lens_mm":null,"sensor_id":null,"camera_label":"A","setup_minutes":10,"shoot_minutes":5,)"
      R"("status":"Shot","captured_at":"2025-03-14 18:00:00.0 +01:00:00","storyboard_asset_id":null,)"
      R"("notes":"line\nbreak"})");
  captured.lens_mm = 0.1 + 0.2;
  captured.setup_minutes = 4'000'000'000U;
  expect_insert_as_upsert(*this, rows::visuals::shot_table, rows::visuals::shot_rows(), captured,
                          "shot");

  // A variant named through its written expression, and the columns of its fields.
  StripItem scene_strip = strip;
  scene_strip.day_id = std::nullopt;
  scene_strip.kind = strip_kind::Scene{.scene_id = "s1"};
  // Both variants are inserted, because each fills columns that the other leaves unset, and the
  // kind column gets its value through an expression and not directly from a field.
  expect_insert_as_upsert(*this, rows::schedule::strip_table, rows::schedule::strip_rows(), strip,
                          "banner strip");
  expect_insert_as_upsert(*this, rows::schedule::strip_table, rows::schedule::strip_rows(),
                          scene_strip, "scene strip");
}

// A thread's match of a record's fields to columns is remade for each other
// column list: an empty one, and one made where another lay.
TEST(ColumnValues, EachColumnListGetsItsOwnMatchOfTheRecordsFields) {
  const Person person{.name = "Ann", .dept = "Camera"};
  // One array is refilled in place, so the dept list and the name list have the same address and
  // the same length. A match remembered by those two alone would answer "Camera" when asked for
  // the name.
  std::array<rows::Column, 1> one{rows::Column{.field = "dept", .column = "dept"}};
  // In the second round the empty list and the one-column list come after the long person list, so
  // a match left over from a longer list is tried as well as a first use.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(rows::column_values(std::span<const rows::Column>(), person).empty());
    one[0] = rows::Column{.field = "dept", .column = "dept"};
    const auto dept = rows::column_values(std::span<const rows::Column>(one), person);
    ASSERT_EQ(dept.size(), 1U);
    EXPECT_EQ(dept[0].text_view(), "Camera");
    one[0] = rows::Column{.field = "name", .column = "name"};
    const auto name = rows::column_values(std::span<const rows::Column>(one), person);
    ASSERT_EQ(name.size(), 1U);
    EXPECT_EQ(name[0].text_view(), "Ann");
    const auto all = rows::column_values(rows::production::person_table.columns, person);
    ASSERT_EQ(all.size(), rows::production::person_table.columns.size());
    // Relies on the name being the first column of the person table: values come back in the order
    // of the column list, so reordering that table means changing this line.
    EXPECT_EQ(all[0].text_view(), "Ann");
  }
}

TEST_F(ChangedColumns, AWriteOverTheStoredRecordRefusesWhatTheWholeWriteRefuses) {
  const auto& sheets = rows::production::call_sheet_rows();
  const auto sheet = testing::record<CallSheet>(
      R"({"shoot_day_id":"d1","version":1,"department_notes":{},"weather":null,"background":"",)"
      R"("safety_note":"","meals":[],"cast_calls":{},"crew_calls":{},"second_location_id":null,)"
      R"("first_shot":null})");
  testing::expect_ok(sheets.put(c(), "p1", "c1", std::optional{sheet}), "c1");
  CallSheet elsewhere = sheet;
  // Day d2 exists, so no foreign key objects; the write is wrong because d2 is a day of p2 while
  // the call is made for p1.
  elsewhere.shoot_day_id = "d2";
  Scene cover = scene;
  cover.is_cover_set = true;
  StripItem missing_day = strip;
  missing_day.day_id = "nope";
  // Gives p2 a stored tag under the same scene and element that the p1 writes below name. Those
  // writes could otherwise be refused without showing that an existing row of another project is
  // left alone.
  testing::expect_ok(rows::script::set_tag(c(), "p2", "s2", "e1", std::nullopt, tag), "p2 tag");
  struct Case {
    std::string_view what;
    std::string got;
    std::string_view expected;
  };
  // The outcomes are computed while the array is built, so all the writes have run, in this order,
  // before the first comparison. The two checks after the loop therefore see the rows as the
  // refused writes left them.
  const Case cases[] = {
      {"call sheet moved to another project's day",
       testing::outcome(sheets.put(c(), "p1", "c1", sheet, elsewhere)),
       testing::refused(Refusal::ShootDayNotInProduction)},
      {"scene scheduling field",
       testing::outcome(rows::script::put_scene(c(), "p1", "s1", scene, cover)),
       testing::refused(Refusal::SceneSchedulingFields)},
      {"tag of another project's scene",
       testing::outcome(
           rows::script::set_tag(c(), "p1", "s2", "e1", std::nullopt, Tag{.quantity = 1})),
       testing::refused(Refusal::SceneNotInProduction)},
      {"tag of another project's scene over its stored tag",
       testing::outcome(rows::script::set_tag(c(), "p1", "s2", "e1", tag, Tag{.quantity = 1})),
       testing::refused(Refusal::SceneNotInProduction)},
      // A foreign key still holds on the changed column alone.
      {"strip on no day",
       testing::outcome(rows::schedule::strip_rows().put(c(), "p1", "t1", strip, missing_day)),
       "FOREIGN KEY constraint failed"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.expected) << k.what;
  // A refusal must also leave the data alone: the call sheet is still on d1, and p2's tag still
  // equals the fixture's, with quantity 2 and notes "brass" and not the quantity 1 that p1 tried
  // to write.
  EXPECT_EQ(scalar("SELECT shoot_day_id FROM call_sheets WHERE id = 'c1'"), "d1");
  EXPECT_EQ(rows::script::tag(c(), "p2", "s2", "e1"), Result<std::optional<Tag>>{tag});
}

}  // namespace
}  // namespace kelvo::store
