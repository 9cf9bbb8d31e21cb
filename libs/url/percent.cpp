/*
 * Writes bytes as %XX and reads them back. Each EncodeSet becomes a table of 256 flags built at
 * compile time, so percent_encode looks up each byte and either copies or escapes it. The form
 * writer has its own rule for the bytes it keeps and does not use these tables. percent_encode
 * appends to the caller's string, so a caller can build up one text over several calls.
 */
#include "url/percent.hpp"

#include "core/text/hex.hpp"

#include <array>
#include <cstdint>

namespace kelvo::url {
namespace {

// The bytes each set adds to the one it extends, in the printable range.
constexpr std::string_view added(EncodeSet set) {
  // Of these lists only Segment's holds '%'. The parser's sets leave it alone, so escapes already
  // in the text survive: "%2F" stays as it is under Path and becomes "%252F" under Segment.
  switch (set) {
    case EncodeSet::C0Control:
      return "";
    case EncodeSet::Fragment:
      return " \"<>`";
    case EncodeSet::Query:
      return " \"#<>";
    case EncodeSet::SpecialQuery:
      return " \"#<>'";
    case EncodeSet::Path:
      return " \"#<>?^`{}";
    case EncodeSet::Userinfo:
      return " \"#<>?^`{}/:;=@[\\]|";
    case EncodeSet::Segment:
      return " \"#<>?^`{}/%\\";
    case EncodeSet::Component:
      return "";
  }
  return "";
}

constexpr bool unreserved(std::size_t byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

using ByteTable = std::array<bool, 256>;

constexpr ByteTable table_of(EncodeSet set) {
  ByteTable table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = set == EncodeSet::Component ? !unreserved(byte) : byte < 0x20 || byte > 0x7E;
  }
  for (const char c : added(set)) table[static_cast<unsigned char>(c)] = true;
  return table;
}

// percent_encode indexes this by the enumerator's value, so the entries must keep the order of
// EncodeSet, and a new set needs its table at the matching place.
constexpr std::array tables{
    table_of(EncodeSet::C0Control), table_of(EncodeSet::Fragment),
    table_of(EncodeSet::Query),     table_of(EncodeSet::SpecialQuery),
    table_of(EncodeSet::Path),      table_of(EncodeSet::Userinfo),
    table_of(EncodeSet::Segment),   table_of(EncodeSet::Component),
};

void put_escaped(unsigned char byte, std::string& out) {
  out.push_back('%');
  text::append_hex(out, byte, 2, text::HexCase::Upper);
}

// Not the same as unreserved: '*' is kept and '~' is escaped.
bool form_kept(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

void form_encode(std::string_view text, std::string& out) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (form_kept(byte)) {
      out.push_back(c);
    } else if (byte == ' ') {
      out.push_back('+');
    } else {
      put_escaped(byte, out);
    }
  }
}

}  // namespace

void percent_encode(std::string_view text, EncodeSet set, std::string& out) {
  const ByteTable& table = tables[static_cast<std::size_t>(set)];
  for (const char c : text) {
    // A plain char can be negative for bytes past 0x7F and must not be used as an index.
    const auto byte = static_cast<unsigned char>(c);
    if (table[byte]) {
      put_escaped(byte, out);
    } else {
      out.push_back(c);
    }
  }
}

std::string encode_segment(std::string_view segment) {
  std::string out;
  percent_encode(segment, EncodeSet::Segment, out);
  return out;
}

std::string form_urlencoded(std::span<const std::pair<std::string, std::string>> pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    // Even a pair of empty strings writes "=", so `out` is non-empty from the second pair on.
    if (!out.empty()) out.push_back('&');
    form_encode(name, out);
    out.push_back('=');
    form_encode(value, out);
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text. A decoded byte is not looked at again, so "%2541"
    // gives "%41" and not "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = text::hex_digit_value(text[i + 1]);
      const auto low = text::hex_digit_value(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace kelvo::url
