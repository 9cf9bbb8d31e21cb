// Reader of an already parsed Value behind the Deserializer interface.
// Refusals carry no place. Objects are visited in ascending key order; a
// record's positional array that is longer than the record fails with
// "invalid length N, expected fewer elements in array".
// The value must outlive the reader; one reader per thread.
#pragma once

#include "core/json/deserializer.hpp"
#include "core/json/value.hpp"

namespace kelvo::json {

class ValueReader final : public Deserializer {
 public:
  explicit ValueReader(const Value& value) : value_(value) {}

  Status deserialize_any(Visitor& visitor) override;
  Status deserialize_bool(Visitor& visitor) override;
  Status deserialize_number(Visitor& visitor) override;
  Status deserialize_str(Visitor& visitor) override;
  Status deserialize_unit(Visitor& visitor) override;
  Status deserialize_seq(Visitor& visitor) override;
  Status deserialize_map(Visitor& visitor) override;
  Status deserialize_struct(Visitor& visitor) override;
  Status deserialize_enum(Visitor& visitor) override;
  Result<bool> deserialize_option() override;
  Status deserialize_ignored_any() override;

 private:
  [[nodiscard]] Error refuse(const Visitor& visitor) const;
  Status visit_array(Visitor& visitor);
  Status visit_object(Visitor& visitor);

  const Value& value_;
};

// What `value` is, as refusals name it.
[[nodiscard]] Unexpected unexpected_of(const Value& value);

}  // namespace kelvo::json
