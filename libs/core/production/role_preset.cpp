#include "core/production/role_preset.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <array>

namespace kelvo {
namespace {

// Whole-text match after trimming, folding ASCII case only: a locale or full
// Unicode folding could make a keyword match text it was never meant to.
template <std::size_t N>
bool is_one_of(std::string_view text, const std::array<std::string_view, N>& keywords) {
  const std::string_view trimmed = text::trim_white_space(text);
  return std::any_of(keywords.begin(), keywords.end(), [&](std::string_view keyword) {
    return text::equals_ignoring_ascii_case(trimmed, keyword);
  });
}

constexpr std::array<std::string_view, 1> production_departments = {"production"};
constexpr std::array<std::string_view, 4> assistant_director_departments = {
    "ad", "direction/ad", "direction / ad", "assistant directors"};
constexpr std::array<std::string_view, 3> cast_departments = {"cast", "cast agent", "talent agent"};
constexpr std::array<std::string_view, 4> client_departments = {"client", "agency", "client/agency",
                                                                "client / agency"};
constexpr std::array<std::string_view, 4> producer_roles = {"upm", "producer", "line producer",
                                                            "unit production manager"};
constexpr std::array<std::string_view, 7> assistant_director_roles = {"ad",
                                                                      "1st ad",
                                                                      "2nd ad",
                                                                      "department head",
                                                                      "assistant director",
                                                                      "first assistant director",
                                                                      "second assistant director"};

}  // namespace

RolePreset for_contact(std::string_view dept, std::string_view role) {
  if (is_one_of(dept, cast_departments)) return RolePreset::CastAgentIsolated;
  if (is_one_of(dept, client_departments)) return RolePreset::ClientAgencyReadOnly;
  if (is_one_of(dept, production_departments) && is_one_of(role, producer_roles)) {
    return RolePreset::ProducerUpm;
  }
  if (is_one_of(dept, assistant_director_departments) &&
      is_one_of(role, assistant_director_roles)) {
    return RolePreset::AdDeptHead;
  }
  return RolePreset::CrewDayScoped;  // blank departments and titles included
}

}  // namespace kelvo
