// The hex digits a PDF writes text as, in a ToUnicode map or a text string:
// four upper-case digits for each UTF-16BE code unit. Pure; safe from any
// thread.
#pragma once

#include "core/text/hex.hpp"

#include <unicode/unistr.h>

#include <cstdint>
#include <string>

namespace kelvo::pdf {

inline void append_utf16_hex(std::string& out, const icu::UnicodeString& units) {
  for (int32_t i = 0; i < units.length(); ++i)
    text::append_hex(out, units.charAt(i), 4, text::HexCase::Upper);
}

}  // namespace kelvo::pdf
