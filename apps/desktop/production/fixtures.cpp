/*
 * Serves the gear catalogue split into lights and grip items, and reads or replaces the project's
 * favourites. A new set of favourites is checked against the catalogue first, then written to the
 * project details through update_project.
 */
#include "desktop/production/fixtures.hpp"

#include "core/reports/gear_catalogue.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/production/update_project.hpp"

#include <algorithm>

namespace kelvo::desktop {
namespace {

std::vector<Fixture> catalogue_rows(bool lights) {
  std::vector<Fixture> rows;
  for (const auto& row : reports::gear_catalogue()) {
    if (row.is_light == lights)
      rows.push_back(
          Fixture{.id = std::string(row.id), .name = std::string(row.name), .watts = row.watts});
  }
  return rows;
}

}  // namespace

Answer<FixtureCatalogue> get_fixture_catalogue(App& app) {
  // The session lock is held for this statement alone; the rows are built after its release.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return FixtureCatalogue{.fixtures = catalogue_rows(true),
                          .favorites = fixture_favorites(snapshot->project)};
}

Answer<Events> set_fixture_favorites(App& app, std::set<std::string> fixture_ids) {
  // The lookup covers grip items as well as lights. An empty set passes and clears the favourites.
  if (!std::ranges::all_of(fixture_ids, [](const std::string& id) {
        return reports::find_gear_row(id) != nullptr;
      })) {
    return refuse(Refusal::FavoriteOutsideCatalogue);
  }
  return update_project(
      app, [&](const ProjectSnapshot&, ProjectDetails& details) -> std::optional<std::string_view> {
        if (!kelvo::set_fixture_favorites(details, fixture_ids)) return settings_not_object();
        return std::nullopt;
      });
}

Answer<std::vector<Fixture>> get_grip_catalogue(App&) { return catalogue_rows(false); }

}  // namespace kelvo::desktop
