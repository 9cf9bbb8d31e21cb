#include "core/json/error.hpp"

#include "core/json/text_format.hpp"

#include <fmt/format.h>

namespace kelvo::json {

std::string to_string(const Error& error) {
  if (error.line == 0) return error.message;
  return fmt::format("{} at line {} column {}", error.message, error.line, error.column);
}

std::string describe(const Unexpected& found) {
  using Kind = Unexpected::Kind;
  switch (found.kind) {
    case Kind::Bool:
      return fmt::format("boolean `{}`", std::get<bool>(found.payload));
    case Kind::Unsigned:
      return fmt::format("integer `{}`", std::get<std::uint64_t>(found.payload));
    case Kind::Signed:
      return fmt::format("integer `{}`", std::get<std::int64_t>(found.payload));
    case Kind::Float:
      return fmt::format("floating point `{}`", format_float(std::get<double>(found.payload)));
    case Kind::Str:
      return "string " + debug_quoted(std::get<std::string_view>(found.payload));
    case Kind::Null:
      return "null";
    case Kind::Seq:
      return "sequence";
    case Kind::Map:
      return "map";
    case Kind::UnitVariant:
      return "unit variant";
    case Kind::NewtypeVariant:
      return "newtype variant";
    case Kind::StructVariant:
      return "struct variant";
  }
  return "value";
}

std::string one_of(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0:
      return "nothing";
    case 1:
      return fmt::format("`{}`", names[0]);
    case 2:
      return fmt::format("`{}` or `{}`", names[0], names[1]);
    default:
      break;
  }
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", names[i]);
  }
  return out;
}

Error custom_error(std::string message) { return Error{.message = std::move(message)}; }

Error invalid_type(const Unexpected& found, std::string_view expected) {
  return custom_error(fmt::format("invalid type: {}, expected {}", describe(found), expected));
}

Error invalid_value(const Unexpected& found, std::string_view expected) {
  return custom_error(fmt::format("invalid value: {}, expected {}", describe(found), expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return custom_error(fmt::format("invalid length {}, expected {}", length, expected));
}

Error unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
  if (expected.empty()) {
    return custom_error(fmt::format("unknown variant `{}`, there are no variants", name));
  }
  return custom_error(fmt::format("unknown variant `{}`, expected {}", name, one_of(expected)));
}

Error unknown_field(std::string_view name, std::span<const std::string_view> expected) {
  if (expected.empty()) {
    return custom_error(fmt::format("unknown field `{}`, there are no fields", name));
  }
  return custom_error(fmt::format("unknown field `{}`, expected {}", name, one_of(expected)));
}

Error missing_field(std::string_view name) {
  return custom_error(fmt::format("missing field `{}`", name));
}

Error duplicate_field(std::string_view name) {
  return custom_error(fmt::format("duplicate field `{}`", name));
}

}  // namespace kelvo::json
