// Camera sensor formats, for lens field-of-view figures. Written with
// underscores ("super_35"); the hyphenated spelling ("super-35") reads too.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>

namespace kelvo {

enum class Sensor : std::uint8_t { FullFrame, Super35, ArriLf, Anamorphic2x };

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Sensor> {
  static constexpr std::string_view name = "Sensor";
  static constexpr std::string_view module = "kelvo_core::rules::optics";
  static constexpr std::array variants{
      EnumName{Sensor::FullFrame, "full_frame"},
      EnumName{Sensor::Super35, "super_35"},
      EnumName{Sensor::ArriLf, "arri_lf"},
      EnumName{Sensor::Anamorphic2x, "anamorphic_2x"},
  };
  static constexpr std::array aliases{
      EnumName{Sensor::FullFrame, "full-frame"},
      EnumName{Sensor::Super35, "super-35"},
      EnumName{Sensor::ArriLf, "arri-lf"},
      EnumName{Sensor::Anamorphic2x, "anamorphic-2x"},
  };
};
