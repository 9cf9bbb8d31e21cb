// Test helper for gear rentals: a production of scenes, shoot days, strips,
// tagged props and budget accounts, built up one call at a time.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "core/testing/json.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::testing {

// A production of scenes, shoot days, strips, tagged props and lights on
// overhead plans, with rental terms under "gear_rentals".
struct Production {
  ProjectSnapshot snapshot;

  Production& scene(std::string id, SceneStatus status = SceneStatus::Unchanged) {
    snapshot.scenes.emplace_back(std::move(id), Scene{.status = status});
    return *this;
  }
  Production& day(std::string id, Date date) {
    snapshot.shoot_days.emplace_back(std::move(id), ShootDay{.date = date});
    return *this;
  }
  Production& strip(std::optional<std::string> day_id, std::string scene_id) {
    const std::string id = "t" + std::to_string(snapshot.strips.size());
    snapshot.strips.emplace_back(
        id, StripItem{.day_id = std::move(day_id),
                      .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}});
    return *this;
  }
  Production& prop(std::string id, std::string name,
                   std::vector<std::pair<std::string, std::uint32_t>> tags) {
    snapshot.elements.emplace_back(id, Element{.category = "Props", .name = std::move(name)});
    for (auto& [scene_id, quantity] : tags) {
      snapshot.tags.push_back(
          {.scene_id = std::move(scene_id), .element_id = id, .tag = {.quantity = quantity}});
    }
    return *this;
  }
  // A light labelled `label` on the plan `overhead_id` of the scene.
  Production& light(std::string overhead_id, std::string node_id, std::string scene_id,
                    std::string_view label) {
    auto plan = std::ranges::find(snapshot.overheads, overhead_id,
                                  &std::pair<std::string, Overhead>::first);
    if (plan == snapshot.overheads.end()) {
      snapshot.overheads.emplace_back(std::move(overhead_id),
                                      Overhead{.scene_id = std::move(scene_id)});
      plan = std::prev(snapshot.overheads.end());
    }
    plan->second.nodes.emplace(
        std::move(node_id),
        OverheadNode{.kind = "light",
                     .properties = json::Value::Object{{"label", json::Value(label)}}});
    return *this;
  }
  Production& terms(std::string_view settings_json) {
    snapshot.project.settings = json::testing::parsed(settings_json);
    return *this;
  }
  Production& account(std::string id) {
    snapshot.budget.accounts.emplace(std::move(id), BudgetAccount{.code = "2100"});
    return *this;
  }
};

}  // namespace kelvo::testing
