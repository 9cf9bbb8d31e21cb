// The guild's published rate schedules a performer's deal may follow. Read
// by name only; nothing derives a figure from it yet.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>

namespace kelvo {

enum class PublishedRate : std::uint8_t { Theatrical, Television, LowBudget, UltraLowBudget };

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::PublishedRate> {
  static constexpr std::string_view name = "PublishedRate";
  static constexpr std::string_view module = "kelvo_core::rules::sag";
  static constexpr std::array variants{
      EnumName{PublishedRate::Theatrical, "Theatrical"},
      EnumName{PublishedRate::Television, "Television"},
      EnumName{PublishedRate::LowBudget, "LowBudget"},
      EnumName{PublishedRate::UltraLowBudget, "UltraLowBudget"},
  };
};
