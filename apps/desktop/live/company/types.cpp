/*
 * Reads a change in two passes: as a plain JSON value to check its shape, then as the variant it
 * names.
 */
#include "desktop/live/company/types.hpp"

namespace kelvo::json {

Status Codec<desktop::live::company::DesktopCompanyChange>::read(Deserializer& de, S& out) {
  Value value;
  if (auto read = Codec<Value>::read(de, value); !read) return read;
  // The size is tested first because begin() of an empty object must not be dereferenced.
  const bool one_object = value.is_object() && value.as_object().size() == 1 &&
                          value.as_object().begin()->second.is_object();
  if (!one_object) {
    return std::unexpected(
        custom_error("expected an object with one change name holding the change's fields"));
  }
  auto change = from_value<V>(value);
  if (!change) return std::unexpected(std::move(change.error()));
  out.change = std::move(*change);
  return {};
}

}  // namespace kelvo::json
