#include "core/slate/take_log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvo {
namespace {

struct Fixture {
  json::Keyed<Scene> scenes;
  json::Keyed<Shot> shots;
  json::Keyed<Take> takes;

  void scene(std::string id, std::uint32_t sort_key) {
    scenes.emplace_back(std::move(id), Scene{.sort_key = sort_key});
  }
  void shot(std::string id, std::string scene_id, std::uint32_t sort_key) {
    shots.emplace_back(std::move(id), Shot{.scene_id = std::move(scene_id), .sort_key = sort_key});
  }
  void take(std::string id, std::string shot_id, std::uint32_t take_num, std::string notes = {}) {
    takes.emplace_back(
        std::move(id),
        Take{.shot_id = std::move(shot_id), .take_num = take_num, .notes = std::move(notes)});
  }

  [[nodiscard]] std::vector<std::string> log() const {
    std::vector<std::string> ids;
    for (const TakeLogRow& row : take_log(scenes, shots, takes)) ids.push_back(row.take_id.get());
    return ids;
  }
};

using Ids = std::vector<std::string>;

TEST(TakeLog, OrdersByScriptThenShotListThenTakeNumber) {
  Fixture f;
  f.scene("sc2", 2);
  f.scene("sc1", 1);
  f.shot("sh-late", "sc1", 4294967295u);
  f.shot("sh-early", "sc2", 0);  // a smaller shot key in a later scene stays with its scene
  f.shot("sh-first", "sc1", 0);
  f.take("t-b", "sh-early", 1);
  f.take("t-10", "sh-first", 10);
  f.take("t-9", "sh-first", 9);
  f.take("t-late", "sh-late", 1);
  EXPECT_EQ(f.log(), (Ids{"t-9", "t-10", "t-late", "t-b"}));
}

TEST(TakeLog, BreaksTiesByIdInByteOrder) {
  Fixture f;
  f.scene("S9", 1);
  f.scene("S10", 1);  // "S10" < "S9"
  f.scene("s1", 1);   // lower case after every upper case letter
  f.shot("x", "S9", 0);
  f.shot("y", "S10", 0);
  f.shot("z", "s1", 0);
  f.shot("z2", "s1", 0);
  f.shot("z10", "s1", 0);
  f.take("a", "x", 1);
  f.take("b", "y", 1);
  f.take("c", "z", 1);
  f.take("d", "z2", 1);
  f.take("e", "z10", 1);
  f.take("k2", "z", 1);
  f.take("k10", "z", 1);
  EXPECT_EQ(f.log(), (Ids{"b", "a", "c", "k10", "k2", "e", "d"}));
}

TEST(TakeLog, LeavesOutTakesThatCannotBePlaced) {
  Fixture f;
  EXPECT_EQ(f.log(), Ids{});
  f.scene("sc1", 1);
  f.shot("sh1", "sc1", 0);
  f.shot("orphan", "gone", 0);
  f.take("t1", "missing-shot", 1);
  f.take("t2", "orphan", 1);
  EXPECT_EQ(f.log(), Ids{});
  f.take("t3", "sh1", 1);
  EXPECT_EQ(f.log(), Ids{"t3"});
}

TEST(TakeLog, ListedOrderOfDistinctTakesHasNoEffect) {
  Fixture f;
  f.scene("sc1", 1);
  f.shot("sh1", "sc1", 0);
  f.take("t3", "sh1", 2);
  f.take("t1", "sh1", 1);
  f.take("t2", "sh1", 1);
  Fixture reversed = f;
  std::reverse(reversed.takes.begin(), reversed.takes.end());
  EXPECT_EQ(f.log(), (Ids{"t1", "t2", "t3"}));
  EXPECT_EQ(reversed.log(), f.log());
}

TEST(TakeLog, RepeatedIdsStayInListedOrderAndJoinTheFirstRecord) {
  Fixture f;
  f.scene("sc1", 5);
  f.scene("sc1", 1);
  f.shot("sh1", "sc1", 0);
  f.shot("sh1", "elsewhere", 0);
  f.take("t", "sh1", 1, "first");
  f.take("t", "sh1", 1, "second");
  const std::vector<TakeLogRow> rows = take_log(f.scenes, f.shots, f.takes);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].take.get().notes, "first");
  EXPECT_EQ(rows[1].take.get().notes, "second");
  EXPECT_EQ(rows[0].scene.get().sort_key, 5u);
  EXPECT_EQ(&rows[0].shot.get(), &f.shots[0].second);  // joined, never copied
}

}  // namespace
}  // namespace kelvo
