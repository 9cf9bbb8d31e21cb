// Access presets: which group of recipients a directory person belongs to
// when a recipient view of a shoot day (the set pack) is built, and the
// classification of a contact into a preset from department and job title.
// Plain values and a pure function, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>
#include <string_view>

namespace kelvo {

// Snake-case names, but "readonly" is one word.
#define KELVO_ROLE_PRESET(X)                                            \
  /* the full producer pack; the one view without a named recipient */  \
  X(ProducerUpm, "producer_upm")                                        \
  /* unit schedule, crew contacts, sides, shots, plans, notes */        \
  X(AdDeptHead, "ad_dept_head")                                         \
  /* own call, schedule, sides; the preset when nothing else decides */ \
  X(CrewDayScoped, "crew_day_scoped")                                   \
  /* own calls, scenes and sides; no other performer's details */       \
  X(CastAgentIsolated, "cast_agent_isolated")                           \
  /* general call, progress and shared boards; no personal calls */     \
  X(ClientAgencyReadOnly, "client_agency_readonly")
enum class RolePreset : std::uint8_t { KELVO_ROLE_PRESET(KELVO_ENUMERATOR) };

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
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::RolePreset, KELVO_ROLE_PRESET);
};
#undef KELVO_ROLE_PRESET
