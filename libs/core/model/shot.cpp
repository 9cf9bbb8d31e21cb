#include "core/model/shot.hpp"

namespace kelvo {

void Shot::mark_captured(const OffsetDateTime& at) {
  status = captured_status;
  if (!captured_at) captured_at = at;
}

}  // namespace kelvo
