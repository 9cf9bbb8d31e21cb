/*
 * Tests the path a client's write takes, from JSON arguments to a stored, undoable change. The
 * first group calls the builder functions directly: they take a project snapshot and a parsed
 * input and return either a command or a store error, so these tests need no database. The
 * WriteFlowTest group puts a server over a bundle on disk and checks what was committed, which
 * events came back, how far the undo history moved and that a refusal left the project as it was.
 * Bad input surfaces in three ways: as a failed parse, as a store error turned into a result with
 * isError set, or as a protocol error.
 */
#include "mcp/writes/writes.hpp"

#include "mcp/server.hpp"
#include "mcp/testing/fixture.hpp"
#include "store/snapshot/part.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::mcp {
namespace {

using writes::ElementTag;
using writes::SceneTags;

// Scene s1 is the one scene here, so an input naming another id, even "S1", must be refused as
// missing. Shots, strips and days stay empty unless the test adds them.
ProjectSnapshot project_with(json::Keyed<Element> elements) {
  ProjectSnapshot project;
  project.scenes.emplace_back("s1", Scene{});
  project.elements = std::move(elements);
  return project;
}

// Leaving out the cast number gives an element without one, which is how the props in these tests
// are stored.
Element element(std::string category, std::string name, std::optional<std::uint32_t> cast = {}) {
  return Element{.category = std::move(category), .name = std::move(name), .cast_num = cast};
}

// The quantity is fixed at 1, so a refusal in the builder tests can't come from the amount.
ElementTag tag(std::string category, std::string name) {
  return ElementTag{.category = std::move(category), .name = std::move(name), .quantity = 1};
}

// The result is a reference into the batch, so the command must outlive it. std::get throws if the
// command is not a Batch, which fails the test. The cast exposes the variant under Command so that
// std::get can work on it.
const std::vector<Command>& members(const Command& batch) {
  return std::get<command::Batch>(static_cast<const CommandVariant&>(batch)).commands;
}

// The element each TagElement names, and the cast number of each element created.
struct Built {
  // Holds "new" in place of a drawn id, since that id differs from run to run.
  std::vector<std::string> tagged;
  // One entry per SetElement, in batch order; an empty optional means that the element was created
  // without a cast number.
  std::vector<std::optional<std::uint32_t>> created_cast;
};

// Reduces a batch to what the tests can compare. A member that is not a SetElement must be a
// TagElement, or std::get throws.
Built summary(const Command& batch) {
  Built built;
  for (const Command& member : members(batch)) {
    if (const auto* set =
            std::get_if<command::SetElement>(&static_cast<const CommandVariant&>(member))) {
      built.created_cast.push_back(set->value->cast_num);
      // A created element gets a drawn id of 36 characters, the length of a UUID in text form.
      EXPECT_EQ(set->id.size(), 36U);
    } else {
      const auto& tagged =
          std::get<command::TagElement>(static_cast<const CommandVariant&>(member));
      // Length alone tells a drawn id from a stored one, so the stored ids in the cases must not
      // be 36 characters long; they are short ones such as "e1".
      built.tagged.push_back(tagged.element_id.size() == 36 ? "new" : tagged.element_id);
    }
  }
  return built;
}

// Entries match stored elements by category and name after trimming, case folding and joining of
// accents. What matches is tagged under its stored id; what doesn't is created first and then
// tagged.
TEST(TagCommand, MatchesTrimmedNamesIgnoringCaseAndNumbersNewCast) {
  struct Case {
    std::string_view what;
    json::Keyed<Element> elements;
    std::vector<ElementTag> entries;
    // Expected ids in the order of the entries, with "new" for an element the command creates.
    std::vector<std::string> tagged;
    std::vector<std::optional<std::uint32_t>> created_cast;
  };
  const Case cases[] = {
      {"surrounding blanks and case are ignored",
       {{"e1", element("cast", "Bob", 1)}},
       {tag(" Cast ", "  bob")},
       {"e1"},
       {}},
      {"the smallest id wins among equal keys",
       {{"a", element("cast", "BOB", 1)}, {"b", element("cast", "Bob", 2)}},
       {tag("cast", "bob")},
       {"a"},
       {}},
      {"new cast follows the highest number of any category",
       {{"e1", element("cast", "Ann", 1)},
        {"e2", element("props", "Cup", 7)},
        {"e3", element("cast", "Bea", 2)}},
       {tag("cast", "Cy"), tag("Props", "Lamp"), tag("CAST", "Di"), tag("Cast members", "Ed")},
       {"new", "new", "new", "new"},
       {8, std::nullopt, 9, std::nullopt}},
      {"non-ASCII names fold their case",
       {{"e1", element("props", "ÉPÉE")}},
       {tag("PROPS", "épée")},
       {"e1"},
       {}},
      {"composed and decomposed accents are one name",
       {{"e1", element("Cast", "JOSE\u0301 NU\u0301N\u0303EZ", 1)}},
       {tag("cast", "Jos\u00E9 N\u00FA\u00F1ez")},
       {"e1"},
       {}},
      {"Hangul syllables and their jamo are one name",
       {{"e1", element("Props", "\uD55C\uC9C0")}},
       {tag("props", "\u1112\u1161\u11AB\u110C\u1175")},
       {"e1"},
       {}},
      {"a compatibility form is another name",
       {{"e1", element("Props", "\uFB01le")}},
       {tag("props", "file")},
       {"new"},
       {std::nullopt}},
  };
  for (const Case& c : cases) {
    SceneTags input{.scene_id = "s1", .elements = c.entries};
    const auto built = writes::tag_command(project_with(c.elements), input);
    // A fatal check, because the next line dereferences the result. The store's own text is
    // printed to show why a build was refused.
    ASSERT_TRUE(built) << c.what << ": " << store::to_string(built.error());
    const Built got = summary(*built);
    EXPECT_EQ(got.tagged, c.tagged) << c.what;
    EXPECT_EQ(got.created_cast, c.created_cast) << c.what;
  }
}

// The texts are compared word for word because clients see them. Each case has one thing wrong, so
// the order in which the builder checks doesn't matter here.
TEST(TagCommand, RefusesWithTheStoreErrorsTheClientReads) {
  struct Case {
    std::string_view what;
    json::Keyed<Element> elements;
    SceneTags input;
    std::string text;
  };
  // "Cast"/"Ann" and "cast"/"ANN" fold to one key, so they count as the same element even though
  // neither is stored yet. In the last case a prop already holds 4294967295, the largest 32-bit
  // unsigned value; one more would wrap to 0, so the new cast member is refused instead.
  const Case cases[] = {
      {"scene id differs in case",
       {},
       {.scene_id = "S1", .elements = {tag("cast", "Ann")}},
       "Scene S1 could not be found."},
      {"no entries",
       {},
       {.scene_id = "s1", .elements = {}},
       "Invalid command: Provide at least one element tag."},
      {"blank name",
       {},
       {.scene_id = "s1", .elements = {tag("cast", " \t")}},
       "Invalid command: Element category and name are required."},
      {"one new element named twice",
       {},
       {.scene_id = "s1", .elements = {tag("Cast", "Ann"), tag("cast", "ANN")}},
       "Invalid command: Tag each element only once per scene."},
      {"cast numbers exhausted",
       {{"e1", element("props", "Cup", 4'294'967'295U)}},
       {.scene_id = "s1", .elements = {tag("cast", "Ann")}},
       "Invalid command: No more cast numbers are available."},
  };
  for (const Case& c : cases) {
    const auto built = writes::tag_command(project_with(c.elements), c.input);
    ASSERT_FALSE(built) << c.what;
    EXPECT_EQ(store::to_string(built.error()), c.text) << c.what;
  }
}

// Splices both arguments into JSON text unescaped, so the id must hold no quotes or backslashes
// and the changes must be a complete JSON value. Going through the parser gives the builder the
// same input type a client's call would produce.
writes::RecordEdit edit(std::string id, std::string_view changes) {
  return *json::from_text<writes::RecordEdit>(R"({"id":")" + id + R"(","changes":)" +
                                              std::string(changes) + "}");
}

// Covers both halves of an upsert: an id that isn't stored starts from defaults, and a stored one
// keeps the fields that the changes leave out.
TEST(RecordPatch, NewBudgetLineStartsAsOneUnlockedUnitWithFringes) {
  const auto built =
      writes::line(ProjectSnapshot{},
                   edit("l1", R"({"account_id":"a1","description":"Lens","rate_cents":500})"));
  ASSERT_TRUE(built) << store::to_string(built.error());
  const auto& change = std::get<budget_edit::Line>(
      std::get<command::EditBudget>(static_cast<const CommandVariant&>(*built)).edit);
  EXPECT_EQ(change.id, "l1");
  // The quantity is counted in hundredths, so 100 is one unit and the 250 patched in below is two
  // and a half.
  EXPECT_EQ(change.value->quantity_hundredths, 100);
  EXPECT_FALSE(change.value->locked);
  EXPECT_TRUE(change.value->fringe_enabled);

  // The line just built is stored with its lock flipped away from the default. If the patch
  // started again from defaults, locked would come back false and the description would be lost.
  ProjectSnapshot stored;
  BudgetLine locked = *change.value;
  locked.locked = true;
  stored.budget.lines.emplace("l1", locked);
  const auto patched = writes::line(stored, edit("l1", R"({"quantity_hundredths":250})"));
  ASSERT_TRUE(patched);
  const auto& kept = std::get<budget_edit::Line>(
      std::get<command::EditBudget>(static_cast<const CommandVariant&>(*patched)).edit);
  EXPECT_EQ(kept.value->quantity_hundredths, 250);
  EXPECT_TRUE(kept.value->locked);
  EXPECT_EQ(kept.value->description, "Lens");
}

// New shots are numbered on from the highest sort key in their own scene, and the batch is refused
// as a whole if the last one would not fit.
TEST(ShotsCommand, NewShotsFollowTheScenesLastSortKey) {
  struct Case {
    std::string_view what;
    std::vector<std::uint32_t> existing;  // sort keys of s1's shots
    std::size_t count;
    std::vector<std::uint32_t> keys;  // empty: refused as full
  };
  // After 1, 2 and 5 the next keys are 6, 7 and 8: the gap at 3 and 4 is not filled. From
  // 4294967294 one more shot still fits at 4294967295, but a second would need 4294967296, which
  // is beyond 32 bits.
  const Case cases[] = {
      {"after keys 1, 2 and 5", {1, 2, 5}, 3, {6, 7, 8}},
      {"a scene without shots", {}, 2, {1, 2}},
      {"one below the largest key", {4'294'967'294U}, 1, {4'294'967'295U}},
      {"past the largest key", {4'294'967'294U}, 2, {}},
  };
  for (const Case& c : cases) {
    // The element list is empty on purpose; the keys depend on the shots alone.
    ProjectSnapshot project = project_with({});
    for (std::size_t i = 0; i < c.existing.size(); ++i) {
      project.shots.emplace_back("h" + std::to_string(i),
                                 Shot{.scene_id = "s1", .sort_key = c.existing[i]});
    }
    // A shot of another scene with a high key. If the builder took the maximum over the whole
    // project, the scene without shots would start at 91 and not at 1.
    project.shots.emplace_back("other", Shot{.scene_id = "s2", .sort_key = 90});
    // Makes count copies of one shot, so several new shots may share a code as far as the builder
    // is concerned. The blanks around the code show that it is trimmed.
    writes::SceneShots input{.scene_id = "s1",
                             .shots = std::vector<writes::NewShot>(c.count, {.code = " A "})};
    const auto built = writes::shots_command(project, input);
    // Expected keys are never empty for an accepted case, so an empty list can stand for a
    // refusal.
    if (c.keys.empty()) {
      ASSERT_FALSE(built) << c.what;
      EXPECT_EQ(store::to_string(built.error()), "Invalid command: The shot list is full.")
          << c.what;
      continue;
    }
    ASSERT_TRUE(built) << c.what;
    std::vector<std::uint32_t> keys;
    for (const Command& member : members(*built)) {
      // These shots carry no subject or lens text, so the batch holds SetShot members alone and
      // std::get can't meet another kind.
      const auto& set = std::get<command::SetShot>(static_cast<const CommandVariant&>(member));
      EXPECT_EQ(set.value->code, "A") << c.what;
      EXPECT_EQ(set.value->status, "Pending") << c.what;
      keys.push_back(set.value->sort_key);
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// A shot becomes one command, and a second one follows directly after it when the input has a
// subject or lens text. The details must come after the shot they belong to.
TEST(ShotsCommand, DetailsFollowAShotWithASubjectOrLensText) {
  // Shot 2 has a subject of a single blank. It still yields a details command, so what counts is
  // that the field was given, not what it says.
  const writes::SceneShots input{
      .scene_id = "s1",
      .shots = {{.code = "1"}, {.code = "2", .subject = " "}, {.code = "3", .lens_text = "35"}}};
  const auto built = writes::shots_command(project_with({}), input);
  ASSERT_TRUE(built);
  std::vector<std::string> kinds;
  for (const Command& member : members(*built)) {
    kinds.push_back(
        std::holds_alternative<command::SetShot>(static_cast<const CommandVariant&>(member))
            ? "shot"
            : "details");
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"shot", "shot", "details", "shot", "details"}));
  // The scene exists here, so the empty list is the reason for the refusal. In the next check the
  // list has one entry and the scene is the reason.
  EXPECT_EQ(store::to_string(writes::shots_command(project_with({}), {.scene_id = "s1"}).error()),
            "Invalid command: Provide at least one shot.");
  EXPECT_EQ(store::to_string(
                writes::shots_command(project_with({}), {.scene_id = "x", .shots = {{}}}).error()),
            "Scene x could not be found.");
}

// A store error is turned into an ordinary result with isError set, so the client can read the
// sentence. It is not returned as a protocol error.
TEST(WriteResult, StoreErrorsBecomeTheClientsText) {
  struct Case {
    store::Error error;
    std::string_view text;
  };
  // Of the two database errors, the foreign-key one gets its own sentence because the caller can
  // act on it. The locked database and the full disk share a general sentence, and the raw SQLite
  // or system message is not passed on.
  const Case cases[] = {
      {store::Error::Missing{"Scene", "s9"}, "Scene s9 could not be found."},
      {store::Error::TagRange{}, "The script tag lies outside its scene text."},
      {store::Error{
           store::sqlite::Error{SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed"}},
       "The batch conflicts with a record or references a missing record."},
      {store::Error{store::sqlite::Error{SQLITE_BUSY, "database is locked"}},
       "The project could not be updated."},
      {store::Error{store::Refusal::ProjectBusy},
       "Invalid command: The project is busy with another change. Try again in a moment."},
      {store::Error{store::io_error(std::make_error_code(std::errc::no_space_on_device))},
       "The project could not be updated."},
  };
  for (const Case& c : cases) {
    // Calling value() here relies on that rule: were the error returned as a protocol error,
    // value() would throw and the test would fail.
    const json::Value result = write_result(std::unexpected(c.error)).value();
    EXPECT_EQ(result.to_text(),
              json::Value(json::Value::Object{
                              {"content", json::Value::Array{json::Value::Object{
                                              {"type", "text"}, {"text", std::string(c.text)}}}},
                              {"isError", true}})
                  .to_text())
        << store::debug_string(c.error);
  }
}

// Returns a reference into the command, so the command must be kept alive by the caller. It must
// be a SetAlternateStripboard that carries a value, as a new draft does.
const AlternateStripboard& drafted(const Command& command) {
  return *std::get<command::SetAlternateStripboard>(static_cast<const CommandVariant&>(command))
              .value;
}

// A and B take positions 0 and 1 on day D1. C has no day, which puts it in the boneyard, where
// positions count from 0 again.
ProjectSnapshot three_strips() {
  ProjectSnapshot project;
  project.strips = {
      {"A", StripItem{.day_id = "D1", .position = 0, .kind = strip_kind::Scene{.scene_id = "s1"}}},
      {"B", StripItem{.day_id = "D1", .position = 1, .kind = strip_kind::DayBreak{}}},
      {"C", StripItem{.position = 0,
                      .kind = strip_kind::Banner{.label = "Lunch", .duration_minutes = 45}}}};
  return project;
}

// A draft input has only strip ids and days. The builder takes the kind of each strip from the
// main board and works out the positions from the order of the list.
TEST(DraftCommand, NumbersEachDayAndTheBoneyardInTheOrderGiven) {
  const ProjectSnapshot project = three_strips();
  // The two texts differ in one place: strip A has "day_id":null in the first and no day_id in the
  // second. Both must mean the boneyard.
  for (
      const std::string_view text :
      {R"({"name":" Plan B ","strips":[{"strip_id":"C","day_id":"D1"},{"strip_id":"A","day_id":null},)"
       R"({"strip_id":"B","day_id":"D2"}]})",
       R"({"name":" Plan B ","strips":[{"strip_id":"C","day_id":"D1"},{"strip_id":"A"},)"
       R"({"strip_id":"B","day_id":"D2"}]})"}) {
    const auto input = json::from_text<writes::StripboardDraft>(text);
    ASSERT_TRUE(input) << text;
    const auto built = writes::draft_command(project, *input);
    ASSERT_TRUE(built) << text;
    const AlternateStripboard& board = drafted(*built);
    // The name is passed on with its blanks, unlike a shot code, which its builder trims.
    EXPECT_EQ(board.name, " Plan B ");
    // The list keeps the input's order C, A, B. Each lands at position 0 because the three go to
    // three different places: D1, the boneyard and D2. A running count over the whole list would
    // have given 0, 1 and 2.
    EXPECT_EQ(
        board.strips,
        (json::Keyed<StripItem>{
            {"C", StripItem{.day_id = "D1",
                            .position = 0,
                            .kind = strip_kind::Banner{.label = "Lunch", .duration_minutes = 45}}},
            {"A", StripItem{.position = 0, .kind = strip_kind::Scene{.scene_id = "s1"}}},
            {"B", StripItem{.day_id = "D2", .position = 0, .kind = strip_kind::DayBreak{}}}}))
        << text;
    // Building twice from the same input must draw two ids, so a repeated suggestion makes a
    // second board and does not overwrite the first.
    const auto again = writes::draft_command(project, *input);
    const auto& id =
        std::get<command::SetAlternateStripboard>(static_cast<const CommandVariant&>(*built)).id;
    EXPECT_EQ(id.size(), 36U);
    EXPECT_NE(
        id,
        std::get<command::SetAlternateStripboard>(static_cast<const CommandVariant&>(*again)).id);
  }
}

// A draft must place each main-board strip once, so that no strip is lost or doubled on the
// proposed board.
TEST(DraftCommand, RefusesAnythingButEveryMainBoardStripOnce) {
  using writes::Placement;
  struct Case {
    std::string_view what;
    bool empty_project;
    std::vector<Placement> strips;
    std::string text;
  };
  // The second A is reported as not found because the first one has used it up. Z alone also
  // leaves out A, B and C, yet the unknown id is what gets reported: omissions are judged after
  // the listed ids. An empty list is refused even on a board without strips, where it would leave
  // nothing out.
  const Case cases[] = {
      {"a strip listed twice",
       false,
       {{.strip_id = "A"}, {.strip_id = "A"}, {.strip_id = "B"}, {.strip_id = "C"}},
       "Unassigned main-board strip A could not be found."},
      {"a strip left out",
       false,
       {{.strip_id = "A"}, {.strip_id = "B"}},
       "Invalid command: Include every main-board strip exactly once."},
      {"no such strip",
       false,
       {{.strip_id = "Z"}},
       "Unassigned main-board strip Z could not be found."},
      {"an empty list", false, {}, "Invalid command: The proposed board needs at least one strip."},
      {"an empty list on a board without strips",
       true,
       {},
       "Invalid command: The proposed board needs at least one strip."},
      {"any strip on a board without strips",
       true,
       {{.strip_id = "A"}},
       "Unassigned main-board strip A could not be found."},
  };
  for (const Case& c : cases) {
    const auto built = writes::draft_command(c.empty_project ? ProjectSnapshot{} : three_strips(),
                                             {.name = "Plan", .strips = c.strips});
    ASSERT_FALSE(built) << c.what;
    EXPECT_EQ(store::to_string(built.error()), c.text) << c.what;
  }
}

// Day d1 has two sheets and the newer, version 2, is stored first, so a builder that took the last
// entry and not the highest version would pick c1. Day d2 has no sheet.
ProjectSnapshot day_with_sheets() {
  ProjectSnapshot project;
  project.shoot_days = {{"d1", ShootDay{}}, {"d2", ShootDay{}}};
  CastCallTimes stored{.call = *parse_time("07:00:00.0"), .wrap = *parse_time("18:00:00.0")};
  project.call_sheets = {
      {"c2", CallSheet{.shoot_day_id = "d1",
                       .version = 2,
                       .safety_note = "Wet deck",
                       .cast_calls = {{"E1", stored}},
                       .crew_calls = {{"P1", CallTimes{.call = *parse_time("06:00:00.0")}}}}},
      {"c1", CallSheet{.shoot_day_id = "d1", .version = 1}}};
  return project;
}

// Parses an input for a test. A function that returns a value can't use the ASSERT macros, so a
// failed parse is recorded and a default input goes back, which keeps the caller from
// dereferencing an error.
template <class Input>
Input read_input(std::string_view text) {
  auto input = json::from_text<Input>(text);
  EXPECT_TRUE(input) << text;
  return input ? *input : Input{};
}

writes::CallSheetCalls calls_input(std::string_view text) {
  return read_input<writes::CallSheetCalls>(text);
}

// Gives a reference into the command; the command must outlive it.
const command::SetCallSheet& set_sheet(const Command& command) {
  return std::get<command::SetCallSheet>(static_cast<const CommandVariant&>(command));
}

// Call edits are patches on three levels: groups left out stay as they are, a null entry removes
// that person, and a null field clears that one time.
TEST(CallsCommand, EditsTheLatestSheetInPlaceOrStartsVersionOne) {
  const ProjectSnapshot project = day_with_sheets();
  // E1 starts with call 07:00 and wrap 18:00. The null clears wrap, makeup becomes 06:30 and call
  // is kept. P1 is removed, and removing P9, who has no entry, is accepted without effect.
  const auto latest = writes::calls(
      project,
      calls_input(R"({"shoot_day_id":"d1","cast_calls":{"E1":{"wrap":null,"makeup":"06:30:00.0"}},)"
                  R"("crew_calls":{"P1":null,"P9":null}})"));
  ASSERT_TRUE(latest) << store::to_string(latest.error());
  // The edit reuses the id and version of the latest sheet, so it changes that sheet and doesn't
  // add a version 3. The safety note shows that the rest of the sheet is carried over.
  EXPECT_EQ(set_sheet(*latest).id, "c2");
  const CallSheet& sheet = *set_sheet(*latest).value;
  EXPECT_EQ(sheet.version, 2U);
  EXPECT_EQ(sheet.safety_note, "Wet deck");
  EXPECT_EQ(sheet.cast_calls.at("E1"), (CastCallTimes{.call = *parse_time("07:00:00.0"),
                                                      .makeup = *parse_time("06:30:00.0")}));
  EXPECT_TRUE(sheet.crew_calls.empty());

  // Without a sheet for d2 the builder starts one: a drawn id, version 1 and nothing but the call
  // that was given.
  const auto fresh = writes::calls(
      project,
      calls_input(R"({"shoot_day_id":"d2","background_calls":{"E5":{"call":"08:15:00.0"}}})"));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(set_sheet(*fresh).id.size(), 36U);
  EXPECT_EQ(
      *set_sheet(*fresh).value,
      (CallSheet{.shoot_day_id = "d2",
                 .version = 1,
                 .background_calls = {{"E5", CastCallTimes{.call = *parse_time("08:15:00.0")}}}}));
  // A removal on a day without a sheet is still accepted and yields an empty version 1.
  const auto emptied =
      writes::calls(project, calls_input(R"({"shoot_day_id":"d2","crew_calls":{"P1":null}})"));
  ASSERT_TRUE(emptied);
  EXPECT_EQ(*set_sheet(*emptied).value, (CallSheet{.shoot_day_id = "d2", .version = 1}));
}

// These inputs all parse; it is the builder that refuses them. Even a number in place of a time
// gets that far, so the client receives a sentence and not a protocol error.
TEST(CallsCommand, RefusesWithTheSentenceOfTheFirstBadEntry) {
  struct Case {
    std::string_view input;
    std::string_view text;
  };
  // The first two cases fix an order: with d9 unknown in both, a request without changes is
  // refused for that before the day is looked up. The last case fixes another: the cast entry is
  // reported although the crew entry comes first in the text, so the groups are checked in a set
  // order and not in the order written. A blank id is refused even when its entry is a removal.
  const Case cases[] = {
      {R"({"shoot_day_id":"d9","cast_calls":{}})",
       "Invalid command: Supply at least one call change."},
      {R"({"shoot_day_id":"d9","cast_calls":{"E1":null}})", "Shoot day d9 could not be found."},
      {R"({"shoot_day_id":"d1","crew_calls":{"P1":{"pickup":"06:00:00.0"}}})",
       "Invalid command: The update contains an unsupported field."},
      {R"({"shoot_day_id":"d1","cast_calls":{"E1":{}}})",
       "Invalid command: Supply at least one field to update."},
      {R"({"shoot_day_id":"d1","cast_calls":{"  ":null}})", "Expected a nonempty identifier."},
      {R"({"shoot_day_id":"d1","background_calls":{" ":{"call":"06:00:00.0"}}})",
       "Expected a nonempty identifier."},
      {R"({"shoot_day_id":"d1","crew_calls":{"\t":null}})", "Expected a nonempty identifier."},
      {R"({"shoot_day_id":"d1","cast_calls":{"E1":{"call":"07:30"}}})",
       "Invalid command: A field is missing or has an invalid value."},
      {R"({"shoot_day_id":"d1","cast_calls":{"E1":{"call":730}}})",
       "Invalid command: A field is missing or has an invalid value."},
      {R"({"shoot_day_id":"d1","crew_calls":{"P1":{"pickup":"06:00:00.0"}},"cast_calls":{"E1":{}}})",
       "Invalid command: Supply at least one field to update."},
  };
  for (const Case& c : cases) {
    const auto built = writes::calls(day_with_sheets(), calls_input(c.input));
    ASSERT_FALSE(built) << c.input;
    EXPECT_EQ(store::to_string(built.error()), c.text) << c.input;
  }
}

writes::DailyEdit daily_input(std::string_view text) { return read_input<writes::DailyEdit>(text); }

// One input may carry a patch of the day's actuals and a set of shot statuses. The actuals come
// first in the batch, followed by one command per shot.
TEST(DailyCommand, PatchesTheActualsThenSetsStatusesByShotId) {
  ProjectSnapshot project;
  project.daily.actuals["d1"] = DailyActuals{
      .completed_scene_ids = {"s1", "s2"}, .pushed_scene_ids = {"s3"}, .notes = "Rain"};
  // A list in the patch replaces the stored list: s1 and s2 give way to s4 and are not merged with
  // it. The pushed scenes and the notes are left out of the patch and stay.
  const auto built = writes::daily(
      project, daily_input(R"({"shoot_day_id":"d1","actuals":{"completed_scene_ids":["s4"]},)"
                           R"("shot_statuses":{"h2":null,"h1":"Carried"}})"));
  ASSERT_TRUE(built);
  const auto& batch = members(*built);
  // Fatal, because the lines below index the batch.
  ASSERT_EQ(batch.size(), 3U);
  EXPECT_EQ(batch[0],
            (Command{command::SetDailyActuals{
                .shoot_day_id = "d1",
                .value = DailyActuals{
                    .completed_scene_ids = {"s4"}, .pushed_scene_ids = {"s3"}, .notes = "Rain"}}}));
  // The input names h2 before h1, but the commands are sorted by shot id, so the batch doesn't
  // depend on how the client ordered its keys.
  EXPECT_EQ(batch[1],
            (Command{command::SetDailyShotStatus{
                .shoot_day_id = "d1", .shot_id = "h1", .value = DailyShotStatus::Carried}}));
  // A null status becomes a command without a value, which clears what is stored for that shot.
  EXPECT_EQ(batch[2],
            (Command{command::SetDailyShotStatus{.shoot_day_id = "d1", .shot_id = "h2"}}));

  // No actuals are stored for d2, so the patch is applied to a default record. Times here carry a
  // date, unlike those on a call sheet.
  const auto fresh = writes::daily(
      project, daily_input(R"({"shoot_day_id":"d2","actuals":{"wrap":"2025-03-15 19:00:00.0"}})"));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(
      members(*fresh),
      (std::vector<Command>{Command{command::SetDailyActuals{
          .shoot_day_id = "d2",
          .value = DailyActuals{.wrap = *parse_primitive_date_time("2025-03-15 19:00:00.0")}}}}));
  // A null for the actuals counts as leaving them out, so just the one status command remains.
  const auto statuses_only = writes::daily(
      project,
      daily_input(R"({"shoot_day_id":"d1","actuals":null,"shot_statuses":{"h1":"Shot"}})"));
  ASSERT_TRUE(statuses_only);
  EXPECT_EQ(members(*statuses_only).size(), 1U);
  // With nothing to change the builder returns an empty batch and no error. The refusal comes
  // later, when the batch is written.
  EXPECT_TRUE(members(*writes::daily(project, daily_input(R"({"shoot_day_id":"d1"})"))).empty());
}

// Separates two points of refusal: bad actuals pass the parser and are refused by the builder,
// while a malformed status or call entry fails to parse.
TEST(DailyCommand, RefusesActualsPatchesTheRecordDoesNotAccept) {
  struct Case {
    std::string_view input;
    std::string_view text;
  };
  // The record has pushed_scene_ids, but a patch may not set it, and the valid status beside it
  // doesn't save the request. The wrap time lacks its date, a meal with just a start is
  // incomplete, and notes can't be cleared with null.
  const Case cases[] = {
      {R"({"shoot_day_id":"d1","actuals":{}})",
       "Invalid command: Supply at least one field to update."},
      {R"({"shoot_day_id":"d1","actuals":{"pushed_scene_ids":[]},"shot_statuses":{"h1":"Shot"}})",
       "Invalid command: The update contains an unsupported field."},
      {R"({"shoot_day_id":"d1","actuals":{"wrap":"19:00:00.0"}})",
       "Invalid command: A field is missing or has an invalid value."},
      {R"({"shoot_day_id":"d1","actuals":{"meals":[{"start":"2025-03-15 12:00:00.0"}]}})",
       "Invalid command: A field is missing or has an invalid value."},
      {R"({"shoot_day_id":"d1","actuals":{"notes":null}})",
       "Invalid command: A field is missing or has an invalid value."},
  };
  for (const Case& c : cases) {
    const auto built = writes::daily(ProjectSnapshot{}, daily_input(c.input));
    ASSERT_FALSE(built) << c.input;
    EXPECT_EQ(store::to_string(built.error()), c.text) << c.input;
  }
  // Status names are matched with their case: "Shot" parses and "shot" doesn't. Likewise a call
  // entry must be an object or null, not a bare time.
  EXPECT_FALSE(
      json::from_text<writes::DailyEdit>(R"({"shoot_day_id":"d1","shot_statuses":{"h1":"shot"}})"));
  EXPECT_FALSE(json::from_text<writes::CallSheetCalls>(
      R"({"shoot_day_id":"d1","cast_calls":{"E1":"07:00:00.0"}})"));
}

// GoogleTest builds a new object for each test, so every test has its own directory and bundle and
// can't see what another one wrote.
class WriteFlowTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the bodies can use shared_
  // without checking it.
  void SetUp() override {
    auto shared = testing::share_fixture(dir_.path() / "film");
    ASSERT_TRUE(shared) << store::to_string(shared.error());
    shared_ = std::move(*shared);
  }

  // Takes the bundle's lock itself and lets go on return. Tests that hold a guard of their own
  // keep it in an inner block that ends before they call this or read().
  std::uint32_t undo_depth() {
    auto guard = shared_->lock();
    EXPECT_TRUE(guard);
    auto depths = (*guard)->history_depths();
    EXPECT_TRUE(depths);
    return depths->undo;
  }

  // The snapshot is moved out and owned by the caller, so it keeps showing the state at this
  // moment while later writes go on. That is what makes before-and-after comparisons possible.
  ProjectSnapshot read() {
    auto guard = shared_->lock();
    EXPECT_TRUE(guard);
    auto project = (*guard)->project_snapshot();
    EXPECT_TRUE(project);
    return std::move(*project);
  }

  // Declared before shared_ because members are destroyed in reverse order: the bundle is let go
  // first and its directory after it.
  store::testing::TempDir dir_;
  std::shared_ptr<store::bundle::SharedBundle> shared_;
};

// Elements stored before the tool's first look-up, added or renamed by
// another writer in plain SQL, or typed with their accents apart are all
// found by the name a client gives; what is stored stays as typed.
TEST_F(WriteFlowTest, TagCallFindsElementsHoweverTheyWereWrittenAndTyped) {
  {
    auto guard = shared_->lock();
    ASSERT_TRUE(guard);
    // Applied straight through the executor, so these rows exist before any tool call has looked
    // for an element.
    const auto applied = (*guard)->executor().apply(
        Command{command::Batch{
            {Command{command::SetElement{.id = "e1", .value = element("Cast", "Ann", 1)}},
             Command{command::SetElement{.id = "e2", .value = element("Props", "Lamp")}}}}},
        store::executor::HistorySource::Ui);
    ASSERT_TRUE(applied);
  }
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  const auto tag_one = [&server](std::string_view category, std::string_view name) {
    const auto result = server.call_tool(
        "tag_scene_elements",
        json::Value(json::Value::Object{
            {"scene_id", "s1"},
            {"elements", json::Value::Array{json::Value::Object{{"category", std::string(category)},
                                                                {"name", std::string(name)},
                                                                {"quantity", 1}}}}}));
    // The check on result comes first, so a protocol error fails the test and is not dereferenced.
    EXPECT_TRUE(result && *result->value().find("isError") == json::Value(false));
  };
  tag_one("cast", "ANN");  // the first look-up keys what was stored before it
  {
    auto guard = shared_->lock();
    ASSERT_TRUE(guard);
    auto& connection = (*guard)->connection();
    // The rename bypasses the executor after e1 was looked up as "Ann". If the old look-up key
    // were still used, the next call would miss e1 and create a second element.
    ASSERT_TRUE(connection.execute("UPDATE elements SET name = 'Jose\u0301' WHERE id = 'e1'"));
    // The name is stored as three separate jamo; the call below asks for the single syllable they
    // compose to.
    ASSERT_TRUE(connection.execute(
        "INSERT INTO elements (id, project_id, category, name, notes, metadata_json) "
        "VALUES ('e3', 'p1', 'Props', '\u1112\u1161\u11AB', '', '{}')"));
  }
  tag_one(" Cast", "JOS\u00C9");
  tag_one("PROPS", "\uD55C");
  tag_one("props", "lamp");
  const ProjectSnapshot after = read();
  std::vector<std::string> names;
  // Three elements and no fourth: each call found an existing one. The spellings are those that
  // were stored, not the ones the calls used.
  for (const auto& [id, element] : after.elements) names.push_back(id + " " + element.name);
  EXPECT_EQ(names, (std::vector<std::string>{"e1 Jose\u0301", "e2 Lamp", "e3 \u1112\u1161\u11AB"}));
  std::vector<std::string> tagged;
  // Four calls leave three tags, because e1 was named twice, once as Ann and once under its new
  // name. The list comes back as e1, e2, e3 although e3 was tagged before e2.
  for (const SceneTag& tag : after.tags) tagged.push_back(tag.element_id);
  EXPECT_EQ(tagged, (std::vector<std::string>{"e1", "e2", "e3"}));
}

// Creating the element and tagging it are two commands but one batch, so there must be one history
// step and one notification.
TEST_F(WriteFlowTest, TagCallCommitsOneUndoableEditAndTellsTheCallbackOnce) {
  const std::uint32_t before = undo_depth();
  // Declared before the server, whose callback holds a reference to it.
  std::vector<store::executor::Events> told;
  const McpServer server =
      McpServer::scoped(shared_, McpScope::Edit).with_events([&told](const auto& events) {
        told.push_back(events);
      });
  const auto result = server.call_tool(
      "tag_scene_elements",
      *json::parse(R"({"scene_id":"s1","elements":[{"category":"cast","name":"Ann","quantity":2,)"
                   R"("notes":"lead"}]})"));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result->value().find("isError"), json::Value(false));
  const json::Value& events = *result->value().find("structuredContent")->find("events");
  // The element's event precedes the scene's, in the order of the batch. The ElementChanged event
  // is checked by its key alone, as a drawn id makes its full text unpredictable.
  ASSERT_EQ(events.as_array().size(), 2U);
  EXPECT_NE(events.as_array()[0].find("ElementChanged"), nullptr);
  EXPECT_EQ(events.as_array()[1].to_text(), R"({"BreakdownChanged":{"scene_id":"s1"}})");
  // The callback runs once for the whole write, with both events together, and receives the same
  // list that the client gets in the result.
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(json::to_value(told[0]), events);

  const ProjectSnapshot after = read();
  ASSERT_EQ(after.elements.size(), 1U);
  EXPECT_EQ(after.elements[0].second.name, "Ann");
  ASSERT_EQ(after.tags.size(), 1U);
  EXPECT_EQ(after.tags[0].tag.notes, "lead");
  EXPECT_EQ(undo_depth(), before + 1);
  {
    auto guard = shared_->lock();
    // A single undo has to take back both the element and the tag.
    ASSERT_TRUE((*guard)->executor().undo());
  }
  EXPECT_TRUE(read().elements.empty());
  EXPECT_TRUE(read().tags.empty());
}

// Ann is not stored, so an accepted call would create her. If a batch were applied in part before
// the refusal, the element would be left behind and the check at the end would find it.
TEST_F(WriteFlowTest, RefusedWritesChangeNothingAndTellNobody) {
  const std::uint32_t before = undo_depth();
  int told = 0;
  const McpServer server =
      McpServer::scoped(shared_, McpScope::Edit).with_events([&told](const auto&) { ++told; });
  struct Case {
    std::string_view arguments;
    std::string_view text;
  };
  const Case cases[] = {
      {R"({"scene_id":"s1","elements":[{"category":"cast","name":"Ann","quantity":0}]})",
       "Tag quantity must be positive."},
      {R"({"scene_id":"nope","elements":[{"category":"cast","name":"Ann","quantity":1}]})",
       "Scene nope could not be found."},
      {R"({"scene_id":"s1","elements":[{"category":"cast","name":"Ann","quantity":1,)"
       R"("span":{"block":0,"start":0,"end":1}}]})",
       "The script tag lies outside its scene text."},
  };
  for (const Case& c : cases) {
    const auto result = server.call_tool("tag_scene_elements", *json::parse(c.arguments));
    ASSERT_TRUE(result) << c.arguments;
    // Compares the whole result, so the error flag and the sentence are covered together.
    EXPECT_EQ(*result, error_result(std::string(c.text))) << c.arguments;
  }
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(read().elements.empty());
  EXPECT_EQ(undo_depth(), before);
}

// The changes reach the builder as loose JSON, so wrong fields and types are refused with a
// sentence from there. In each case the record itself would otherwise be created or patched.
TEST_F(WriteFlowTest, RecordUpsertsRefuseBadPatchesAndChangeNothing) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  struct Case {
    std::string_view tool;
    std::string_view arguments;
    std::string_view text;
  };
  // A valid name beside is_global_saved doesn't help: one unsupported field refuses the whole
  // patch. Numbers are not read from strings, so "100" fails. 9007199254740992 is 2 to the power
  // of 53, one more than the largest integer accepted. Budget line l1 is not stored, so a
  // description alone can't make a complete line, and the purchase order lacks its vendor.
  const Case cases[] = {
      {"upsert_person", R"({"id":"pe1","changes":{}})",
       "Invalid command: Supply at least one field to update."},
      {"upsert_person", R"({"id":"pe1","changes":{"name":"Bo","is_global_saved":true}})",
       "Invalid command: The update contains an unsupported field."},
      {"upsert_person", R"({"id":"pe1","changes":{"name":null}})",
       "Invalid command: A field is missing or has an invalid value."},
      {"upsert_person", R"({"id":"pe1","changes":{"rate_cents":"100"}})",
       "Invalid command: A field is missing or has an invalid value."},
      {"upsert_person", R"({"id":"pe1","changes":{"rate_cents":9007199254740992}})",
       "The rate exceeds the supported JavaScript integer range."},
      {"upsert_location", R"({"id":"lo1","changes":{"lat":"north"}})",
       "Invalid command: A field is missing or has an invalid value."},
      {"upsert_budget_line", R"({"id":"l1","changes":{"description":"Lens"}})",
       "Invalid command: A field is missing or has an invalid value."},
      {"upsert_budget_line",
       R"({"id":"l1","changes":{"account_id":"a1","description":"Lens",)"
       R"("rate_cents":9007199254740992}})",
       "The rate exceeds the supported JavaScript integer range."},
      {"record_purchase_order",
       R"({"id":"po1","changes":{"line_id":"l1","number":"1","amount_cents":5}})",
       "Invalid command: A field is missing or has an invalid value."},
  };
  const ProjectSnapshot before = read();
  for (const Case& c : cases) {
    const auto result = server.call_tool(c.tool, *json::parse(c.arguments));
    ASSERT_TRUE(result) << c.tool << ' ' << c.arguments;
    EXPECT_EQ(*result, error_result(std::string(c.text))) << c.tool << ' ' << c.arguments;
  }
  EXPECT_EQ(read(), before);
  // Changes that are not an object fail when the arguments are parsed. That is a protocol error
  // with a code, unlike the cases above, which give a readable result.
  EXPECT_EQ(
      server.call_tool("upsert_person", *json::parse(R"({"id":"pe1","changes":[]})")).error().code,
      error_code::invalid_params);
}

// pe1 comes with the fixture and pe2 doesn't, so the same tool is seen patching one person and
// creating the other.
TEST_F(WriteFlowTest, PersonUpsertCreatesAndPatchesKeepingOtherFields) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  const auto created =
      server.call_tool("upsert_person", *json::parse(R"({"id":"pe2","changes":{"name":"Bo"}})"));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->value().find("structuredContent")->to_text(),
            R"({"events":[{"PersonChanged":{"id":"pe2"}}]})");
  const auto patched = server.call_tool(
      "upsert_person", *json::parse(R"({"id":"pe1","changes":{"phone":"555","work_days":[]}})"));
  ASSERT_TRUE(patched);
  EXPECT_EQ(*patched->value().find("isError"), json::Value(false));
  const ProjectSnapshot after = read();
  ASSERT_EQ(after.people.size(), 2U);
  // The id must be present, because what find returns is dereferenced directly. The return type is
  // spelled out so that a reference into after comes back and not a copy.
  const auto person = [&after](std::string_view id) -> const Person& {
    return std::ranges::find(after.people, id, &std::pair<std::string, Person>::first)->second;
  };
  const Person& ada = person("pe1");
  EXPECT_EQ(ada.name, "Ada Park");
  EXPECT_EQ(ada.dept, "Camera");
  EXPECT_EQ(ada.phone, "555");
  const Person& bo = person("pe2");
  EXPECT_EQ(bo.name, "Bo");
  // Fields not given for a new person take their defaults.
  EXPECT_EQ(bo.dept, "");
  EXPECT_FALSE(bo.is_global_saved);
}

TEST_F(WriteFlowTest, ShotCallsCommitOrAreRefusedByValidation) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  struct Case {
    std::string_view arguments;
    std::string_view text;  // empty: accepted
  };
  // The cases share one bundle and run in order. 1A collides with a shot that s1 already has; the
  // builder lets it through and the database's constraint stops it, hence the general conflict
  // sentence.
  const Case cases[] = {
      {R"({"scene_id":"s1","shots":[{"code":"1C","lens_mm":35}]})", ""},
      {R"({"scene_id":"s1","shots":[{"code":"1A"}]})",  // the fixture's h1
       "The batch conflicts with a record or references a missing record."},
      {R"({"scene_id":"s1","shots":[{"code":"  "}]})", "Shot code cannot be blank."},
      {R"({"scene_id":"s1","shots":[{"code":"1B","lens_mm":0}]})",
       "Expected a finite positive measurement."},
  };
  for (const Case& c : cases) {
    const auto result = server.call_tool("create_shots_for_scene", *json::parse(c.arguments));
    ASSERT_TRUE(result) << c.arguments;
    if (c.text.empty()) {
      EXPECT_EQ(*result->value().find("isError"), json::Value(false)) << result->value().to_text();
    } else {
      EXPECT_EQ(*result, error_result(std::string(c.text))) << c.arguments;
    }
  }
  // Two shots from the fixture plus one accepted case make three, so the three refused calls left
  // nothing behind.
  EXPECT_EQ(read().shots.size(), 3U);  // the fixture's two and 1C
}

// The note is stored as an item inside the board's record, so the board must exist first.
TEST_F(WriteFlowTest, LookbookNoteIsANewItemOfAnExistingBoard) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  // The fixture has no boards, so one is written first through the server's direct route for
  // finished commands.
  ASSERT_TRUE(
      server.write(Command{command::SetBoard{.id = "b1", .value = Board{.name = "Looks"}}}));
  const auto added = server.call_tool(
      "add_lookbook_note",
      *json::parse(
          R"({"board_id":"b1","text":"warm light","x":12.5,"y":-3,"scene_ids":["s2","s1"]})"));
  ASSERT_TRUE(added);
  EXPECT_EQ(*added->value().find("isError"), json::Value(false));
  const ProjectSnapshot after = read();
  ASSERT_EQ(after.boards.size(), 1U);
  const auto& items = after.boards[0].second.items;
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items.begin()->first.size(), 36U);
  // The client gives a position but no size; 208 by 80 is filled in by the tool. The scene ids
  // keep the order given and are not sorted.
  EXPECT_EQ(items.begin()->second, (BoardItem{.x = 12.5,
                                              .y = -3,
                                              .width = 208,
                                              .height = 80,
                                              .kind = board_item::Note{.text = "warm light"},
                                              .scene_ids = {"s2", "s1"}}));

  // An unknown board is an error result and is not created on the fly. The snapshot taken above is
  // the reference for nothing having changed.
  const auto missing = server.call_tool(
      "add_lookbook_note", *json::parse(R"({"board_id":"b9","text":"x","x":0,"y":0})"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing->value().find("isError"), json::Value(true));
  EXPECT_EQ(read(), after);
}

// Follows the same rule as call edits: the highest version of the day's sheet is changed in place,
// and a day without a sheet gets version 1.
TEST_F(WriteFlowTest, DepartmentNoteGoesOnTheLatestSheetOrStartsTheFirst) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  struct Case {
    std::string_view arguments;
    std::string_view text;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"shoot_day_id":"d1","department":"  Camera ","note":"Bring the long lens"})", ""},
      {R"({"shoot_day_id":"d2","department":"Grip","note":"Dolly track"})", ""},
      {R"({"shoot_day_id":"d9","department":"Grip","note":"x"})",
       "Shoot day d9 could not be found."},
      {R"({"shoot_day_id":"d1","department":" ","note":"x"})", "Expected nonempty text."},
      {R"({"shoot_day_id":" ","department":"Grip","note":"x"})", "Expected a nonempty identifier."},
  };
  for (const Case& c : cases) {
    const auto result = server.call_tool("add_department_note", *json::parse(c.arguments));
    ASSERT_TRUE(result) << c.arguments;
    if (c.text.empty()) {
      EXPECT_EQ(*result->value().find("isError"), json::Value(false)) << result->value().to_text();
    } else {
      EXPECT_EQ(*result, error_result(std::string(c.text))) << c.arguments;
    }
  }
  const ProjectSnapshot after = read();
  for (const auto& [id, sheet] : after.call_sheets) {
    if (id == "c2") {
      // The key is "Camera" without the blanks the client sent. Untrimmed, a later note for the
      // same department could end up under a second key.
      EXPECT_EQ(sheet.department_notes.at("Camera"), "Bring the long lens");
    }
    if (id == "c1") {
      EXPECT_TRUE(sheet.department_notes.empty());
    }
    // The new sheet has a drawn id, so it is found by its day.
    if (sheet.shoot_day_id == "d2") {
      EXPECT_EQ(sheet.version, 1U);
      EXPECT_EQ(sheet.department_notes.at("Grip"), "Dolly track");
    }
  }
  // The fixture's c1 and c2 plus the one for d2: the note on d1 added no sheet, and neither did
  // the refused calls.
  EXPECT_EQ(after.call_sheets.size(), 3U);
}

// A suggestion is saved as an alternate board of its own, so the main board must be the same
// before and after.
TEST_F(WriteFlowTest, StripboardDraftIsANewUndoableBoardBesideTheMainOne) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  const ProjectSnapshot before = read();
  struct Case {
    std::string_view arguments;
    std::string_view text;
  };
  // Each case lists both strips of the fixture, so the draft is complete and the fault named is
  // the only reason to refuse. The builder itself accepts days that the project lacks, as the
  // DraftCommand tests show; an unknown day is refused when the command is written.
  const Case cases[] = {
      {R"({"name":"  ","strips":[{"strip_id":"st0"},{"strip_id":"st1"}]})",
       "Expected nonempty text."},
      {R"({"name":"B","strips":[{"strip_id":"st0","day_id":" "},{"strip_id":"st1"}]})",
       "Expected a nonempty identifier."},
      {R"({"name":"B","strips":[{"strip_id":"st0","day_id":"d9"},{"strip_id":"st1"}]})",
       "shoot_days d9 could not be found."},
  };
  for (const Case& c : cases) {
    const auto result = server.call_tool("suggest_stripboard_order", *json::parse(c.arguments));
    ASSERT_TRUE(result) << c.arguments;
    EXPECT_EQ(*result, error_result(std::string(c.text))) << c.arguments;
  }
  EXPECT_EQ(read(), before);
  const auto saved = server.call_tool(
      "suggest_stripboard_order",
      *json::parse(
          R"({"name":"Swap","strips":[{"strip_id":"st1","day_id":"d2"},{"strip_id":"st0","day_id":"d2"}]})"));
  ASSERT_TRUE(saved);
  const ProjectSnapshot after = read();
  ASSERT_EQ(after.alternate_stripboards.size(), 1U);
  // The board's id is drawn, so the expected event is put together from the id that was stored.
  EXPECT_EQ(saved->value().find("structuredContent")->to_text(),
            R"({"events":[{"AlternateStripboardChanged":{"id":")" +
                after.alternate_stripboards[0].first + R"("}}]})");
  // Both strips go to d2, so the second in the list gets position 1.
  EXPECT_EQ(after.alternate_stripboards[0].second.strips[1].second.position, 1U);
  EXPECT_EQ(after.strips, before.strips);
  {
    auto guard = shared_->lock();
    ASSERT_TRUE((*guard)->executor().undo());
  }
  EXPECT_TRUE(read().alternate_stripboards.empty());
}

// Each tool call is one history step however many commands it builds: the daily update carries an
// actuals record and two statuses and still counts once.
TEST_F(WriteFlowTest, CallAndDailyEditsCommitOneUndoableEditEach) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  const std::uint32_t before = undo_depth();
  const auto called = server.call_tool(
      "set_call_sheet_calls",
      *json::parse(R"({"shoot_day_id":"d1","crew_calls":{"pe1":{"call":"06:45:00.0"}}})"));
  ASSERT_TRUE(called);
  EXPECT_EQ(called->value().find("structuredContent")->to_text(),
            R"({"events":[{"CallSheetChanged":{"shoot_day_id":"d1"}}]})");
  const auto progressed = server.call_tool(
      "update_daily_progress",
      *json::parse(
          R"({"shoot_day_id":"d1","actuals":{"notes":"Fog"},"shot_statuses":{"h1":null,"h2":"Shot"}})"));
  ASSERT_TRUE(progressed);
  EXPECT_EQ(*progressed->value().find("isError"), json::Value(false))
      << progressed->value().to_text();
  const ProjectSnapshot after = read();
  EXPECT_EQ(after.daily.actuals.at("d1").notes, "Fog");
  // The null for h1 leaves no entry behind, so h2 is the one key in the day's map.
  EXPECT_EQ(after.daily.shot_statuses.at("d1"),
            (std::map<std::string, DailyShotStatus>{{"h2", DailyShotStatus::Shot}}));
  // The call time went to c2, the latest sheet of d1, and not to the older one.
  for (const auto& [id, sheet] : after.call_sheets) {
    EXPECT_EQ(sheet.crew_calls.size(), id == "c2" ? 1U : 0U) << id;
  }
  EXPECT_EQ(undo_depth(), before + 2);

  struct Case {
    std::string_view tool;
    std::string_view arguments;
    std::string_view text;
  };
  // The first call changes nothing and builds an empty batch, which the write refuses. In the
  // second, the valid status for h2 must not be stored when the actuals are refused.
  const Case refused[] = {
      {"update_daily_progress", R"({"shoot_day_id":"d1"})", "A command batch cannot be empty."},
      {"update_daily_progress",
       R"({"shoot_day_id":"d1","actuals":{"pushed_scene_ids":["s1"]},"shot_statuses":{"h2":"Dropped"}})",
       "Invalid command: The update contains an unsupported field."},
      {"set_call_sheet_calls", R"({"shoot_day_id":"d9","cast_calls":{"e1":null}})",
       "Shoot day d9 could not be found."},
  };
  for (const Case& c : refused) {
    const auto result = server.call_tool(c.tool, *json::parse(c.arguments));
    ASSERT_TRUE(result) << c.arguments;
    EXPECT_EQ(*result, error_result(std::string(c.text))) << c.arguments;
  }
  // A misspelt status fails while the arguments are parsed, so it is a protocol error and not a
  // result with a sentence.
  EXPECT_EQ(server
                .call_tool("update_daily_progress",
                           *json::parse(R"({"shoot_day_id":"d1","shot_statuses":{"h1":"shot"}})"))
                .error()
                .code,
            error_code::invalid_params);
  EXPECT_EQ(read(), after);
  EXPECT_EQ(undo_depth(), before + 2);
}

// A command's JSON with each id drawn in the build as "drawn": two builds
// draw different ones.
std::string with_drawn_ids_blanked(const store::Result<Command>& built) {
  // Refusals become text too, so two builds that fail can be compared as well as two that succeed.
  if (!built) return "refused: " + store::debug_string(built.error());
  // Matches a random UUID: the third group starts with 4 and the fourth with 8, 9, a or b. Stored
  // ids such as "e1" don't match, so a difference in those still shows. The pattern is static, so
  // it is compiled once.
  static const std::regex drawn(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_replace(json::to_text(built.value()), drawn, "drawn");
}

// Makes one comparison for a builder and the function that says which part of the project it
// reads. The returned closure runs the builder on that part and on the whole project and gives
// both outcomes as text. It keeps just a view of the arguments, so they must outlive it; string
// literals do.
template <class Input, store::Result<Command> (*Build)(const ProjectSnapshot&, const Input&),
          store::snapshot::Part (*Reads)(const Input&)>
auto on_part_and_whole(std::string_view arguments) {
  return [arguments](store::sqlite::Connection& connection) {
    const auto input = json::from_text<Input>(arguments);
    EXPECT_TRUE(input) << arguments;
    const auto whole = store::snapshot::read(connection, "p1");
    // The part is chosen from the input alone, before anything of the project is known.
    const auto part = store::snapshot::read_part(connection, "p1", Reads(*input));
    EXPECT_TRUE(whole && part) << arguments;
    return std::pair{with_drawn_ids_blanked(Build(*part, *input)),
                     with_drawn_ids_blanked(Build(*whole, *input))};
  };
}

// A builder in use may be handed a partial snapshot. If its part left out a row that the builder
// depends on, the command would differ from the one built on the whole project, and this test
// would show it.
TEST_F(WriteFlowTest, EachBuilderGivesOnItsPartWhatItGivesOnTheWholeProject) {
  using namespace writes;
  {
    // What the fixture lacks for every builder to find a stored record.
    using namespace command;
    // Two records guard against a part that is too narrow. e4 is not named in an input, but its
    // number 9 means a new cast member must get 10, so the part has to account for it. e0 and e3
    // fold to the same key, and the smaller id, e0, has to win in both readings although it is
    // written later.
    std::vector<Command> records{
        Command{SetElement{.id = "e1", .value = element("Cast", "Ann", 4)}},
        Command{SetElement{.id = "e2", .value = element("Props", "Lamp")}},
        Command{SetElement{.id = "e3", .value = element("Props", "E\u0301pe\u0301e")}},
        Command{SetElement{.id = "e0", .value = element("props", "\u00C9P\u00C9E")}},
        Command{SetElement{.id = "e4", .value = element("Cast", "Zed", 9)}},
        Command{SetLocation{.id = "lo1", .value = Location{.name = "Flat", .address = "1 Quay"}}},
        Command{EditBudget{
            .edit = budget_edit::Account{{.id = "a1",
                                          .value = BudgetAccount{.code = "100", .name = "Cast"}}}}},
        Command{EditBudget{.edit = budget_edit::Line{{.id = "l1",
                                                      .value = BudgetLine{.account_id = "a1",
                                                                          .description = "Van",
                                                                          .rate_cents = 100}}}}},
        Command{EditBudget{
            .edit = budget_edit::PurchaseOrder{{.id = "po1",
                                                .value = PurchaseOrder{.line_id = "l1",
                                                                       .number = "7",
                                                                       .vendor = "Vans",
                                                                       .amount_cents = 50}}}}},
        Command{SetDailyActuals{.shoot_day_id = "d1", .value = DailyActuals{.notes = "Fog"}}},
    };
    auto guard = shared_->lock();
    ASSERT_TRUE(guard);
    const auto applied = (*guard)->executor().apply(Command{Batch{std::move(records)}},
                                                    store::executor::HistorySource::Ui);
    ASSERT_TRUE(applied) << store::debug_string(applied.error());
  }
  using Both = std::function<std::pair<std::string, std::string>(store::sqlite::Connection&)>;
  // Includes requests that must be refused, such as the unknown scene S1 and a draft that leaves
  // out st0: the error has to be the same on the part as on the whole. Most tools appear with a
  // stored record and with one that has to be created.
  const Both cases[] = {
      on_part_and_whole<SceneTags, &tag_command, &tag_part>(
          R"({"scene_id":"s1","elements":[{"category":" cast","name":"ANN","quantity":1},)"
          R"({"category":"Cast","name":"Bo","quantity":1},{"category":"props","name":"lamp",)"
          R"("quantity":2}]})"),
      on_part_and_whole<SceneTags, &tag_command, &tag_part>(
          R"({"scene_id":"S1","elements":[{"category":"Cast","name":"Bo","quantity":1}]})"),
      on_part_and_whole<SceneTags, &tag_command, &tag_part>(
          R"({"scene_id":"s1","elements":[{"category":"PROPS ","name":"\u00E9p\u00E9e",)"
          R"("quantity":1},{"category":"Cast","name":"Cy","quantity":1}]})"),
      on_part_and_whole<RecordEdit, &person, &person_part>(
          R"({"id":"pe1","changes":{"phone":"555"}})"),
      on_part_and_whole<RecordEdit, &person, &person_part>(
          R"({"id":"pe2","changes":{"name":"Bo"}})"),
      on_part_and_whole<RecordEdit, &location, &location_part>(
          R"({"id":"lo1","changes":{"lat":51.5}})"),
      on_part_and_whole<RecordEdit, &line, &line_part>(
          R"({"id":"l1","changes":{"quantity_hundredths":300}})"),
      on_part_and_whole<RecordEdit, &line, &line_part>(
          R"({"id":"l9","changes":{"account_id":"a1","description":"Grip","rate_cents":900}})"),
      on_part_and_whole<RecordEdit, &order, &order_part>(
          R"({"id":"po1","changes":{"vendor":"Carts"}})"),
      on_part_and_whole<RecordEdit, &order, &order_part>(
          R"({"id":"po9","changes":{"line_id":"l1","number":"9","vendor":"Vans",)"
          R"("amount_cents":70}})"),
      on_part_and_whole<SceneShots, &shots_command, &shots_part>(
          R"({"scene_id":"s1","shots":[{"code":"1B"},{"code":"1C","subject":"Mara"}]})"),
      on_part_and_whole<StripboardDraft, &draft_command, &draft_part>(
          R"({"name":"Rain","strips":[{"strip_id":"st0","day_id":"d2"},{"strip_id":"st1"}]})"),
      on_part_and_whole<StripboardDraft, &draft_command, &draft_part>(
          R"({"name":"Rain","strips":[{"strip_id":"st1"}]})"),
      on_part_and_whole<CallSheetCalls, &calls, &calls_part>(
          R"({"shoot_day_id":"d1","cast_calls":{"e1":{"call":"07:00:00.0"}}})"),
      on_part_and_whole<CallSheetCalls, &calls, &calls_part>(
          R"({"shoot_day_id":"d2","crew_calls":{"pe1":{"wrap":"19:00:00.0"}}})"),
      on_part_and_whole<DailyEdit, &daily, &daily_part>(
          R"({"shoot_day_id":"d1","actuals":{"wrap":"2025-03-14 19:00:00.0"},)"
          R"("shot_statuses":{"h2":"Shot"}})"),
      on_part_and_whole<DailyEdit, &daily, &daily_part>(
          R"({"shoot_day_id":"d1","shot_statuses":{"h1":null}})"),
  };
  // Held through the loop, so no other writer can change the project between the two readings.
  auto guard = shared_->lock();
  ASSERT_TRUE(guard);
  for (const Both& both : cases) {
    const auto [on_part, on_whole] = both((*guard)->connection());
    EXPECT_EQ(on_part, on_whole);
  }
}

TEST_F(WriteFlowTest, NumbersBeyondTheInterfacesRangeAreRefusedBeforeAnyWrite) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  Person person{.name = "Rich"};
  // The value is widened before the shift, since shifting a 32-bit int by 53 is undefined. The
  // result, 9007199254740992, is the first one refused.
  person.rate_cents = std::int64_t{1} << 53;
  const Command command{command::SetPerson{.id = "pe9", .value = person}};
  EXPECT_EQ(server.write(command),
            error_result("The rate exceeds the supported JavaScript integer range."));
  // The second form of write takes a part to read and a function that builds the command from it.
  // This one ignores the project, which shows that the range check is applied to what the function
  // returns and not just to commands passed in directly.
  const auto built = server.write(
      {}, [&command](const ProjectSnapshot&) -> store::Result<Command> { return command; });
  EXPECT_EQ(built, error_result("The rate exceeds the supported JavaScript integer range."));
  const ProjectSnapshot after = read();
  EXPECT_EQ(after.people.size(), 1U);  // the fixture's one person
  // One less, 9007199254740991, is the largest integer that a JavaScript number holds without
  // ambiguity, and it is accepted.
  person.rate_cents = (std::int64_t{1} << 53) - 1;
  const auto accepted = server.write(Command{command::SetPerson{.id = "pe9", .value = person}});
  ASSERT_TRUE(accepted);
  EXPECT_EQ(*accepted->value().find("isError"), json::Value(false));
}

// In both cases the request doesn't reach the store, so the caller gets a protocol error and not a
// result with isError.
TEST_F(WriteFlowTest, ReadOnlyScopeAndPoisonedLockAreProtocolErrors) {
  const McpServer reader = McpServer::scoped(shared_, McpScope::ReadOnly);
  const Command command{command::SetPerson{.id = "pe9", .value = Person{.name = "Ann"}}};
  EXPECT_EQ(reader.write(command),
            std::unexpected(
                ProtocolError{error_code::invalid_request, "The MCP connection is read-only."}));
  const McpServer editor = McpServer::scoped(shared_, McpScope::Edit);
  try {
    // The exception has to leave this block while the guard is alive: the guard is then destroyed
    // by unwinding, which marks the lock as poisoned. A guard released normally would leave it
    // usable.
    auto guard = shared_->lock();
    throw std::runtime_error("failed while holding the bundle");
  } catch (const std::runtime_error&) {
  }
  // A poisoned lock means an earlier holder may have stopped halfway, so the write is refused and
  // not tried. The client learns just that the project is unavailable.
  EXPECT_EQ(editor.write(command), std::unexpected(ProtocolError{error_code::internal_error,
                                                                 "The project is unavailable."}));
}

// The counterpart to the read-only scope: here the connection may edit but the bundle can't. The
// refusal comes from the store, so it arrives as a normal result with isError.
TEST(WriteFlow, ReadOnlyBundleAnswersWithTheStoresRefusal) {
  store::testing::TempDir dir;
  // The fixture must be on disk first, since opening read-only needs an existing bundle.
  ASSERT_TRUE(testing::write_fixture(dir.path() / "film"));
  auto bundle = store::bundle::Bundle::open_read_only(dir.path() / "film");
  ASSERT_TRUE(bundle);
  const McpServer server = McpServer::scoped(
      std::make_shared<store::bundle::SharedBundle>(std::move(*bundle)), McpScope::Edit);
  const auto result = server.call_tool(
      "tag_scene_elements",
      *json::parse(
          R"({"scene_id":"s1","elements":[{"category":"cast","name":"Ann","quantity":1}]})"));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result->value().find("isError"), json::Value(true));
  EXPECT_EQ(result->value().find("content")->as_array()[0].find("text")->as_string(),
            "Invalid command: This bundle is open read-only.");
}

}  // namespace
}  // namespace kelvo::mcp
