// The most heap a step holds at once beyond what was held before it: the
// C++ allocations (the bench binary replaces the global operator new and
// delete to count them, only while a step is measured) plus SQLite's own allocator and pugixml's
// (the Final Draft reader's document tree). Single-threaded use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvo::bench {

[[nodiscard]] std::size_t heap_peak_bytes(const std::function<void()>& step);

// What a step still holds once it is done, counted the same way (a step
// that keeps what it made, such as an open project, shows its size).
[[nodiscard]] std::int64_t heap_kept_bytes(const std::function<void()>& step);

}  // namespace kelvo::bench
