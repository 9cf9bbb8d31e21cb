// Values of the interface boundary that belong to no module: the empty
// success (`Null`, JSON null), the binary success (`BinaryResponse`, raw
// bytes that never pass through JSON) and the message object, the error form
// {"Message": sentence} of the commands that declare it.
#pragma once

#include "core/json/json.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop {

// A success without a value.
struct Null {
  friend bool operator==(const Null&, const Null&) = default;
};

// A success that is a file's bytes (a PDF to view): the reply carries them
// as they are, and the page receives an ArrayBuffer.
struct BinaryResponse {
  std::vector<std::uint8_t> bytes = {};
  friend bool operator==(const BinaryResponse&, const BinaryResponse&) = default;
};

struct MessageObject {
  std::string message = {};
  friend bool operator==(const MessageObject&, const MessageObject&) = default;
};

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::MessageObject> {
  static constexpr std::string_view name = "MessageObject";
  static constexpr std::string_view module = "kelvo_desktop::ipc";
  static constexpr auto fields = std::tuple{
      field("Message", &desktop::MessageObject::message),
  };
};

template <>
struct kelvo::json::Codec<kelvo::desktop::Null> {
  static void write(const desktop::Null&, Sink& sink) { sink.null(); }
  static Status read(Deserializer& de, desktop::Null&) { return de.deserialize_ignored_any(); }
  static TypeExpr describe(TypeRegistry&) { return null_type(); }
};

// Only described: the dispatcher hands the bytes over without writing JSON.
template <>
struct kelvo::json::Codec<kelvo::desktop::BinaryResponse> {
  static TypeExpr describe(TypeRegistry&) { return named_type("ArrayBuffer"); }
};
