// Interface type definitions: the shapes the desktop interface sees, derived
// from the same declarations as the JSON forms. A TypeRegistry collects the
// named types reachable from the types added to it, in the order they were
// first met; the bindings generator prints them.
// A registry is a plain value, filled by one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::json {

// How a property or element is typed.
struct TypeExpr {
  enum class Kind : std::uint8_t {
    String,
    Number,
    Boolean,
    Null,
    Named,
    Array,
    Map,
    Tuple,
    Nullable
  };
  Kind kind = Kind::Null;
  std::string name = {};             // Named: the type; Number: "u32", "f64", ...
  std::vector<TypeExpr> items = {};  // Array, Map (values), Nullable: one; Tuple: each
  friend bool operator==(const TypeExpr&, const TypeExpr&) = default;
};

[[nodiscard]] TypeExpr string_type();
[[nodiscard]] TypeExpr boolean_type();
[[nodiscard]] TypeExpr null_type();
[[nodiscard]] TypeExpr number_type(std::string_view detail);
[[nodiscard]] TypeExpr named_type(std::string_view name);
[[nodiscard]] TypeExpr array_of(TypeExpr element);
[[nodiscard]] TypeExpr map_of(TypeExpr value);  // keys are text
[[nodiscard]] TypeExpr tuple_of(std::vector<TypeExpr> items);
[[nodiscard]] TypeExpr nullable(TypeExpr inner);

struct Property {
  std::string name = {};
  TypeExpr type = {};
  bool typed = true;           // false: withheld from the interface, no type described
  bool nullable = false;       // the value may be null
  bool has_default = false;    // the key may be absent on reading
  std::string omit_when = {};  // predicate under which the writer leaves the key out
  std::string doc = {};        // documentation text, verbatim
  bool flatten = false;        // its type's properties stand in this record's place
  friend bool operator==(const Property&, const Property&) = default;
};

struct VariantDef {
  enum class Shape : std::uint8_t { Unit, Newtype, Struct };
  std::string name = {};
  Shape shape = Shape::Unit;
  bool withheld = false;              // read and written, but not offered to the interface
  TypeExpr content = {};              // Newtype
  std::vector<Property> fields = {};  // Struct
  std::string doc = {};
  friend bool operator==(const VariantDef&, const VariantDef&) = default;
};

struct TypeDef {
  enum class Shape : std::uint8_t {
    Struct,    // properties
    Enum,      // externally tagged variants
    Untagged,  // a union of newtype variants written without tag
    Alias,     // another type under this name
  };
  std::string name = {};
  std::string module = {};  // "kelvo_core::model"
  std::string doc = {};
  Shape shape = Shape::Struct;
  std::vector<Property> properties = {};
  std::vector<VariantDef> variants = {};
  // Enum: the key that holds the variant's name inside its object, beside
  // its fields ({"state": "running", "url": ...}); empty: the name is the
  // object's only key.
  std::string tag = {};
  TypeExpr alias = {};
  bool inline_at_use = false;        // written in place at the fields that use it
  bool deny_unknown_fields = false;  // Struct: reading refuses keys it does not know
  friend bool operator==(const TypeDef&, const TypeDef&) = default;
};

class TypeRegistry {
 public:
  // Registers T and the named types it reaches; returns how T is referred to.
  template <class T>
  TypeExpr add();

  // Defines `name` once: `build` runs only the first time, after the name is
  // reserved, so recursive types refer to themselves by name.
  TypeExpr define(std::string_view name, const std::function<TypeDef()>& build);

  [[nodiscard]] const TypeDef* find(std::string_view name) const;
  [[nodiscard]] const std::vector<TypeDef>& definitions() const { return definitions_; }

 private:
  std::vector<TypeDef> definitions_;
};

}  // namespace kelvo::json
