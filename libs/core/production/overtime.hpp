// Daily overtime tiers: from how many worked minutes a day's pay is
// multiplied, and by how much. A person's deal lists them in rising order.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstdint>

namespace kelvo {

struct Tier {
  std::uint32_t starts_after_worked_minutes = 0;
  std::uint32_t multiplier_basis_points = 0;  // 10,000 is 1x, 15,000 is 1.5x
  friend bool operator==(const Tier&, const Tier&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Tier> {
  static constexpr std::string_view name = "Tier";
  static constexpr std::string_view module = "kelvo_core::rules::overtime";
  static constexpr auto fields = std::tuple{
      field("starts_after_worked_minutes", &Tier::starts_after_worked_minutes),
      field("multiplier_basis_points", &Tier::multiplier_basis_points),
  };
};
