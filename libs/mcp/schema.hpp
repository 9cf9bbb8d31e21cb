// JSON Schemas (draft 2020-12) of tool input records, derived from the
// records' Describe entries through their interface type definitions, so a
// schema can never drift from what the reader accepts.
//
// The root is the record's object schema without "title" or "description";
// named types it reaches sit under "$defs". Optional members are nullable and
// not required; a member that may be absent and is not nullable states its
// type's empty value ("", 0, false, [] or {}) as its "default", which is what
// the reader gives it (a member whose default is made otherwise must not be
// an input's); a record that refuses unknown members says
// "additionalProperties" false. Each schema is built once, on first use.
#pragma once

#include "core/json/json.hpp"

#include <cassert>

namespace kelvo::mcp {

inline constexpr std::string_view schema_dialect = "https://json-schema.org/draft/2020-12/schema";

// The schema of the type `root` names in `types`; asserts that it is an
// object schema.
[[nodiscard]] json::Value schema_of(const json::TypeRegistry& types, const json::TypeExpr& root);

template <json::NamedRecord T>
[[nodiscard]] const json::Value& input_schema() {
  static const json::Value schema = [] {
    json::TypeRegistry types;
    const json::TypeExpr root = types.add<T>();
    return schema_of(types, root);
  }();
  return schema;
}

}  // namespace kelvo::mcp
