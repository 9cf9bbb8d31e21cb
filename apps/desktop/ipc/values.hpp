// Values of the interface boundary that belong to no module: the empty
// success (`Null`, JSON null) and the message object, the error form
// {"Message": sentence} of the commands that declare it.
#pragma once

#include "core/json/json.hpp"

#include <string>
#include <string_view>

namespace kelvo::desktop {

// A success without a value.
struct Null {
  friend bool operator==(const Null&, const Null&) = default;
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
