// The production office's address and phone, printed on call sheets and
// paperwork headers; kept under the settings key "office_contact", with the
// older text key "office" as the address when no readable contact is stored.
// Plain values; pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/production/project_info.hpp"

#include <string>

namespace kelvo {

struct OfficeContact {
  std::string address = {};  // may be empty
  std::string phone = {};    // may be empty
  friend bool operator==(const OfficeContact&, const OfficeContact&) = default;
};

// The stored contact; else the "office" text as the address with no phone;
// else both empty. Never fails.
[[nodiscard]] OfficeContact office_contact(const json::Value& settings);
[[nodiscard]] OfficeContact office_contact(const ProjectInfo& info);

// Stores `contact` whole; false, with `details` unchanged, when the settings
// are neither null nor an object. "office" is left as it is.
[[nodiscard]] bool set_office_contact(ProjectDetails& details, const OfficeContact& contact);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::OfficeContact> {
  static constexpr std::string_view name = "OfficeContact";
  static constexpr std::string_view module = "kelvo_core::production_settings";
  static constexpr auto fields = std::tuple{
      field("address", &OfficeContact::address),
      field("phone", &OfficeContact::phone),
  };
};
