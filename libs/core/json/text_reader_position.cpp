// Where the reader is, and the errors placed there.
#include "core/json/text_reader.hpp"
#include "core/json/text_reader_internal.hpp"

#include <algorithm>
#include <string>

namespace kelvo::json {

std::string_view TextReader::message_of(Code code) {
  switch (code) {
    case Code::EofWhileParsingList:
      return "EOF while parsing a list";
    case Code::EofWhileParsingObject:
      return "EOF while parsing an object";
    case Code::EofWhileParsingString:
      return "EOF while parsing a string";
    case Code::EofWhileParsingValue:
      return "EOF while parsing a value";
    case Code::ExpectedColon:
      return "expected `:`";
    case Code::ExpectedListCommaOrEnd:
      return "expected `,` or `]`";
    case Code::ExpectedObjectCommaOrEnd:
      return "expected `,` or `}`";
    case Code::ExpectedSomeIdent:
      return "expected ident";
    case Code::ExpectedSomeValue:
      return "expected value";
    case Code::InvalidEscape:
      return "invalid escape";
    case Code::InvalidNumber:
      return "invalid number";
    case Code::NumberOutOfRange:
      return "number out of range";
    case Code::InvalidUnicodeCodePoint:
      return "invalid unicode code point";
    case Code::ControlCharacterWhileParsingString:
      return "control character (\\u0000-\\u001F) found while parsing a string";
    case Code::KeyMustBeAString:
      return "key must be a string";
    case Code::LoneLeadingSurrogateInHexEscape:
      return "lone leading surrogate in hex escape";
    case Code::TrailingComma:
      return "trailing comma";
    case Code::TrailingCharacters:
      return "trailing characters";
    case Code::UnexpectedEndOfHexEscape:
      return "unexpected end of hex escape";
    case Code::RecursionLimitExceeded:
      return "recursion limit exceeded";
  }
  return "invalid JSON";
}

// ---------------------------------------------------------------- positions

std::optional<unsigned char> TextReader::next() {
  const auto c = peek();
  if (c) eat();
  return c;
}

std::optional<unsigned char> TextReader::skip_whitespace_run() {
  while (const auto c = peek()) {
    if (*c != ' ' && *c != '\n' && *c != '\t' && *c != '\r') return c;
    eat();
  }
  return std::nullopt;
}

Error TextReader::at(std::size_t index, std::string message) const {
  const std::string_view before = text_.substr(0, index);
  const std::size_t last_newline = before.rfind('\n');
  const std::size_t line_start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  return Error{.message = std::move(message),
               .line = 1 + static_cast<std::size_t>(
                               std::count(before.begin(), before.begin() + line_start, '\n')),
               .column = index - line_start};
}

Error TextReader::error(Code code) const { return at(index_, std::string(message_of(code))); }

Error TextReader::peek_error(Code code) const {
  return at(std::min(text_.size(), index_ + 1), std::string(message_of(code)));
}

Error TextReader::fix_position(Error error) const {
  if (error.line != 0) return error;
  return at(index_, std::move(error.message));
}

Status TextReader::placed(Status status) const {
  if (status) return status;
  return std::unexpected(fix_position(std::move(status.error())));
}

}  // namespace kelvo::json
