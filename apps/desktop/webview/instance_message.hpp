// What a second launch sends to the running instance over its socket: the
// "kelvo:" links among its arguments, one per line, each ended by "\n".
// Nothing else of the second launch (files, options, working folder) is
// sent. A message is at most `max_instance_message` bytes; the receiver
// reads no more than that. Pure; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::webview {

inline constexpr std::size_t max_instance_message = 16 * 1024;

enum class InstanceMessageError : std::uint8_t {
  TooLong,       // more than `max_instance_message` bytes
  Unterminated,  // the last line has no "\n": the sender stopped half-way
};

[[nodiscard]] std::string_view to_string(InstanceMessageError error);

// Whether `text` is a link we take: scheme "kelvo" (any case), no control
// characters.
[[nodiscard]] bool is_kelvo_link(std::string_view text);

// The message for `arguments` (program name excluded): their "kelvo:" links
// in order, leaving out any that would take it past the cap.
[[nodiscard]] std::string encode_instance_message(std::span<const std::string> arguments);

// The links of a received message; lines that are not "kelvo:" links are
// dropped.
[[nodiscard]] std::expected<std::vector<std::string>, InstanceMessageError> decode_instance_message(
    std::string_view message);

}  // namespace kelvo::desktop::webview
