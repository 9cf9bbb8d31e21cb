// Ids for new records: random version-4 UUIDs from the system's secure
// random source. Safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelvo::store {

// 36 characters, hyphenated, lower-case hexadecimal.
[[nodiscard]] std::string random_uuid();

// `count` such ids from one draw of the random source, for a batch of new
// records (one draw per id costs more than writing the id's row).
[[nodiscard]] std::vector<std::string> random_uuids(std::size_t count);

}  // namespace kelvo::store
