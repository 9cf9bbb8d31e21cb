// Lighting fixtures: the catalogue's record, and the ids the user starred,
// kept under the settings key "fixture_favorites" as an ascending array of
// text. The ids need not name catalogue fixtures.
// Plain values; pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/production/project_info.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace kelvo {

// A fixture of the built-in catalogue; written, never read.
struct Fixture {
  std::string id = {};  // stored in favourites and in overhead plan nodes
  std::string name = {};
  std::uint32_t watts = 0;
  friend bool operator==(const Fixture&, const Fixture&) = default;
};

// The text elements of the stored array, without repeats; anything else is
// skipped. Never fails.
[[nodiscard]] std::set<std::string> fixture_favorites(const json::Value& settings);
[[nodiscard]] std::set<std::string> fixture_favorites(const ProjectInfo& info);

// Stores `ids` in ascending order (an empty set as an empty array); false,
// with `details` unchanged, when the settings are neither null nor an object.
[[nodiscard]] bool set_fixture_favorites(ProjectDetails& details, const std::set<std::string>& ids);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Fixture> {
  static constexpr std::string_view name = "Fixture";
  static constexpr std::string_view module = "kelvo_core::production_settings";
  static constexpr auto fields = std::tuple{
      field("id", &Fixture::id),
      field("name", &Fixture::name),
      field("watts", &Fixture::watts),
  };
};
