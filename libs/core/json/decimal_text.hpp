// A field codec for signed 64-bit numbers that the interface holds as text:
// read from a JSON integer in the i64 range (never from a string or a number
// with a fraction or exponent), kept and written as its canonical decimal
// text ("-" only when negative, no "+", no leading zeros), so values beyond
// 2^53 reach the interface exactly. On a `std::optional<std::string>` member
// null or an absent key is none, written as null.
//
//   field("seq", &Receipt::seq).with_codec<json::SignedDecimalTextCodec<std::string>>()
#pragma once

#include "core/json/codec.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::json {

template <class Member>
struct SignedDecimalTextCodec;

template <>
struct SignedDecimalTextCodec<std::string> {
  static void write(const std::string& value, Sink& sink) { sink.string(value); }
  static Status read(Deserializer& de, std::string& out) {
    std::int64_t number = 0;
    IntegerVisitor<std::int64_t> visitor(number);
    if (auto read = de.deserialize_number(visitor); !read) return read;
    out = std::to_string(number);
    return {};
  }
  static TypeExpr describe(TypeRegistry&) { return string_type(); }
};

template <>
struct SignedDecimalTextCodec<std::optional<std::string>> {
  using Inner = SignedDecimalTextCodec<std::string>;
  static void write(const std::optional<std::string>& value, Sink& sink) {
    if (value) {
      Inner::write(*value, sink);
    } else {
      sink.null();
    }
  }
  static Status read(Deserializer& de, std::optional<std::string>& out) {
    const auto is_null = de.deserialize_option();
    if (!is_null) return std::unexpected(is_null.error());
    if (*is_null) {
      out.reset();
      return {};
    }
    std::string text;
    if (auto read = Inner::read(de, text); !read) return read;
    out = std::move(text);
    return {};
  }
  static TypeExpr describe(TypeRegistry& types) { return nullable(Inner::describe(types)); }
};

}  // namespace kelvo::json
