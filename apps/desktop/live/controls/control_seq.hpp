// The control sequence number the interface offers back to undo a control
// change. The interface holds it as decimal text (it can pass 2^53); the
// path takes it in canonical form. Any caller, any thread: pure functions.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::desktop::live::controls {

// The number written canonically ("+007" -> "7"), or "Invalid Live control
// sequence." unless `text` is one optional sign and ASCII digits (leading
// zeros allowed) naming a signed 64-bit value of at least 1.
[[nodiscard]] std::expected<std::string, std::string> control_seq_segment(std::string_view text);

}  // namespace kelvo::desktop::live::controls
