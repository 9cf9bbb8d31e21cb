#include "core/json/text_reader.hpp"

#include "core/json/word_scan.hpp"
#include "core/text/hex.hpp"
#include "core/text/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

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

namespace {

bool is_digit(std::optional<unsigned char> c) { return c && *c >= '0' && *c <= '9'; }

class TextUnitVisitor final : public Visitor {
 public:
  [[nodiscard]] std::string expecting() const override { return "unit"; }
  Status visit_unit() override { return {}; }
};

}  // namespace

// ---------------------------------------------------------------- positions

std::optional<unsigned char> TextReader::peek() const {
  if (index_ >= text_.size()) return std::nullopt;
  return static_cast<unsigned char>(text_[index_]);
}

std::optional<unsigned char> TextReader::next() {
  const auto c = peek();
  if (c) eat();
  return c;
}

std::optional<unsigned char> TextReader::skip_whitespace() {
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

// ------------------------------------------------------------------ scalars

Status TextReader::parse_ident(std::string_view rest) {
  for (const char expected : rest) {
    const auto c = next();
    if (!c) return std::unexpected(error(Code::EofWhileParsingValue));
    if (*c != static_cast<unsigned char>(expected)) {
      return std::unexpected(error(Code::ExpectedSomeIdent));
    }
  }
  return {};
}

Status TextReader::scan_digits_after(std::size_t& count) {
  count = 0;
  while (is_digit(peek())) {
    eat();
    ++count;
  }
  return {};
}

// Called with the sign (if any) consumed; the grammar is RFC 8259's.
Result<TextReader::Number> TextReader::parse_integer(bool positive) {
  const std::size_t start = index_;
  const auto first = next();
  if (!first) return std::unexpected(error(Code::EofWhileParsingValue));
  if (*first == '0') {
    if (is_digit(peek())) return std::unexpected(peek_error(Code::InvalidNumber));
  } else if (*first >= '1' && *first <= '9') {
    std::size_t count = 0;
    (void)scan_digits_after(count);
  } else {
    return std::unexpected(error(Code::InvalidNumber));
  }
  bool is_float = false;
  if (peek() == '.') {
    eat();
    is_float = true;
    std::size_t count = 0;
    (void)scan_digits_after(count);
    if (count == 0) {
      return std::unexpected(peek() ? peek_error(Code::InvalidNumber)
                                    : peek_error(Code::EofWhileParsingValue));
    }
  }
  if (peek() == 'e' || peek() == 'E') {
    eat();
    is_float = true;
    if (peek() == '+' || peek() == '-') eat();
    const auto digit = next();
    if (!digit || !is_digit(digit)) return std::unexpected(error(Code::InvalidNumber));
    std::size_t count = 0;
    (void)scan_digits_after(count);
  }
  return finish_number(start, positive, is_float);
}

Result<TextReader::Number> TextReader::finish_number(std::size_t start, bool positive,
                                                     bool is_float) {
  const std::string_view digits = text_.substr(start, index_ - start);
  if (!is_float) {
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc()) {
      if (positive) return Number{magnitude};
      // -0 and magnitudes beyond the i64 range become floating point.
      constexpr auto min_magnitude =
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (magnitude == 0) return Number{-0.0};
      if (magnitude < min_magnitude) return Number{-static_cast<std::int64_t>(magnitude)};
      if (magnitude == min_magnitude) return Number{std::numeric_limits<std::int64_t>::min()};
      return Number{-static_cast<double>(magnitude)};
    }
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Either too large (refused) or too small (zero): the place of the first
    // significant digit, moved by the exponent, decides ("0.5e309" is large).
    const std::size_t e = digits.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
      const char* from = digits.data() + e + 1;
      if (*from == '+') ++from;
      if (std::from_chars(from, digits.data() + digits.size(), exponent).ec != std::errc()) {
        exponent =
            *from == '-' ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
      }
    }
    const std::string_view mantissa = digits.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first != std::string_view::npos) {
      // 0 for a units digit, -1 for tenths, 2 for hundreds.
      const long place =
          first < point ? static_cast<long>(point - first - 1) : -static_cast<long>(first - point);
      if (exponent >= -place) return std::unexpected(error(Code::NumberOutOfRange));
    }
    value = 0.0;
  }
  return Number{positive ? value : -value};
}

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

Status TextReader::parse_object_colon() {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingObject));
  if (*c != ':') return std::unexpected(peek_error(Code::ExpectedColon));
  eat();
  return {};
}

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
      found = invalid_type(Unexpected::of(Unexpected::Kind::Seq), visitor.expecting());
      break;
    case '{':
      found = invalid_type(Unexpected::of(Unexpected::Kind::Map), visitor.expecting());
      break;
    default: {
      if (*c != '-' && !is_digit(c)) return peek_error(Code::ExpectedSomeValue);
      const bool positive = *c != '-';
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
  return fix_position(std::move(found));
}

Status TextReader::visit_number(const Number& number, Visitor& visitor) {
  return std::visit(
      [&](auto n) -> Status {
        using N = decltype(n);
        if constexpr (std::is_same_v<N, std::uint64_t>) {
          return visitor.visit_u64(n);
        } else if constexpr (std::is_same_v<N, std::int64_t>) {
          return visitor.visit_i64(n);
        } else {
          return visitor.visit_f64(n);
        }
      },
      number.value);
}

// ------------------------------------------------------------ compound access

class TextSeqAccess final : public SeqAccess {
 public:
  explicit TextSeqAccess(TextReader& de) : de_(de) {}

  Result<bool> next_element(Seed& seed) override {
    using Code = TextReader::Code;
    auto c = de_.skip_whitespace();
    if (!c) return std::unexpected(de_.peek_error(Code::EofWhileParsingList));
    if (*c == ']') return false;
    if (!first_) {
      if (*c != ',') return std::unexpected(de_.peek_error(Code::ExpectedListCommaOrEnd));
      de_.eat();
      c = de_.skip_whitespace();
      if (!c) return std::unexpected(de_.peek_error(Code::EofWhileParsingValue));
      if (*c == ']') return std::unexpected(de_.peek_error(Code::TrailingComma));
    }
    first_ = false;
    if (auto read = seed.deserialize(de_); !read) return std::unexpected(read.error());
    return true;
  }

 private:
  TextReader& de_;
  bool first_ = true;
};

class TextMapAccess final : public MapAccess {
 public:
  explicit TextMapAccess(TextReader& de) : de_(de) {}

  Result<std::optional<std::string_view>> next_key() override {
    using Code = TextReader::Code;
    auto c = de_.skip_whitespace();
    if (!c) return std::unexpected(de_.peek_error(Code::EofWhileParsingObject));
    if (*c == '}') return std::nullopt;
    if (!first_) {
      if (*c != ',') return std::unexpected(de_.peek_error(Code::ExpectedObjectCommaOrEnd));
      de_.eat();
      c = de_.skip_whitespace();
      if (!c) return std::unexpected(de_.peek_error(Code::EofWhileParsingValue));
    }
    first_ = false;
    if (*c == '}') return std::unexpected(de_.peek_error(Code::TrailingComma));
    if (*c != '"') return std::unexpected(de_.peek_error(Code::KeyMustBeAString));
    de_.eat();
    auto key = de_.parse_str();
    if (!key) return std::unexpected(key.error());
    return std::optional<std::string_view>(*key);
  }

  Status next_value(Seed& seed) override {
    if (auto colon = de_.parse_object_colon(); !colon) return colon;
    return seed.deserialize(de_);
  }

 private:
  TextReader& de_;
  bool first_ = true;
};

// {"Name": content}
class TextVariantAccess final : public EnumAccess {
 public:
  explicit TextVariantAccess(TextReader& de) : de_(de) {}
  Status variant(Visitor& identifier) override {
    if (auto name = de_.deserialize_str(identifier); !name) return name;
    return de_.parse_object_colon();
  }
  Status unit_variant() override {
    TextUnitVisitor unit;
    return de_.deserialize_unit(unit);
  }
  Status newtype_variant(Seed& content) override { return content.deserialize(de_); }
  Status struct_variant(Visitor& fields) override { return de_.deserialize_struct(fields); }

 private:
  TextReader& de_;
};

// "Name"
class TextUnitVariantAccess final : public EnumAccess {
 public:
  explicit TextUnitVariantAccess(TextReader& de) : de_(de) {}
  Status variant(Visitor& identifier) override { return de_.deserialize_str(identifier); }
  Status unit_variant() override { return {}; }
  Status newtype_variant(Seed&) override {
    return std::unexpected(
        invalid_type(Unexpected::of(Unexpected::Kind::UnitVariant), "newtype variant"));
  }
  Status struct_variant(Visitor&) override {
    return std::unexpected(
        invalid_type(Unexpected::of(Unexpected::Kind::UnitVariant), "struct variant"));
  }

 private:
  TextReader& de_;
};

// ------------------------------------------------------------- entry points

Status TextReader::enter() {
  if (--remaining_depth_ == 0) {
    ++remaining_depth_;
    return std::unexpected(peek_error(Code::RecursionLimitExceeded));
  }
  return {};
}

Status TextReader::end_seq() {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingList));
  if (*c == ']') {
    eat();
    return {};
  }
  if (*c == ',') {
    eat();
    if (skip_whitespace() == ']') return std::unexpected(peek_error(Code::TrailingComma));
  }
  return std::unexpected(peek_error(Code::TrailingCharacters));
}

Status TextReader::end_map() {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingObject));
  if (*c == '}') {
    eat();
    return {};
  }
  if (*c == ',') return std::unexpected(peek_error(Code::TrailingComma));
  return std::unexpected(peek_error(Code::TrailingCharacters));
}

// Called at '['. Even when the visitor fails, the end of the array is looked
// for first, so that a refusal points past what was read.
Status TextReader::visit_seq_here(Visitor& visitor) {
  if (auto deeper = enter(); !deeper) return deeper;
  eat();
  TextSeqAccess seq(*this);
  const Status visited = visitor.visit_seq(seq);
  leave();
  const Status ended = end_seq();
  if (!visited) return visited;
  return ended;
}

Status TextReader::visit_map_here(Visitor& visitor) {
  if (auto deeper = enter(); !deeper) return deeper;
  eat();
  TextMapAccess map(*this);
  const Status visited = visitor.visit_map(map);
  leave();
  const Status ended = end_map();
  if (!visited) return visited;
  return ended;
}

Status TextReader::deserialize_any(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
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
      if (auto ok = parse_ident(*c == 't' ? "rue" : "alse"); !ok) return ok;
      return visitor.visit_bool(*c == 't');
    }
    return std::unexpected(peek_invalid_type(visitor));
  }());
}

Status TextReader::deserialize_number(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed([&]() -> Status {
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
  return placed(*c == '[' ? visit_seq_here(visitor)
                          : Status(std::unexpected(peek_invalid_type(visitor))));
}

Status TextReader::deserialize_map(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed(*c == '{' ? visit_map_here(visitor)
                          : Status(std::unexpected(peek_invalid_type(visitor))));
}

Status TextReader::deserialize_struct(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  return placed(*c == '['   ? visit_seq_here(visitor)
                : *c == '{' ? visit_map_here(visitor)
                            : Status(std::unexpected(peek_invalid_type(visitor))));
}

// Refusals of a bare-string variant carry no place of their own: the record
// around the enumeration places them.
Status TextReader::deserialize_enum(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  if (*c == '"') {
    TextUnitVariantAccess access(*this);
    return visitor.visit_enum(access);
  }
  if (*c != '{') return std::unexpected(peek_error(Code::ExpectedSomeValue));
  if (auto deeper = enter(); !deeper) return deeper;
  eat();
  TextVariantAccess access(*this);
  const Status visited = visitor.visit_enum(access);
  leave();
  if (!visited) return visited;
  const auto close = skip_whitespace();
  if (!close) return std::unexpected(error(Code::EofWhileParsingObject));
  if (*close != '}') return std::unexpected(error(Code::ExpectedSomeValue));
  eat();
  return {};
}

Result<bool> TextReader::deserialize_option() {
  if (skip_whitespace() != 'n') return false;
  eat();
  if (auto ok = parse_ident("ull"); !ok) return std::unexpected(ok.error());
  return true;
}

Status TextReader::deserialize_ignored_any() { return ignore_value(); }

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

Status TextReader::end() {
  if (skip_whitespace()) return std::unexpected(peek_error(Code::TrailingCharacters));
  return {};
}

}  // namespace kelvo::json
