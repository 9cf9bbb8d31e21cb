/*
 * Reads and edits the rental terms and kit fees held in the project settings. The getters work on
 * a snapshot. The setters give update_project a callback that changes the details it receives and
 * returns a refusal sentence, or nullopt to accept. Each callback checks the id first and leaves
 * the storing to the rental library.
 */
#include "desktop/paperwork/rentals.hpp"

#include "core/production_settings/settings.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/production/update_project.hpp"

#include <algorithm>

namespace kelvo::desktop {
namespace {

namespace rental = kelvo::reports::rental;

bool is_person(const ProjectSnapshot& snapshot, std::string_view person_id) {
  return json::find_keyed<Person>(snapshot.people, person_id) != nullptr;
}

// Ids such as "element:lamp" are those of the rental list, so the list is built from the snapshot
// and searched.
bool is_rental_gear(const ProjectSnapshot& snapshot, std::string_view gear_id) {
  const std::vector<RentalGear> rows = rental::list(snapshot);
  return std::ranges::any_of(rows, [&](const RentalGear& row) { return row.id == gear_id; });
}

// A gear_rentals setting that is missing or not an object counts as holding no terms.
bool has_stored_terms(const ProjectDetails& details, std::string_view gear_id) {
  const json::Value* rentals = setting(details.settings, "gear_rentals");
  return rentals != nullptr && rentals->is_object() && rentals->find(gear_id) != nullptr;
}

std::optional<std::string_view> refusal(const rental::Result<void>& set) {
  if (set) return std::nullopt;
  return rental::to_string(set.error());
}

}  // namespace

Answer<std::vector<RentalGear>> list_rental_gear(App& app) {
  auto session = app.lock_session();
  auto snapshot = session->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return rental::list(*snapshot);
}

Answer<Events> set_gear_rental(App& app, std::string gear_id, std::optional<GearRental> rental) {
  return update_project(
      app,
      [&](const ProjectSnapshot& snapshot,
          ProjectDetails& details) -> std::optional<std::string_view> {
        // Terms left behind by gear that is gone would otherwise stay forever.
        const bool removing_left_terms = !rental && has_stored_terms(details, gear_id);
        // For an item that is gone but has stored terms, a null rental passes and new terms are
        // refused. If nothing is stored, both are refused.
        if (!removing_left_terms && !is_rental_gear(snapshot, gear_id))
          return to_string(Refusal::RentalGearMissing);
        return refusal(rental::set_gear_rental(snapshot, details, gear_id, rental));
      });
}

Answer<paperwork::PersonKitFee> get_person_kit_fee(App& app, std::string person_id) {
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  if (!is_person(*snapshot, person_id)) return refuse(Refusal::KitPersonMissing);
  const auto cents = rental::person_kit_fee_cents(snapshot->project, person_id);
  // Stored fees are at most 999,999,999,999,999 cents, well inside 64 signed bits.
  return paperwork::PersonKitFee{
      .cents =
          cents ? std::optional<std::int64_t>(static_cast<std::int64_t>(*cents)) : std::nullopt};
}

Answer<Events> set_person_kit_fee(App& app, std::string person_id, paperwork::PersonKitFee fee) {
  return update_project(app,
                        [&](const ProjectSnapshot& snapshot,
                            ProjectDetails& details) -> std::optional<std::string_view> {
                          // Checked before the amount, so an unknown person with a fee of -1 is
                          // refused for the person.
                          if (!is_person(snapshot, person_id))
                            return to_string(Refusal::KitPersonMissing);
                          // Has to come before the cast below, which would turn -1 into
                          // 18,446,744,073,709,551,615. The sentence is the one an amount over the
                          // limit gets.
                          if (fee.cents && *fee.cents < 0)
                            return rental::to_string(rental::RentalError::KitFee);
                          std::optional<std::uint64_t> cents;
                          if (fee.cents) cents = static_cast<std::uint64_t>(*fee.cents);
                          return refusal(rental::set_person_kit_fee(details, person_id, cents));
                        });
}

}  // namespace kelvo::desktop
