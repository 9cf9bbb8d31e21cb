// Test helpers for JSON forms: each returns a text to compare, so a failing
// row shows both the input and what came out.
#pragma once

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::json::testing {

// Parses a fixture's free JSON; one that does not parse fails the test.
inline Value parsed(std::string_view text) {
  auto value = parse(text);
  if (!value) ADD_FAILURE() << "unparsable fixture " << text << ": " << to_string(value.error());
  return value.value_or(Value());
}

// Reads `text` as T and writes it back; "error: <message>" when refused.
template <class T>
std::string round_trip(std::string_view text) {
  const auto read = from_text<T>(text);
  if (!read) return "error: " + to_string(read.error());
  return to_text(*read);
}

// The refusal of `text` read as JSON text, place included.
template <class T>
std::string text_error(std::string_view text) {
  const auto read = from_text<T>(text);
  return read ? "read without error" : to_string(read.error());
}

// The refusal's sentence without its place, read from JSON text: compare it
// with value_error to check that both readers refuse alike.
template <class T>
std::string text_message(std::string_view text) {
  const auto read = from_text<T>(text);
  return read ? "read without error" : read.error().message;
}

// The refusal of `text` parsed first, then read from the parsed value.
template <class T>
std::string value_error(std::string_view text) {
  const auto parsed = parse(text);
  if (!parsed) return "unparsable fixture: " + to_string(parsed.error());
  const auto read = from_value<T>(*parsed);
  return read ? "read without error" : to_string(read.error());
}

}  // namespace kelvo::json::testing
