/*
 * Exercises the row mappings, the reference guards and the commands built on them against an
 * in-memory database, comparing whole records and the exact text of errors. The fixture gives each
 * test a new project "p1" and a second project "p2" in the same database, so a test can write
 * under one and show that the other does not see or change it. Records normally go in through put
 * or set calls. Raw SQL is used to make states those calls would not produce and to look at the
 * stored columns themselves. Within a test the steps build on each other, so their order matters.
 */
#include "store/assets/boards.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/schema.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/details.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/guards.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace kelvo::store {
namespace {

using testing::expect_ok;
using testing::outcome;
using testing::record;

constexpr std::string_view p = "p1";

// An in-memory project "p1" beside a second project "p2" in the same file.
struct Rows : ::testing::Test {
  Rows() {
    auto created = bundle::Bundle::create_in_memory("p1", "Film");
    // A constructor cannot return a failure, and GoogleTest's ASSERT macros cannot be used in one,
    // so a bundle that could not be created stops the program.
    if (!created) std::abort();
    bundle.emplace(std::move(*created));
    testing::run_sql(c(), "INSERT INTO projects (id, title) VALUES ('p2', 'Other')");
  }
  sqlite::Connection& c() { return bundle->connection(); }

  // The record is wrapped in an optional because put takes an empty one as a request to delete the
  // row. The id doubles as the label shown when the write fails.
  void put_scene(std::string_view project, std::string_view id, const Scene& scene) {
    expect_ok(rows::script::scene_rows().put(c(), project, id, std::optional{scene}), id);
  }
  void put_day(std::string_view project, std::string_view id, std::uint32_t number,
               std::string unit) {
    // Every day made here has the same date, so tests tell days apart by id, number and unit.
    ShootDay day{.day_num = number, .date = {}, .weather = json::Value{}, .unit = std::move(unit)};
    day.date = record<Date>(R"("2025-03-14")");
    expect_ok(rows::schedule::shoot_day_rows().put(c(), project, id, std::optional{day}), id);
  }
  // An empty day puts the strip in the boneyard. Strips go to project "p1" only.
  void put_strip(std::string_view id, std::optional<std::string> day, std::uint32_t position,
                 StripKind kind) {
    StripItem strip{.day_id = std::move(day), .position = position, .kind = std::move(kind)};
    expect_ok(rows::schedule::strip_rows().put(c(), p, id, std::optional{strip}), id);
  }
  std::string scalar(const std::string& sql) {
    // A failed query returns its error as text, so it shows up as a readable mismatch in the
    // comparison instead of needing a check at each call.
    auto text = c().query_text(sql);
    return text ? *text : "error: " + text.error().message;
  }

  // Empty until the constructor body has checked the creation; c() relies on it being filled.
  std::optional<bundle::Bundle> bundle;
};

// Starts from one complete JSON record and changes only number and unit. Scenes made here
// therefore share sort key 0 and status Unchanged unless a test changes them.
Scene scene(std::string number, std::string unit = "Main") {
  Scene out = record<Scene>(
      R"({"script":{"number":"1","heading":"INT. FLAT - DAY","int_ext":"Interior","location":"FLAT",)"
      R"("time_of_day":"Day","length":{"eighths":3,"manual":true},"omitted":false,"revision_color":"Blue",)"
      R"("blocks":[]},"sort_key":0,"synopsis":"","script_day":"D1","location_id":null,"status":"Unchanged"})");
  out.script.number = std::move(number);
  out.unit = std::move(unit);
  return out;
}

TEST_F(Rows, CodecFailuresNameTheirKind) {
  struct Case {
    std::string_view what;
    // Held as functions so that the work runs in the loop below, one case after another, and not
    // while the table is being built.
    std::function<std::string()> run;
    std::string expected;
  };
  // role_preset is left unset. Its column has no fallback in person_columns, unlike overtime with
  // its '[]', so the insert meets the NOT NULL constraint.
  Person no_preset{.name = "Sam", .dept = "Camera", .role = "DP"};
  const Case cases[] = {
      {"a row that does not decode fails the whole list",
       [&] {
         // Row 'a' decodes and row 'b' does not, yet the result is the error alone, with no
         // partial list. Column 2 is the closing brace of '{}', where the missing field is
         // noticed.
         return outcome(rows::list<ShotDetails>(
             c(),
             "SELECT 'a', '{\"subject\":\"s\",\"lens_text\":\"l\"}' UNION ALL SELECT 'b', '{}'"));
       },
       "missing field `subject` at line 1 column 2"},
      {"a NULL where the JSON text belongs",
       [&] { return outcome(rows::list<ShotDetails>(c(), "SELECT 'a', NULL")); },
       "Invalid column type Null at index: 1, name: NULL"},
      {"a key that a NOT NULL column needs is missing from the JSON",
       [&] {
         return outcome(
             rows::production::person_rows().put(c(), p, "pe1", std::optional{no_preset}));
       },
       "NOT NULL constraint failed: people.role_preset"},
      {"a detail of an id the project lacks names the table",
       [&] {
         return outcome(rows::production::set_detail<std::string_view>(c(), p, "e9", "elements",
                                                                       "actor_name", "Jo"));
       },
       "elements e9 could not be found."},
      {"deleting an id that has no row",
       [&] { return outcome(rows::script::scene_rows().put(c(), p, "nobody", std::nullopt)); },
       "ok"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.run(), k.expected) << k.what;
}

TEST_F(Rows, DetailsLeaveOutNullAndReadNoneForMissingRows) {
  put_scene(p, "s1", scene("1"));
  put_scene(p, "s2", scene("2"));
  put_scene("p2", "s3", scene("3"));
  using Minutes = std::optional<std::uint32_t>;
  expect_ok(rows::production::set_detail<std::uint32_t>(c(), p, "s2", "scenes", "estimate_minutes",
                                                        Minutes{30}),
            "s2");
  expect_ok(rows::production::set_detail<std::uint32_t>(c(), p, "s1", "scenes", "estimate_minutes",
                                                        Minutes{20}),
            "s1");
  // An empty value clears the detail that was just set to 20, so s1 must drop out of the map below
  // as if it had never been set.
  expect_ok(rows::production::set_detail<std::uint32_t>(c(), p, "s1", "scenes", "estimate_minutes",
                                                        Minutes{}),
            "clear");
  // Gives the other project's scene a value, so that a read that forgot the project would return a
  // 5 too many.
  testing::run_sql(c(), "UPDATE scenes SET estimate_minutes = 5 WHERE id = 's3'");
  using Map = std::map<std::string, std::uint32_t>;
  EXPECT_EQ(rows::production::details<std::uint32_t>(c(), p, "scenes", "estimate_minutes"),
            (Result<Map>{Map{{"s2", 30}}}));
  // Three different reasons give the same empty answer: s1 was cleared, s3 belongs to the other
  // project, and "nope" does not exist.
  for (const std::string_view id : {"s1", "s3", "nope"}) {
    EXPECT_EQ(rows::production::detail<std::uint32_t>(c(), p, id, "scenes", "estimate_minutes"),
              Result<Minutes>{})
        << id;
  }
  // Only another program could store this: the schema's CHECK forbids it.
  testing::run_sql(c(),
                   "PRAGMA ignore_check_constraints = ON; UPDATE scenes SET estimate_minutes = -1 "
                   "WHERE id = 's2'");
  // -1 does not fit an unsigned 32-bit number. The whole read fails, and the value is not wrapped
  // around or left out.
  EXPECT_EQ(outcome(rows::production::details<std::uint32_t>(c(), p, "scenes", "estimate_minutes")),
            "Integral value out of range at index: 1");
}

TEST_F(Rows, SceneSchedulingFieldsAreSetOnInsertOnlyAndOmittedFollowsStatus) {
  Scene first = scene("1", "Second");
  first.is_cover_set = true;
  first.episode = "E1";
  first.script.omitted = true;  // not stored: status decides
  put_scene(p, "s1", first);
  // Carries unit Main, no episode and no cover flag, all different from what is stored. The second
  // put must ignore those three and take over the status and synopsis.
  Scene rewrite = scene("1");
  rewrite.status = SceneStatus::Omitted;
  rewrite.synopsis = "cut";
  put_scene(p, "s1", rewrite);

  // A mix of both writes: unit, cover flag and episode come from the first, status and synopsis
  // from the second. The omitted flag is true because the status is now Omitted.
  Scene expected = scene("1", "Second");
  expected.is_cover_set = true;
  expected.episode = "E1";
  expected.status = SceneStatus::Omitted;
  expected.synopsis = "cut";
  expected.script.omitted = true;
  EXPECT_EQ(rows::script::scene_rows().get(c(), p, "s1"), Result<std::optional<Scene>>{expected});
  // Looks at the columns directly, so the kept values are shown to be in the row and not merely
  // added on reading.
  EXPECT_EQ(scalar("SELECT is_cover_set || '/' || episode || '/' || unit FROM scenes"),
            "1/E1/Second");

  // This call, unlike the rewrite above, does change the three scheduling fields. An empty episode
  // clears the stored one.
  expect_ok(rows::script::set_scene_scheduling(c(), p, "s1", false, std::nullopt, "Main"),
            "scheduling");
  expected.is_cover_set = false;
  expected.episode.reset();
  expected.unit = "Main";
  EXPECT_EQ(rows::script::scene_rows().get(c(), p, "s1"), Result<std::optional<Scene>>{expected});
  // The same id asked for under the other project gives none, not an error.
  EXPECT_EQ(rows::script::scene_rows().get(c(), "p2", "s1"), Result<std::optional<Scene>>{});
}

TEST_F(Rows, WholeRecordWritesRefuseToChangeWhatOnlyTheirOwnCommandsChange) {
  Scene stored = scene("1", "Second");
  stored.episode = "E1";
  // The fourth argument is the record as it was before. With none, the scene counts as new and may
  // bring its own unit and episode.
  expect_ok(rows::script::put_scene(c(), p, "s1", std::nullopt, stored), "new scene");
  put_day(p, "d1", 1, "Second");
  const std::string_view scene_refusal = testing::refused(Refusal::SceneSchedulingFields);
  // Each copy differs from the stored scene in exactly one field, so a refusal can be traced to
  // that field.
  Scene cover = stored;
  cover.is_cover_set = true;
  Scene episode = stored;
  episode.episode.reset();
  Scene unit = stored;
  unit.unit = "Main";
  Scene synopsis = stored;
  synopsis.synopsis = "new";
  ShootDay day = *rows::schedule::shoot_day_rows().get(c(), p, "d1").value();
  ShootDay moved = day;
  moved.unit = "Main";
  ShootDay renumbered = day;
  renumbered.day_num = 4;
  struct Case {
    std::string_view what;
    std::string got;
    std::string_view expected;
  };
  // The writes run while this table is built, in the order written. The first three are refused
  // and must leave the scene alone; the synopsis change then goes through.
  const Case cases[] = {
      {"cover set", outcome(rows::script::put_scene(c(), p, "s1", stored, cover)), scene_refusal},
      {"episode", outcome(rows::script::put_scene(c(), p, "s1", stored, episode)), scene_refusal},
      {"unit", outcome(rows::script::put_scene(c(), p, "s1", stored, unit)), scene_refusal},
      {"other scene fields", outcome(rows::script::put_scene(c(), p, "s1", stored, synopsis)),
       "ok"},
      {"shoot day unit", outcome(rows::schedule::put_shoot_day(c(), p, "d1", day, moved)),
       testing::refused(Refusal::ShootDayUnitField)},
      {"other shoot day fields",
       outcome(rows::schedule::put_shoot_day(c(), p, "d1", day, renumbered)), "ok"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.expected) << k.what;
  // Compares the complete records: the synopsis and the day number are the only changes that got
  // through.
  EXPECT_EQ(rows::script::scene_rows().get(c(), p, "s1"), Result<std::optional<Scene>>{synopsis});
  EXPECT_EQ(rows::schedule::shoot_day_rows().get(c(), p, "d1"),
            Result<std::optional<ShootDay>>{renumbered});
}

TEST_F(Rows, ScenesWhoseNumbersDifferInCaseCannotBothBeStored) {
  // The second put differs from this one only in the case of the letter, and the constraint still
  // treats the two numbers as equal. It covers project and number together.
  put_scene(p, "s1", scene("12A"));
  EXPECT_EQ(outcome(rows::script::scene_rows().put(c(), p, "s2", std::optional{scene("12a")})),
            "UNIQUE constraint failed: scenes.project_id, scenes.scene_num");
  // Both scenes without a number are accepted, since SQL's UNIQUE does not count two NULLs as
  // equal.
  Scene unnumbered = scene("1");
  unnumbered.script.number.reset();
  put_scene(p, "s4", unnumbered);
  put_scene(p, "s5", unnumbered);
}

TEST_F(Rows, ShootDayUnitIsKeptOnRewriteAndDefaultsToMain) {
  put_day(p, "d1", 1, "Second");
  // The second write asks for number 3 and unit Main. The number is taken over, while the unit
  // stays Second as it was on insert.
  put_day(p, "d1", 3, "Main");
  testing::run_sql(c(), "SELECT 1");
  const auto read = rows::schedule::shoot_day_rows().get(c(), p, "d1");
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->unit, "Second");
  EXPECT_EQ((*read)->day_num, 3u);
  EXPECT_EQ((*read)->weather, json::Value{});
  // Runs the upsert statement on a hand-written JSON text, so the null unit goes straight to the
  // SQL. The stored row must then hold Main.
  expect_ok(
      c().execute(
          std::string(rows::schedule::shoot_day_rows().upsert()), p, "d2",
          R"({"day_num":2,"date":"2025-03-15","general_call":null,"est_wrap":null,"location_id":null,"weather":null,"unit":null})"),
      "null unit");
  EXPECT_EQ(scalar("SELECT unit FROM shoot_days WHERE id = 'd2'"), "Main");
}

TEST_F(Rows, UnitChecksLookOnlyAtScenesAndDaysThatConflict) {
  // The data covers the situations that matter: s1 lies on the Main day dm, s2 has a strip but no
  // day, and the Second day ds holds a break and a banner but no scene.
  put_scene(p, "s1", scene("1"));
  put_scene(p, "s2", scene("2"));
  put_day(p, "dm", 1, "Main");
  put_day(p, "ds", 2, "Second");
  put_strip("a", "dm", 0, strip_kind::Scene{.scene_id = "s1"});
  put_strip("b", std::nullopt, 0, strip_kind::Scene{.scene_id = "s2"});
  put_strip("c", "ds", 0, strip_kind::DayBreak{});
  put_strip("d", "ds", 1, strip_kind::Banner{.label = "Move"});
  const std::string_view scene_refusal = testing::refused(Refusal::SceneStripsOffUnit);
  const std::string_view day_refusal = testing::refused(Refusal::ShootDayStripsOffUnit);
  struct Case {
    std::string_view what;
    std::string got;
    std::string_view expected;
  };
  // The unit passed in is the one about to be set. A scene conflicts only through a strip on a day
  // of another unit, and a day only through a scene of another unit on it, so s2 and ds are free
  // to change.
  const Case cases[] = {
      {"scene on a day of another unit",
       outcome(rows::schedule::check_scene_unit(c(), p, "s1", "Second")), scene_refusal},
      {"scene on a day of the new unit",
       outcome(rows::schedule::check_scene_unit(c(), p, "s1", "Main")), "ok"},
      {"units compare byte for byte",
       outcome(rows::schedule::check_scene_unit(c(), p, "s1", "main")), scene_refusal},
      {"scene only in the boneyard",
       outcome(rows::schedule::check_scene_unit(c(), p, "s2", "Second")), "ok"},
      {"day holding only breaks and banners",
       outcome(rows::schedule::check_shoot_day_unit(c(), p, "ds", "Third")), "ok"},
      {"day holding a scene of another unit",
       outcome(rows::schedule::check_shoot_day_unit(c(), p, "dm", "Second")), day_refusal},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.expected) << k.what;
  // Here s1 is of unit Main and ds of unit Second, so they do not match.
  EXPECT_EQ(rows::schedule::strip_unit_matches(c(), p, "s1", "ds"), Result<bool>{false});
  EXPECT_EQ(rows::schedule::strip_unit_matches(c(), p, "s1", "dm"), Result<bool>{true});
  // An unknown scene or day counts as a match, since there is no pair of units that could differ.
  // A caller cannot use this answer to learn whether either one exists.
  EXPECT_EQ(rows::schedule::strip_unit_matches(c(), p, "nope", "ds"), Result<bool>{true});
  EXPECT_EQ(rows::schedule::strip_unit_matches(c(), p, "s1", "nope"), Result<bool>{true});
}

TEST_F(Rows, BoneyardListsOnlyStripsWithoutADay) {
  put_scene(p, "s1", scene("1"));
  put_day(p, "d1", 1, "Main");
  // Stored in the reverse of the expected order. z and y share position 1, so their ids must
  // decide; x at position 0 comes first.
  put_strip("z", std::nullopt, 1, strip_kind::DayBreak{});
  put_strip("y", std::nullopt, 1, strip_kind::Banner{.label = "Hold"});
  put_strip("x", std::nullopt, 0, strip_kind::Scene{.scene_id = "s1"});
  put_strip("w", "d1", 0, strip_kind::DayBreak{});
  const auto boneyard = rows::schedule::strips(c(), p, std::nullopt);
  ASSERT_TRUE(boneyard);
  std::vector<std::string> ids;
  for (const auto& [id, strip] : boneyard->strips) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"x", "y", "z"}));
  // The entry after x is y, which checks that the strip's contents travel with its id.
  EXPECT_EQ(boneyard->strips.at(1).second.kind,
            (StripKind{strip_kind::Banner{.label = "Hold", .duration_minutes = {}}}));
  EXPECT_EQ(boneyard->rows.size(), 3U);
  // A day that does not exist gives an empty list and no error.
  const auto unknown = rows::schedule::strips(c(), p, std::string_view("nope"));
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->strips.empty());
}

TEST_F(Rows, RevisionsAreOrderedByTheirInstantNotTheirText) {
  const std::pair<std::string_view, std::string_view> stored[] = {
      {"r-late", "2025-03-14 09:00:00.0 +00:00:00"},   // 09:00 UTC
      {"r-early", "2025-03-14 10:00:00.0 +02:00:00"},  // 08:00 UTC, sorts after as text
      {"r-same", "2025-03-14 08:00:00.0 +00:00:00"},   // the same instant as r-early
  };
  for (const auto& [id, at] : stored) {
    const auto revision = record<ScriptRevision>(
        R"({"label":"L","color":"Blue","source_format":"Fountain","imported_at":")" +
        std::string(at) + R"("})");
    expect_ok(rows::script::revision_rows().put(c(), p, id, std::optional{revision}), id);
  }
  const auto listed = rows::script::revisions(c(), p);
  ASSERT_TRUE(listed);
  std::vector<std::string> ids;
  for (const auto& [id, revision] : *listed) ids.push_back(id);
  // r-early and r-same are the same instant, and r-early is expected first although its text,
  // starting at 10:00, sorts after 08:00. Plain text order would have given r-same, r-late,
  // r-early.
  EXPECT_EQ(ids, (std::vector<std::string>{"r-early", "r-same", "r-late"}));
}

TEST_F(Rows, TagsAreScopedByTheirScenesProject) {
  put_scene(p, "s1", scene("1"));
  put_scene("p2", "s2", scene("2"));
  const auto element =
      record<Element>(R"({"category":"Props","name":"Cup","notes":"","metadata":null})");
  expect_ok(rows::script::element_rows().put(c(), p, "e1", std::optional{element}), "e1");
  const Tag one{.quantity = 1, .notes = ""};
  expect_ok(rows::script::set_tag(c(), p, "s1", "e1", std::nullopt, one), "s1");
  // The element e1 belongs to "p1", yet the tag on s2 is found under "p2": a tag's project is that
  // of its scene, whatever project the element is in.
  expect_ok(rows::script::set_tag(c(), "p2", "s2", "e1", std::nullopt, one), "s2");
  // A tag without a script span stores the JSON text null in this column.
  EXPECT_EQ(scalar("SELECT script_span_json FROM scene_elements WHERE scene_id = 's1'"), "null");
  const auto scenes = rows::script::scene_rows().list(c(), p);
  ASSERT_TRUE(scenes);
  // The scenes passed in decide which tags come back. They are those of "p1", so the tag on s2 is
  // not among them.
  EXPECT_EQ(rows::script::tags(c(), *scenes),
            (Result<std::vector<SceneTag>>{
                {SceneTag{.scene_id = "s1", .element_id = "e1", .tag = Tag{.quantity = 1}}}}));
  EXPECT_EQ(rows::script::tag(c(), "p2", "s2", "e1"),
            (Result<std::optional<Tag>>{Tag{.quantity = 1}}));
  EXPECT_EQ(rows::script::tag(c(), p, "s2", "e1"), (Result<std::optional<Tag>>{}));
  // A quantity of 0 must fail. Only the failure is checked here, not its wording.
  EXPECT_NE(outcome(rows::script::set_tag(c(), p, "s1", "e1", one, Tag{.quantity = 0})), "ok");
  // Both the old and the new tag are empty, so this removes a tag that is not there, which counts
  // as success.
  expect_ok(rows::script::set_tag(c(), p, "s1", "nope", std::nullopt, std::nullopt),
            "delete nothing");
}

// The match keys follow every write to elements, whoever makes it, and a
// file from before the keys existed gets them on its next writable open.
TEST_F(Rows, ElementsAreFoundByKeyHoweverTheyWereWritten) {
  const auto put = [this](std::string_view project, std::string_view id, std::string category,
                          std::string name, std::optional<std::uint32_t> cast = {}) {
    const Element element{
        .category = std::move(category), .name = std::move(name), .cast_num = cast};
    expect_ok(rows::script::element_rows().put(c(), project, id, std::optional{element}), id);
  };
  // Returns the ids found, each followed by a space, in the order of the result; an empty string
  // means nothing was found.
  const auto found = [this](std::vector<ElementKey> keys) {
    std::string ids;
    const auto listed = rows::script::elements_by_key(c(), p, keys);
    if (!listed) return outcome(listed);
    for (const auto& [id, element] : *listed) ids += id + " ";
    return ids;
  };
  // The name is stored as a plain e followed by a combining accent, while the lookup below uses
  // the single accented letter and a different case. Both must lead to the same key.
  put(p, "e1", "Cast", "Jose\u0301", 2);
  put(p, "e2", "Props", "Lamp");
  // Spaces around the category and capital letters in the name must not matter: e3 is found by the
  // same key as e2.
  put(p, "e3", " props ", "LAMP");
  put("p2", "e4", "Props", "Lamp", 7);
  put(p, "e5", "Cast", "Zed", 9);
  EXPECT_EQ(found({element_key("CAST", "jos\u00E9")}), "e1 e5 ");  // e5: the highest cast number
  // e5 comes along although no key asks for it, as the element with the highest cast number. The
  // key that matches nothing adds nothing.
  EXPECT_EQ(found({element_key("Props", "lamp"), element_key("x", "y")}), "e2 e3 e5 ");

  // These statements go past the row mappings on purpose: a changed name, a changed category, a
  // deletion and a changed id must each be reflected in the keys.
  testing::run_sql(c(), "UPDATE elements SET name = 'Lampe' WHERE id = 'e2'");
  testing::run_sql(c(), "UPDATE elements SET category = 'Set' WHERE id = 'e3'");
  testing::run_sql(c(), "DELETE FROM elements WHERE id = 'e5'");
  testing::run_sql(c(), "UPDATE elements SET id = 'e6' WHERE id = 'e1'");
  // With e5 gone, e6 (formerly e1) has the highest cast number of this project, 2. The 7 of e4
  // does not count, because e4 is in the other project.
  EXPECT_EQ(found({element_key("props", "lampe"), element_key("set", "lamp")}), "e2 e3 e6 ");
  // No element of this project has this key any more: e2 has another name and e3 another category.
  // What remains is e6, for its cast number.
  EXPECT_EQ(found({element_key("props", "lamp")}), "e6 ");

  // A file written before the keys: every element is found, then keyed.
  testing::run_sql(c(),
                   "DROP TRIGGER element_keys_added; DROP TRIGGER element_keys_renamed; "
                   "DROP TRIGGER element_keys_removed; DROP TABLE element_keys");
  // Without the key table the lookup cannot narrow anything down, so all three elements of the
  // project are returned whatever key is asked for.
  EXPECT_EQ(found({element_key("props", "lampe")}), "e2 e3 e6 ");
  // Written while the table and its triggers are gone, so its key can only come from the call
  // below.
  put(p, "e7", "Props", "Lamp");
  expect_ok(bundle::add_element_keys(c()), "keys added");
  // The lookup is narrow again: e7 by its key and e6 by its cast number, while e2 and e3 are no
  // longer returned.
  EXPECT_EQ(found({element_key("props", "lamp")}), "e6 e7 ");
  EXPECT_EQ(scalar("SELECT group_concat(element_id) FROM (SELECT element_id FROM element_keys "
                   "WHERE name_key = 'lamp' ORDER BY element_id)"),
            "e3,e4,e7");  // e4 of the other project too
}

// Keys computed from an earlier read of the pending elements are stored
// only for the elements still as that read saw them.
TEST_F(Rows, KeysComputedFromAnEarlierReadNeverGoStale) {
  for (const auto& [id, name] : {std::pair{"e1", "Lamp"}, {"e2", "Chair"}, {"e3", "Desk"}}) {
    const Element element{.category = "Props", .name = name};
    expect_ok(rows::script::element_rows().put(c(), p, id, std::optional{element}), id);
  }
  // The second argument limits how many elements are returned: three are waiting and two come
  // back. Reading them does not use them up, as the next call still gets all three.
  auto first = rows::script::pending_keys(c(), 2);
  ASSERT_TRUE(first) << outcome(first);
  EXPECT_EQ(first->size(), 2U);
  auto pending = rows::script::pending_keys(c(), 10);
  ASSERT_TRUE(pending) << outcome(pending);
  ASSERT_EQ(pending->size(), 3U);
  for (rows::script::PendingKey& element : *pending)
    element.key = element_key(element.category, element.name);
  // The changes fall between reading the pending elements and storing their keys, so the keys
  // computed above are out of date for e1 and e2.
  testing::run_sql(c(), "UPDATE elements SET name = 'Lantern' WHERE id = 'e1'");
  testing::run_sql(c(), "DELETE FROM elements WHERE id = 'e2'");
  const auto stored = rows::script::store_keys(c(), *pending);
  ASSERT_TRUE(stored) << outcome(stored);
  // Only e3 still looks as it did when read. e1 has a new name and e2 is gone, so their keys are
  // dropped without an error.
  EXPECT_EQ(*stored, 1U);
  // The question mark stands for a NULL key: e1 is still waiting for one, e3 has its key, and e2
  // has no row at all.
  EXPECT_EQ(scalar("SELECT group_concat(element_id || '=' || coalesce(name_key, '?')) FROM "
                   "(SELECT * FROM element_keys ORDER BY element_id)"),
            "e1=?,e3=desk");
  const auto found = [this](std::string_view name) {
    const std::vector keys{element_key("props", name)};
    const auto listed = rows::script::elements_by_key(c(), p, keys);
    if (!listed) return outcome(listed);
    std::string ids;
    for (const auto& [id, element] : *listed) ids += id + " ";
    return ids;
  };
  // An element whose key is still waiting is matched by its present name, so e1 is found as
  // lantern and not under its old name lamp.
  EXPECT_EQ(found("lamp"), "");
  EXPECT_EQ(found("lantern"), "e1 ");
}

TEST_F(Rows, CallSheetsLiveOnlyOnTheProjectsShootDays) {
  const auto& sheets = rows::production::call_sheet_rows();
  put_day(p, "d1", 1, "Main");
  put_day("p2", "d9", 1, "Main");
  CallSheet v1{.shoot_day_id = "d1", .version = 1};
  CallSheet v2{.shoot_day_id = "d1", .version = 2, .background = "Crowd"};
  v2.first_shot = record<Time>(R"("07:30:00.0")");
  // Version 2 goes in before version 1, so the order of insertion cannot be what puts cs1 first in
  // the list below.
  expect_ok(sheets.put(c(), p, "cs2", v2), "v2");
  expect_ok(sheets.put(c(), p, "cs1", v1), "v1");
  EXPECT_EQ(scalar("SELECT weather_json FROM call_sheets WHERE id = 'cs1'"), "null");
  // An empty background_calls is left out of the JSON, and the column's fallback '{}' fills the
  // gap. first_shot has no fallback and becomes SQL NULL instead.
  EXPECT_EQ(scalar("SELECT background_calls_json FROM call_sheets WHERE id = 'cs1'"), "{}");
  EXPECT_EQ(scalar("SELECT first_shot FROM call_sheets WHERE id = 'cs2'"), "07:30:00.0");
  EXPECT_EQ(scalar("SELECT typeof(first_shot) FROM call_sheets WHERE id = 'cs1'"), "null");
  expect_ok(sheets.put(c(), "p2", "cs9", CallSheet{.shoot_day_id = "d9", .version = 1}), "p2");
  struct Case {
    std::string_view what;
    std::string_view id;
    std::string_view day;
  };
  // The third case names a day that does belong to "p1", but the stored sheet cs9 belongs to "p2".
  // Checking the new day alone would let one project take over the other's sheet.
  const Case refused[] = {
      {"new sheet on another project's day", "cs3", "d9"},
      {"new sheet on a missing day", "cs3", "nowhere"},
      {"another project's sheet moved onto ours", "cs9", "d1"},
  };
  for (const Case& k : refused) {
    EXPECT_EQ(outcome(sheets.put(c(), p, k.id,
                                 CallSheet{.shoot_day_id = std::string(k.day), .version = 7})),
              testing::refused(Refusal::ShootDayNotInProduction))
        << k.what;
  }
  // The refused write carried day d1 and version 7; the stored sheet still has its old day and
  // version.
  EXPECT_EQ(scalar("SELECT shoot_day_id || ' ' || version FROM call_sheets WHERE id = 'cs9'"),
            "d9 1");
  const auto latest = rows::production::latest_sheet(c(), p, "d1");
  ASSERT_TRUE(latest && *latest);
  EXPECT_EQ(**latest, (std::pair<std::string, CallSheet>{"cs2", v2}));
  EXPECT_EQ(sheets.list(c(), p), (Result<json::Keyed<CallSheet>>{{{"cs1", v1}, {"cs2", v2}}}));
  EXPECT_EQ(sheets.get(c(), p, "cs9"), Result<std::optional<CallSheet>>{});
  // Deleting a sheet of another project reports success, like deleting an id that does not exist,
  // and the count below shows that the row is still there.
  expect_ok(sheets.put(c(), p, "cs9", std::nullopt), "delete foreign");
  EXPECT_EQ(c().query_integer("SELECT count(*) FROM call_sheets WHERE id = 'cs9'"),
            sqlite::Result<std::int64_t>{1});
}

TEST_F(Rows, TakeWritesReturnTheirInverseAndAnnounceEveryShotTheyTouch) {
  put_scene(p, "s1", scene("1"));
  put_scene("p2", "s2", scene("2"));
  // Shots a and b belong to "p1" and z to "p2", which allows a move within one project as well as
  // an attempt across two.
  for (const auto& [project, shot_id, code] : {std::tuple{p, "a", "1A"}, std::tuple{p, "b", "1B"},
                                               std::tuple{std::string_view("p2"), "z", "2A"}}) {
    Shot shot{.scene_id = project == p ? "s1" : "s2", .code = code};
    expect_ok(rows::visuals::shot_rows().put(c(), project, shot_id, shot), shot_id);
  }
  const Take on_a = record<Take>(
      R"({"shot_id":"a","take_num":1,"camera_roll":"","sound_roll":"","lens_mm":null,)"
      R"("circled":false,"duration_sec":0,"notes":"","recorded_at":"2025-03-14 18:00:00.0 +01:00:00"})");
  Take on_b = on_a;
  on_b.shot_id = "b";
  std::vector<DomainEvent> events;
  using Change = Result<rows::takes::Change>;
  // For a new take the inverse is its deletion, and the event names the shot it was added to.
  EXPECT_EQ(
      rows::takes::upsert(c(), p, "t1", on_a, events),
      (Change{rows::takes::Change{command::DeleteTake{"t1"}, domain_event::TakeChanged{"a"}}}));
  // The vector is for shots beyond the one named in the returned change, and a new take touches no
  // other.
  EXPECT_TRUE(events.empty());
  // Moves the take from shot a to shot b. The inverse carries the complete old record, the
  // returned event names b, and the event for a, the shot it left, goes into the vector.
  EXPECT_EQ(rows::takes::upsert(c(), p, "t1", on_b, events),
            (Change{rows::takes::Change{command::UpsertTake{"t1", on_a},
                                        domain_event::TakeChanged{"b"}}}));
  EXPECT_EQ(events, (std::vector<DomainEvent>{domain_event::TakeChanged{"a"}}));

  Take foreign = on_a;
  foreign.shot_id = "z";
  expect_ok(rows::takes::upsert(c(), "p2", "t9", foreign, events), "p2 take");
  // The shot in this record is fine for "p1", but the id t9 already belongs to a take of "p2", so
  // the write must not replace it.
  EXPECT_EQ(outcome(rows::takes::upsert(c(), p, "t9", on_a, events)),
            testing::refused(Refusal::TakeOfOtherProject));
  // Nor does a new take land under another project's shot.
  EXPECT_EQ(outcome(rows::takes::upsert(c(), p, "t8", foreign, events)),
            testing::refused(Refusal::TakeOfOtherProject));
  EXPECT_EQ(c().query_integer("SELECT count(*) FROM takes WHERE id = 't8'"),
            sqlite::Result<std::int64_t>{0});
  // For "p1" the other project's take looks the same as one that does not exist.
  EXPECT_EQ(outcome(rows::takes::remove(c(), p, "t9")), "Take t9 could not be found.");

  testing::run_sql(
      c(), "PRAGMA ignore_check_constraints = ON; UPDATE takes SET circled = 2 WHERE id = 't1'");
  EXPECT_EQ(rows::takes::take_rows().get(c(), p, "t1"), Result<std::optional<Take>>{on_b});
  testing::run_sql(
      c(), "UPDATE takes SET recorded_at = '2025-03-14 18:00:00.0 +01:00:00' WHERE id = 't1'");
  // The column is read as the JSON text it must be: a bare time is a number, then trailing text.
  EXPECT_EQ(outcome(rows::takes::take_rows().get(c(), p, "t1")),
            "invalid type: integer `2025`, expected an `OffsetDateTime` at line 1 column 4");
}

// A capture time of none is SQL NULL, never the JSON text 'null' that
// would read back as a capture; measures stay REAL columns.
TEST_F(Rows, ShotsKeepNoneAsNullAndListInScriptOrder) {
  // Sort key 9 puts this scene after s2, whose key is 0, although it has the lower id and is
  // stored first.
  Scene late = scene("2");
  late.sort_key = 9;
  put_scene(p, "s1", late);
  put_scene(p, "s2", scene("1"));
  // The lens value is a whole number here, so the check for "realnull" below shows that it is
  // stored as REAL even so.
  Shot uncaptured{.scene_id = "s1", .code = "2A", .sort_key = 1, .lens_mm = 35};
  Shot captured{.scene_id = "s1", .code = "2B", .sort_key = 0, .status = "Shot"};
  captured.captured_at = record<OffsetDateTime>(R"("2025-03-14 18:00:00.0 +01:00:00")");
  const Shot first{.scene_id = "s2", .code = "1A", .sort_key = 5};
  const auto& shots = rows::visuals::shot_rows();
  expect_ok(shots.put(c(), p, "a", uncaptured), "a");
  expect_ok(shots.put(c(), p, "b", captured), "b");
  expect_ok(shots.put(c(), p, "c", first), "c");
  struct Case {
    std::string sql;
    std::string expected;
  };
  const Case cases[] = {
      {"SELECT ifnull(captured_at, 'NULL') FROM shots WHERE id = 'a'", "NULL"},
      {"SELECT captured_at FROM shots WHERE id = 'b'", R"("2025-03-14 18:00:00.0 +01:00:00")"},
      {"SELECT typeof(lens_mm) || typeof(sensor_id) FROM shots WHERE id = 'a'", "realnull"},
  };
  for (const Case& k : cases) EXPECT_EQ(scalar(k.sql), k.expected) << k.sql;
  // The scene's sort key comes first, then the shot's own: c has the highest shot key, 5, but lies
  // in the earlier scene, and b with 0 comes before a with 1 in the later one.
  EXPECT_EQ(shots.list(c(), p),
            (Result<json::Keyed<Shot>>{{{"c", first}, {"b", captured}, {"a", uncaptured}}}));

  // Clearing the capture clears the column.
  captured.captured_at.reset();
  expect_ok(shots.put(c(), p, "b", captured), "b cleared");
  EXPECT_EQ(scalar("SELECT ifnull(captured_at, 'NULL') FROM shots WHERE id = 'b'"), "NULL");
  EXPECT_EQ(shots.get(c(), p, "b"), Result<std::optional<Shot>>{captured});
}

TEST_F(Rows, OverheadRewritesKeepTheNorthAngle) {
  put_scene(p, "s1", scene("1"));
  Overhead plan{.scene_id = "s1",
                .name = "Set",
                .px_per_foot = 12,
                .grid_width_feet = 40,
                .grid_height_feet = 30};
  plan.nodes["n1"] = OverheadNode{.kind = "Camera", .x = 1.5, .y = 2, .properties = {}};
  const auto& plans = rows::visuals::overhead_rows();
  expect_ok(plans.put(c(), p, "o1", plan), "o1");
  // The angle is set by SQL, not through the record. The second put must therefore update the
  // row's other columns and not replace the row, or the angle would be lost.
  testing::run_sql(c(), "UPDATE overheads SET north_angle_deg = 90 WHERE id = 'o1'");
  // Changes the record, so that the empty canvas below proves the rewrite took place.
  plan.nodes.clear();
  expect_ok(plans.put(c(), p, "o1", plan), "o1 rewrite");
  EXPECT_EQ(plans.get(c(), p, "o1"), Result<std::optional<Overhead>>{plan});
  EXPECT_EQ(scalar("SELECT north_angle_deg || ' ' || canvas_json || ' ' || typeof(px_per_foot) "
                   "FROM overheads"),
            "90.0 {} real");
}

TEST_F(Rows, BoardItemsMustPointAtTheProjectsScenesAndImages) {
  put_scene(p, "s1", scene("1"));
  put_scene("p2", "s2", scene("2"));
  // Three assets that differ in what counts for a board: a complete image, a PDF, and an image
  // whose width is missing.
  testing::run_sql(
      c(),
      "INSERT INTO assets (id, project_id, sha256, mime, filename, width, height) VALUES "
      "('png', 'p1', '" +
          std::string(64, 'a') +
          "', 'image/png', 'a.png', 2, 2), "
          "('pdf', 'p1', '" +
          std::string(64, 'b') +
          "', 'application/pdf', 'a.pdf', NULL, NULL), "
          "('raw', 'p1', '" +
          std::string(64, 'c') + "', 'image/png', 'c.png', NULL, 2)");
  // Makes a board with one item, so each case tests a single reference. The scene list is separate
  // from the item's kind, because an item can name scenes in either place.
  auto board_with = [](BoardItemKind kind, std::vector<std::string> scenes = {}) {
    Board board{.name = "B"};
    board.items["i"] = BoardItem{.kind = std::move(kind), .scene_ids = std::move(scenes)};
    return std::optional{board};
  };
  struct Case {
    std::string_view what;
    std::optional<Board> board;
    std::string_view expected;
  };
  const Case cases[] = {
      {"an imported image", board_with(board_item::Image{.asset_id = "png"}), "ok"},
      {"a PDF", board_with(board_item::Image{.asset_id = "pdf"}),
       testing::refused(Refusal::BoardImageNotImported)},
      {"an image without width", board_with(board_item::Image{.asset_id = "raw"}),
       testing::refused(Refusal::BoardImageNotImported)},
      {"no such asset", board_with(board_item::Image{.asset_id = "gone"}),
       "Asset gone could not be found."},
      {"a note naming another project's scene", board_with(board_item::Note{.text = ""}, {"s2"}),
       "Scene s2 could not be found."},
      {"a link to another project's scene", board_with(board_item::SceneLink{.scene_id = "s2"}),
       "Scene s2 could not be found."},
  };
  for (const Case& k : cases)
    EXPECT_EQ(outcome(boards::set(c(), p, "b", k.board)), k.expected) << k.what;
  // The first case stored the board with this image, and the refused ones after it left that board
  // in place, so the image is still in use.
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), p, "assets", "png")),
            testing::refused(Refusal::ImageOnBoards));
  // Only boards of the given project are looked at, so the same id is free under "p2".
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), "p2", "assets", "png")), "ok");
  // Each set replaces the whole board, so the scene is referenced once by the note's list here and
  // once by the link below. Either form alone must hold the scene.
  expect_ok(boards::set(c(), p, "b", board_with(board_item::Note{.text = ""}, {"s1"})), "listed");
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), p, "scenes", "s1")),
            testing::refused(Refusal::SceneOnBoards));
  expect_ok(boards::set(c(), p, "b", board_with(board_item::SceneLink{.scene_id = "s1"})),
            "linked");
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), p, "scenes", "s1")),
            testing::refused(Refusal::SceneOnBoards));
  // With the board gone nothing names the scene any longer, and the guard lets it go.
  expect_ok(boards::set(c(), p, "b", std::nullopt), "deleted");
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), p, "scenes", "s1")), "ok");
}

TEST_F(Rows, BoardItemChangesKeepArrowsOnTheirBoard) {
  constexpr std::string_view arrow_refusal =
      "Arrow endpoints must exist on the same board. Remove linked arrows before removing an "
      "endpoint.";
  // The missing board is reported even though the call only asks to remove an item.
  EXPECT_EQ(outcome(boards::set_item(c(), p, "b", "i", std::nullopt)),
            "Board b could not be found.");
  Board board{.name = "B"};
  board.items["n"] = BoardItem{.kind = board_item::Note{.text = "hi"}};
  // Both ends of the arrow are the note n, so the note cannot go while the arrow is there.
  board.items["a"] = BoardItem{.kind = board_item::Arrow{.from_item_id = "n", .to_item_id = "n"}};
  expect_ok(boards::set(c(), p, "b", board), "board");
  EXPECT_EQ(outcome(boards::set_item(c(), p, "b", "n", std::nullopt)), arrow_refusal);
  EXPECT_EQ(boards::get(c(), p, "b"), Result<std::optional<Board>>{board});
  // Removing an item the board does not have is no error; it returns none, as there is nothing to
  // give back.
  EXPECT_EQ(boards::set_item(c(), p, "b", "gone", std::nullopt),
            Result<std::optional<BoardItem>>{});
  // The arrow goes first, which then frees the note. Each removal returns the item it took out,
  // compared here with the local copy of the board.
  EXPECT_EQ(boards::set_item(c(), p, "b", "a", std::nullopt),
            Result<std::optional<BoardItem>>{board.items["a"]});
  EXPECT_EQ(boards::set_item(c(), p, "b", "n", std::nullopt),
            Result<std::optional<BoardItem>>{board.items["n"]});
  EXPECT_EQ(boards::get(c(), p, "b"), (Result<std::optional<Board>>{Board{.name = "B"}}));
}

TEST_F(Rows, TheFinanceRowExistsExactlyWhileSomethingIsInIt) {
  using rows::finance::Finance;
  const auto rows_now = [&] { return c().query_integer("SELECT count(*) FROM finance"); };
  // Nothing to store means no row, and the read below gives an empty record for the missing row.
  expect_ok(rows::finance::write_raw(c(), p, Budget{}, DailyRecords{}), "empty, no row");
  EXPECT_EQ(rows_now(), sqlite::Result<std::int64_t>{0});
  EXPECT_EQ(rows::finance::read(c(), p), Result<Finance>{Finance{}});
  DailyRecords daily;
  daily.actuals["d1"] = DailyActuals{.notes = "rain"};
  // One part with content is enough for a row, and the empty budget is then written as its full
  // JSON text beside it.
  expect_ok(rows::finance::write_raw(c(), p, Budget{}, daily), "daily");
  EXPECT_EQ(rows::finance::read_raw(c(), p), (Result<Finance>{Finance{.daily = daily}}));
  EXPECT_EQ(scalar("SELECT daily_json FROM finance"), json::to_text(daily));
  EXPECT_EQ(scalar("SELECT budget_json FROM finance"), json::to_text(Budget{}));
  EXPECT_EQ(rows::finance::finance_rows().exists(c(), "p2"), Result<bool>{false});
  // Writing two empty parts over an existing row removes it.
  expect_ok(rows::finance::write_raw(c(), p, Budget{}, DailyRecords{}), "emptied");
  EXPECT_EQ(rows_now(), sqlite::Result<std::int64_t>{0});
  // Accounts are given as a list where a map belongs. A damaged row must fail the read and not
  // pass for an empty one.
  testing::run_sql(
      c(),
      R"(INSERT INTO finance (project_id, budget_json, daily_json) VALUES ('p1', '{"accounts":[]}', '{}'))");
  EXPECT_TRUE(
      outcome(rows::finance::read(c(), p)).starts_with("invalid type: sequence, expected a map"));
}

// A sheet's keys name the records it calls however the JSON text spells
// them: written with escapes, or among other keys that merely contain the id.
TEST_F(Rows, CallSheetKeysGuardTheirRecordsHoweverTheyAreWritten) {
  put_day(p, "d1", 1, "Main");
  const auto sheet_keyed = [&](std::string_view cast_keys) {
    // Removes the sheet of the previous call, so the guard sees only the spelling under test.
    testing::run_sql(c(), "DELETE FROM call_sheets");
    // The text is inserted by SQL to keep its escapes exactly as given; writing it through the
    // record would let the codec choose the spelling.
    testing::run_sql(c(), fmt::format("INSERT INTO call_sheets (id, shoot_day_id, version, "
                                      "cast_overrides_json) VALUES ('cs1', 'd1', 1, '{}')",
                                      cast_keys));
    return outcome(rows::guards::ensure_unreferenced(c(), p, "elements", "e1"));
  };
  const std::string refused = to_string(Error{Error::LinkedCallSheetId{"e1"}});
  EXPECT_EQ(sheet_keyed(R"({"e1":{}})"), refused);
  // Both characters are written as JSON escapes and spell e1, so a search for the plain letters in
  // the stored text would miss this key.
  EXPECT_EQ(sheet_keyed(R"({"\u0065\u0031":{}})"), refused);
  EXPECT_EQ(sheet_keyed(R"({"e\u0031":{},"x":{}})"), refused);
  // Both keys contain e1 without being equal to it, so a search for a part of the text would
  // refuse here by mistake.
  EXPECT_EQ(sheet_keyed(R"({"e10":{},"xe1":{}})"), "ok");
  // The escape spells e2, so an escaped key alone is no reason for a refusal.
  EXPECT_EQ(sheet_keyed(R"({"e\u0032":{}})"), "ok");
  EXPECT_EQ(sheet_keyed(R"({})"), "ok");
}

}  // namespace
}  // namespace kelvo::store
