#include "core/json/text_format.hpp"

#include "core/json/word_scan.hpp"
#include "core/text/hex.hpp"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kelvo::json {
namespace {

// Decimal digits of 17 significant places at most: the shortest form that
// reads back exactly is never longer.
constexpr int max_plain_digits = 16;

struct ShortestDigits {
  std::string_view digits;  // no leading zero except for the value 0
  int point = 0;            // the value is 0.<digits> x 10^point
};

ShortestDigits shortest_digits(double magnitude, std::array<char, 32>& buffer) {
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::scientific);
  assert(error == std::errc());
  // "d.ddde+XX": gather the digits in place, then read the exponent.
  const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), end, exponent);
  std::size_t length = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') buffer[length++] = text[i];
  }
  return {std::string_view(buffer.data(), length), exponent + 1};
}

void append_exponent(std::string& out, int exponent) {
  out += 'e';
  out += std::to_string(exponent);
}

}  // namespace

void append_float(std::string& out, double value) {
  assert(std::isfinite(value));
  if (std::signbit(value)) out += '-';
  std::array<char, 32> buffer{};
  const auto [digits, point] = shortest_digits(std::fabs(value), buffer);
  const int length = static_cast<int>(digits.size());
  const int zeros_after = point - length;  // >= 0: an integer with trailing zeros
  if (zeros_after >= 0 && point <= max_plain_digits) {
    out += digits;
    out.append(static_cast<std::size_t>(zeros_after), '0');
    out += ".0";
  } else if (point > 0 && point <= max_plain_digits) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (length == 1) {
    out += digits;
    append_exponent(out, point - 1);
  } else {
    out += digits.front();
    out += '.';
    out += digits.substr(1);
    append_exponent(out, point - 1);
  }
}

std::string format_float(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string out;
  append_float(out, value);
  return out;
}

void append_quoted(std::string& out, std::string_view value) {
  out.push_back('"');
  // Texts are mostly plain: skip plain bytes eight at a time, and copy each
  // run up to the next byte that needs an escape in one go.
  std::size_t run = 0;
  std::size_t at = 0;
  while (at < value.size()) {
    if (value.size() - at >= word_scan::width) {
      const std::size_t plain =
          word_scan::plain_prefix(word_scan::escape_bytes(word_scan::load(value.data() + at)));
      at += plain;
      if (plain == word_scan::width) continue;
    }
    const auto byte = static_cast<unsigned char>(value[at++]);
    if (!word_scan::needs_escape(byte)) continue;
    out.append(value.data() + run, at - 1 - run);
    run = at;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:  // the other control bytes
        out += "\\u00";
        text::append_hex(out, byte, 2);
    }
  }
  out.append(value.data() + run, value.size() - run);
  out.push_back('"');
}

namespace {

enum class Quotes : bool { Kept, Escaped };

// Debug spellings of backslashes, control characters (C1 ones included)
// and, when asked, double quotes; every other byte is kept as it is.
void append_debug_escaped(std::string& out, std::string_view value, Quotes quotes) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    switch (value[i]) {
      case '"':
        out += quotes == Quotes::Escaped ? "\\\"" : "\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    // C1 controls arrive as the two bytes C2 80 to C2 9F.
    const bool c1_control =
        byte == 0xc2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) <= 0x9f;
    if (byte < 0x20 || byte == 0x7f || c1_control) {
      const unsigned code = c1_control ? static_cast<unsigned char>(value[++i]) : byte;
      char digits[8];
      const auto end = std::to_chars(digits, digits + sizeof digits, code, 16).ptr;
      out += "\\u{";
      out.append(digits, end);
      out += '}';
    } else {
      out += value[i];
    }
  }
}

}  // namespace

std::string debug_quoted(std::string_view value) {
  std::string out = "\"";
  append_debug_escaped(out, value, Quotes::Escaped);
  out += '"';
  return out;
}

std::string escape_controls(std::string_view value) {
  std::string out;
  append_debug_escaped(out, value, Quotes::Kept);
  return out;
}

}  // namespace kelvo::json
