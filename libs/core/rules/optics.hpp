// Camera sensor formats, for lens field-of-view figures. Written with
// underscores ("super_35"); the hyphenated spelling ("super-35") reads too.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>

namespace kelvo {

#define KELVO_SENSOR(X)      \
  X(FullFrame, "full_frame") \
  X(Super35, "super_35")     \
  X(ArriLf, "arri_lf")       \
  X(Anamorphic2x, "anamorphic_2x")
enum class Sensor : std::uint8_t { KELVO_SENSOR(KELVO_ENUMERATOR) };

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Sensor> {
  static constexpr std::string_view name = "Sensor";
  static constexpr std::string_view module = "kelvo_core::rules::optics";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::Sensor, KELVO_SENSOR);
  static constexpr std::array aliases{
      EnumName{Sensor::FullFrame, "full-frame"},
      EnumName{Sensor::Super35, "super-35"},
      EnumName{Sensor::ArriLf, "arri-lf"},
      EnumName{Sensor::Anamorphic2x, "anamorphic-2x"},
  };
};
#undef KELVO_SENSOR
