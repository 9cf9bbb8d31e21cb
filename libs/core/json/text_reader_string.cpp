// Strings: escapes decoded, UTF-8 checked, plain runs taken as views.
#include "core/json/text_reader.hpp"
#include "core/json/text_reader_internal.hpp"
#include "core/json/word_scan.hpp"

#include <string>

namespace kelvo::json {
namespace {

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_sequence_length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  char32_t min = 0;
  if ((b0 & 0xe0) == 0xc0) {
    length = 2;
    min = 0x80;
  } else if ((b0 & 0xf0) == 0xe0) {
    length = 3;
    min = 0x800;
  } else if ((b0 & 0xf8) == 0xf0) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  char32_t code = b0 & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xc0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3f);
  }
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  return code < min || code > 0x10ffff || surrogate ? 0 : length;
}

}  // namespace

Result<unsigned> TextReader::parse_hex4() {
  unsigned code = 0;
  for (int i = 0; i < 4; ++i) {
    const auto c = next();
    if (!c) return std::unexpected(error(Code::EofWhileParsingString));
    unsigned digit = 0;
    if (*c >= '0' && *c <= '9') {
      digit = *c - '0';
    } else if (*c >= 'a' && *c <= 'f') {
      digit = *c - 'a' + 10;
    } else if (*c >= 'A' && *c <= 'F') {
      digit = *c - 'A' + 10;
    } else {
      return std::unexpected(error(Code::InvalidEscape));
    }
    code = code * 16 + digit;
  }
  return code;
}

Status TextReader::parse_escape() {
  const auto c = next();
  if (!c) return std::unexpected(error(Code::EofWhileParsingString));
  switch (*c) {
    case '"':
      scratch_ += '"';
      return {};
    case '\\':
      scratch_ += '\\';
      return {};
    case '/':
      scratch_ += '/';
      return {};
    case 'b':
      scratch_ += '\b';
      return {};
    case 'f':
      scratch_ += '\f';
      return {};
    case 'n':
      scratch_ += '\n';
      return {};
    case 'r':
      scratch_ += '\r';
      return {};
    case 't':
      scratch_ += '\t';
      return {};
    case 'u':
      break;
    default:
      return std::unexpected(error(Code::InvalidEscape));
  }
  const auto first = parse_hex4();
  if (!first) return std::unexpected(first.error());
  if (*first >= 0xdc00 && *first <= 0xdfff) {
    return std::unexpected(error(Code::LoneLeadingSurrogateInHexEscape));
  }
  if (*first < 0xd800 || *first > 0xdbff) {
    append_utf8(scratch_, *first);
    return {};
  }
  if (next() != '\\' || next() != 'u')
    return std::unexpected(error(Code::UnexpectedEndOfHexEscape));
  const auto second = parse_hex4();
  if (!second) return std::unexpected(second.error());
  if (*second < 0xdc00 || *second > 0xdfff) {
    return std::unexpected(error(Code::LoneLeadingSurrogateInHexEscape));
  }
  append_utf8(scratch_, 0x10000 + ((*first - 0xd800) << 10) + (*second - 0xdc00));
  return {};
}

// Called with the opening quote consumed. Runs without escapes are taken
// from the input in one piece: a string with no escape is a view of the
// input itself, and only one with an escape is assembled in scratch.
Result<std::string_view> TextReader::parse_str() {
  std::size_t run = index_;
  bool escaped = false;
  while (index_ < text_.size()) {
    // Plain ASCII needs no test byte by byte.
    if (text_.size() - index_ >= word_scan::width) {
      const std::uint64_t word = word_scan::load(text_.data() + index_);
      const std::size_t plain =
          word_scan::plain_prefix(word_scan::escape_bytes(word) | word_scan::non_ascii_bytes(word));
      index_ += plain;
      if (plain == word_scan::width) continue;
    }
    const auto byte = static_cast<unsigned char>(text_[index_]);
    if (byte == '"') {
      const std::string_view tail = text_.substr(run, index_ - run);
      eat();
      if (!escaped) return tail;
      scratch_.append(tail);
      return std::string_view(scratch_);
    }
    if (byte == '\\') {
      if (!escaped) scratch_.clear();
      escaped = true;
      scratch_.append(text_.substr(run, index_ - run));
      eat();
      if (auto decoded = parse_escape(); !decoded) return std::unexpected(decoded.error());
      run = index_;
      continue;
    }
    if (byte < 0x20) {
      eat();
      return std::unexpected(error(Code::ControlCharacterWhileParsingString));
    }
    const std::size_t length = byte < 0x80 ? 1 : utf8_sequence_length(text_.substr(index_));
    if (length == 0) {
      eat();
      return std::unexpected(error(Code::InvalidUnicodeCodePoint));
    }
    index_ += length;
  }
  return std::unexpected(error(Code::EofWhileParsingString));
}

}  // namespace kelvo::json
