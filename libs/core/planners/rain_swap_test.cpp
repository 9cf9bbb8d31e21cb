/*
 * Runs the planner on a small hand-built snapshot and compares its result as one line of text,
 * either the moves in command order or the refusal message. The expected strings therefore pin the
 * order of the commands as well as which strips get none.
 */
#include "core/planners/rain_swap.hpp"

#include <gtest/gtest.h>

namespace kelvo::rain_swap {
namespace {

Scene scene(InteriorExterior side, bool cover = false, std::string unit = "Main") {
  Scene s{.is_cover_set = cover, .unit = std::move(unit)};
  s.script.int_ext = side;
  return s;
}

StripItem strip(std::optional<std::string> day, std::uint32_t position, std::string scene_id) {
  return {.day_id = std::move(day),
          .position = position,
          .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}};
}

// The worked rain day: interior A, exterior B, a day break and exterior C
// on the day; X, cover K and Y in the boneyard.
ProjectSnapshot rain_day() {
  ProjectSnapshot s;
  s.shoot_days = {{"d1", ShootDay{.day_num = 1}}};
  s.scenes = {{"A", scene(InteriorExterior::Interior)},
              {"B", scene(InteriorExterior::Exterior)},
              {"C", scene(InteriorExterior::Both)},
              {"X", scene(InteriorExterior::Interior)},
              {"K", scene(InteriorExterior::Interior, true)},
              {"K2", scene(InteriorExterior::Interior, true)},
              {"Y", scene(InteriorExterior::Exterior)},
              {"O", scene(InteriorExterior::Exterior, false, "Second")}};
  // O is an Exterior scene of unit Second, and its strip stays on the day in both expectations,
  // while C, marked Both, leaves with B.
  s.strips = {{"a", strip("d1", 0, "A")},
              {"b", strip("d1", 1, "B")},
              {"brk", StripItem{.day_id = "d1", .position = 2, .kind = strip_kind::DayBreak{}}},
              {"c", strip("d1", 3, "C")},
              {"o", strip("d1", 4, "O")},
              {"x", strip(std::nullopt, 0, "X")},
              {"k", strip(std::nullopt, 1, "K")},
              {"y", strip(std::nullopt, 2, "Y")},
              {"k2", strip(std::nullopt, 3, "K2")}};
  return s;
}

// Writes each command as id>day@position, with "bone" for a strip that has no day, so k>d1@1 puts
// strip k second on day d1.
std::string moves(const std::expected<Command, SwapError>& plan) {
  if (!plan) return std::string(to_string(plan.error()));
  std::string out;
  for (const Command& c : std::get<command::Batch>(*plan).commands) {
    const auto& set = std::get<command::SetStrip>(c);
    out += (out.empty() ? "" : " ") + set.id + ">" + set.value->day_id.value_or("bone") + "@" +
           std::to_string(set.value->position);
  }
  return out;
}

TEST(RainSwap, CoversTakeTheFirstExteriorPlace) {
  const ProjectSnapshot s = rain_day();
  const std::vector<std::string> one{"K"};
  // The day becomes a, k, brk, o: brk keeps position 2 and gets no command, while o slides from 4
  // to 3. The boneyard closes the gap k left, then takes b and c at its end.
  EXPECT_EQ(moves(plan(s, "d1", one)), "k>d1@1 o>d1@3 y>bone@1 k2>bone@2 b>bone@3 c>bone@4");
  const std::vector<std::string> two{"K2", "K"};
  // Covers land in the order chosen, not in boneyard order. Two strips replace two, so o keeps
  // position 4 and only brk shifts.
  EXPECT_EQ(moves(plan(s, "d1", two)), "k2>d1@1 k>d1@2 brk>d1@3 y>bone@1 b>bone@2 c>bone@3");
}

TEST(RainSwap, Refusals) {
  ProjectSnapshot s = rain_day();
  struct Case {
    std::string_view day;
    std::vector<std::string> covers;
    std::string_view error;
  };
  // The repeated unknown id shows that distinctness is tested before the scenes are looked up.
  const std::vector<Case> cases = {
      {"d9", {"K"}, "The rain-swap shoot day was not found."},
      {"d1", {}, "Select one or more distinct cover scenes."},
      {"d1", {"nope", "nope"}, "Select one or more distinct cover scenes."},
      {"d1",
       {"X"},
       "Each cover scene must be an active interior cover set in the shoot day's unit."},
      {"d1",
       {"nope"},
       "Each cover scene must be an active interior cover set in the shoot day's unit."},
  };
  for (const Case& c : cases) EXPECT_EQ(moves(plan(s, c.day, c.covers)), c.error) << c.day;

  const std::vector<std::string> k{"K"};
  // Index 4 is K, and 1 and 2 below are B and C, so these edits depend on the order in which
  // rain_day lists its scenes.
  s.scenes[4].second.script.int_ext = InteriorExterior::Both;
  EXPECT_EQ(moves(plan(s, "d1", k)),
            "Each cover scene must be an active interior cover set in the shoot day's unit.");
  s.scenes[4].second.script.int_ext = InteriorExterior::Interior;
  s.strips.push_back({"k-again", strip(std::nullopt, 9, "K")});
  EXPECT_EQ(moves(plan(s, "d1", k)), "Select cover scenes with a single boneyard strip.");
  s.strips.pop_back();
  std::erase_if(s.strips, [](const auto& e) { return e.first == "k"; });
  EXPECT_EQ(moves(plan(s, "d1", k)), "Each cover scene needs a strip in the boneyard.");
  s.strips.push_back({"k", strip(std::nullopt, 1, "K")});
  // Either mark of omission, the status or the script's flag, keeps a scene from counting as
  // exterior. O is still on the day but does not count either.
  s.scenes[1].second.status = SceneStatus::Omitted;
  s.scenes[2].second.script.omitted = true;
  EXPECT_EQ(moves(plan(s, "d1", k)), "The shoot day has no exterior scene strips to replace.");
}

}  // namespace
}  // namespace kelvo::rain_swap
