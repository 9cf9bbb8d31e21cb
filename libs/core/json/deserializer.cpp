/*
 * Gives Visitor's visit functions bodies that refuse what they are handed, so a visitor needs its
 * own version just for the shapes it accepts. Each builds an Unexpected for the value found, and
 * refuse() pairs it with the visitor's expecting() text.
 */
#include "core/json/deserializer.hpp"

namespace kelvo::json {

using Kind = Unexpected::Kind;

Error Visitor::refuse(const Unexpected& found) const { return invalid_type(found, expecting()); }

Status Visitor::visit_bool(bool value) {
  return std::unexpected(refuse(Unexpected::boolean(value)));
}
Status Visitor::visit_u64(std::uint64_t value) {
  return std::unexpected(refuse(Unexpected::unsigned_integer(value)));
}
Status Visitor::visit_i64(std::int64_t value) {
  return std::unexpected(refuse(Unexpected::signed_integer(value)));
}
Status Visitor::visit_f64(double value) {
  return std::unexpected(refuse(Unexpected::floating(value)));
}
Status Visitor::visit_str(std::string_view value) {
  return std::unexpected(refuse(Unexpected::string(value)));
}
Status Visitor::visit_unit() { return std::unexpected(refuse(Unexpected::of(Kind::Null))); }
Status Visitor::visit_seq(SeqAccess&) { return std::unexpected(refuse(Unexpected::of(Kind::Seq))); }
Status Visitor::visit_map(MapAccess&) { return std::unexpected(refuse(Unexpected::of(Kind::Map))); }
// An enumeration is reported as a map, the same kind visit_map gives; the access object is left
// unread.
Status Visitor::visit_enum(EnumAccess&) {
  return std::unexpected(refuse(Unexpected::of(Kind::Map)));
}

}  // namespace kelvo::json
