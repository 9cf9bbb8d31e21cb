// The reader's entry points, one per kind a visitor asks for, and the type
// errors they give when the text holds another kind.
#include "core/json/text_reader.hpp"

#include "core/json/text_reader_internal.hpp"

#include <string>
#include <variant>

namespace kelvo::json {

// Picks a parsing path for each JSON value from its first byte after white space, then passes the
// parsed result to the caller's visitor. The steps share one cursor, so the order of peek, eat and
// parse decides both what is consumed and where an error points. A value of the wrong kind goes to
// peek_invalid_type, which reads a scalar to describe it in the refusal. The entry points here
// that call a visitor pass its result through placed, so a visitor's own refusal gets a position
// too. After the value, end checks that the text is used up.
Status TextReader::parse_ident(std::string_view rest) {
  for (const char expected : rest) {
    const auto c = next();
    if (!c) return std::unexpected(error(Code::EofWhileParsingValue));
    if (*c != static_cast<unsigned char>(expected)) {
      return std::unexpected(error(Code::ExpectedSomeIdent));
    }
  }
  // The byte after the word is not looked at: in "[truex]" the literal is accepted, and the list
  // access then meets the x where it wants a comma or the end.
  return {};
}

// Runs between a key and its value. The byte is eaten only when it is a colon, so both errors
// point at the place where the colon was due.
Status TextReader::parse_object_colon() {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingObject));
  if (*c != ':') return std::unexpected(peek_error(Code::ExpectedColon));
  eat();
  return {};
}

// Reads the value just far enough to name it, so that the error can tell which literal, string or
// number was found. A syntax error inside the value wins over the type error: a bool visitor given
// "nul" gets the end-of-text error. Callers have already skipped white space and handled the end
// of the text.
Error TextReader::peek_invalid_type(const Visitor& visitor) {
  const auto c = peek();
  Error found;
  if (!c) return peek_error(Code::ExpectedSomeValue);
  switch (*c) {
    case 'n':
      eat();
      if (auto ok = parse_ident("ull"); !ok) return ok.error();
      found = invalid_type(Unexpected::of(Unexpected::Kind::Null), visitor.expecting());
      break;
    case 't':
      eat();
      if (auto ok = parse_ident("rue"); !ok) return ok.error();
      found = invalid_type(Unexpected::boolean(true), visitor.expecting());
      break;
    case 'f':
      eat();
      if (auto ok = parse_ident("alse"); !ok) return ok.error();
      found = invalid_type(Unexpected::boolean(false), visitor.expecting());
      break;
    case '"': {
      eat();
      const auto text = parse_str();
      if (!text) return text.error();
      found = invalid_type(Unexpected::string(*text), visitor.expecting());
      break;
    }
    case '[':
      // Brackets and braces are not eaten: the first byte settles the kind, and the contents play
      // no part in the message.
      found = invalid_type(Unexpected::of(Unexpected::Kind::Seq), visitor.expecting());
      break;
    case '{':
      found = invalid_type(Unexpected::of(Unexpected::Kind::Map), visitor.expecting());
      break;
    default: {
      if (*c != '-' && !is_digit(c)) return peek_error(Code::ExpectedSomeValue);
      const bool positive = *c != '-';
      // parse_integer begins at the first digit, so the minus is eaten here and its meaning passed
      // on in the flag.
      if (!positive) eat();
      const auto number = parse_integer(positive);
      if (!number) return number.error();
      found = std::visit(
          [&](auto n) {
            using N = decltype(n);
            if constexpr (std::is_same_v<N, std::uint64_t>) {
              return invalid_type(Unexpected::unsigned_integer(n), visitor.expecting());
            } else if constexpr (std::is_same_v<N, std::int64_t>) {
              return invalid_type(Unexpected::signed_integer(n), visitor.expecting());
            } else {
              return invalid_type(Unexpected::floating(n), visitor.expecting());
            }
          },
          number->value);
    }
  }
  // Runs after the token was read, so the cursor stands behind a scalar but still at an opening
  // bracket or brace.
  return fix_position(std::move(found));
}

// Lets the text choose the visitor's method. For "-5" the minus is eaten, 5 is parsed, and
// visit_i64 gets -5.
Status TextReader::deserialize_any(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  // The lambda runs to its end before placed is entered, so a refusal without a place gets the
  // position where reading stopped.
  return placed([&]() -> Status {
    switch (*c) {
      case 'n':
        eat();
        if (auto ok = parse_ident("ull"); !ok) return ok;
        return visitor.visit_unit();
      case 't':
        eat();
        if (auto ok = parse_ident("rue"); !ok) return ok;
        return visitor.visit_bool(true);
      case 'f':
        eat();
        if (auto ok = parse_ident("alse"); !ok) return ok;
        return visitor.visit_bool(false);
      case '"': {
        eat();
        const auto text = parse_str();
        if (!text) return std::unexpected(text.error());
        return visitor.visit_str(*text);
      }
      case '[':
        return visit_seq_here(visitor);
      case '{':
        return visit_map_here(visitor);
      default: {
        if (*c != '-' && !is_digit(c)) return std::unexpected(peek_error(Code::ExpectedSomeValue));
        const bool positive = *c != '-';
        if (!positive) eat();
        const auto number = parse_integer(positive);
        if (!number) return std::unexpected(number.error());
        return visit_number(*number, visitor);
      }
    }
  }());
}

Status TextReader::deserialize_bool(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed([&]() -> Status {
    if (*c == 't' || *c == 'f') {
      eat();
      // c is a copy taken before the eat, so it still tells which literal was begun.
      if (auto ok = parse_ident(*c == 't' ? "rue" : "alse"); !ok) return ok;
      return visitor.visit_bool(*c == 't');
    }
    return std::unexpected(peek_invalid_type(visitor));
  }());
}

// Fractions and integers both pass here. The visitor gets a u64, an i64 or a double, and has to
// check for itself whether the value fits its target.
Status TextReader::deserialize_number(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed([&]() -> Status {
    // Tested before anything is eaten, because peek_invalid_type needs the cursor on the first
    // byte of the value.
    if (*c != '-' && !is_digit(c)) return std::unexpected(peek_invalid_type(visitor));
    const bool positive = *c != '-';
    if (!positive) eat();
    const auto number = parse_integer(positive);
    if (!number) return std::unexpected(number.error());
    return visit_number(*number, visitor);
  }());
}

Status TextReader::deserialize_str(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed([&]() -> Status {
    if (*c != '"') return std::unexpected(peek_invalid_type(visitor));
    eat();
    const auto text = parse_str();
    if (!text) return std::unexpected(text.error());
    // scratch_ holds just the last string read, so a visitor that wants to keep the text should
    // copy it.
    return visitor.visit_str(*text);
  }());
}

Status TextReader::deserialize_unit(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed([&]() -> Status {
    if (*c != 'n') return std::unexpected(peek_invalid_type(visitor));
    eat();
    if (auto ok = parse_ident("ull"); !ok) return ok;
    return visitor.visit_unit();
  }());
}

Status TextReader::deserialize_seq(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  // The bracket is only looked at here, since visit_seq_here eats it after taking a nesting level.
  return placed(*c == '[' ? visit_seq_here(visitor)
                          : Status(std::unexpected(peek_invalid_type(visitor))));
}

Status TextReader::deserialize_map(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed(*c == '{' ? visit_map_here(visitor)
                          : Status(std::unexpected(peek_invalid_type(visitor))));
}

// A record may come as an object or as an array. Array elements carry no keys, so the visitor must
// then tell the fields by their position.
Status TextReader::deserialize_struct(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed(*c == '['   ? visit_seq_here(visitor)
                : *c == '{' ? visit_map_here(visitor)
                            : Status(std::unexpected(peek_invalid_type(visitor))));
}

// Returns true once a null was read, and false with the cursor still on the value, which the
// caller then reads itself. The end of the text also gives false, so the next entry point reports
// it.
Result<bool> TextReader::deserialize_option() {
  if (skip_whitespace() != 'n') return false;
  eat();
  if (auto ok = parse_ident("ull"); !ok) return std::unexpected(ok.error());
  return true;
}

Status TextReader::deserialize_ignored_any() { return ignore_value(); }

// Entry points stop at the end of their own value, so without this call "1 2" would pass as 1.
Status TextReader::end() {
  if (skip_whitespace()) return std::unexpected(peek_error(Code::TrailingCharacters));
  return {};
}

}  // namespace kelvo::json
