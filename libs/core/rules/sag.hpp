// The guild's published rate schedules a performer's deal may follow. Read
// by name only; nothing derives a figure from it yet.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>

namespace kelvo {

#define KELVO_PUBLISHED_RATE(X) X(Theatrical) X(Television) X(LowBudget) X(UltraLowBudget)
enum class PublishedRate : std::uint8_t { KELVO_PUBLISHED_RATE(KELVO_ENUMERATOR) };

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::PublishedRate> {
  static constexpr std::string_view name = "PublishedRate";
  static constexpr std::string_view module = "kelvo_core::rules::sag";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::PublishedRate, KELVO_PUBLISHED_RATE);
};
#undef KELVO_PUBLISHED_RATE
