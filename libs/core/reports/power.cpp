#include "core/reports/power.hpp"

#include "core/production_settings/project_defaults.hpp"
#include "core/reports/gear_catalogue.hpp"
#include "core/reports/node_properties.hpp"
#include "core/rules/power.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace kelvo::reports {
namespace {

constexpr std::uint64_t max_u32 = std::numeric_limits<std::uint32_t>::max();

struct CircuitEntry {
  std::optional<std::uint32_t> breaker_amps = {};
  std::vector<std::uint32_t> loads = {};
};

OverheadPower plan_power(std::string_view id, const Overhead& overhead, std::uint32_t voltage) {
  std::map<std::string, CircuitEntry, std::less<>> circuits;
  std::uint64_t unassigned = 0;
  for (const auto& [node_id, node] : overhead.nodes) {
    const json::Value& properties = node.properties;
    const auto watts = node_watts(properties);
    if (!watts) continue;
    const std::uint64_t count = node_count(properties);
    const auto load = static_cast<std::uint32_t>(std::min(std::uint64_t{*watts} * count, max_u32));
    const std::string* circuit = string_property(properties, "circuit");
    const std::string_view circuit_id =
        circuit != nullptr ? text::trim_white_space(*circuit) : std::string_view{};
    if (circuit_id.empty()) {
      unassigned += load;  // at most 2^32 nodes of 2^32 W: fits 64 bits
      continue;
    }
    auto entry = circuits.find(circuit_id);
    if (entry == circuits.end())
      entry = circuits.emplace(std::string(circuit_id), CircuitEntry{}).first;
    const auto breaker = u32_property(properties, "breaker_amps");
    if (breaker == 15U || breaker == 20U) {
      entry->second.breaker_amps =
          std::min(entry->second.breaker_amps.value_or(*breaker), *breaker);
    }
    entry->second.loads.push_back(load);
  }

  OverheadPower power{
      .overhead_id = std::string(id), .voltage = voltage, .unassigned_watts = unassigned};
  for (const auto& [circuit_id, entry] : circuits) {
    const std::uint32_t breaker = entry.breaker_amps.value_or(15);
    const CircuitLoad load = circuit_load(entry.loads, voltage == 230, breaker == 20 ? 1 : 0);
    power.circuits.push_back({.id = circuit_id,
                              .breaker_amps = breaker,
                              .watts = load.watts,
                              .amps = load.amps,
                              .overloaded = load.overloaded});
  }
  return power;
}

}  // namespace

std::optional<std::uint32_t> node_watts(const json::Value& properties) {
  const std::string* fixture_id = string_property(properties, "fixture_id");
  const GearCatalogueRow* row = fixture_id != nullptr ? find_gear_row(*fixture_id) : nullptr;
  if (row != nullptr && !row->is_light) return std::nullopt;
  if (const auto watts = u32_property(properties, "watts")) return watts;
  if (row != nullptr) return row->watts;
  return std::nullopt;
}

PowerTotals OverheadPower::totals() const {
  std::uint64_t total = unassigned_watts;
  for (const PowerCircuit& circuit : circuits) total += circuit.watts;
  const auto volts = static_cast<double>(voltage);
  return {.overhead_id = overhead_id,
          .voltage = voltage,
          .unassigned_watts = unassigned_watts,
          .unassigned_amps = static_cast<double>(unassigned_watts) / volts,
          .total_watts = total,
          .total_amps = static_cast<double>(total) / volts};
}

std::vector<OverheadPower> overhead_power(const ProjectSnapshot& snapshot,
                                          std::optional<std::string_view> overhead_id) {
  const std::uint32_t voltage = project_defaults(snapshot.project).voltage;
  std::vector<OverheadPower> report;
  for (const auto& [id, overhead] : snapshot.overheads) {
    if (overhead_id && *overhead_id != id) continue;
    report.push_back(plan_power(id, overhead, voltage));
  }
  return report;
}

}  // namespace kelvo::reports
