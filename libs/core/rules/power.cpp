#include "core/rules/power.hpp"

namespace kelvo {

CircuitLoad circuit_load(std::span<const std::uint32_t> fixture_watts, bool mains_230,
                         std::uint8_t breaker_index) {
  constexpr std::uint64_t base_amps = 15;
  constexpr std::uint64_t amps_per_step = 5;
  const std::uint64_t volts = mains_230 ? 230 : 120;
  // 2^32 fixtures of 2^32 W each still fit in 64 bits.
  std::uint64_t watts = 0;
  for (const std::uint32_t w : fixture_watts) watts += w;
  const std::uint64_t rating = base_amps + amps_per_step * breaker_index;
  return {.watts = watts,
          .amps = static_cast<double>(watts) / static_cast<double>(volts),
          .overloaded = watts > volts * rating};
}

}  // namespace kelvo
