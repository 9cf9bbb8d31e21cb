// The electrical load of one lighting circuit: the fixtures' watts, the
// current they draw at the production's mains voltage, and whether they
// exceed the breaker (15 A for index 0, 5 A more per step). A circuit may
// carry exactly its rating. Pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <span>

namespace kelvo {

struct CircuitLoad {
  std::uint64_t watts = 0;
  double amps = 0.0;  // watts over volts, unrounded
  bool overloaded = false;
  friend bool operator==(const CircuitLoad&, const CircuitLoad&) = default;
};

// `mains_230`: 230 V mains, otherwise 120 V.
[[nodiscard]] CircuitLoad circuit_load(std::span<const std::uint32_t> fixture_watts, bool mains_230,
                                       std::uint8_t breaker_index);

}  // namespace kelvo
