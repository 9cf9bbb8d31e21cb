/*
 * Checks the comparison through compact strings and the resolved revision through the commands it
 * yields. `scene` builds minimal scripts, and `compared` runs `compare` and renders either the
 * changes or the error sentence, so a table row can expect both in the same way. The later tests
 * wrap such scripts in stored scenes and unpack the resulting batch with `set_scenes`. Expected
 * pairings depend on the exact lengths of the headings, so rewording one can change an outcome.
 */
#include "parsers/script/diff.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::diff {
namespace {

// The heading is also stored as the first block, as both are compared. All scenes get the same
// non-manual length, so lengths cause no Modified unless a test sets them.
ScriptScene scene(std::string heading, std::optional<std::string> number = std::nullopt,
                  bool omitted = false) {
  ScriptScene out{
      .number = std::move(number), .heading = heading, .length = {1, false}, .omitted = omitted};
  out.blocks.push_back({.kind = BlockKind::Heading, .text = std::move(heading)});
  return out;
}

// The pointers refer into `scenes`, which must outlive their use. A `Comparison` holds only
// indices, so it may be kept longer.
std::vector<const ScriptScene*> pointers(const std::vector<ScriptScene>& scenes) {
  std::vector<const ScriptScene*> out;
  for (const ScriptScene& s : scenes) out.push_back(&s);
  return out;
}

// Changes as "existing>incoming:Status", with "?" for ambiguous ones.
std::string shown(const Comparison& comparison) {
  // Indexed by the numeric value of the status, so the names must stand in the order of the
  // `SceneStatus` enumerators.
  constexpr std::string_view statuses[] = {"Unchanged", "Modified", "Added", "Omitted"};
  std::string out;
  for (const Change& change : comparison.changes) {
    if (!out.empty()) out += ", ";
    out += change.existing ? std::to_string(*change.existing) : "-";
    out += ">";
    out += change.incoming ? std::to_string(*change.incoming) : "-";
    out += ":";
    out += statuses[static_cast<int>(change.status)];
    if (change.ambiguous) out += "?";
  }
  return out;
}

// An error comes back as its sentence, which lets refusals sit in the same tables as pairings.
std::string compared(const std::vector<ScriptScene>& stored,
                     const std::vector<ScriptScene>& incoming,
                     const std::vector<Choice>& choices = {}) {
  const auto comparison = compare(pointers(stored), incoming, choices);
  if (!comparison) return to_string(comparison.error());
  return shown(*comparison);
}

TEST(HeadingNormalForm, KeepsLettersAndDigitsOnly) {
  struct Case {
    std::string_view heading, normal;
  };
  // Covers runs of separators, which give a single space, a heading with nothing to keep, which
  // gives an empty text, and a letter whose upper case is two characters long.
  const Case cases[] = {
      {"INT. JOE'S KITCHEN - NIGHT", "INT JOE S KITCHEN NIGHT"},
      {"int./ext. car -- moving", "INT EXT CAR MOVING"},
      {"  --  ", ""},
      {"ext. stra\u00DFe 12b", "EXT STRASSE 12B"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalized(c.heading), c.normal) << c.heading;
}

TEST(RevisionCompare, PairsByNumberThenByHeading) {
  // Each row runs without choices, so the outcome is what numbers and the greedy pass give on
  // their own.
  struct Case {
    std::string_view name;
    std::vector<ScriptScene> stored, incoming;
    std::string_view changes;
  };
  // The JOE'S row has normal forms of 23 and 22 characters, one edit apart: 2200 / 23 = 95, so it
  // pairs. The CORRIDOR row has two forms of 27 characters, which allow 432 / 100 = 4 edits, but
  // NIGHT to LATER takes 5. In the last row the new scene has no number, so it may meet stored
  // scenes 1 and 2, yet lengths 9 and 11 give only 81.
  const Case cases[] = {
      {"no stored scenes",
       {},
       {scene("INT. A - DAY"), scene("OMITTED", "2", true)},
       "->0:Added, ->1:Omitted"},
      {"no incoming scenes",
       {scene("INT. A - DAY"), scene("INT. B - DAY")},
       {},
       "0>-:Omitted, 1>-:Omitted"},
      {"equal normal forms", {scene("INT. HOUSE - DAY")}, {scene("INT HOUSE DAY")}, "0>0:Modified"},
      {"identical", {scene("INT. HOUSE - DAY")}, {scene("INT. HOUSE - DAY")}, "0>0:Unchanged"},
      {"close enough",
       {scene("INT. JOE'S KITCHEN - NIGHT")},
       {scene("INT. JOES KITCHEN - NIGHT")},
       "0>0:Modified"},
      {"not close enough",
       {scene("INT. HOSPITAL CORRIDOR - NIGHT")},
       {scene("INT. HOSPITAL CORRIDOR - LATER")},
       "->0:Added, 0>-:Omitted"},
      {"numbers never pair across",
       {scene("INT. A - DAY", "12")},
       {scene("INT. A - DAY", "12A")},
       "->0:Added, 0>-:Omitted"},
      {"number keys ignore case and blanks",
       {scene("INT. A - DAY", "12a")},
       {scene("EXT. Z - NIGHT", " 12A ")},
       "0>0:Modified"},
      {"lengths of 5 and 6 never pair",
       {scene("ABCDE")},
       {scene("ABCDEF")},
       "->0:Added, 0>-:Omitted"},
      {"lengths of 6 and 7 may", {scene("ABCDEF")}, {scene("ABCDEFG")}, "0>0:Modified"},
      {"an omitted stored scene with a unique heading",
       {scene("INT. A - DAY", std::nullopt, true)},
       {scene("INT. A - DAY")},
       "0>0:Modified"},
      {"an omitted stored scene whose heading recurs",
       {scene("INT. A - DAY", std::nullopt, true), scene("INT. A - DAY")},
       {scene("INT. A - DAY")},
       "0>-:Omitted, 1>0:Unchanged"},
      {"the revision omits a paired scene",
       {scene("INT. A - DAY", "1")},
       {scene("OMITTED", "1", true)},
       "0>0:Omitted"},
      {"two stored candidates: the nearer index wins",
       {scene("INT. HOUSE - DAY"), scene("INT. HOUSE - DAY")},
       {scene("INT. HOUSE - DAY")},
       "0>0:Unchanged?, 1>-:Omitted"},
      {"unpaired stored scenes stand before the next paired one in stored order",
       {scene("INT. A - DAY", "1"), scene("INT. B - DAY", "2"), scene("INT. C - DAY", "3"),
        scene("INT. D - DAY", "4")},
       {scene("INT. D - DAY", "4"), scene("INT. A - DAY", "1"), scene("INT. NEW - DAY")},
       "1>-:Omitted, 2>-:Omitted, 3>0:Unchanged, 0>1:Unchanged, ->2:Added"},
  };
  // The row's name is printed on failure, since all rows share this one line.
  for (const Case& c : cases) EXPECT_EQ(compared(c.stored, c.incoming), c.changes) << c.name;
}

TEST(RevisionCompare, UnchangedNeedsEqualTextNumbersAndLengths) {
  // Most variants keep the number "1", so the pair is made by number and only the status is in
  // question.
  const ScriptScene base = scene("INT. A - DAY", "1");
  struct Case {
    std::string_view name;
    ScriptScene stored, incoming;
    SceneStatus status;
  };
  ScriptScene other_text = base;
  other_text.blocks.push_back({.kind = BlockKind::Action, .text = "x"});
  // Copied after the action block was added, so the two scripts differ in nothing but the kind of
  // block 1.
  ScriptScene other_kind = other_text;
  other_kind.blocks[1].kind = BlockKind::Dialogue;
  // Differs from `other_text` only in a revision mark and a page start, neither of which may
  // affect the status.
  ScriptScene revised = other_text;
  revised.blocks[1].revisions.push_back({0, 1, "Blue"});
  revised.blocks[1].page_start = page_start::Break{};
  ScriptScene longer = base;
  // Against the manual length of 3 this shows that a stored manual length accepts any other, while
  // the same scene on the incoming side does not.
  longer.length = {9, false};
  ScriptScene manual = base;
  manual.length = {3, true};
  ScriptScene padded = base;
  // Trimming gives the same key, so the scenes still pair; the status then compares the raw
  // numbers and finds them different.
  padded.number = " 1";
  const Case cases[] = {
      {"kinds differ", other_text, other_kind, SceneStatus::Modified},
      {"marks and page starts are not compared", other_text, revised, SceneStatus::Unchanged},
      {"lengths differ", base, longer, SceneStatus::Modified},
      {"a manual stored length always agrees", manual, longer, SceneStatus::Unchanged},
      {"a manual incoming length never does", base, manual, SceneStatus::Modified},
      {"numbers compare untrimmed", base, padded, SceneStatus::Modified},
  };
  for (const Case& c : cases) {
    // Both vectors are temporaries, which is fine because the result refers to scenes by index.
    const auto comparison = compare(std::vector{&c.stored}, std::vector{c.incoming}, {});
    ASSERT_TRUE(comparison) << c.name;
    EXPECT_EQ(comparison->changes.at(0).status, c.status) << c.name;
  }
}

TEST(RevisionCompare, ChoicesDecideOpenOptionsOnly) {
  // Two equal headings on each side leave real doubt, while the LAB scene is settled by its number
  // and so has no options.
  const std::vector<ScriptScene> stored{scene("INT. HOUSE - DAY"), scene("INT. HOUSE - DAY"),
                                        scene("INT. LAB - DAY", "7")};
  const std::vector<ScriptScene> incoming{scene("INT. HOUSE - DAY"), scene("INT. LAB - DAY", "7"),
                                          scene("INT. HOUSE - DAY")};
  struct Case {
    std::string_view name;
    std::vector<Choice> choices;
    std::string_view changes;
  };
  const std::string_view refused = "Choose a distinct matching scene for each incoming heading.";
  // Without choices the pair 0 and 0 comes first at index distance 0. Incoming scene 2 then takes
  // stored scene 1, the only one left. Choosing stored scene 1 for incoming scene 0 leaves stored
  // scene 0 to incoming scene 2, still marked as open because no choice settled that one. In the
  // row with a new scene, incoming scene 2 prefers stored scene 1 at distance 1 over stored scene
  // 0 at distance 2, so stored scene 0 is left over and listed just before it.
  const Case cases[] = {
      {"greedy", {}, "0>0:Unchanged?, 2>1:Unchanged, 1>2:Unchanged?"},
      {"the second stored scene chosen", {{0, 1}}, "1>0:Unchanged, 2>1:Unchanged, 0>2:Unchanged?"},
      {"a new scene chosen",
       {{0, std::nullopt}},
       "->0:Added, 2>1:Unchanged, 0>-:Omitted, 1>2:Unchanged?"},
      {"one stored scene chosen twice", {{0, 1}, {2, 1}}, refused},
      {"an incoming scene decided twice", {{0, 1}, {0, 0}}, refused},
      {"a scene paired by number", {{1, 2}}, refused},
      {"a stored scene not among the options", {{0, 2}}, refused},
      {"an incoming index out of range", {{3, 0}}, refused},
  };
  // A refused choice fails the whole comparison, even if an earlier choice in the row was
  // accepted.
  for (const Case& c : cases) {
    EXPECT_EQ(compared(stored, incoming, c.choices), c.changes) << c.name;
  }
}

TEST(RevisionCompare, APairBeyondDoubtOffersNoChoice) {
  // The road heading is too far from the house one to be an option, which leaves a single
  // candidate that no other incoming scene names.
  const std::vector<ScriptScene> stored{scene("INT. HOUSE - DAY"), scene("EXT. ROAD - NIGHT")};
  const std::vector<ScriptScene> incoming{scene("INT. HOUSE - DAY")};
  const auto comparison = compare(pointers(stored), incoming, {});
  ASSERT_TRUE(comparison);
  // One incoming scene with an empty option list, not an empty outer list.
  EXPECT_EQ(comparison->options, std::vector<std::vector<std::size_t>>{{}});
  EXPECT_EQ(shown(*comparison), "0>0:Unchanged, 1>-:Omitted");
  // Even the pair that would be made anyway is refused as a choice, because its option list was
  // cleared.
  EXPECT_EQ(compared(stored, incoming, {{0, 0}}),
            "Choose a distinct matching scene for each incoming heading.");
}

TEST(RevisionCompare, RefusesRepeatedNumberKeys) {
  // The second number differs only in its blanks, so both have the key 7.
  const std::vector<ScriptScene> twice{scene("INT. A - DAY", "7"), scene("INT. B - DAY", " 7 ")};
  EXPECT_EQ(compared(twice, {}), "Duplicate scene number 7 in a script.");
  // The sentence shows the key and not the typed number, hence the upper-case 3B although the
  // first scene says 3b.
  EXPECT_EQ(compared({}, {scene("A", "3b"), scene("B", "3B")}),
            "Duplicate scene number 3B in a script.");
  // stored repeats are reported before incoming ones
  EXPECT_EQ(compared(twice, {scene("A", "3"), scene("B", "3")}),
            "Duplicate scene number 7 in a script.");
}

// Thousands of scenes meet every other scene's heading, and very long
// headings of equal length meet each other: the cheap tests, the bounded
// distance and the length limit keep this from hanging.
TEST(RevisionCompare, ManyScenesAndHugeHeadingsFinish) {
  std::vector<ScriptScene> stored;
  std::vector<ScriptScene> incoming;
  // Gives four million pairs without numbers. Many pass the length ratio, so the cost depends on
  // the bounded distance stopping after a few rows.
  for (int i = 0; i < 2000; ++i) {
    stored.push_back(scene(fmt::format("INT. ROOM {} - DAY", i)));
    incoming.push_back(scene(fmt::format("EXT. YARD {} - NIGHT", i)));
  }
  stored.push_back(scene("INT. " + std::string(200000, 'A')));
  incoming.push_back(scene("INT. " + std::string(200000, 'B')));
  // Both texts hold the same characters equally often, so counting them could not tell the two
  // apart; the length limit has to reject the pair.
  stored.push_back(scene("INT. " + std::string(100000, 'C') + std::string(100000, 'D')));
  incoming.push_back(scene("INT. " + std::string(100000, 'D') + std::string(100000, 'C')));
  // Normal forms of 604 and 605 characters are one edit apart and would score 99, but they exceed
  // 512 characters and are not equal.
  stored.push_back(scene("INT. " + std::string(600, 'E')));
  incoming.push_back(scene("INT. " + std::string(600, 'E') + "F"));
  const auto comparison = compare(pointers(stored), incoming, {});
  ASSERT_TRUE(comparison);
  // 2003 stored scenes and 2003 incoming ones each stand alone, which makes 4006.
  EXPECT_EQ(comparison->changes.size(), 4006u);  // nothing pairs, not even the last two
}

// The synopsis lies outside the script, so finding "kept" in a command shows that the stored scene
// was carried over.
Scene stored_scene(std::string heading, std::uint32_t sort_key, SceneStatus status,
                   std::optional<std::string> number = std::nullopt) {
  return {.script = scene(std::move(heading), std::move(number)),
          .sort_key = sort_key,
          .synopsis = "kept",
          .status = status};
}

// No command gives an empty list. `std::get` throws on any other command type, which fails the
// test.
std::vector<command::SetScene> set_scenes(const std::optional<Command>& command) {
  std::vector<command::SetScene> out;
  if (!command) return out;
  for (const Command& member : std::get<command::Batch>(*command).commands) {
    out.push_back(std::get<command::SetScene>(member));
  }
  return out;
}

TEST(ResolvedRevision, UnchangedRevisionGivesNoCommand) {
  const std::vector<std::pair<std::string, Scene>> stored{
      {"a", stored_scene("INT. A - DAY", 0, SceneStatus::Unchanged)},
      {"b", stored_scene("INT. B - DAY", 1, SceneStatus::Unchanged)}};
  // The two headings are one edit apart in 9 characters and score 88, so each scene has two
  // options. The equal ones score 100 and are taken first, which keeps a with a and b with b.
  const std::vector<ScriptScene> incoming{stored[0].second.script, stored[1].second.script};
  // Stands in for the id source and fails the test if it is called, since paired scenes keep their
  // ids.
  const auto never = []() -> std::string {
    ADD_FAILURE() << "no new id needed";
    return "x";
  };
  const auto same = resolved_revision(stored, incoming, {}, never);
  ASSERT_TRUE(same);
  // The outer result holds a value, and the optional inside it is empty: success with nothing to
  // do, as opposed to an error.
  EXPECT_EQ(*same, std::nullopt);

  // The scripts stay equal, but one sort key and one status differ from what the comparison
  // yields. Each such difference alone is enough for a command.
  std::vector<std::pair<std::string, Scene>> shuffled = stored;
  shuffled[0].second.sort_key = 5;
  shuffled[1].second.status = SceneStatus::Modified;
  const auto moved = resolved_revision(shuffled, incoming, {}, never);
  ASSERT_TRUE(moved);
  const std::vector<command::SetScene> commands = set_scenes(*moved);
  ASSERT_EQ(commands.size(), 2u);
  // The stored key 5 plays no part in the pairing and is replaced by the position in the list of
  // changes.
  EXPECT_EQ(commands[0].id, "a");
  EXPECT_EQ(commands[0].value->sort_key, 0u);
  EXPECT_EQ(commands[1].value->status, SceneStatus::Unchanged);
}

TEST(ResolvedRevision, RewritesScenesInRevisionOrder) {
  // A length set by hand on the stored side, against a plain one of 4 in the revision below.
  Scene manual = stored_scene("INT. A - DAY", 0, SceneStatus::Unchanged, "1");
  manual.script.length = {20, true};
  manual.script.blocks[0].page_start = page_start::Break{};
  Scene dropped = stored_scene("INT. GONE - DAY", 1, SceneStatus::Unchanged, "2");
  dropped.script.blocks[0].page_start = page_start::Source{"4"};
  Scene omitted_later = stored_scene("INT. C - DAY", 2, SceneStatus::Unchanged, "3");
  const std::vector<std::pair<std::string, Scene>> stored{
      {"a", manual}, {"gone", dropped}, {"c", omitted_later}};
  ScriptScene revised_a = scene("INT. A - NIGHT", "1");
  revised_a.length = {4, false};
  // Pairs with scene c by number alone, as the headings have nothing in common.
  ScriptScene omitted = scene("OMITTED", "3", true);
  omitted.revision_color = "Pink";
  omitted.blocks[0].page_start = page_start::Source{"9"};
  const std::vector<ScriptScene> incoming{revised_a, scene("EXT. NEW - DAY"), omitted};
  // Counts the calls, so the first new scene must be called new1.
  int ids = 0;
  const auto result =
      resolved_revision(stored, incoming, {}, [&] { return fmt::format("new{}", ++ids); });
  ASSERT_TRUE(result);
  const std::vector<command::SetScene> commands = set_scenes(*result);
  // Three incoming scenes and one stored scene that the revision lacks; all four differ from what
  // is stored.
  ASSERT_EQ(commands.size(), 4u);
  // paired: the revision's script with the manual length kept
  EXPECT_EQ(commands[0].id, "a");
  EXPECT_EQ(commands[0].value->script.heading, "INT. A - NIGHT");
  EXPECT_EQ(commands[0].value->script.length, (PageLength{20, true}));
  EXPECT_EQ(commands[0].value->synopsis, "kept");
  EXPECT_EQ(commands[0].value->status, SceneStatus::Modified);
  // new
  EXPECT_EQ(commands[1].id, "new1");
  EXPECT_EQ(commands[1].value->status, SceneStatus::Added);
  // The new scene is built from its script alone, so the unit and synopsis are the defaults of
  // `Scene`.
  EXPECT_EQ(commands[1].value->unit, "Main");
  EXPECT_EQ(commands[1].value->synopsis, "");
  // dropped from the revision: kept before the next paired stored scene,
  // omitted, page starts cleared
  EXPECT_EQ(commands[2].id, "gone");
  // The dropped scene takes a place in the order like any other, so scene c follows with key 3.
  EXPECT_EQ(commands[2].value->sort_key, 2u);
  EXPECT_EQ(commands[2].value->status, SceneStatus::Omitted);
  EXPECT_TRUE(commands[2].value->script.omitted);
  EXPECT_EQ(commands[2].value->script.blocks[0].page_start, std::nullopt);
  // omitted by the revision: the stored script stays, with its colour and page starts
  EXPECT_EQ(commands[3].id, "c");
  EXPECT_EQ(commands[3].value->script.heading, "INT. C - DAY");
  EXPECT_EQ(commands[3].value->script.revision_color, "Pink");
  EXPECT_EQ(commands[3].value->script.blocks[0].page_start,
            ScriptPageStart{page_start::Source{"9"}});
  EXPECT_TRUE(commands[3].value->script.omitted);
  EXPECT_EQ(commands[3].value->sort_key, 3u);
}

TEST(ResolvedRevision, RefusesRepeatedOrTakenIds) {
  const Scene s = stored_scene("INT. A - DAY", 0, SceneStatus::Unchanged);
  const std::vector<std::pair<std::string, Scene>> twice{{"a", s}, {"a", s}};
  // The repeated id is found while the stored scenes are collected, before any comparison and
  // before an id is requested.
  const auto repeated = resolved_revision(twice, {}, {}, [] { return std::string("n"); });
  ASSERT_FALSE(repeated);
  EXPECT_EQ(to_string(repeated.error()), "Duplicate scene identifier a.");
  // The headings are too different in length to pair (9 and 11 characters give 81), so a new id is
  // needed and clashes with the stored one.
  const std::vector<std::pair<std::string, Scene>> one{{"a", s}};
  const auto taken = resolved_revision(one, std::vector{scene("EXT. B - NIGHT")}, {},
                                       [] { return std::string("a"); });
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), (DiffError{DiffErrorKind::DuplicateSceneId, "a"}));
}

}  // namespace
}  // namespace kelvo::parsers::diff
