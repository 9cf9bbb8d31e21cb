// What rented gear costs and from whom, and each person's kit fee: kept in
// the project settings ("gear_rentals" by gear id, "person_kit_fees" by
// person id). Each edit is one undoable rewrite of the project header whose
// refusals read "Invalid command: " and the sentence.
#pragma once

#include "core/json/record.hpp"
#include "core/reports/rental.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop {

namespace paperwork {

// A person's kit fee in cents; none: no fee.
struct PersonKitFee {
  std::optional<std::int64_t> cents = {};
  friend bool operator==(const PersonKitFee&, const PersonKitFee&) = default;
};

}  // namespace paperwork

using kelvo::reports::rental::GearRental;
using kelvo::reports::rental::RentalGear;

// The project's rental gear with each item's stored terms.
[[nodiscard]] Answer<std::vector<RentalGear>> list_rental_gear(App& app);

// Stores the terms of gear item `gear_id`, or with none removes them. Terms
// whose item has left the rental list can still be removed; any other id is
// "The selected gear item was not found.".
[[nodiscard]] Answer<Events> set_gear_rental(App& app, std::string gear_id,
                                             std::optional<GearRental> rental);

// "The selected person was not found." for an id that is not a person.
[[nodiscard]] Answer<paperwork::PersonKitFee> get_person_kit_fee(App& app, std::string person_id);
[[nodiscard]] Answer<Events> set_person_kit_fee(App& app, std::string person_id,
                                                paperwork::PersonKitFee fee);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::paperwork::PersonKitFee> {
  static constexpr std::string_view name = "PersonKitFee";
  static constexpr std::string_view module = "kelvo_desktop::paperwork";
  static constexpr auto fields = std::tuple{
      field("cents", &desktop::paperwork::PersonKitFee::cents),
  };
};
