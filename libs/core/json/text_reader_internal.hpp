// Private to the JSON text reader's files: its error codes and number form,
// shared by the parts that scan, report and skip.
#pragma once

#include "core/json/text_reader.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace kelvo::json {

enum class TextReader::Code : std::uint8_t {
  EofWhileParsingList,
  EofWhileParsingObject,
  EofWhileParsingString,
  EofWhileParsingValue,
  ExpectedColon,
  ExpectedListCommaOrEnd,
  ExpectedObjectCommaOrEnd,
  ExpectedSomeIdent,
  ExpectedSomeValue,
  InvalidEscape,
  InvalidNumber,
  NumberOutOfRange,
  InvalidUnicodeCodePoint,
  ControlCharacterWhileParsingString,
  KeyMustBeAString,
  LoneLeadingSurrogateInHexEscape,
  TrailingComma,
  TrailingCharacters,
  UnexpectedEndOfHexEscape,
  RecursionLimitExceeded,
};

struct TextReader::Number {
  std::variant<std::uint64_t, std::int64_t, double> value;
};

[[nodiscard]] inline bool is_digit(std::optional<unsigned char> c) {
  return c && *c >= '0' && *c <= '9';
}

}  // namespace kelvo::json
