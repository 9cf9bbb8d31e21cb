#include "core/json/types.hpp"

#include <algorithm>

namespace kelvo::json {

TypeExpr string_type() { return {.kind = TypeExpr::Kind::String}; }
TypeExpr boolean_type() { return {.kind = TypeExpr::Kind::Boolean}; }
TypeExpr null_type() { return {.kind = TypeExpr::Kind::Null}; }
TypeExpr number_type(std::string_view detail) {
  return {.kind = TypeExpr::Kind::Number, .name = std::string(detail)};
}
TypeExpr named_type(std::string_view name) {
  return {.kind = TypeExpr::Kind::Named, .name = std::string(name)};
}
TypeExpr array_of(TypeExpr element) {
  return {.kind = TypeExpr::Kind::Array, .items = {std::move(element)}};
}
TypeExpr map_of(TypeExpr value) {
  return {.kind = TypeExpr::Kind::Map, .items = {std::move(value)}};
}
TypeExpr tuple_of(std::vector<TypeExpr> items) {
  return {.kind = TypeExpr::Kind::Tuple, .items = std::move(items)};
}
TypeExpr nullable(TypeExpr inner) {
  return {.kind = TypeExpr::Kind::Nullable, .items = {std::move(inner)}};
}

TypeExpr TypeRegistry::define(std::string_view name, const std::function<TypeDef()>& build) {
  if (find(name) == nullptr) {
    const std::size_t slot = definitions_.size();
    definitions_.push_back(TypeDef{.name = std::string(name)});
    TypeDef built = build();
    definitions_[slot] = std::move(built);
  }
  return named_type(name);
}

const TypeDef* TypeRegistry::find(std::string_view name) const {
  const auto found = std::ranges::find(definitions_, name, &TypeDef::name);
  return found == definitions_.end() ? nullptr : &*found;
}

}  // namespace kelvo::json
