// The one Windows-1252 table, as the WHATWG Encoding Standard defines the
// encoding: every byte maps to one character, and the five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same number, both ways (glibc's iconv refuses them).
// Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::text {

// The character of `byte`.
[[nodiscard]] char32_t windows_1252_character(std::uint8_t byte);

// The byte of `character`; none for a character the encoding lacks.
[[nodiscard]] std::optional<std::uint8_t> windows_1252_byte(char32_t character);

// `text` (UTF-8) encoded; none when it holds a character the encoding
// lacks or bytes that are not UTF-8.
[[nodiscard]] std::optional<std::string> utf8_to_windows_1252(std::string_view text);

}  // namespace kelvo::text
