// The reading side of the codec: one Deserializer interface with two
// realisations (JSON text, parsed Value), and visitors that receive what it
// finds. A type's reader asks for the kind it wants (deserialize_str,
// deserialize_struct, ...); the deserializer calls back the matching visit_*
// or fails with an "invalid type" naming the visitor's expectation.
//
// Objects of these classes live on the stack of one read; none is shared
// between threads.
#pragma once

#include "core/json/error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::json {

class Deserializer;
class SeqAccess;
class MapAccess;
class EnumAccess;

// Receives one value. Every visit_* not overridden refuses the value as an
// invalid type against expecting().
class Visitor {
 public:
  virtual ~Visitor() = default;
  // "u32", "a string", "struct Scene": the tail of "expected ..." messages.
  [[nodiscard]] virtual std::string expecting() const = 0;

  virtual Status visit_bool(bool value);
  virtual Status visit_u64(std::uint64_t value);
  virtual Status visit_i64(std::int64_t value);
  virtual Status visit_f64(double value);
  virtual Status visit_str(std::string_view value);
  virtual Status visit_unit();  // JSON null where a unit is read
  virtual Status visit_seq(SeqAccess& seq);
  virtual Status visit_map(MapAccess& map);
  virtual Status visit_enum(EnumAccess& data);

 protected:
  [[nodiscard]] Error refuse(const Unexpected& found) const;
};

// Reads one value from a deserializer into a place the seed knows.
class Seed {
 public:
  virtual ~Seed() = default;
  virtual Status deserialize(Deserializer& de) = 0;
};

class SeqAccess {
 public:
  virtual ~SeqAccess() = default;
  // Reads the next element through `seed`; false once the sequence has ended.
  virtual Result<bool> next_element(Seed& seed) = 0;
};

class MapAccess {
 public:
  virtual ~MapAccess() = default;
  // The next key, or none at the end of the object. The view is valid until
  // the next call.
  virtual Result<std::optional<std::string_view>> next_key() = 0;
  // Reads the value of the key just returned.
  virtual Status next_value(Seed& seed) = 0;
};

// An externally tagged enumeration: "Name", or {"Name": content}.
class EnumAccess {
 public:
  virtual ~EnumAccess() = default;
  // Reads the variant name through `identifier`, which maps it to a variant
  // or fails with "unknown variant".
  virtual Status variant(Visitor& identifier) = 0;
  virtual Status unit_variant() = 0;
  virtual Status newtype_variant(Seed& content) = 0;
  virtual Status struct_variant(Visitor& fields) = 0;
};

class Deserializer {
 public:
  virtual ~Deserializer() = default;

  virtual Status deserialize_any(Visitor& visitor) = 0;
  virtual Status deserialize_bool(Visitor& visitor) = 0;
  // Every integer and floating-point type.
  virtual Status deserialize_number(Visitor& visitor) = 0;
  virtual Status deserialize_str(Visitor& visitor) = 0;
  virtual Status deserialize_unit(Visitor& visitor) = 0;
  virtual Status deserialize_seq(Visitor& visitor) = 0;
  virtual Status deserialize_map(Visitor& visitor) = 0;
  // An object, or the positional array of the fields.
  virtual Status deserialize_struct(Visitor& visitor) = 0;
  virtual Status deserialize_enum(Visitor& visitor) = 0;
  // True, and the null consumed, when the value is null; false otherwise,
  // with nothing consumed, so the present value can be read next.
  virtual Result<bool> deserialize_option() = 0;
  // Skips one value of any kind.
  virtual Status deserialize_ignored_any() = 0;
};

}  // namespace kelvo::json
