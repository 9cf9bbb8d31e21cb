// Reading errors of the JSON codec and the sentences they display.
//
// The wording follows the serde family of readers, which stored files, peers
// and the interface already rely on: "missing field `x`", "invalid type:
// string \"a\", expected u32", "invalid length 2, expected struct Scene with
// 9 elements". An error found in JSON text also carries its line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::json {

struct Error {
  std::string message = {};
  std::size_t line = 0;  // 0: not tied to a place in JSON text
  std::size_t column = 0;
  friend bool operator==(const Error&, const Error&) = default;
};

// The message, followed by " at line L column C" when the error has a place.
[[nodiscard]] std::string to_string(const Error& error);

using Status = std::expected<void, Error>;
template <class T>
using Result = std::expected<T, Error>;

// What a reader found where it expected something else.
struct Unexpected {
  enum class Kind : std::uint8_t {
    Bool,
    Unsigned,
    Signed,
    Float,
    Str,
    Null,
    Seq,
    Map,
    UnitVariant,
    NewtypeVariant,
    StructVariant,
  };
  Kind kind = Kind::Null;
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string_view>
      payload = {};

  static Unexpected boolean(bool value) { return {Kind::Bool, value}; }
  static Unexpected unsigned_integer(std::uint64_t value) { return {Kind::Unsigned, value}; }
  static Unexpected signed_integer(std::int64_t value) { return {Kind::Signed, value}; }
  static Unexpected floating(double value) { return {Kind::Float, value}; }
  static Unexpected string(std::string_view value) { return {Kind::Str, value}; }
  static Unexpected of(Kind kind) { return {kind, {}}; }
};

// `boolean `true``, `integer `5``, `floating point `1.5``, `string "a"`, `null`, ...
[[nodiscard]] std::string describe(const Unexpected& found);

// The sentences, without a place. `expected` is the reader's expectation text.
[[nodiscard]] Error custom_error(std::string message);
[[nodiscard]] Error invalid_type(const Unexpected& found, std::string_view expected);
[[nodiscard]] Error invalid_value(const Unexpected& found, std::string_view expected);
[[nodiscard]] Error invalid_length(std::size_t length, std::string_view expected);
[[nodiscard]] Error unknown_variant(std::string_view name,
                                    std::span<const std::string_view> expected);
[[nodiscard]] Error unknown_field(std::string_view name,
                                  std::span<const std::string_view> expected);
[[nodiscard]] Error missing_field(std::string_view name);
[[nodiscard]] Error duplicate_field(std::string_view name);

// "`A`", "`A` or `B`", "one of `A`, `B`, `C`".
[[nodiscard]] std::string one_of(std::span<const std::string_view> names);

}  // namespace kelvo::json
