// The angle conversions the solar formulas are written with.
#pragma once

namespace kelvo::solar {

inline constexpr double deg_to_rad = 0.017453292519943295;
inline constexpr double rad_to_deg = 57.29577951308232;

}  // namespace kelvo::solar
