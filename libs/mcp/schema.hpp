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
// "additionalProperties" false; an untagged union (the free JSON value among
// them) is the choice of its members. Each schema is built once, on first
// use.
#pragma once

#include "core/json/json.hpp"

#include <cassert>
#include <string>

namespace kelvo::mcp {

inline constexpr std::string_view schema_dialect = "https://json-schema.org/draft/2020-12/schema";

// A tool's input schema: the tree, to look into, and its compact text, to
// send, in which each record's properties keep their declared order (the
// tree's objects sort their keys).
struct InputSchema {
  json::Value value = {};
  std::string text = {};
};

// The schema of the type `root` names in `types`; asserts that it is an
// object schema.
[[nodiscard]] InputSchema schema_of(const json::TypeRegistry& types, const json::TypeExpr& root);

template <json::NamedRecord T>
[[nodiscard]] const InputSchema& input_schema() {
  static const InputSchema schema = [] {
    json::TypeRegistry types;
    const json::TypeExpr root = types.add<T>();
    return schema_of(types, root);
  }();
  return schema;
}

}  // namespace kelvo::mcp
