// How many typesetting compiles run at once: half the cores, at least one.
// Further compiles wait for a slot, so work that renders many documents side
// by side needs no more threads than this. Safe from any thread.
#pragma once

#include <cstddef>

namespace kelvo::pdf {

[[nodiscard]] std::size_t compile_cap();

}  // namespace kelvo::pdf
