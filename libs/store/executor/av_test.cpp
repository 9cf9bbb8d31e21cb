/*
 * Runs the A/V row functions against a small database of two projects and checks the rows, events,
 * inverses and refusals that result. A typical test takes a snapshot with all_rows or stored,
 * calls one function, compares what it returned, then replays the inverse with undo and compares
 * with the snapshot. Where the cases of a table write rows, each runs under a savepoint so that it
 * does not see the changes of the one before.
 */
#include "store/executor/av.hpp"

#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"
#include "store/testing/project_rows.hpp"
#include "store/testing/records.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvo::store::executor::av {
namespace {

using testing::expect_ok;
using testing::outcome;

const std::string other_project = testing::refused(Refusal::AvRowOutsideProject);
const std::string wrong_shot = testing::refused(Refusal::AvShotOutsideScene);

// Built by hand rather than with changed, so the expectations do not depend on the code under
// test.
DomainEvent av_changed(std::string scene_id) {
  return domain_event::AvScriptChanged{std::move(scene_id)};
}

// Scene s1 ("12") holds rows a, b, c and shot sh1 (12-AV01, sort key 7);
// scene s2 holds shot sh2; scene s3 has no number and no shot. Project p2
// has scene q1 with row qr and shot qsh.
struct AvCommands : testing::ProjectRows {
  // No row is linked to a shot at first; tests that need a link add it themselves. Scene number 12
  // and sh1's code and sort key 7 are what the expected code 12-AV02 and key 8 of a newly created
  // shot follow from.
  AvCommands() {
    put_scene("s1", scene("12"));
    put_scene("s2", scene("13"));
    put_scene("s3", scene(""));
    put_scene("q1", scene("1"), "p2");
    put_shot("sh1", shot("s1", "12-AV01", 7));
    put_shot("sh2", shot("s2", "13A", 1));
    put_shot("qsh", shot("q1", "1A", 1), "p2");
    put_av_row("a", "s1", 0);
    put_av_row("b", "s1", 1);
    put_av_row("c", "s1", 2);
    put_av_row("qr", "q1", 0);
  }

  // Every A/V row of the database as "id:scene:sort key:shot".
  std::vector<std::string> all_rows() {
    std::vector<std::string> out;
    // Both projects are read, so a write that strays into p2 shows up too. The rows of s1 come out
    // first, which the reorder test relies on when it compares the first three entries.
    for (const std::string_view project : {"p1", "p2"}) {
      auto listed = rows::av::list(c(), project, std::nullopt, std::nullopt);
      EXPECT_TRUE(listed) << outcome(listed);
      for (const auto& [id, row] : listed.value_or(json::Keyed<AvRow>{})) {
        out.push_back(
            fmt::format("{}:{}:{}:{}", id, row.scene_id, row.sort_key, row.shot_id.value_or("-")));
      }
    }
    return out;
  }
  AvRow stored(std::string_view id) {
    auto row = rows::av::av_rows().get(c(), p, id);
    EXPECT_TRUE(row && *row) << id;
    // After a failed lookup an empty row is returned, so the test goes on and reports instead of
    // dereferencing nothing.
    return row && *row ? **row : AvRow{};
  }

  // Replays an inverse the way the dispatch does, in mode Undo.
  void undo(const Command& inverse) {
    Events events;
    // Batch members are replayed in order by recursion, which matters when a later member names a
    // record that an earlier one creates. SetShot writes the shot directly, without
    // update_for_shot, and the collected events are dropped. A command kind without a branch here,
    // such as SetScene, fails the test.
    std::visit(
        [&](const auto& command) {
          using T = std::decay_t<decltype(command)>;
          if constexpr (std::is_same_v<T, command::Batch>) {
            for (const Command& member : command.commands) undo(member);
          } else if constexpr (std::is_same_v<T, command::UpsertAvRow>) {
            expect_ok(upsert(c(), p, command.id, command.row, events, MutationMode::Undo),
                      command.id);
          } else if constexpr (std::is_same_v<T, command::DeleteAvRow>) {
            expect_ok(remove(c(), p, command.id), command.id);
          } else if constexpr (std::is_same_v<T, command::SetShot>) {
            expect_ok(rows::visuals::shot_rows().put(c(), p, command.id, command.value),
                      command.id);
          } else {
            ADD_FAILURE() << "unexpected inverse " << json::to_text(Command{command});
          }
        },
        static_cast<const CommandVariant&>(inverse));
  }
};

TEST_F(AvCommands, UpsertRefusesRowsScenesAndShotsOutsideItsReach) {
  struct Case {
    std::string_view what;
    std::string_view id;
    std::string scene_id;
    std::optional<std::string> shot_id;
    std::string expected;
  };
  // A scene of p2 and a scene that does not exist are refused with the same text, and so are the
  // three kinds of unsuitable shot.
  const Case cases[] = {
      {"a scene of another project", "n1", "q1", std::nullopt, other_project},
      {"a scene that does not exist", "n1", "s9", std::nullopt, other_project},
      {"an id of another project's row", "qr", "s1", std::nullopt, other_project},
      {"a shot of another scene", "a", "s1", "sh2", wrong_shot},
      {"a shot of another project", "a", "s1", "qsh", wrong_shot},
      {"a shot that does not exist", "a", "s1", "sh9", wrong_shot},
  };
  const std::vector<std::string> before = all_rows();
  for (const Case& k : cases) {
    Events events;
    // No stored row has sort key 5, so a write made before the refusal would show in the snapshot.
    const AvRow row{.scene_id = k.scene_id, .sort_key = 5, .shot_id = k.shot_id};
    EXPECT_EQ(outcome(upsert(c(), p, k.id, row, events, MutationMode::Edit)), k.expected) << k.what;
    EXPECT_EQ(all_rows(), before) << k.what;
    EXPECT_TRUE(events.empty()) << k.what;
  }
}

TEST_F(AvCommands, UpsertOfNewIdIsUndoneByDeletingIt) {
  Events events;
  const AvRow row{.scene_id = "s1",
                  .sort_key = 9,
                  .video_text = "Wide",
                  .audio_text = "Music",
                  .duration_seconds = 12,
                  .shot_id = "sh1",
                  .notes = "n"};
  auto out = upsert(c(), p, "new", row, events, MutationMode::Edit);
  ASSERT_TRUE(out) << outcome(out);
  EXPECT_EQ(out->inverse, Command{command::DeleteAvRow{"new"}});
  EXPECT_EQ(out->event, av_changed("s1"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(stored("new"), row);
  undo(out->inverse);
  // A default Result<std::optional<AvRow>> is a success holding no row, so this comparison also
  // rules out a database error.
  EXPECT_EQ(rows::av::av_rows().get(c(), p, "new"), Result<std::optional<AvRow>>{});
}

TEST_F(AvCommands, RowMovedToAnotherSceneAnnouncesOldSceneFirst) {
  const AvRow before = stored("a");
  // Row a has no shot, so the shot check does not apply; linked to a shot of s1, this move would
  // be refused in mode Edit.
  AvRow moved = before;
  moved.scene_id = "s2";
  Events events;
  auto out = upsert(c(), p, "a", moved, events, MutationMode::Edit);
  ASSERT_TRUE(out) << outcome(out);
  EXPECT_EQ(events, Events{av_changed("s1")});
  EXPECT_EQ(out->event, av_changed("s2"));
  EXPECT_EQ(out->inverse, (Command{command::UpsertAvRow{"a", before}}));
  undo(out->inverse);
  EXPECT_EQ(stored("a"), before);
}

TEST_F(AvCommands, DeleteRestoresTheRowOnUndo) {
  auto missing = remove(c(), p, "qr");  // a row of the other project
  ASSERT_FALSE(missing);
  EXPECT_EQ(to_string(missing.error()), "AV row qr could not be found.");

  const std::vector<std::string> before = all_rows();
  const AvRow row = stored("b");
  auto out = remove(c(), p, "b");
  ASSERT_TRUE(out) << outcome(out);
  EXPECT_EQ(out->inverse, (Command{command::UpsertAvRow{"b", row}}));
  EXPECT_EQ(out->event, av_changed("s1"));
  EXPECT_EQ(rows::av::av_rows().get(c(), p, "b"), Result<std::optional<AvRow>>{});
  undo(out->inverse);
  EXPECT_EQ(all_rows(), before);
}

TEST_F(AvCommands, ReorderNumbersTheGivenOrderAndNeedsEveryRowOnce) {
  struct Case {
    std::vector<std::string> ids;
    std::string expected;
    std::vector<std::string> s1_rows;  // afterwards, when accepted
  };
  // The list c, a, a has the right count and fails at its second a, because the first one took
  // that row off the list. The list c, a fails on the count before anything is written.
  const Case cases[] = {
      {{"c", "a", "b"}, "ok", {"c:s1:0:-", "a:s1:1:-", "b:s1:2:-"}},
      {{"c", "a", "a"}, testing::refused(Refusal::AvRowOutsideScene), {}},
      {{"c", "a", "qr"}, testing::refused(Refusal::AvRowOutsideScene), {}},
      {{"c", "a", "zz"}, testing::refused(Refusal::AvRowOutsideScene), {}},
      {{"c", "a"}, testing::refused(Refusal::AvReorderIncomplete), {}},
  };
  // The keys become 0, 10 and 20. An inverse that merely numbered the rows afresh would give 0, 1
  // and 2 and fail the comparison.
  testing::run_sql(c(), "UPDATE av_rows SET sort_key = sort_key * 10");  // gaps, undone exactly
  const std::vector<std::string> before = all_rows();
  for (const Case& k : cases) {
    const std::string label = fmt::format("{}", fmt::join(k.ids, ","));
    testing::run_sql(c(), "SAVEPOINT attempt");
    auto out = reorder(c(), p, "s1", k.ids);
    EXPECT_EQ(outcome(out), k.expected) << label;
    if (out) {
      const std::vector<std::string> after = all_rows();
      EXPECT_EQ(std::vector(after.begin(), after.begin() + 3), k.s1_rows) << label;
      EXPECT_EQ(out->event, av_changed("s1"));
      undo(out->inverse);
      EXPECT_EQ(all_rows(), before) << "undo of " << label;
    }
    // A list refused at its third id has already renumbered two rows, which this takes back.
    // ROLLBACK TO leaves the savepoint open; the next round opens another of the same name, and
    // SQLite uses the innermost.
    testing::run_sql(c(), "ROLLBACK TO attempt");
  }
  // Zero ids match the zero rows of s3, so this is accepted with an empty Batch rather than
  // refused.
  auto empty = reorder(c(), p, "s3", {});
  ASSERT_TRUE(empty) << outcome(empty);
  EXPECT_EQ(empty->inverse, Command{command::Batch{{}}});
}

TEST_F(AvCommands, ReorderInverseHoldsTheRowsAsTheyWereInTheGivenOrder) {
  const AvRow a = stored("a");
  const AvRow b = stored("b");
  // Here b goes from key 1 to 0 and a from 0 to 1, while c keeps key 2 and is still part of the
  // inverse.
  auto out = reorder(c(), p, "s1", std::vector<std::string>{"b", "a", "c"});
  ASSERT_TRUE(out) << outcome(out);
  const auto& batch = std::get<command::Batch>(out->inverse);
  ASSERT_EQ(batch.commands.size(), 3u);
  EXPECT_EQ(batch.commands[0], (Command{command::UpsertAvRow{"b", b}}));
  EXPECT_EQ(batch.commands[1], (Command{command::UpsertAvRow{"a", a}}));
}

TEST_F(AvCommands, CreatedShotCopiesTheScenesLastShotAndTakesTheNextCode) {
  auto out = create_shot(c(), p, "a", "new");
  ASSERT_TRUE(out) << outcome(out);
  // sh1 holds 12-AV01 with key 7, hence 12-AV02 and key 8. The remaining camera fields come from
  // the same helper that built sh1, so equality shows that they were copied.
  Shot expected = shot("s1", "12-AV02", 8);
  expected.movement = "Static";
  expected.notes = "note";
  AvRow linked = stored("a");
  linked.shot_id = "new";
  const Command batch{command::Batch{{
      command::SetShot{"new", expected},
      command::SetShotDetails{"new", ShotDetails{.subject = "picture a", .lens_text = ""}},
      command::UpsertAvRow{"a", linked},
  }}};
  EXPECT_EQ(*out, batch);
  EXPECT_FALSE(stored("a").shot_id);  // nothing written
}

TEST_F(AvCommands, ShotInSceneWithoutShotsGetsTheDefaults) {
  put_av_row("r3", "s3", 0);
  auto out = create_shot(c(), p, "r3", "new");
  ASSERT_TRUE(out) << outcome(out);
  // The empty scene number leaves a code that starts with the hyphen. With no last shot to copy,
  // the fixed defaults apply and sensor_id stays unset, but the notes still come from the row.
  const Shot expected{.scene_id = "s3",
                      .code = "-AV01",
                      .sort_key = 1,
                      .framing = "Medium",
                      .angle = "Eye level",
                      .movement = "Static",
                      .lens_mm = 35,
                      .camera_label = "A",
                      .setup_minutes = 15,
                      .shoot_minutes = 20,
                      .status = "Planned",
                      .notes = "note"};
  const auto& members = std::get<command::Batch>(*out).commands;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0], (Command{command::SetShot{"new", expected}}));
}

TEST_F(AvCommands, ShotCodeIsTheFirstFreeNumberPaddedToTwoDigits) {
  struct Case {
    std::vector<std::string> codes;
    std::string expected;
  };
  std::vector<std::string> ninety_nine;
  // Fills 12-AV01 to 12-AV99 with the padding that free_code uses, so the search has to go on to
  // 100.
  for (int n = 1; n <= 99; ++n) ninety_nine.push_back(fmt::format("12-AV{:02}", n));
  const Case cases[] = {
      {{"12-AV01", "12-AV03"}, "12-AV02"},
      {{"12-av01", "12-AV1", "x"}, "12-AV01"},  // only the exact code counts
      {ninety_nine, "12-AV100"},
  };
  for (const Case& k : cases) {
    testing::run_sql(c(), "SAVEPOINT attempt");
    // sh1 holds 12-AV01 and would block the first number in each case; with it gone, only the
    // listed codes count.
    testing::run_sql(c(), "DELETE FROM shots WHERE id = 'sh1'");
    for (std::size_t i = 0; i < k.codes.size(); ++i) {
      put_shot(fmt::format("t{}", i), shot("s1", k.codes[i], static_cast<std::uint32_t>(i)));
    }
    auto out = create_shot(c(), p, "a", "new");
    ASSERT_TRUE(out) << outcome(out);
    const auto& set = std::get<command::SetShot>(std::get<command::Batch>(*out).commands[0]);
    EXPECT_EQ(set.value->code, k.expected) << fmt::format("{}", fmt::join(k.codes, ","));
    testing::run_sql(c(), "ROLLBACK TO attempt");
  }
}

TEST_F(AvCommands, CreateShotRefusals) {
  put_av_row("linked", "s1", 3, "sh1");
  put_scene("s5", scene("5"));
  // The next key would be 4294967295 + 1, which does not fit in 32 bits.
  put_shot("top", shot("s5", "5A", std::numeric_limits<std::uint32_t>::max()));
  put_av_row("r5", "s5", 0);
  struct Case {
    std::string_view row;
    std::string_view shot_id;
    std::string expected;
  };
  const Case cases[] = {
      {"linked", "new", testing::refused(Refusal::AvRowHasShot)},
      {"a", "qsh", testing::refused(Refusal::ShotIdInUse)},  // any project
      {"a", "sh2", testing::refused(Refusal::ShotIdInUse)},
      {"qr", "new", "AV row qr could not be found."},
      {"r5", "new", testing::refused(Refusal::ShotSortKeyRange)},
  };
  // create_shot writes nothing, so the cases need no savepoint between them.
  for (const Case& k : cases) {
    EXPECT_EQ(outcome(create_shot(c(), p, k.row, k.shot_id)), k.expected) << k.row;
  }
}

TEST_F(AvCommands, DeletedShotIsUnlinkedFromRowsOfEveryScene) {
  // An older program could leave a row linked to a shot of another scene.
  put_av_row("x", "s2", 0, "sh1");
  // Together with x this makes three linked rows in two scenes, so three restores but only two
  // events are expected.
  testing::run_sql(c(), "UPDATE av_rows SET shot_id = 'sh1' WHERE id IN ('b', 'c')");
  const std::vector<std::string> before = all_rows();
  Events events;
  auto restores = update_for_shot(c(), p, "sh1", std::nullopt, events);
  ASSERT_TRUE(restores) << outcome(restores);
  EXPECT_EQ(events, (Events{av_changed("s1"), av_changed("s2")}));
  ASSERT_EQ(restores->size(), 3u);
  // Row b is already unlinked when this runs, so the expected old row is built from the stored one
  // with its link put back.
  EXPECT_EQ(restores->front(), (Command{command::UpsertAvRow{"b", [&] {
                                                               AvRow row = stored("b");
                                                               row.shot_id = "sh1";
                                                               return row;
                                                             }()}}));
  for (const char* id : {"b", "c", "x"}) EXPECT_FALSE(stored(id).shot_id) << id;
  // The undo recreates the shot first, then relinks even the row of s2.
  undo(with_restores(command::SetShot{"sh1", shot("s1", "12-AV01", 7)}, std::move(*restores)));
  // This depends on undo using MutationMode::Undo: in mode Edit, row x of s2 would be refused for
  // naming a shot of s1.
  EXPECT_EQ(all_rows(), before);
}

TEST_F(AvCommands, LinkedShotMovesOnlyWithAllItsRows) {
  testing::run_sql(c(), "UPDATE av_rows SET shot_id = 'sh1' WHERE id = 'a'");
  Shot moved = shot("s2", "12-AV01", 7);
  Events events;
  EXPECT_EQ(outcome(update_for_shot(c(), p, "sh1", moved, events)),
            testing::refused(Refusal::ShotLinkedToAvRows));
  // With the row now in s2 as well, the same move is accepted; it returns no restores and leaves
  // the link in place.
  testing::run_sql(c(), "UPDATE av_rows SET scene_id = 's2' WHERE id = 'a'");
  auto out = update_for_shot(c(), p, "sh1", moved, events);
  ASSERT_TRUE(out) << outcome(out);
  EXPECT_TRUE(out->empty());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(stored("a").shot_id, "sh1");
}

TEST_F(AvCommands, DeletedSceneRowsComeBackAfterTheScene) {
  const std::vector<std::string> before = all_rows();
  auto restores = remove_for_scene(c(), p, "s1");
  ASSERT_TRUE(restores) << outcome(restores);
  ASSERT_EQ(restores->size(), 3u);
  EXPECT_EQ(all_rows(), (std::vector<std::string>{"qr:q1:0:-"}));
  const Command scene_back = command::SetScene{"s1", scene("12")};
  // The restores are copied here, not moved, because they are replayed below.
  const Command inverse = with_restores(scene_back, *restores);
  const auto& members = std::get<command::Batch>(inverse).commands;
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0], scene_back);
  EXPECT_EQ(with_restores(scene_back, {}), scene_back);
  // Scene s1 itself was not deleted, so replaying the row restores alone is enough to get the
  // snapshot back.
  for (const Command& restore : *restores) undo(restore);
  EXPECT_EQ(all_rows(), before);
  EXPECT_EQ(changed("s1"), av_changed("s1"));
}

}  // namespace
}  // namespace kelvo::store::executor::av
