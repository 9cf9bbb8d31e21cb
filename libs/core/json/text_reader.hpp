// Streaming reader of JSON text (UTF-8) behind the Deserializer interface.
//
// Syntax errors and refusals carry the line and column where they were found.
// Nesting deeper than max_depth arrays and objects is refused with
// "recursion limit exceeded", so hostile input cannot exhaust the stack;
// values skipped as unknown keys are walked without recursion.
// One reader per text and thread.
#pragma once

#include "core/json/deserializer.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::json {

class TextReader final : public Deserializer {
 public:
  // Nesting limit of arrays and objects; the 128th level is refused.
  static constexpr int max_depth = 128;

  // `text` must outlive the reader.
  explicit TextReader(std::string_view text) : text_(text) {}

  // After the value: only white space may follow ("trailing characters").
  Status end();

  Status deserialize_any(Visitor& visitor) override;
  Status deserialize_bool(Visitor& visitor) override;
  Status deserialize_number(Visitor& visitor) override;
  Status deserialize_str(Visitor& visitor) override;
  Status deserialize_unit(Visitor& visitor) override;
  Status deserialize_seq(Visitor& visitor) override;
  Status deserialize_map(Visitor& visitor) override;
  Status deserialize_struct(Visitor& visitor) override;
  Status deserialize_enum(Visitor& visitor) override;
  Result<bool> deserialize_option() override;
  Status deserialize_ignored_any() override;

 private:
  friend class TextSeqAccess;
  friend class TextMapAccess;
  friend class TextVariantAccess;
  friend class TextUnitVariantAccess;

  enum class Code : std::uint8_t;
  struct Number;
  static std::string_view message_of(Code code);

  [[nodiscard]] std::optional<unsigned char> peek() const {
    if (index_ >= text_.size()) return std::nullopt;
    return static_cast<unsigned char>(text_[index_]);
  }
  void eat() { ++index_; }
  std::optional<unsigned char> next();
  // The next byte that is not white space. Compact text, as our writer makes
  // it, has none between tokens: a byte above the space is the answer.
  std::optional<unsigned char> skip_whitespace() {
    if (const auto c = peek(); c && *c > ' ') return c;
    return skip_whitespace_run();
  }
  std::optional<unsigned char> skip_whitespace_run();

  // Errors at the last byte read (error) or at the next byte (peek_error).
  [[nodiscard]] Error error(Code code) const;
  [[nodiscard]] Error peek_error(Code code) const;
  [[nodiscard]] Error at(std::size_t index, std::string message) const;
  [[nodiscard]] Error fix_position(Error error) const;
  // A failure without a place gets the current one.
  [[nodiscard]] Status placed(Status status) const;
  [[nodiscard]] Error peek_invalid_type(const Visitor& visitor);

  Status parse_ident(std::string_view rest);
  Result<Number> parse_integer(bool positive);
  Result<Number> finish_number(std::size_t start, bool positive, bool is_float);
  Status scan_digits_after(std::size_t& count);
  Result<std::string_view> parse_str();
  Status parse_escape();
  Result<unsigned> parse_hex4();
  Status parse_object_colon();
  Status ignore_value();

  Status enter();  // one level deeper, or the recursion error
  void leave() { ++remaining_depth_; }
  Status end_seq();
  Status end_map();
  Status visit_seq_here(Visitor& visitor);
  Status visit_map_here(Visitor& visitor);
  Status visit_number(const Number& number, Visitor& visitor);

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_ = max_depth;
  std::string scratch_;  // the last string read, escapes decoded
};

}  // namespace kelvo::json
