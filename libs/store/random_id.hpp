// Ids for new records: random version-4 UUIDs from the system's secure
// random source. Safe from any thread.
#pragma once

#include <string>

namespace kelvo::store {

// 36 characters, hyphenated, lower-case hexadecimal.
[[nodiscard]] std::string random_uuid();

}  // namespace kelvo::store
