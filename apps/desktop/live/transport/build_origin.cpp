// The build's Live origin, from the CMake cache variable VORLAN_LIVE_ORIGIN;
// only this file is rebuilt when it changes.
#include "desktop/live/transport/origin.hpp"

namespace kelvo::desktop::live {

std::optional<std::string_view> build_live_origin() {
#ifdef KELVO_LIVE_ORIGIN
  return std::string_view(KELVO_LIVE_ORIGIN);
#else
  return std::nullopt;
#endif
}

}  // namespace kelvo::desktop::live
