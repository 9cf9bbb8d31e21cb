/*
 * Runs moves against a small stored project and compares the resulting layout, event and inverse.
 * The fixture writes its strips straight into the rows, with gaps a move would close, so a
 * renumbering shows up in layout(). Tests that replay an inverse through undo() expect the first
 * layout back, gaps included, which also lets table-driven cases share one fixture. The last test
 * calls the unit guard directly, without a move.
 */
#include "store/executor/strip_moves.hpp"

#include "store/rows/schedule.hpp"
#include "store/testing/project_rows.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::store::executor::mutation {
namespace {

using testing::outcome;
using Days = std::vector<std::optional<std::string>>;

const StripKind banner = strip_kind::Banner{.label = "Company move", .duration_minutes = 30};

// Day d1 holds a, b, c at positions with gaps; d2 holds x; d3 is of another
// unit; d4 is empty; the boneyard holds y.
struct StripMoves : testing::ProjectRows {
  StripMoves() {
    put_scene("s1", scene("1"));
    put_day("d1", 1);
    put_day("d2", 2);
    put_day("d3", 3, "Second");
    put_day("d4", 4);
    put_strip("a", "d1", 0, strip_kind::Scene{"s1"});
    put_strip("b", "d1", 3, banner);
    put_strip("c", "d1", 7, strip_kind::DayBreak{});
    put_strip("x", "d2", 0, strip_kind::Scene{"s1"});
    put_strip("y", std::nullopt, 0, strip_kind::Scene{"s1"});
  }

  // Every strip of the project as "id@day:position", days first.
  std::vector<std::string> layout() {
    // A failed read is reported by the EXPECT, and value_or then goes on with an empty list
    // instead of reading a missing value.
    const auto days = rows::schedule::shoot_day_rows().list(c(), p);
    EXPECT_TRUE(days) << outcome(days);
    auto strips = rows::schedule::all_strips(c(), p, days.value_or(json::Keyed<ShootDay>{}));
    EXPECT_TRUE(strips) << outcome(strips);
    std::vector<std::string> out;
    for (const auto& [id, strip] : strips.value_or(json::Keyed<StripItem>{})) {
      out.push_back(id + "@" + strip.day_id.value_or("-") + ":" + std::to_string(strip.position));
    }
    return out;
  }

  // Replays a move's inverse the way the dispatch does: each SetStrip as an upsert.
  void undo(const Command& inverse) {
    const auto* batch = std::get_if<command::Batch>(&inverse);
    ASSERT_NE(batch, nullptr);
    for (const Command& member : batch->commands) {
      const auto& set = std::get<command::SetStrip>(member);
      testing::expect_ok(rows::schedule::strip_rows().put(c(), p, set.id, set.value), set.id);
    }
  }

  Result<Applied> move(std::string_view id, std::optional<std::string_view> day,
                       std::uint32_t position, MutationMode mode = MutationMode::Edit) {
    return move_strip(c(), p, id, day, position, mode);
  }
};

TEST_F(StripMoves, PositionCountsTheListWithoutTheMovingStrip) {
  struct Case {
    std::string_view strip;
    std::uint32_t position;
    std::vector<std::string> day_one;  // d1 afterwards, or empty when refused
    std::vector<std::string> written;  // the strips the inverse restores
  };
  // Positions index the list after removal. For a to 2, d1 without a is b, c, so a is appended and
  // all three rows change. For b to 1, the rest is a, c; a stays at 0 and is skipped, b goes from
  // 3 to 1 and c from 7 to 2. For a to 3, the remaining size is 2, so the position is refused.
  const Case cases[] = {
      {"a", 2, {"b@d1:0", "c@d1:1", "a@d1:2"}, {"b", "c", "a"}},
      {"c", 0, {"c@d1:0", "a@d1:1", "b@d1:2"}, {"c", "a", "b"}},  // old gaps are closed too
      {"b", 1, {"a@d1:0", "b@d1:1", "c@d1:2"}, {"b", "c"}},       // a keeps its row
      {"a", 3, {}, {}},
  };
  // One snapshot serves all cases: a completed move is undone, and a refused move within one day
  // stops before its first write.
  const std::vector<std::string> before = layout();
  for (const Case& k : cases) {
    auto moved = move(k.strip, "d1", k.position);
    if (k.day_one.empty()) {
      EXPECT_EQ(outcome(moved), "The destination strip position is outside the schedule.")
          << k.strip << " to " << k.position;
      continue;
    }
    ASSERT_TRUE(moved) << k.strip << ": " << outcome(moved);
    std::vector<std::string> after = layout();
    EXPECT_EQ(std::vector(after.begin(), after.begin() + 3), k.day_one) << k.strip;
    EXPECT_EQ(moved->event, DomainEvent{domain_event::ScheduleChanged{Days{"d1"}}}) << k.strip;
    std::vector<std::string> written;
    for (const Command& member : std::get<command::Batch>(moved->inverse).commands) {
      written.push_back(std::get<command::SetStrip>(member).id);
    }
    EXPECT_EQ(written, k.written) << k.strip << " to " << k.position;
    undo(moved->inverse);
    EXPECT_EQ(layout(), before) << "undo of " << k.strip << " to " << k.position;
  }
}

// b leaves d1 for index 0 of the boneyard: c closes up from 7 to 1, b goes from 3 to 0 and y makes
// room from 0 to 1, while a already has 0.
TEST_F(StripMoves, MoveBetweenListsRenumbersBothAndNamesOldListFirst) {
  const std::vector<std::string> before = layout();
  auto out = move("b", std::nullopt, 0);
  ASSERT_TRUE(out) << outcome(out);
  EXPECT_EQ(out->event, (DomainEvent{domain_event::ScheduleChanged{Days{"d1", std::nullopt}}}));
  EXPECT_EQ(layout(), (std::vector<std::string>{"a@d1:0", "c@d1:1", "x@d2:0", "b@-:0", "y@-:1"}));

  // Every strip whose row changed as it was, old list first; a keeps its row.
  const auto stored = [](std::string id, std::optional<std::string> day, std::uint32_t position,
                         StripKind kind) -> Command {
    return command::SetStrip{std::move(id), StripItem{std::move(day), position, std::move(kind)}};
  };
  // The order follows the writes: c from the old list, then b and y in their order on the new one.
  const Command expected{command::Batch{{
      stored("c", "d1", 7, strip_kind::DayBreak{}),
      stored("b", "d1", 3, banner),
      stored("y", std::nullopt, 0, strip_kind::Scene{"s1"}),
  }}};
  EXPECT_EQ(out->inverse, expected);
  undo(out->inverse);
  EXPECT_EQ(layout(), before);

  // Index 1 equals the size of d2, so y is appended and x keeps its row. The gaps on d1 stay,
  // since neither list of this move is d1.
  auto back = move("y", "d2", 1);
  ASSERT_TRUE(back) << outcome(back);
  EXPECT_EQ(back->event, (DomainEvent{domain_event::ScheduleChanged{Days{std::nullopt, "d2"}}}));
  EXPECT_EQ(layout(), (std::vector<std::string>{"a@d1:0", "b@d1:3", "c@d1:7", "x@d2:0", "y@d2:1"}));
}

TEST_F(StripMoves, EmptyDayTakesOnlyPositionZero) {
  // d4 is empty, so 1 is past its end, yet b and c have been renumbered by then; without the
  // savepoint the second move would start from that half-done state.
  testing::run_sql(c(), "SAVEPOINT attempt");
  EXPECT_EQ(outcome(move("a", "d4", 1)), "The destination strip position is outside the schedule.");
  // The old day is written before the check; the executor rolls that back.
  testing::run_sql(c(), "ROLLBACK TO attempt");
  auto moved = move("a", "d4", 0);
  ASSERT_TRUE(moved) << outcome(moved);
  EXPECT_EQ(layout(), (std::vector<std::string>{"b@d1:0", "c@d1:1", "x@d2:0", "a@d4:0", "y@-:0"}));
}

TEST_F(StripMoves, UnitGuardOnlyStopsNewEditsOfSceneStripsOntoAnotherDay) {
  put_strip("z", "d3", 0, strip_kind::Scene{"s1"});  // stored earlier, against the rule
  struct Case {
    std::string_view strip;
    std::optional<std::string_view> day;
    std::uint32_t position;
    MutationMode mode;
    std::string expected;
  };
  const std::string refused = testing::refused(Refusal::SceneOffUnit);
  // The z case passes because a move within one day skips the guard; the boneyard case reaches it
  // and passes for want of a day.
  const Case cases[] = {
      {"a", "d3", 0, MutationMode::Edit, refused},
      {"a", "d3", 0, MutationMode::Undo, "ok"},
      {"a", "d3", 0, MutationMode::Redo, "ok"},
      {"z", "d3", 0, MutationMode::Edit, "ok"},  // inside its own day
      {"b", "d3", 0, MutationMode::Edit, "ok"},  // a banner
      {"c", "d3", 0, MutationMode::Edit, "ok"},  // a day break
      {"x", std::nullopt, 0, MutationMode::Edit, "ok"},
  };
  for (const Case& k : cases) {
    auto moved = move(k.strip, k.day, k.position, k.mode);
    EXPECT_EQ(outcome(moved), k.expected)
        << k.strip << " to " << k.day.value_or("boneyard") << " mode " << static_cast<int>(k.mode);
    if (moved) undo(moved->inverse);
  }
}

// The lookup of the strip comes first in move_strip, ahead of any write, so the layout must stay
// the same without a rollback.
TEST_F(StripMoves, UnknownStripIsMissingAndWritesNothing) {
  const std::vector<std::string> before = layout();
  auto moved = move("nope", "d1", 0);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), (Error{Error::Missing{"Strip", "nope"}}));
  EXPECT_EQ(to_string(moved.error()), "Strip nope could not be found.");
  EXPECT_EQ(layout(), before);
}

TEST_F(StripMoves, UnknownTargetDayFailsOnItsForeignKey) {
  // Position 0 is within every list, even an empty one, so the bounds check cannot be what fails
  // here.
  auto moved = move("a", "d9", 0);
  ASSERT_FALSE(moved);
  EXPECT_TRUE(moved.error().is<sqlite::Error>()) << debug_string(moved.error());
}

TEST_F(StripMoves, StripUnitCheckAsksOnlyForSceneStripsOnADay) {
  struct Case {
    StripKind kind;
    std::optional<std::string_view> day;
    std::string expected;
  };
  // s1 is accepted on d1 and refused on d3, whose unit differs; banner and day break are accepted
  // on that same d3 because they carry no scene.
  const Case cases[] = {
      {strip_kind::Scene{"s1"}, "d3", testing::refused(Refusal::SceneOffUnit)},
      {strip_kind::Scene{"s1"}, "d1", "ok"},
      {strip_kind::Scene{"s1"}, std::nullopt, "ok"},
      {banner, "d3", "ok"},
      {strip_kind::DayBreak{}, "d3", "ok"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(outcome(check_strip_unit(c(), p, k.kind, k.day)), k.expected)
        << json::to_text(k.kind) << " on " << k.day.value_or("boneyard");
  }
}

}  // namespace
}  // namespace kelvo::store::executor::mutation
