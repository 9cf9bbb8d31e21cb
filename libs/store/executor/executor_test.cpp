/*
 * Drives edits, undo, redo and snapshot-built commands through a real bundle in a temporary
 * directory, then compares returned events, refusal texts and stored rows. The fixture hands out a
 * new executor per call, so what undo and redo rely on has to come from the database or the
 * bundle, not from the executor. Several tests also write through the raw connection, past the
 * history, to set up a state the executor did not produce. Results are compared as text: "ok" or
 * the refusal's message.
 */
#include "store/executor/executor.hpp"

#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/project_rows.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::store::executor {
namespace {

using bundle::Bundle;
using bundle::HistoryDepths;
using testing::outcome;
using testing::record;

// An absent `name` leaves the value empty, which is the deleting form of the command
// (`"value":null` in the history test below). An empty string is still a value. The name is copied
// by its length, so a U+0000 inside it survives into the command.
Command element(std::string_view id, std::optional<std::string_view> name) {
  std::optional<Element> value;
  if (name) value = Element{.category = "Props", .name = std::string(*name), .metadata = {}};
  return Command{command::SetElement{.id = std::string(id), .value = value}};
}

// GoogleTest builds one fixture object per test, so each test starts with its own directory, a
// project `p1` and an empty history.
class ExecutorTest : public ::testing::Test {
 protected:
  // The ASSERT macros return from the function and so cannot be used in a constructor. A failed
  // create aborts the whole test program instead, and the accessors below can then dereference
  // `bundle_` unchecked.
  ExecutorTest() {
    auto created = Bundle::create(dir_.path() / "film", "p1", "Film");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
  }

  Bundle& bundle() { return *bundle_; }
  // Built anew on each call and used as a temporary. Two successive calls share nothing but the
  // bundle.
  CommandExecutor executor() { return bundle_->executor(); }

  // A failed query comes back as its error text, so the comparison fails and prints the reason.
  std::string text(const std::string& sql) {
    auto value = bundle_->connection().query_text(sql);
    return value ? *value : "error: " + value.error().message;
  }
  // -1 can't be the result of a count(*), so a failed query is not mistaken for an empty table.
  std::int64_t count(const std::string& sql) {
    auto value = bundle_->connection().query_integer(sql);
    return value ? *value : -1;
  }
  // Names in id order, joined by commas. group_concat over no rows is NULL, which coalesce turns
  // into "", the value the tests expect when no element exists.
  std::string names() {
    return text(
        "SELECT coalesce(group_concat(name, ','), '') FROM "
        "(SELECT name FROM elements ORDER BY id)");
  }
  // A failed read gives 99 and 99, depths that none of the tests expect.
  HistoryDepths depths() { return bundle_->history_depths().value_or(HistoryDepths{99, 99}); }

 private:
  // Declared before `bundle_` because members are destroyed in reverse order: the bundle is gone
  // before its directory object is.
  testing::TempDir dir_;
  std::optional<Bundle> bundle_;
};

TEST_F(ExecutorTest, UndoAndRedoWalkTheHistoryInOrder) {
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Ui)), "ok");
  ASSERT_EQ(outcome(executor().apply(element("e1", "TABLE LAMP"), HistorySource::Keyboard)), "ok");

  // The newest applied row is the rename, whose inverse sets the name back to LAMP. Its run yields
  // an event of its own, so replay adds no ProjectChanged.
  auto undone = executor().undo();
  ASSERT_EQ(outcome(undone), "ok");
  EXPECT_EQ(*undone, Events{domain_event::ElementChanged{.id = "e1"}});
  EXPECT_EQ(names(), "LAMP");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(names(), "");
  // Both rows are undone now, and redo takes the one with the smaller seq: LAMP, not TABLE LAMP.
  // Taking the larger first would leave an undone row below an applied one.
  ASSERT_EQ(outcome(executor().redo()), "ok");
  EXPECT_EQ(names(), "LAMP");
  EXPECT_EQ(depths(), (HistoryDepths{.undo = 1, .redo = 1}));
  // Replays flip `undone` in place, so both rows keep their seq and source although one is still
  // undone.
  EXPECT_EQ(
      text("SELECT group_concat(source, ',') FROM (SELECT source FROM undo_log ORDER BY seq)"),
      "ui,keyboard");
}

// commit_command deletes the undone rows before it inserts its own. If the LAMP row stayed, the
// redo would bring LAMP back next to CHAIR.
TEST_F(ExecutorTest, AnEditAfterUndoDropsTheRedoTail) {
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Ui)), "ok");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  ASSERT_EQ(outcome(executor().apply(element("e2", "CHAIR"), HistorySource::Ui)), "ok");

  auto redone = executor().redo();
  ASSERT_EQ(outcome(redone), "ok");
  EXPECT_TRUE(redone->empty());
  EXPECT_EQ(names(), "CHAIR");
  EXPECT_EQ(depths(), (HistoryDepths{.undo = 1, .redo = 0}));
}

TEST_F(ExecutorTest, NothingToReplayWritesNothing) {
  // CURRENT_TIMESTAMP counts whole seconds, so a stamp taken just before could equal a new one. A
  // date far in the past makes every touch of the project visible.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                "UPDATE projects SET updated_at = '2000-01-01 00:00:00'")),
            "ok");
  for (const bool undo : {true, false}) {
    auto replayed = undo ? executor().undo() : executor().redo();
    ASSERT_EQ(outcome(replayed), "ok") << undo;
    EXPECT_TRUE(replayed->empty()) << undo;
  }
  EXPECT_EQ(text("SELECT updated_at FROM projects"), "2000-01-01 00:00:00");
}

// The first run's inverse deletes e1, since the element did not exist before it. Redo computes a
// new inverse from the rows it finds and stores that over the old one.
TEST_F(ExecutorTest, RedoStoresTheInverseOfItsOwnRun) {
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Ui)), "ok");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  // Someone else creates the element meanwhile; redo now replaces it, and
  // its undo must bring that version back rather than delete the element.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                "INSERT INTO elements (id, project_id, category, name, notes, metadata_json) "
                "VALUES ('e1', 'p1', 'Props', 'OTHER', '', 'null')")),
            "ok");
  ASSERT_EQ(outcome(executor().redo()), "ok");
  EXPECT_EQ(names(), "LAMP");
  // The query needs no filter: redo updated the one history row and added none.
  EXPECT_EQ(
      text("SELECT inverse_json FROM undo_log"),
      json::to_text(Command{command::SetElement{
          .id = "e1", .value = Element{.category = "Props", .name = "OTHER", .metadata = {}}}}));
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(names(), "OTHER");
}

TEST_F(ExecutorTest, ReplayThatChangesNothingStillReportsTheProject) {
  // Inserted by hand because validation refuses an empty batch as a new edit, while replay runs
  // stored commands without that validation.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                R"(INSERT INTO undo_log (project_id, command_json, inverse_json, source)
                   VALUES ('p1', '{"Batch":[]}', '{"Batch":[]}', 'ui'))")),
            "ok");
  // Undo has to come first, as it marks the row undone and so gives redo something to replay.
  for (const bool undo : {true, false}) {
    auto replayed = undo ? executor().undo() : executor().redo();
    ASSERT_EQ(outcome(replayed), "ok") << undo;
    EXPECT_EQ(*replayed, Events{domain_event::ProjectChanged{}}) << undo;
  }
}

TEST_F(ExecutorTest, RefusedCommandLeavesNoTrace) {
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                "UPDATE projects SET updated_at = '2000-01-01 00:00:00'")),
            "ok");
  const struct Case {
    Command command;
    std::string_view error;
  } cases[] = {
      {Command{command::Batch{.commands = {}}}, "A command batch cannot be empty."},
      {element("", "LAMP"), "Expected a nonempty identifier."},
      // The second member fails after the first wrote its row.
      {Command{command::Batch{
           .commands = {element("e1", "LAMP"), Command{command::SetShootDayUnit{
                                                   .shoot_day_id = "nowhere", .unit = "Second"}}}}},
       "Shoot day nowhere could not be found."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(executor().apply(c.command, HistorySource::Mcp)), c.error)
        << json::to_text(c.command);
  }
  // The third case is the one that needs the rollback: its first member had already written e1
  // when the second failed.
  EXPECT_EQ(names(), "");
  EXPECT_EQ(count("SELECT count(*) FROM undo_log"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM op_log"), 0);
  EXPECT_EQ(text("SELECT updated_at FROM projects"), "2000-01-01 00:00:00");
}

// The row writes read texts back out of JSON with SQLite, which stops at
// U+0000 and cannot read malformed UTF-8: such texts never reach a row.
TEST_F(ExecutorTest, TextsTheRowsCouldNotKeepAreRefusedBeforeAnyWrite) {
  // The NUL cases give their length (4 + 1 + 5 = 10 bytes), since a string_view made from the bare
  // literal would end at the NUL and hold a valid LAMP. The bytes ED A0 80 would encode the
  // surrogate U+D800, and C0 AF is an overlong form of "/"; UTF-8 allows neither. The last case
  // puts the bad text in a later member, so checking the first member would not be enough.
  const struct Case {
    std::string what;
    Command command;
    Refusal refusal;
  } cases[] = {
      {"NUL inside a name", element("e1", std::string_view("LAMP\0SHADE", 10)),
       Refusal::TextHoldsNul},
      {"NUL alone", element("e1", std::string_view("\0", 1)), Refusal::TextHoldsNul},
      {"Latin-1 byte", element("e1", "caf\xE9"), Refusal::TextNotUtf8},
      {"surrogate half", element("e1", "\xED\xA0\x80"), Refusal::TextNotUtf8},
      {"second batch member",
       Command{command::Batch{.commands = {element("e1", "LAMP"), element("e2", "\xC0\xAF")}}},
       Refusal::TextNotUtf8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(executor().apply(c.command, HistorySource::Ui)), testing::refused(c.refusal))
        << c.what;
  }
  EXPECT_EQ(names(), "");
  EXPECT_EQ(depths(), (HistoryDepths{.undo = 0, .redo = 0}));
}

TEST_F(ExecutorTest, TextsThatOnlyLookLikeEscapesAreKeptExactly) {
  const std::string kept[] = {
      "LAMP\\u0000SHADE",  // a backslash, then the letters: no NUL
      "\\\\u0000",         // two backslashes, then the letters
      "ends in a backslash \\",
      "\x01 control and \u00E9\U0001F3AC",
  };
  // Every round sets the same element, so names() shows just the latest text.
  for (const std::string& name : kept) {
    ASSERT_EQ(outcome(executor().apply(element("e1", name), HistorySource::Ui)), "ok") << name;
    EXPECT_EQ(names(), name);
  }
  // The names serve as a count here: four edits, four undos. The last one runs the inverse of the
  // creating edit and removes e1.
  for (const std::string& name : kept) {
    EXPECT_EQ(outcome(executor().undo()), "ok") << name;
  }
  EXPECT_EQ(names(), "");
}

// Pins the exact stored text: no spaces, and unset fields written out as null or "". Replay parses
// these texts again, so renaming a command or field can make histories already stored in bundles
// unreadable.
TEST_F(ExecutorTest, HistoryHoldsCompactCommandAndInverse) {
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Mcp)), "ok");
  EXPECT_EQ(
      text("SELECT command_json FROM undo_log"),
      R"({"SetElement":{"id":"e1","value":{"category":"Props","name":"LAMP","cast_num":null,"notes":"","metadata":null}}})");
  EXPECT_EQ(text("SELECT inverse_json FROM undo_log"),
            R"({"SetElement":{"id":"e1","value":null}})");
  // Source and flag in one string: "mcp" followed by `undone` = 0.
  EXPECT_EQ(text("SELECT source || undone FROM undo_log"), "mcp0");
}

TEST_F(ExecutorTest, SnapshotBuildsSeeTheProjectAndMayDecline) {
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Ui)), "ok");
  auto renamed = executor().apply_from_snapshot(
      HistorySource::Ui,
      [](const ProjectSnapshot& project) -> std::expected<Command, std::string_view> {
        // The builder sees the element committed by the earlier edit, and the new name is derived
        // from what it reads.
        if (project.elements.size() != 1) return std::unexpected("Expected one element.");
        return element("e1", project.elements.front().second.name + " 2");
      });
  ASSERT_EQ(outcome(renamed), "ok");
  EXPECT_EQ(names(), "LAMP 2");

  // Declining returns before commit_command is reached, so the transaction is dropped without a
  // history row or an event.
  auto declined =
      executor().apply_optional_from_snapshot(HistorySource::Ui, [](const ProjectSnapshot&) {
        return std::expected<std::optional<Command>, std::string_view>{std::nullopt};
      });
  ASSERT_EQ(outcome(declined), "ok");
  EXPECT_TRUE(declined->empty());

  auto refused = executor().apply_from_snapshot(
      HistorySource::Ui, [](const ProjectSnapshot&) -> std::expected<Command, std::string_view> {
        return std::unexpected("Choose an element first.");
      });
  EXPECT_EQ(outcome(refused), "Invalid command: Choose an element first.");
  // Two rows, for LAMP and LAMP 2; the declined and the refused build added none.
  EXPECT_EQ(depths(), (HistoryDepths{.undo = 2, .redo = 0}));
}

TEST_F(ExecutorTest, ReadOnlyExecutorRefusesEveryWrite) {
  // Made directly, not through the bundle, to set the read-only flag; it gets no kept budget
  // state.
  CommandExecutor reader(bundle().connection(), "p1", true);
  const std::string refusal = testing::refused(Refusal::BundleReadOnly);
  EXPECT_EQ(outcome(reader.apply(element("e1", "LAMP"), HistorySource::Ui)), refusal);
  EXPECT_EQ(outcome(reader.undo()), refusal);
  EXPECT_EQ(outcome(reader.redo()), refusal);
  // The empty asset doesn't matter: the flag is checked before the asset is looked at.
  EXPECT_EQ(outcome(reader.register_asset(ProjectAsset{}, HistorySource::Ui)), refusal);
  // This builder would decline, which ends in "ok" on a writable executor. Getting the refusal
  // shows that the flag is tested before the builder is asked.
  EXPECT_EQ(outcome(reader.apply_optional_from_snapshot(
                HistorySource::Ui,
                [](const ProjectSnapshot&) {
                  return std::expected<std::optional<Command>, std::string_view>{std::nullopt};
                })),
            refusal);
  EXPECT_EQ(names(), "");
}

TEST_F(ExecutorTest, StoredHistoryThatNoLongerParsesIsJsonError) {
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Ui)), "ok");
  // Well-formed JSON that names no known command, so it is the conversion to a Command that fails.
  // Replay stops there, before running anything, and the row stays applied.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                R"(UPDATE undo_log SET inverse_json = '{"NoSuchCommand":{}}')")),
            "ok");
  auto undone = executor().undo();
  ASSERT_FALSE(undone);
  EXPECT_TRUE(undone.error().is<json::Error>()) << debug_string(undone.error());
  EXPECT_EQ(names(), "LAMP");
  EXPECT_EQ(depths(), (HistoryDepths{.undo = 1, .redo = 0}));
}

TEST_F(ExecutorTest, RedoPlansARainSwapAgainstTheProjectAsItIsThen) {
  // Day d1 holds the strip x1 of an exterior scene; c1, the strip of the cover scene, is on no day
  // yet. The scene ext2 gets its strip later in the test.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(R"sql(
    INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text,
      day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json, is_cover_set)
      VALUES ('ext1', 'p1', '1', 0, 'EXT. YARD - DAY', 'Exterior', 'YARD', 'Day', '', 8, 0,
              'Unchanged', '[]', 0),
             ('ext2', 'p1', '2', 1, 'EXT. ROAD - DAY', 'Exterior', 'ROAD', 'Day', '', 8, 0,
              'Unchanged', '[]', 0),
             ('cover', 'p1', '3', 2, 'INT. HALL - DAY', 'Interior', 'HALL', 'Day', '', 8, 0,
              'Unchanged', '[]', 1);
    INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json)
      VALUES ('d1', 'p1', 1, '2025-03-14', 'null');
    INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id)
      VALUES ('p1', 'x1', 'd1', 0, 'Scene', 'ext1'), ('p1', 'c1', NULL, 0, 'Scene', 'cover');
  )sql")),
            "ok");
  const auto on_day = [this] {
    return text(
        "SELECT coalesce(group_concat(id, ','), '') FROM (SELECT id FROM strip_items "
        "WHERE shoot_day_id = 'd1' ORDER BY position)");
  };
  const Command swap{command::RainSwapDay{.shoot_day_id = "d1", .cover_scene_ids = {"cover"}}};
  ASSERT_EQ(outcome(executor().apply(swap, HistorySource::Ui)), "ok");
  EXPECT_EQ(on_day(), "c1");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(on_day(), "x1");
  // Another exterior scene lands on the day before the redo.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                "INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, "
                "scene_id) VALUES ('p1', 'x2', 'd1', 1, 'Scene', 'ext2')")),
            "ok");
  // Redo runs the swap itself again, not the moves recorded from its first run, so x2 leaves the
  // day as well.
  ASSERT_EQ(outcome(executor().redo()), "ok");
  EXPECT_EQ(on_day(), "c1");
  // The row still holds the command as it was given, not the moves it led to.
  EXPECT_EQ(text("SELECT command_json FROM undo_log"), json::to_text(swap));
  // Both strips return because redo stored a new inverse; the first one was computed before x2
  // existed.
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(on_day(), "x1,x2");
}

TEST_F(ExecutorTest, PersonKeepsItsDerivedAccessAcrossUndoAndRedo) {
  // The command gives a name, department and role but no access preset; the stored preset is
  // derived from them when the command runs, and again on redo.
  const Command create{command::SetPerson{
      .id = "pe1", .value = Person{.name = "Ann", .dept = "Production", .role = "Line Producer"}}};
  ASSERT_EQ(outcome(executor().apply(create, HistorySource::Ui)), "ok");
  const std::string derived = text("SELECT role_preset FROM people");
  // Comparing with a fixed value first keeps the last check from passing on two equal error texts.
  ASSERT_EQ(derived, "producer_upm");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  ASSERT_EQ(outcome(executor().redo()), "ok");
  EXPECT_EQ(text("SELECT role_preset FROM people"), derived);
}

// Every call gives the same ids and differs in `archive` alone, so a second enrollment counts as
// the same one unless a test changes an id.
Command enrollment(bool archive) {
  return Command{
      command::SetLiveEnrollment{.value = LiveEnrollment{.live_id = "live-1",
                                                         .endpoint = "https://live.invalid",
                                                         .client_id = "client-1",
                                                         .archive_local = archive,
                                                         .seed = true}}};
}

TEST_F(ExecutorTest, ArchivedProjectEditsLocally) {
  ASSERT_EQ(outcome(executor().apply(enrollment(true), HistorySource::Ui)), "ok");
  ASSERT_EQ(outcome(executor().apply(element("e1", "LAMP"), HistorySource::Ui)), "ok");
  // The newest applied row is the element edit, so this undo takes back the lamp and leaves the
  // enrollment in place.
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(names(), "");
}

TEST_F(ExecutorTest, EnrollmentWithOtherIdsIsRefused) {
  ASSERT_EQ(outcome(executor().apply(enrollment(true), HistorySource::Ui)), "ok");
  Command other = enrollment(true);
  std::get<command::SetLiveEnrollment>(other).value->live_id = "live-2";
  EXPECT_EQ(outcome(executor().apply(other, HistorySource::Ui)),
            testing::refused(Refusal::OtherLiveEnrollment));
  // Detached, then the same ids attach the kept row again.
  ASSERT_EQ(outcome(executor().apply(Command{command::SetLiveEnrollment{}}, HistorySource::Ui)),
            "ok");
  ASSERT_EQ(outcome(executor().apply(enrollment(false), HistorySource::Ui)), "ok");
  // "10" is attached = 1 followed by archived = 0: the second enrollment also replaced the archive
  // flag set by the first.
  EXPECT_EQ(text("SELECT attached || archived FROM sync_state"), "10");
}

// A lamp tagged twice in one scene, rented at 25.00 a day for three days.
TEST_F(ExecutorTest, GearPushedToTheBudgetAddsItsLineAndUndoesAway) {
  const Scene flat = testing::ProjectRows::scene("1");
  // Members run in order, and the tag refers to both the element and the scene, so it comes after
  // them. As one batch the setup is a single history row.
  const Command setup = command::Batch{
      .commands = {
          element("e1", "LAMP"),
          command::SetScene{.id = "s1", .value = flat},
          command::TagElement{.scene_id = "s1", .element_id = "e1", .value = Tag{.quantity = 2}},
          command::EditBudget{
              .edit = budget_edit::Account{{"a1", BudgetAccount{.code = "2100", .name = "Props"}}}},
      }};
  ASSERT_EQ(outcome(executor().apply(setup, HistorySource::Ui)), "ok");
  // The rental terms are written past the executor and add no history row, which the depth check
  // below relies on.
  ASSERT_EQ(outcome(bundle().connection().execute_batch(
                R"(UPDATE projects SET settings_json = '{"gear_rentals":{"element:e1":)"
                R"({"vendor":null,"daily_rate_cents":2500,"rental_days":3}}}')")),
            "ok");
  const std::string line_id = R"(gear-rental:["a1","element:e1"])";
  // Reads a new snapshot on each call, so it shows the stored budget after the latest edit, undo
  // or redo.
  const auto line = [&]() -> std::optional<BudgetLine> {
    auto snapshot = bundle().project_snapshot();
    if (!snapshot) return std::nullopt;
    const auto found = snapshot->budget.lines.find(line_id);
    if (found == snapshot->budget.lines.end()) return std::nullopt;
    return found->second;
  };

  const Command push = command::PushGearToBudget{.gear_ids = {"element:e1"}, .account_id = "a1"};
  auto pushed = executor().apply(push, HistorySource::Ui);
  ASSERT_EQ(outcome(pushed), "ok");
  EXPECT_EQ(*pushed, Events{domain_event::BudgetChanged{}});
  ASSERT_TRUE(line().has_value());
  // 2 lamps × 3 days = 6 units, kept as 600 hundredths; at 2500 cents each the line comes to
  // 150.00.
  EXPECT_EQ(line()->quantity_hundredths, 600u);
  EXPECT_EQ(line()->rate_cents, 2500);
  EXPECT_EQ(line()->account_id, "a1");

  // Pushing the same gear again is refused and leaves no history row.
  EXPECT_EQ(outcome(executor().apply(push, HistorySource::Ui)),
            "Invalid command: This account already contains a line for the selected gear.");
  // The setup batch and the first push.
  EXPECT_EQ(depths(), (HistoryDepths{.undo = 2, .redo = 0}));

  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_FALSE(line().has_value());
  // Redo runs the push again, which is refused while the line exists, so it also depends on the
  // undo having removed the line.
  ASSERT_EQ(outcome(executor().redo()), "ok");
  EXPECT_TRUE(line().has_value());
}

}  // namespace
}  // namespace kelvo::store::executor
