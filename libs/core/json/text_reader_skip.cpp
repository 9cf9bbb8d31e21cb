// Skipping a value of any depth, as for an unknown key.
#include "core/json/text_reader.hpp"
#include "core/json/text_reader_internal.hpp"

#include <vector>

namespace kelvo::json {

// Iterative, so that an unknown value of any depth is skipped without
// recursion; `open` holds the brackets still to be closed.
Status TextReader::ignore_value() {
  std::vector<unsigned char> open;
  while (true) {
    auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
    bool opened = false;
    switch (*c) {
      case 'n':
        eat();
        if (auto ok = parse_ident("ull"); !ok) return ok;
        break;
      case 't':
        eat();
        if (auto ok = parse_ident("rue"); !ok) return ok;
        break;
      case 'f':
        eat();
        if (auto ok = parse_ident("alse"); !ok) return ok;
        break;
      case '"': {
        eat();
        if (auto text = parse_str(); !text) return std::unexpected(text.error());
        break;
      }
      case '[':
      case '{':
        open.push_back(*c);
        eat();
        opened = true;
        break;
      default: {
        if (*c != '-' && !is_digit(c)) return std::unexpected(peek_error(Code::ExpectedSomeValue));
        const bool positive = *c != '-';
        if (!positive) eat();
        if (auto number = parse_integer(positive); !number) return std::unexpected(number.error());
      }
    }
    // After a value (or an opening bracket): close what ends here, then find
    // the next value to skip.
    bool first_in_container = opened;
    while (!open.empty()) {
      c = skip_whitespace();
      const unsigned char closer = open.back() == '[' ? ']' : '}';
      if (c == closer) {
        eat();
        open.pop_back();
        first_in_container = false;
        continue;
      }
      if (!first_in_container) {
        if (!c) {
          return std::unexpected(peek_error(open.back() == '[' ? Code::EofWhileParsingList
                                                               : Code::EofWhileParsingObject));
        }
        if (*c != ',') {
          return std::unexpected(peek_error(open.back() == '[' ? Code::ExpectedListCommaOrEnd
                                                               : Code::ExpectedObjectCommaOrEnd));
        }
        eat();
        c = skip_whitespace();
        if (c == closer) return std::unexpected(peek_error(Code::TrailingComma));
      }
      if (open.back() == '{') {
        if (!c) return std::unexpected(peek_error(Code::EofWhileParsingObject));
        if (*c != '"') return std::unexpected(peek_error(Code::KeyMustBeAString));
        eat();
        if (auto key = parse_str(); !key) return std::unexpected(key.error());
        if (auto colon = parse_object_colon(); !colon) return colon;
      }
      break;
    }
    if (open.empty()) return {};
  }
}

}  // namespace kelvo::json
