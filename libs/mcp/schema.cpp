/*
 * Turns registered type definitions into a JSON Schema tree, then prints that tree as text. One
 * builder serves one root: the root is written in place, while a named type met on the way becomes
 * a "$ref" and its own schema collects in defs_. The methods for expressions, definitions and
 * names call one another until no new name turns up. Only then are the collected definitions moved
 * into the root, and the text is written last, from the finished tree and the same registry.
 */
#include "mcp/schema.hpp"

#include <cassert>
#include <optional>
#include <string>

namespace kelvo::mcp {
namespace {

using Object = json::Value::Object;
using Array = json::Value::Array;

class SchemaBuilder {
 public:
  explicit SchemaBuilder(const json::TypeRegistry& types) : types_(types) {}

  json::Value expr(const json::TypeExpr& type) {
    using Kind = json::TypeExpr::Kind;
    switch (type.kind) {
      case Kind::String:
        return Object{{"type", "string"}};
      case Kind::Boolean:
        return Object{{"type", "boolean"}};
      case Kind::Null:
        return Object{{"type", "null"}};
      case Kind::Number:
        return number(type.name);
      case Kind::Array:
        // Array, Map and Nullable keep their inner type as the first item; at(0) throws if there
        // is none.
        return Object{{"type", "array"}, {"items", expr(type.items.at(0))}};
      case Kind::Map:
        return Object{{"type", "object"}, {"additionalProperties", expr(type.items.at(0))}};
      case Kind::Tuple: {
        Array items;
        for (const json::TypeExpr& item : type.items) items.push_back(expr(item));
        // The length is fixed by setting both bounds to it: a tuple of two types gets two
        // "prefixItems", "minItems" 2 and "maxItems" 2.
        const std::uint64_t count = type.items.size();
        return Object{
            {"type", "array"}, {"prefixItems", items}, {"minItems", count}, {"maxItems", count}};
      }
      case Kind::Nullable:
        return nullable(expr(type.items.at(0)));
      case Kind::Named:
        return named(type.name);
    }
    return Object{};
  }

  // The definition of `name` written in place (the root) rather than referred to.
  json::Value definition(std::string_view name) {
    // The name must be registered. Nothing is entered in defs_ here, so a root that refers to
    // itself is written in place and once more under "$defs".
    const json::TypeDef* def = types_.find(name);
    assert(def != nullptr);
    if (def->shape == json::TypeDef::Shape::Alias) return expr(def->alias);
    if (def->shape == json::TypeDef::Shape::Enum) return unit_enum(*def);
    if (def->shape == json::TypeDef::Shape::Untagged) return choice(*def);
    Object properties;
    Array required;
    for (const json::Property& property : def->properties) {
      json::Value schema = expr(property.type);
      if (!property.doc.empty()) schema.as_object()["description"] = property.doc;
      // Tuples and named types have no empty value below, so such a member is left out of
      // "required" yet states no default.
      if (property.has_default && !property.nullable) {
        if (auto empty = empty_value(property.type))
          schema.as_object()["default"] = std::move(*empty);
      }
      properties.emplace(property.name, std::move(schema));
      if (!property.nullable && !property.has_default) required.emplace_back(property.name);
    }
    Object schema{{"type", "object"}, {"properties", std::move(properties)}};
    if (!required.empty()) schema.emplace("required", std::move(required));
    if (def->deny_unknown_fields) schema.emplace("additionalProperties", false);
    return schema;
  }

  // Call this after the last definition: it moves the map away, and the references already written
  // need its entries.
  Object take_defs() { return std::move(defs_); }

 private:
  // What an absent member of this type reads as: its type's empty value.
  static std::optional<json::Value> empty_value(const json::TypeExpr& type) {
    using Kind = json::TypeExpr::Kind;
    switch (type.kind) {
      case Kind::String:
        return json::Value("");
      case Kind::Boolean:
        return json::Value(false);
      case Kind::Number:
        return json::Value(std::uint64_t{0});
      case Kind::Array:
        return json::Value(Array{});
      case Kind::Map:
        return json::Value(Object{});
      default:
        return std::nullopt;
    }
  }

  static json::Value number(std::string_view detail) {
    if (detail == "f32" || detail == "f64") {
      return Object{{"type", "number"}, {"format", detail == "f32" ? "float" : "double"}};
    }
    // The first letter gives the sign and the rest the width: "u32" becomes "uint32" with minimum
    // 0, "i64" becomes "int64" with no minimum.
    const bool is_unsigned = detail.starts_with('u');
    const std::string format = (is_unsigned ? "uint" : "int") + std::string(detail.substr(1));
    Object schema{{"type", "integer"}, {"format", format}};
    if (is_unsigned) schema.emplace("minimum", std::uint64_t{0});
    return schema;
  }

  // A simple "type" gains "null"; anything else becomes a choice with null.
  static json::Value nullable(json::Value inner) {
    Object& object = inner.as_object();
    // {"type":"string"} becomes {"type":["string","null"]} and keeps its other keys. A "$ref" has
    // no "type", and a schema that is already nullable holds an array there, so both go into
    // "anyOf".
    if (const json::Value* type = inner.find("type"); type != nullptr && type->is_string()) {
      // The array copies the old type name before the assignment replaces the value `type` points
      // to.
      object["type"] = Array{*type, "null"};
      return inner;
    }
    return Object{{"anyOf", Array{std::move(inner), Object{{"type", "null"}}}}};
  }

  // Unit variants only: the input records take no tagged data.
  static json::Value unit_enum(const json::TypeDef& def) {
    Array names;
    for (const json::VariantDef& variant : def.variants) {
      assert(variant.shape == json::VariantDef::Shape::Unit);
      names.emplace_back(variant.name);
    }
    return Object{{"type", "string"}, {"enum", std::move(names)}};
  }

  json::Value choice(const json::TypeDef& def) {
    Array members;
    // Members keep the order of the variants. A variant whose content names this same union ends
    // in a "$ref", because named() has reserved the name by then.
    for (const json::VariantDef& variant : def.variants) {
      assert(variant.shape == json::VariantDef::Shape::Newtype);
      members.push_back(expr(variant.content));
    }
    return Object{{"anyOf", std::move(members)}};
  }

  // A name is defined on first use only; later uses, and uses inside its own definition, find the
  // key and return just the reference.
  json::Value named(const std::string& name) {
    if (!defs_.contains(name)) {
      defs_.emplace(name, json::Value());  // reserved first: recursive types refer to themselves
      defs_[name] = definition(name);
    }
    return Object{{"$ref", "#/$defs/" + name}};
  }

  // Held by reference, so the registry must outlive the builder.
  const json::TypeRegistry& types_;
  Object defs_;
};

// Writes an object schema as `value` holds it, but with the properties of
// record `def` in its declared order; definitions under "$defs" likewise.
void write_ordered(const json::Value& schema, const json::TypeDef* def,
                   const json::TypeRegistry& types, json::Sink& out) {
  out.begin_object();
  for (const auto& [key, value] : schema.as_object()) {
    out.key(key);
    // Walking the record instead of the map gives the declared order. Nested records appear here
    // only as "$ref", so write_value is enough for each member.
    if (key == "properties" && def != nullptr) {
      out.begin_object();
      for (const json::Property& property : def->properties) {
        if (const json::Value* member = value.find(property.name)) {
          out.key(property.name);
          json::write_value(*member, out);
        }
      }
      out.end_object();
    } else if (key == "$defs") {
      out.begin_object();
      for (const auto& [name, definition] : value.as_object()) {
        out.key(name);
        write_ordered(definition, types.find(name), types, out);
      }
      out.end_object();
    } else {
      json::write_value(value, out);
    }
  }
  out.end_object();
}

}  // namespace

InputSchema schema_of(const json::TypeRegistry& types, const json::TypeExpr& root) {
  assert(root.kind == json::TypeExpr::Kind::Named);
  SchemaBuilder builder(types);
  json::Value schema = builder.definition(root.name);
  assert(schema.find("type") != nullptr && *schema.find("type") == json::Value("object"));
  Object& object = schema.as_object();
  object.emplace("$schema", schema_dialect);
  // Runs after definition(), which fills the map; a root that reaches no named type gets no
  // "$defs" key.
  if (Object defs = builder.take_defs(); !defs.empty()) object.emplace("$defs", std::move(defs));
  json::TextWriter text;
  write_ordered(schema, types.find(root.name), types, text);
  return {.value = std::move(schema), .text = text.take()};
}

}  // namespace kelvo::mcp
