#include "core/budget/presets/presets.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::embedded {
std::string_view state_unemployment_document();
std::string_view per_diem_document();
}  // namespace kelvo::embedded

namespace kelvo {
namespace {

constexpr std::string_view suta_fringe_name = "State unemployment insurance (SUTA)";
constexpr std::string_view workers_comp_name = "Workers' compensation";
constexpr std::string_view guild_health_name = "Guild pension and health";
constexpr std::string_view guild_vacation_name = "Guild vacation and holiday";
constexpr std::string_view disclaimer =
    "Planning estimates only. Verify payroll assessments, assigned rates, and current guild "
    "agreements.";

// The standard rate covers the contiguous states and DC only.
bool outside_contiguous_states(std::string_view state_code) {
  return state_code == "AK" || state_code == "HI";
}

bool applies_to(const PerDiemPreset& rate, const std::string& state_code) {
  if (!rate.state_code) return !outside_contiguous_states(state_code);
  return *rate.state_code == state_code;
}

StatePayrollPreset preset_of(const StateSuta& suta, const std::vector<PerDiemPreset>& per_diem) {
  StatePayrollPreset preset{.state_code = suta.state_code, .suta = suta};
  for (const PerDiemPreset& rate : per_diem) {
    if (rate.verified && applies_to(rate, suta.state_code)) preset.per_diem.push_back(rate);
  }
  std::optional<std::uint32_t> suta_rate;
  if (suta.new_employer_rate_percent)
    suta_rate = suta_basis_points(*suta.new_employer_rate_percent);
  preset.statutory_fringes = {{std::string(suta_fringe_name), suta_rate},
                              {std::string(workers_comp_name), std::nullopt}};
  preset.guild_fringes = {{std::string(guild_health_name), std::nullopt},
                          {std::string(guild_vacation_name), std::nullopt}};
  preset.disclaimer = std::string(disclaimer);
  return preset;
}

}  // namespace

std::uint32_t suta_basis_points(double rate_percent) {
  const double rounded = std::round(rate_percent * 100.0);
  constexpr double ceiling = std::numeric_limits<std::uint32_t>::max();
  if (!(rounded > 0.0)) return 0;  // also NaN
  if (rounded >= ceiling) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(rounded);
}

json::Result<std::vector<StatePayrollPreset>> state_payroll_presets(
    std::string_view unemployment_document, std::string_view per_diem_document) {
  const auto suta = json::from_text<Records<StateSuta>>(unemployment_document);
  if (!suta) return std::unexpected(suta.error());
  const auto per_diem = json::from_text<Records<PerDiemPreset>>(per_diem_document);
  if (!per_diem) return std::unexpected(per_diem.error());
  std::vector<StatePayrollPreset> presets;
  for (const StateSuta& record : suta->records) {
    if (record.verified) presets.push_back(preset_of(record, per_diem->records));
  }
  std::stable_sort(presets.begin(), presets.end(),
                   [](const auto& a, const auto& b) { return a.state_code < b.state_code; });
  return presets;
}

json::Result<std::vector<StatePayrollPreset>> list_state_payroll_presets() {
  return state_payroll_presets(embedded::state_unemployment_document(),
                               embedded::per_diem_document());
}

}  // namespace kelvo
