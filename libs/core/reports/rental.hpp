// Gear rentals: the gear a production needs as rental rows priced from the
// terms the office keeps in the project settings ("gear_rentals", keyed by
// gear item key) and a request for quotation grouped by vendor and
// department; planners/rental_push.hpp turns selected rows into budget
// lines. A person's kit fee is kept
// the same way under "person_kit_fees" (person id to cents).
//
// Stored terms that do not read or break a rule count as no terms, never as
// an error. Every estimate and sum stays within 0 ..= 999,999,999,999,999
// cents; a failure returns one sentence and no partial result, and a setter
// that fails leaves the settings as they were.
// Pure functions over a snapshot or a settings value; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/production/project_info.hpp"
#include "core/reports/gear.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::reports::rental {

enum class RentalError : std::uint8_t {
  VendorName,      // "Enter a vendor name of up to 120 bytes."
  DailyRate,       // "Enter a supported nonnegative daily rate."
  RentalDays,      // "Rental days must be positive."
  EstimateRange,   // one row's estimate leaves the amount range
  TotalRange,      // the request's total leaves the amount range
  UnknownAccount,  // "Choose an existing budget account."
  GearNotFound,    // "A selected gear item was not found."
  Unpriced,        // "Add a rate and rental days for every selected item."
  QuantityLimit,   // quantity × days above 42,949,672
  DuplicateLine,   // "This account already contains a line for the selected gear."
  SettingsNotObject,
  EntryNotObject,
  KitFee,  // "Enter a supported nonnegative kit fee."
};

// The sentence shown to the user; static text.
[[nodiscard]] std::string_view to_string(RentalError error);

template <class T>
using Result = std::expected<T, RentalError>;

// The rental terms of one gear item as the office enters them.
struct GearRental {
  std::optional<std::string> vendor = {};
  std::optional<std::int64_t> daily_rate_cents = {};
  std::optional<std::uint32_t> rental_days = {};
  friend bool operator==(const GearRental&, const GearRental&) = default;
};

// The first broken rule: a vendor that is blank, longer than 120 bytes or
// holds a control character; a daily rate outside 0 ..= the amount range;
// zero rental days.
[[nodiscard]] Result<void> validate(const GearRental& rental);

// One row of the rental list.
struct RentalGear {
  std::string id = {};  // the gear item key
  std::string name = {};
  std::string department = {};  // the item's category
  std::uint64_t quantity = 0;   // peak_quantity
  GearRental rental = {};       // all absent when nothing valid is stored
  friend bool operator==(const RentalGear&, const RentalGear&) = default;
};

// Rate × days × quantity, or none when the row lacks a rate or days;
// EstimateRange when the product leaves the amount range.
[[nodiscard]] Result<std::optional<std::int64_t>> estimate_cents(const RentalGear& row);

struct RentalGroup {
  std::optional<std::string> vendor = {};  // trimmed; none for rows without one
  std::string department = {};
  std::vector<RentalGear> gear = {};  // in list order
  std::int64_t estimate_cents = 0;    // the priced rows
  std::uint64_t unpriced = 0;         // rows lacking a rate or days
  friend bool operator==(const RentalGroup&, const RentalGroup&) = default;
};

struct RentalRfq {
  std::vector<RentalGroup> groups = {};  // rows without vendor first, then by vendor, department
  std::int64_t estimate_cents = 0;
  std::uint64_t unpriced = 0;
  friend bool operator==(const RentalRfq&, const RentalRfq&) = default;
};

// Scene id to the (shoot day id, date) pairs its strips are placed on.
using SceneDays = std::map<std::string_view, std::set<std::pair<std::string_view, Date>>>;

// The quantity to rent: per day the most demanding source scheduled that
// day, summed over the shoot days that share a date, at the busiest date;
// never less than the item's own quantity.
[[nodiscard]] std::uint64_t peak_quantity(const DayGearItem& item, const SceneDays& scene_days);

// The gear of every active scene, scheduled or not, in gear-item order.
[[nodiscard]] std::vector<RentalGear> list(const ProjectSnapshot& snapshot);

// The rows whose vendor and department match the filters (absent or blank
// matches all; else equal after trimming, ignoring ASCII case), grouped.
[[nodiscard]] Result<RentalRfq> rfq(const ProjectSnapshot& snapshot,
                                    std::optional<std::string_view> vendor,
                                    std::optional<std::string_view> department);

// The row's vendor without surrounding white space; none without one.
[[nodiscard]] std::optional<std::string> trimmed_vendor(const GearRental& rental);

// Sets (or with none removes) member `entry_id` of the object under
// `settings_key` of `settings`, creating what is missing. Fails, changing
// nothing, when settings or that member is not an object (null settings
// count as an empty object).
[[nodiscard]] Result<void> set_entry(json::Value& settings, std::string_view settings_key,
                                     std::string_view entry_id, std::optional<json::Value> value);

// Stores valid terms under the gear id, or removes them with none; either
// way removes what the snapshot's item of that id has under its other keys
// (KeyedGearItem). The gear id is the caller's to check.
[[nodiscard]] Result<void> set_gear_rental(const ProjectSnapshot& snapshot, ProjectDetails& details,
                                           std::string_view gear_id,
                                           const std::optional<GearRental>& rental);

// Stores a fee of at most the amount range, or removes it with none.
[[nodiscard]] Result<void> set_person_kit_fee(ProjectDetails& details, std::string_view person_id,
                                              std::optional<std::uint64_t> fee_cents);

// The stored fee when it is a JSON integer within the amount range.
[[nodiscard]] std::optional<std::uint64_t> person_kit_fee_cents(const ProjectInfo& info,
                                                                std::string_view person_id);

}  // namespace kelvo::reports::rental

template <>
struct kelvo::json::Describe<kelvo::reports::rental::GearRental> {
  static constexpr std::string_view name = "GearRental";
  static constexpr std::string_view module = "kelvo_core::reports::rental";
  static constexpr auto fields = std::tuple{
      field("vendor", &reports::rental::GearRental::vendor),
      field("daily_rate_cents", &reports::rental::GearRental::daily_rate_cents)
          .with_codec<PlainNumberCodec<std::optional<std::int64_t>>>(),
      field("rental_days", &reports::rental::GearRental::rental_days),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::rental::RentalGear> {
  static constexpr std::string_view name = "RentalGear";
  static constexpr std::string_view module = "kelvo_core::reports::rental";
  static constexpr auto fields = std::tuple{
      field("id", &reports::rental::RentalGear::id),
      field("name", &reports::rental::RentalGear::name),
      field("department", &reports::rental::RentalGear::department),
      field("quantity", &reports::rental::RentalGear::quantity)
          .with_codec<PlainNumberCodec<std::uint64_t>>(),
      field("rental", &reports::rental::RentalGear::rental),
  };
};
