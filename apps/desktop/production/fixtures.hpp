// The built-in lighting and grip catalogues the overhead plans and the kit
// bin draw from, and the open project's favourite fixtures.
#pragma once

#include "core/json/record.hpp"
#include "core/production_settings/fixture_favorites.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <set>
#include <string>
#include <vector>

namespace kelvo::desktop {

struct FixtureCatalogue {
  std::vector<Fixture> fixtures = {};
  std::set<std::string> favorites = {};  // ascending, as stored
  friend bool operator==(const FixtureCatalogue&, const FixtureCatalogue&) = default;
};

// The 15 lights in catalogue order with the project's favourites.
[[nodiscard]] Answer<FixtureCatalogue> get_fixture_catalogue(App& app);

// Replaces the favourites as one edit; an id outside both catalogues is
// refused before anything runs.
[[nodiscard]] Answer<Events> set_fixture_favorites(App& app, std::set<std::string> fixture_ids);

// The 5 unpowered grip items; reads no project and cannot fail.
[[nodiscard]] Answer<std::vector<Fixture>> get_grip_catalogue(App& app);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::FixtureCatalogue> {
  static constexpr std::string_view name = "FixtureCatalogue";
  static constexpr std::string_view module = "kelvo_desktop::production_ipc";
  static constexpr auto fields = std::tuple{
      field("fixtures", &desktop::FixtureCatalogue::fixtures),
      field("favorites", &desktop::FixtureCatalogue::favorites),
  };
};
