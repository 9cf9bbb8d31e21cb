// A member of the production directory: contact, deal, rate, overtime tiers,
// explicit work dates, the cast element played and the access preset. The
// person's id travels beside the record; call sheets key crew calls by it.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/production/overtime.hpp"
#include "core/production/role_preset.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvo {

struct Person {
  std::string name = {};
  std::string dept = {};
  std::string role = {};  // job title within the department
  // None on a new person: the store derives one; none on a replacement: the
  // stored preset stays. A stored person always has one.
  std::optional<RolePreset> role_preset = {};
  std::optional<std::string> phone = {};
  std::optional<std::string> email = {};
  std::optional<std::string> deal_status = {};
  std::optional<Date> deal_memo_date = {};
  std::optional<std::int64_t> rate_cents = {};  // never negative once stored
  std::optional<std::string> rate_unit = {};
  std::optional<std::string> ot_rule_id = {};
  std::optional<std::string> dietary = {};
  std::optional<std::string> emergency_contact = {};
  bool is_global_saved = false;   // saved to the global rolodex
  std::set<Date> work_days = {};  // besides the days a call sheet calls the person
  std::optional<std::string> cast_element_id = {};
  std::vector<Tier> overtime = {};  // rising thresholds, each at least 1x
  friend bool operator==(const Person&, const Person&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Person> {
  static constexpr std::string_view name = "Person";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("name", &Person::name),
      field("dept", &Person::dept),
      field("role", &Person::role),
      field("role_preset", &Person::role_preset)
          .with_default()
          .omit_if<&is_none<RolePreset>>("Option::is_none")
          .documented(
              " Omit on creation to infer a preset, or on update to keep the stored preset."),
      field("phone", &Person::phone),
      field("email", &Person::email),
      field("deal_status", &Person::deal_status),
      field("deal_memo_date", &Person::deal_memo_date).with_default(),
      field("rate_cents", &Person::rate_cents)
          .with_codec<PlainNumberCodec<std::optional<std::int64_t>>>(),
      field("rate_unit", &Person::rate_unit),
      field("ot_rule_id", &Person::ot_rule_id),
      field("dietary", &Person::dietary),
      field("emergency_contact", &Person::emergency_contact),
      field("is_global_saved", &Person::is_global_saved),
      field("work_days", &Person::work_days)
          .with_default()
          .documented(" Explicit work dates in addition to call-sheet assignments."),
      field("cast_element_id", &Person::cast_element_id)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none")
          .documented(" The cast element this person plays, so cast rows can show the person's "
                      "phone and deal."),
      field("overtime", &Person::overtime)
          .with_default()
          .omit_if<&is_empty<std::vector<Tier>>>("Vec::is_empty")
          .documented(
              " Daily overtime tiers in rising order, e.g. 1.5x after 10 h and 2x after 12 h."),
  };
};
