// The current moment as the commands record it: in UTC, offset zero.
#pragma once

#include "core/time/date_time.hpp"

namespace kelvo::desktop {

[[nodiscard]] OffsetDateTime utc_now();
[[nodiscard]] Date utc_today();

}  // namespace kelvo::desktop
