// Electrical load of the overhead plans: per plan, the circuits its powered
// nodes are plugged into (load in watts and amps, breaker, overload) and the
// load of nodes naming no circuit, at the project's mains voltage (230 V
// only when the "voltage" setting is the integer 230, else 120 V). Grip
// catalogue items never draw power; other nodes count with their own
// "watts" or a catalogue light's. Node loads stop at 4,294,967,295 W.
// Pure functions over a snapshot; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::reports {

struct PowerCircuit {
  std::string id = {};  // circuit name as written on the nodes, trimmed
  std::uint32_t breaker_amps = 15;
  std::uint64_t watts = 0;
  double amps = 0.0;  // watts over volts, unrounded
  bool overloaded = false;
  friend bool operator==(const PowerCircuit&, const PowerCircuit&) = default;
};

struct PowerTotals {
  std::string overhead_id = {};
  std::uint32_t voltage = 0;
  std::uint64_t unassigned_watts = 0;
  double unassigned_amps = 0.0;
  std::uint64_t total_watts = 0;
  double total_amps = 0.0;
  friend bool operator==(const PowerTotals&, const PowerTotals&) = default;
};

struct OverheadPower {
  std::string overhead_id = {};
  std::uint32_t voltage = 0;                // 120 or 230
  std::vector<PowerCircuit> circuits = {};  // ascending id, byte-wise
  std::uint64_t unassigned_watts = 0;

  [[nodiscard]] PowerTotals totals() const;
  friend bool operator==(const OverheadPower&, const OverheadPower&) = default;
};

// One node's draw in watts, before its count: its own "watts", else its
// catalogue light's; none for grip items and nodes that draw nothing known.
[[nodiscard]] std::optional<std::uint32_t> node_watts(const json::Value& properties);

// Every plan in snapshot order, or only the plan with exactly `overhead_id`
// (none when no plan has it).
[[nodiscard]] std::vector<OverheadPower> overhead_power(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> overhead_id);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::PowerCircuit> {
  static constexpr std::string_view name = "PowerCircuit";
  static constexpr std::string_view module = "kelvo_core::reports::power";
  static constexpr auto fields = std::tuple{
      field("id", &reports::PowerCircuit::id),
      field("breaker_amps", &reports::PowerCircuit::breaker_amps),
      field("watts", &reports::PowerCircuit::watts),
      field("amps", &reports::PowerCircuit::amps),
      field("overloaded", &reports::PowerCircuit::overloaded),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::OverheadPower> {
  static constexpr std::string_view name = "OverheadPower";
  static constexpr std::string_view module = "kelvo_core::reports::power";
  static constexpr auto fields = std::tuple{
      field("overhead_id", &reports::OverheadPower::overhead_id),
      field("voltage", &reports::OverheadPower::voltage),
      field("circuits", &reports::OverheadPower::circuits),
      field("unassigned_watts", &reports::OverheadPower::unassigned_watts),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::PowerTotals> {
  static constexpr std::string_view name = "PowerTotals";
  static constexpr std::string_view module = "kelvo_core::reports::power";
  static constexpr std::string_view doc =
      " Unassigned and overall load at the report voltage, amps as watts / volts.";
  static constexpr auto fields = std::tuple{
      field("overhead_id", &reports::PowerTotals::overhead_id),
      field("voltage", &reports::PowerTotals::voltage),
      field("unassigned_watts", &reports::PowerTotals::unassigned_watts),
      field("unassigned_amps", &reports::PowerTotals::unassigned_amps),
      field("total_watts", &reports::PowerTotals::total_watts),
      field("total_amps", &reports::PowerTotals::total_amps),
  };
};
