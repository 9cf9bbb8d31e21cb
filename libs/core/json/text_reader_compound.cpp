// Arrays, objects and enumerations: the access through which visitors walk
// them, nesting counted against the depth limit.
#include "core/json/text_reader.hpp"
#include "core/json/text_reader_internal.hpp"

#include <string>

namespace kelvo::json {

namespace {

// Walks arrays, objects and enumerations by handing a visitor a small access object that works on
// the reader's own cursor. The reader takes a nesting level and eats the opening bracket, the
// visitor pulls items through the access until it reports the end, and the reader then gives the
// level back and eats the closing bracket. The accesses therefore leave the closing bracket in
// place. An enumeration is either a bare string, a variant without content, or an object whose
// single key names the variant.
class TextUnitVisitor final : public Visitor {
 public:
  [[nodiscard]] std::string expecting() const override { return "unit"; }
  Status visit_unit() override { return {}; }
};

}  // namespace

class TextSeqAccess final : public SeqAccess {
 public:
  explicit TextSeqAccess(TextReader& de) : de_(de) {}

  // Returns false at the closing bracket and leaves it for end_seq. In "[1,2]" the first call
  // reads 1, the second eats the comma and reads 2, and the third returns false.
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
      // Without this test the seed would be run on the bracket, and the error would not name the
      // comma.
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
    // A closing brace gets this far only after a comma, as in {"a":1,}; an empty object has
    // already returned above.
    if (*c == '}') return std::unexpected(de_.peek_error(Code::TrailingComma));
    if (*c != '"') return std::unexpected(de_.peek_error(Code::KeyMustBeAString));
    de_.eat();
    auto key = de_.parse_str();
    if (!key) return std::unexpected(key.error());
    // Use the key before reading the value, since scratch_ holds just the last string read.
    return std::optional<std::string_view>(*key);
  }

  // Call only after next_key gave a key: reading starts at the colon.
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
  // The opening brace is already eaten and the colon is eaten here, so the content methods start
  // right at the content. Call this one first.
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
  // The name was the whole value, so nothing is left to read.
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

// The counter starts at 128: 127 open levels bring it to 1, and the next is refused. A refused
// level is given back at once, because the callers then return without calling leave.
Status TextReader::enter() {
  if (--remaining_depth_ == 0) {
    ++remaining_depth_;
    return std::unexpected(peek_error(Code::RecursionLimitExceeded));
  }
  return {};
}

// Meets the bracket where next_element stopped. A visitor that stopped early leaves more: if it
// took only the 1 of "[1,2]", the comma is eaten and the 2 is reported as trailing characters.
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
  // A comma left by a visitor that stopped early is reported without a look at what follows it.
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
  // Given back before the visitor's result is looked at, so a failed visit keeps the count
  // balanced too.
  leave();
  const Status ended = end_seq();
  // The visitor's error goes first: a failed visit can leave items unread, and end_seq would then
  // complain about those instead.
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

// Refusals of a bare-string variant carry no place of their own: the record
// around the enumeration places them.
Status TextReader::deserialize_enum(Visitor& visitor) {
  const auto c = skip_whitespace();
  if (!c) return std::unexpected(peek_error(Code::EofWhileParsingValue));
  // The quote stays uneaten because the access reads the name through deserialize_str, which
  // expects it. No level is taken, as a string cannot nest.
  if (*c == '"') {
    TextUnitVariantAccess access(*this);
    return visitor.visit_enum(access);
  }
  if (*c != '{') return std::unexpected(peek_error(Code::ExpectedSomeValue));
  // The outer object takes a level of its own, so a variant whose content is an object uses two.
  if (auto deeper = enter(); !deeper) return deeper;
  eat();
  TextVariantAccess access(*this);
  const Status visited = visitor.visit_enum(access);
  leave();
  if (!visited) return visited;
  const auto close = skip_whitespace();
  if (!close) return std::unexpected(error(Code::EofWhileParsingObject));
  // Just one key is allowed: in {"A":1,"B":2} the comma stands where the brace must be.
  if (*close != '}') return std::unexpected(error(Code::ExpectedSomeValue));
  eat();
  return {};
}

}  // namespace kelvo::json
