// Strings: escapes decoded, UTF-8 checked, plain runs taken as views.
#include "core/json/text_reader.hpp"
#include "core/json/text_reader_internal.hpp"
#include "core/json/word_scan.hpp"
#include "core/text/hex.hpp"
#include "core/text/utf8.hpp"

#include <string>

namespace kelvo::json {

Result<unsigned> TextReader::parse_hex4() {
  unsigned code = 0;
  for (int i = 0; i < 4; ++i) {
    const auto c = next();
    if (!c) return std::unexpected(error(Code::EofWhileParsingString));
    const auto digit = text::hex_digit_value(static_cast<char>(*c));
    if (!digit) return std::unexpected(error(Code::InvalidEscape));
    code = code * 16 + *digit;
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
    text::append_utf8(scratch_, *first);
    return {};
  }
  if (next() != '\\' || next() != 'u')
    return std::unexpected(error(Code::UnexpectedEndOfHexEscape));
  const auto second = parse_hex4();
  if (!second) return std::unexpected(second.error());
  if (*second < 0xdc00 || *second > 0xdfff) {
    return std::unexpected(error(Code::LoneLeadingSurrogateInHexEscape));
  }
  text::append_utf8(scratch_, 0x10000 + ((*first - 0xd800) << 10) + (*second - 0xdc00));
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
    const text::Utf8Step step = text::utf8_step(text_, index_);
    if (!step.well_formed) {
      eat();
      return std::unexpected(error(Code::InvalidUnicodeCodePoint));
    }
    index_ += step.length;
  }
  return std::unexpected(error(Code::EofWhileParsingString));
}

}  // namespace kelvo::json
