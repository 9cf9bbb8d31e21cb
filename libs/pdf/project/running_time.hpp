// The running-time text of printed documents: whole minutes, a colon and
// two-digit seconds, minutes never carried into hours (75 s is "1:15",
// 3,725 s is "62:05"). Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::pdf {

[[nodiscard]] std::string running_time(std::uint64_t seconds);

}  // namespace kelvo::pdf
