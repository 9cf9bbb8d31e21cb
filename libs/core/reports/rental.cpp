/*
 * Turns a snapshot's gear into rental rows, prices them from the terms in the project settings and
 * groups them into a request. `list` joins three sources per item: its key and category, the
 * stored terms, and a peak quantity worked out from where the scene strips are placed; `rfq` then
 * filters, estimates and sums those rows. Reading is lenient and writing strict, yet both go
 * through `validate`, so terms that the setter would refuse are also ignored when found in the
 * settings. The setters share `set_entry`, which finishes its checks before it changes anything.
 */
#include "core/reports/rental.hpp"

#include "core/budget/line.hpp"
#include "core/budget/money.hpp"
#include "core/json/json.hpp"
#include "core/reports/saturating.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "core/validation/refusal.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <variant>

namespace kelvo::reports::rental {
namespace {

// Reader and setter share these two keys; a changed spelling would leave fees and terms already
// stored unread.
constexpr std::string_view gear_rentals_key = "gear_rentals";
constexpr std::string_view kit_fees_key = "person_kit_fees";
// Counted in bytes before trimming, so an accented letter in UTF-8 uses two. The sentence for
// `VendorName` repeats the number.
constexpr std::size_t max_vendor_bytes = 120;

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, "\xC2\x80" to
// "\xC2\x9F" in UTF-8).
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain `char` may be signed; without the cast, UTF-8 bytes from 0x80 up could turn negative
    // and pass for C0 controls.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // 0xC2 also leads printable characters such as U+00A9 ("\xC2\xA9"), so the second byte
    // decides. The bound keeps a text that ends in 0xC2 from being read past its end.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// The member `id` of the object under `key`, or null at any missing or
// non-object level.
const json::Value* settings_entry(const json::Value& settings, std::string_view key,
                                  std::string_view id) {
  const json::Value* entries = settings.find(key);
  return entries == nullptr ? nullptr : entries->find(id);
}

std::optional<GearRental> valid_rental(const json::Value& settings, std::string_view gear_id) {
  const json::Value* stored = settings_entry(settings, gear_rentals_key, gear_id);
  // An array is the positional form of the record, its members in field order. Other JSON kinds
  // count as no terms.
  if (stored == nullptr || !(stored->is_object() || stored->is_array())) return std::nullopt;
  auto rental = json::from_value<GearRental>(*stored);
  // One broken member voids the whole entry: a blank vendor also discards a good rate.
  if (!rental || !validate(*rental)) return std::nullopt;
  return std::move(*rental);
}

// The first valid terms under the item's key or, failing that, its other keys.
GearRental stored_rental(const json::Value& settings, const KeyedGearItem& gear) {
  // Invalid terms under the own key count as missing too, so the search goes on to the other keys.
  if (auto rental = valid_rental(settings, gear.key)) return std::move(*rental);
  for (const std::string& key : gear.other_keys) {
    if (auto rental = valid_rental(settings, key)) return std::move(*rental);
  }
  return {};
}

std::set<std::string_view> active_scene_ids(const ProjectSnapshot& snapshot) {
  std::set<std::string_view> active;
  for (const auto& [id, scene] : snapshot.scenes) {
    if (scene.is_active()) active.insert(id);
  }
  return active;
}

// Scene id to the placed (day, date) pairs; strips in the boneyard or on an
// unknown day add nothing.
SceneDays scene_days_of(const ProjectSnapshot& snapshot) {
  std::map<std::string_view, Date> day_dates;
  // Should an id occur twice, the later day's date wins.
  for (const auto& [id, day] : snapshot.shoot_days) day_dates.insert_or_assign(id, day.date);
  SceneDays out;
  for (const auto& [id, strip] : snapshot.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene == nullptr || !strip.day_id) continue;
    const auto day = day_dates.find(*strip.day_id);
    if (day == day_dates.end()) continue;
    // The set folds a scene placed twice on one day into one pair. The id is a view into the
    // snapshot, not into `day_dates`, so it stays good after this function returns, as long as the
    // snapshot lives.
    out[scene->scene_id].emplace(day->first, day->second);
  }
  return out;
}

// A row without a vendor is passed in as empty text, so a filter that names a vendor leaves it
// out.
bool filter_matches(std::optional<std::string_view> filter, std::string_view text) {
  if (!filter) return true;
  const std::string_view wanted = text::trim_white_space(*filter);
  if (wanted.empty()) return true;
  const std::string_view have = text::trim_white_space(text);
  return have.size() == wanted.size() && text::equals_ignoring_ascii_case(have, wanted);
}

}  // namespace

// The stored vendor keeps its white space. Trimming here puts "Acme " and "Acme" into one group.
std::optional<std::string> trimmed_vendor(const GearRental& rental) {
  if (!rental.vendor) return std::nullopt;
  return std::string(text::trim_white_space(*rental.vendor));
}

std::string_view to_string(RentalError error) {
  switch (error) {
    case RentalError::VendorName:
      return "Enter a vendor name of up to 120 bytes.";
    case RentalError::DailyRate:
      return "Enter a supported nonnegative daily rate.";
    case RentalError::RentalDays:
      return "Rental days must be positive.";
    case RentalError::EstimateRange:
      return "A gear rental estimate exceeds the supported amount.";
    case RentalError::TotalRange:
      return "The rental estimate exceeds the supported amount.";
    case RentalError::UnknownAccount:
      return "Choose an existing budget account.";
    case RentalError::GearNotFound:
      return "A selected gear item was not found.";
    case RentalError::Unpriced:
      return "Add a rate and rental days for every selected item.";
    case RentalError::QuantityLimit:
      return "A selected gear quantity exceeds the budget limit.";
    case RentalError::DuplicateLine:
      return "This account already contains a line for the selected gear.";
    case RentalError::SettingsNotObject:
      return to_string(Refusal::SettingsNotObject);
    case RentalError::EntryNotObject:
      return "The existing rental or kit-fee settings must be an object.";
    case RentalError::KitFee:
      return "Enter a supported nonnegative kit fee.";
  }
  // Reached just for a value outside the enumerators; the switch has no default, so a compiler can
  // warn about an unhandled one.
  return "";
}

Result<void> validate(const GearRental& rental) {
  if (rental.vendor && (rental.vendor->size() > max_vendor_bytes ||
                        text::is_blank(*rental.vendor) || has_control_character(*rental.vendor))) {
    return std::unexpected(RentalError::VendorName);
  }
  if (rental.daily_rate_cents && !in_budget_range(*rental.daily_rate_cents)) {
    return std::unexpected(RentalError::DailyRate);
  }
  // An absent optional never equals 0, so missing days pass; such a row is unpriced, not invalid.
  if (rental.rental_days == 0u) return std::unexpected(RentalError::RentalDays);
  return {};
}

Result<std::optional<std::int64_t>> estimate_cents(const RentalGear& row) {
  // Success without an amount: the caller must tell this apart from an error, and counts the row
  // as unpriced.
  if (!row.rental.daily_rate_cents || !row.rental.rental_days) return std::nullopt;
  Int128 by_day = 0;
  Int128 product = 0;
  // The largest valid rate times the largest day count is about 4.3 × 10^24 and fits 128 bits, but
  // a huge quantity can lift the product to some 10^43, hence the overflow checks before the range
  // check.
  if (__builtin_mul_overflow(Int128{*row.rental.daily_rate_cents}, Int128{*row.rental.rental_days},
                             &by_day) ||
      __builtin_mul_overflow(by_day, Int128{row.quantity}, &product) || !in_budget_range(product)) {
    return std::unexpected(RentalError::EstimateRange);
  }
  return static_cast<std::int64_t>(product);
}

// Works in two stages, since gear is shared within a shoot day but not between units. With 2 lamps
// for scene A and 3 for scene B, both on one day need 3; A on two shoot days of the same date
// needs 2 + 2 = 4.
std::uint64_t peak_quantity(const DayGearItem& item, const SceneDays& scene_days) {
  std::map<std::pair<std::string_view, Date>, std::uint64_t> per_day;
  const auto need = [&](std::string_view scene_id, std::uint64_t quantity) {
    const auto days = scene_days.find(scene_id);
    if (days == scene_days.end()) return;
    for (const auto& day : days->second) {
      std::uint64_t& most = per_day[day];
      // The larger need, not the sum: sources on the same day reuse the same pieces. A new entry
      // starts at 0.
      most = std::max(most, quantity);
    }
  };
  if (const auto* tagged = std::get_if<gear_source::Tagged>(&item.source)) {
    for (const GearScene& scene : tagged->scenes) need(scene.scene_id, scene.quantity);
  } else {
    for (const GearSetup& setup : std::get<gear_source::Overhead>(item.source).setups) {
      need(setup.scene_id, setup.quantity);
    }
  }
  std::map<Date, std::uint64_t> per_date;
  for (const auto& [day, quantity] : per_day) {
    std::uint64_t& total = per_date[day.second];
    // A sum that wrapped round would make a very large need look small and be priced low.
    total = saturating_add(total, quantity);
  }
  std::uint64_t peak = 0;
  for (const auto& [date, quantity] : per_date) peak = std::max(peak, quantity);
  // An unscheduled item has a peak of 0 and falls back to its own quantity.
  return std::max(peak, item.quantity);
}

std::vector<RentalGear> list(const ProjectSnapshot& snapshot) {
  const SceneDays scene_days = scene_days_of(snapshot);
  std::vector<RentalGear> rows;
  for (KeyedGearItem& gear : gear_items(snapshot, active_scene_ids(snapshot))) {
    // The terms and the peak are read before the moves below; a key moved out earlier would be
    // looked up empty.
    RentalGear row{.rental = stored_rental(snapshot.project.settings, gear)};
    row.quantity = peak_quantity(gear.item, scene_days);
    row.id = std::move(gear.key);
    row.name = std::move(gear.item.name);
    row.department = std::move(gear.item.category);
    rows.push_back(std::move(row));
  }
  return rows;
}

Result<RentalRfq> rfq(const ProjectSnapshot& snapshot, std::optional<std::string_view> vendor,
                      std::optional<std::string_view> department) {
  using Key = std::pair<std::optional<std::string>, std::string>;
  // The map gives the groups their order: an empty optional sorts before any vendor. Comparison is
  // by exact text, so "ACME" and "Acme" are two groups although one filter matches both.
  std::map<Key, RentalGroup> groups;
  Int128 total = 0;
  std::uint64_t unpriced = 0;
  for (RentalGear& row : list(snapshot)) {
    std::optional<std::string> row_vendor = trimmed_vendor(row.rental);
    if (!filter_matches(vendor, row_vendor.value_or("")) ||
        !filter_matches(department, row.department)) {
      continue;
    }
    // Copies the vendor and department, as both are needed again to fill a new group.
    Key key{row_vendor, row.department};
    auto [entry, created] = groups.try_emplace(std::move(key));
    RentalGroup& group = entry->second;
    if (created) {
      group.vendor = std::move(row_vendor);
      group.department = row.department;
    }
    const auto estimate = estimate_cents(row);
    // A row out of range fails the whole request, but the filters come first, so a row they leave
    // out cannot.
    if (!estimate) return std::unexpected(estimate.error());
    if (*estimate) {
      group.estimate_cents += **estimate;  // never above the checked total
      total += **estimate;
      // Checked after each addition, so neither sum gets past about 2 × 10^15 before the request
      // is refused, far within 64 bits.
      if (!in_budget_range(total)) return std::unexpected(RentalError::TotalRange);
    } else {
      ++group.unpriced;
      ++unpriced;
    }
    group.gear.push_back(std::move(row));
  }
  RentalRfq out{.estimate_cents = static_cast<std::int64_t>(total), .unpriced = unpriced};
  for (auto& [key, group] : groups) out.groups.push_back(std::move(group));
  return out;
}

Result<void> set_entry(json::Value& settings, std::string_view settings_key,
                       std::string_view entry_id, std::optional<json::Value> value) {
  if (!settings.is_null() && !settings.is_object()) {
    return std::unexpected(RentalError::SettingsNotObject);
  }
  if (const json::Value* existing = settings.find(settings_key);
      existing != nullptr && !existing->is_object()) {
    return std::unexpected(RentalError::EntryNotObject);
  }
  // Null becomes an object after both checks have passed, so a refusal leaves null as it was.
  if (settings.is_null()) settings = json::Value::Object{};
  auto& object = settings.as_object();
  auto member = object.find(settings_key);
  if (member == object.end()) {
    // Happens on removal as well: removing from `{}` leaves an empty object under the key.
    member = object.emplace(std::string(settings_key), json::Value::Object{}).first;
  }
  auto& entries = member->second.as_object();
  if (value) {
    entries.insert_or_assign(std::string(entry_id), std::move(*value));
  } else if (const auto found = entries.find(entry_id); found != entries.end()) {
    entries.erase(found);
  }
  return {};
}

Result<void> set_gear_rental(const ProjectSnapshot& snapshot, ProjectDetails& details,
                             std::string_view gear_id, const std::optional<GearRental>& rental) {
  // Runs before any write, so refused terms leave the old ones in place.
  if (rental) {
    if (auto valid = validate(*rental); !valid) return valid;
  }
  auto set = set_entry(details.settings, gear_rentals_key, gear_id,
                       rental ? std::optional(json::to_value(*rental)) : std::nullopt);
  if (!set) return set;
  // Terms left under another key of the item would show again after a removal.
  for (const KeyedGearItem& gear : gear_items(snapshot, active_scene_ids(snapshot))) {
    // An id the snapshot doesn't have matches no item, and just the entry under the id itself is
    // changed.
    if (gear.key != gear_id) continue;
    // The result can be dropped: the call above has shown that both levels are objects, so these
    // removals cannot fail.
    for (const std::string& key : gear.other_keys)
      (void)set_entry(details.settings, gear_rentals_key, key, std::nullopt);
  }
  return {};
}

Result<void> set_person_kit_fee(ProjectDetails& details, std::string_view person_id,
                                std::optional<std::uint64_t> fee_cents) {
  if (fee_cents && *fee_cents > static_cast<std::uint64_t>(max_budget_cents)) {
    return std::unexpected(RentalError::KitFee);
  }
  std::optional<json::Value> value;
  // Stored as an unsigned integer, the one kind `person_kit_fee_cents` reads back.
  if (fee_cents) value = json::Value(*fee_cents);
  return set_entry(details.settings, kit_fees_key, person_id, std::move(value));
}

std::optional<std::uint64_t> person_kit_fee_cents(const ProjectInfo& info,
                                                  std::string_view person_id) {
  const json::Value* fee = settings_entry(info.settings, kit_fees_key, person_id);
  // Settings may hold values that did not come through the setter; 1.5, -3, "5" as text or an
  // amount past the range read as no fee.
  if (fee == nullptr || !fee->is_u64() ||
      fee->as_u64() > static_cast<std::uint64_t>(max_budget_cents)) {
    return std::nullopt;
  }
  return fee->as_u64();
}

}  // namespace kelvo::reports::rental
