// Access presets: which group of recipients a directory person belongs to
// when a recipient view of a shoot day (the set pack) is built, and the
// classification of a contact into a preset from department and job title.
// Plain values and a pure function, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>
#include <string_view>

namespace kelvo {

enum class RolePreset : std::uint8_t {
  ProducerUpm,           // the full producer pack; the one view without a named recipient
  AdDeptHead,            // unit schedule, crew contacts, sides, shots, plans, notes
  CrewDayScoped,         // own call, schedule, sides; the preset when nothing else decides
  CastAgentIsolated,     // own calls, scenes and sides; no other performer's details
  ClientAgencyReadOnly,  // general call, progress and shared boards; no personal calls
};

// The preset a contact gets from its department and job title alone: the
// department, trimmed of Unicode White_Space and lower-cased in ASCII only,
// must equal a keyword exactly; only production and assistant-director
// departments look at the (likewise trimmed and folded) job title. Every
// other pair, empty ones included, gives CrewDayScoped.
[[nodiscard]] RolePreset for_contact(std::string_view dept, std::string_view role);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::RolePreset> {
  static constexpr std::string_view name = "RolePreset";
  static constexpr std::string_view module = "kelvo_core::production";
  // Snake-case names, but "readonly" is one word.
  static constexpr std::array variants{
      EnumName{RolePreset::ProducerUpm, "producer_upm"},
      EnumName{RolePreset::AdDeptHead, "ad_dept_head"},
      EnumName{RolePreset::CrewDayScoped, "crew_day_scoped"},
      EnumName{RolePreset::CastAgentIsolated, "cast_agent_isolated"},
      EnumName{RolePreset::ClientAgencyReadOnly, "client_agency_readonly"},
  };
};
