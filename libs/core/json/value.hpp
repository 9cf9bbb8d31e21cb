// The parsed JSON value: free JSON fields of records, and the tree that
// records are written into for MCP results and settings objects.
//
// Numbers keep their kind: a non-negative integer is held as u64, a negative
// one as i64, anything with a fraction or an exponent as f64. Equality is
// kind-strict (the integer 1 is not the float 1.0). Objects hold their keys in
// ascending byte order; inserting a key again replaces its value.
// A plain value; safe to share between threads when nobody writes it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::json {

class Value {
 public:
  using Array = std::vector<Value>;
  using Object = std::map<std::string, Value, std::less<>>;

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool value) : data_(value) {}
  Value(std::uint64_t value) : data_(value) {}
  Value(std::uint32_t value) : data_(std::uint64_t{value}) {}
  Value(std::int64_t value);  // non-negative values are held as u64
  Value(std::int32_t value) : Value(std::int64_t{value}) {}
  Value(double value) : data_(value) {}
  Value(std::string value) : data_(std::move(value)) {}
  Value(std::string_view value) : data_(std::string(value)) {}
  Value(const char* value) : data_(std::string(value)) {}
  Value(Array value) : data_(std::move(value)) {}
  Value(Object value) : data_(std::move(value)) {}

  [[nodiscard]] bool is_null() const { return holds<std::nullptr_t>(); }
  [[nodiscard]] bool is_bool() const { return holds<bool>(); }
  [[nodiscard]] bool is_u64() const { return holds<std::uint64_t>(); }
  [[nodiscard]] bool is_i64() const { return holds<std::int64_t>(); }
  [[nodiscard]] bool is_f64() const { return holds<double>(); }
  [[nodiscard]] bool is_number() const { return is_u64() || is_i64() || is_f64(); }
  [[nodiscard]] bool is_string() const { return holds<std::string>(); }
  [[nodiscard]] bool is_array() const { return holds<Array>(); }
  [[nodiscard]] bool is_object() const { return holds<Object>(); }

  // Accessors assert the kind; check it first.
  [[nodiscard]] bool as_bool() const { return std::get<bool>(data_); }
  [[nodiscard]] std::uint64_t as_u64() const { return std::get<std::uint64_t>(data_); }
  [[nodiscard]] std::int64_t as_i64() const { return std::get<std::int64_t>(data_); }
  [[nodiscard]] double as_f64() const { return std::get<double>(data_); }
  [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(data_); }
  [[nodiscard]] const Array& as_array() const { return std::get<Array>(data_); }
  [[nodiscard]] Array& as_array() { return std::get<Array>(data_); }
  [[nodiscard]] const Object& as_object() const { return std::get<Object>(data_); }
  [[nodiscard]] Object& as_object() { return std::get<Object>(data_); }

  // The member `key` of an object, or null when absent or not an object.
  [[nodiscard]] const Value* find(std::string_view key) const;

  // Compact JSON text; keys in ascending byte order, non-finite floats as null.
  [[nodiscard]] std::string to_text() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  template <class T>
  [[nodiscard]] bool holds() const {
    return std::holds_alternative<T>(data_);
  }

  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object>
      data_ = nullptr;
};

}  // namespace kelvo::json
