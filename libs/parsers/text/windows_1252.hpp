// Windows-1252 text as the WHATWG Encoding Standard decodes it: every byte
// maps to one character, and the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, which glibc's iconv refuses. No byte-order mark is looked at.
// Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::parsers::text {

// The UTF-8 form of `bytes` read as Windows-1252. Never fails.
[[nodiscard]] std::string windows_1252_to_utf8(std::string_view bytes);

}  // namespace kelvo::parsers::text
