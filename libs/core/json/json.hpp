// The codec's entry points. Include this (with the Describe entries of the
// types used) to write or read any record, enumeration or free value.
//
//   std::string text = json::to_text(day);
//   json::Result<ShootDay> read = json::from_text<ShootDay>(text);
//   if (!read) report(json::to_string(read.error()));
//
// Reading JSON text refuses anything after the value ("trailing
// characters"), nesting beyond 127 levels and malformed UTF-8. Pure
// functions, safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/json/sink.hpp"
#include "core/json/text_reader.hpp"
#include "core/json/value_reader.hpp"

#include <string>
#include <string_view>

namespace kelvo::json {

template <class T>
[[nodiscard]] std::string to_text(const T& value) {
  TextWriter writer;
  Codec<T>::write(value, writer);
  return writer.take();
}

template <class T>
[[nodiscard]] Value to_value(const T& value) {
  ValueWriter writer;
  Codec<T>::write(value, writer);
  return writer.take();
}

template <class T>
[[nodiscard]] Result<T> from_text(std::string_view text) {
  TextReader reader(text);
  T out{};
  if (auto read = Codec<T>::read(reader, out); !read) return std::unexpected(read.error());
  if (auto ended = reader.end(); !ended) return std::unexpected(ended.error());
  return out;
}

template <class T>
[[nodiscard]] Result<T> from_value(const Value& value) {
  ValueReader reader(value);
  T out{};
  if (auto read = Codec<T>::read(reader, out); !read) return std::unexpected(read.error());
  return out;
}

// Parses free JSON text.
[[nodiscard]] inline Result<Value> parse(std::string_view text) { return from_text<Value>(text); }

}  // namespace kelvo::json
