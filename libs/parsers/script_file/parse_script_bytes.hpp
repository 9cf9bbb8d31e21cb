// The one entry through which the application reads a screenplay file:
// the bytes and the format the caller chose, handed to the Final Draft,
// Fountain or PDF reader. The text formats must be UTF-8 as a whole and
// hold no NUL byte; no byte-order mark is stripped here. Pure; safe from any thread.
#pragma once

#include "core/script/script_scene.hpp"
#include "parsers/script/script_error.hpp"

#include <expected>
#include <string_view>

namespace kelvo::parsers {

// The screenplay in `bytes`. For Final Draft or Fountain bytes: Utf16 when
// they start with a UTF-16 byte-order mark or one byte of most pairs is NUL,
// NulBytes for any other NUL, InvalidUtf8 when they are not UTF-8; otherwise
// the reader's own result or error. PDF bytes are not checked for an encoding.
[[nodiscard]] std::expected<Script, ScriptError> parse_script_bytes(ScriptFormat format,
                                                                    std::string_view bytes);

}  // namespace kelvo::parsers
