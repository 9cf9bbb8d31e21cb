/*
 * Reads and writes two integer fields that travel as decimal text. The signed codec leaves writing
 * and description to SignedDecimalTextCodec and adds a reader of its own, which sorts a value by
 * JSON kind and sends strings through parse_signed. The unsigned codec is strict: a text that
 * to_string would not print is refused. Both are stateless, and a refusal leaves the output
 * argument as it was.
 */
#include "desktop/live/transport/types.hpp"

#include "core/json/decimal_text.hpp"
#include "core/json/value.hpp"

#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace kelvo::desktop::live {
namespace {

constexpr std::string_view no_sequence = "data did not match any variant of untagged enum Sequence";

// A signed 64-bit decimal with one optional sign, worded as the standard
// integer parser words its refusals.
json::Result<std::int64_t> parse_signed(std::string_view text) {
  if (text.empty())
    return std::unexpected(json::custom_error("cannot parse integer from empty string"));
  const bool negative = text.front() == '-';
  std::string_view digits = text;
  if (text.front() == '+' || text.front() == '-') digits.remove_prefix(1);
  const auto invalid = [] { return json::custom_error("invalid digit found in string"); };
  if (digits.empty()) return std::unexpected(invalid());
  // The whole text is checked before the range, so a long run of digits ending in a letter is
  // reported as an invalid digit, not as an overflow.
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::unexpected(invalid());
  }
  // Accumulate towards the sign so that the smallest value fits.
  std::int64_t value = 0;
  for (const char c : digits) {
    const int digit = c - '0';
    if (negative) {
      // The bound is tested before multiplying, since signed overflow is undefined. With
      // -922337203685477580 so far, a last digit 8 passes and gives the smallest value; for 9 the
      // bound is -922337203685477579, so it is refused.
      if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) {
        return std::unexpected(json::custom_error("number too small to fit in target type"));
      }
      value = value * 10 - digit;
    } else {
      if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
        return std::unexpected(json::custom_error("number too large to fit in target type"));
      }
      value = value * 10 + digit;
    }
  }
  return value;
}

}  // namespace

// Written as the control records write theirs; only the reading is laxer.
void SequenceCodec::write(const std::optional<std::string>& value, json::Sink& sink) {
  json::SignedDecimalTextCodec<std::optional<std::string>>::write(value, sink);
}

json::Status SequenceCodec::read(json::Deserializer& de, std::optional<std::string>& out) {
  const auto is_null = de.deserialize_option();
  if (!is_null) return std::unexpected(is_null.error());
  if (*is_null) {
    out.reset();
    return {};
  }
  // Buffered so that its kind can be tested several times before a rule is chosen.
  json::Value buffered;
  if (auto read = json::Codec<json::Value>::read(de, buffered); !read) return read;
  if (buffered.is_i64()) {
    out = std::to_string(buffered.as_i64());
    return {};
  }
  // The integer 9223372036854775808 is one past this limit and falls through to the no_sequence
  // refusal.
  if (buffered.is_u64() &&
      buffered.as_u64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    out = std::to_string(buffered.as_u64());
    return {};
  }
  if (buffered.is_string()) {
    const auto parsed = parse_signed(buffered.as_string());
    if (!parsed) return std::unexpected(parsed.error());
    out = std::to_string(*parsed);
    return {};
  }
  return std::unexpected(json::custom_error(std::string(no_sequence)));
}

json::TypeExpr SequenceCodec::describe(json::TypeRegistry& types) {
  return json::SignedDecimalTextCodec<std::optional<std::string>>::describe(types);
}

void DecimalTextCodec::write(const std::uint64_t& value, json::Sink& sink) {
  sink.string(std::to_string(value));
}

json::Status DecimalTextCodec::read(json::Deserializer& de, std::uint64_t& out) {
  std::string text;
  if (auto read = json::Codec<std::string>::read(de, text); !read) return read;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars would read "007" as 7, so leading zeros are ruled out here; the empty test comes
  // first because front() needs a character.
  const bool canonical = !text.empty() && (text == "0" || text.front() != '0');
  if (error != std::errc{} || end != text.data() + text.size() || !canonical) {
    return std::unexpected(
        json::invalid_value(json::Unexpected::string(text), "an unsigned decimal integer"));
  }
  out = value;
  return {};
}

json::TypeExpr DecimalTextCodec::describe(json::TypeRegistry& /*types*/) {
  return json::string_type();
}

}  // namespace kelvo::desktop::live
