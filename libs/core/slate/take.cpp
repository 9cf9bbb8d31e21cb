#include "core/slate/take.hpp"

namespace kelvo {

AleRateInfo rate_info(AleFrameRate rate) {
  switch (rate) {
    case AleFrameRate::Fps23976:
      return {24, "23.98", "NTSC"};
    case AleFrameRate::Fps24:
      return {24, "24", "NTSC"};
    case AleFrameRate::Fps25:
      return {25, "25", "PAL"};
    case AleFrameRate::Fps2997:
      return {30, "29.97", "NTSC"};  // non-drop counting
  }
  return {};
}

}  // namespace kelvo
