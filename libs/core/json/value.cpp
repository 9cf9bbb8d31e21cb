#include "core/json/value.hpp"

#include "core/json/sink.hpp"

namespace kelvo::json {

Value::Value(std::int64_t value) {
  if (value >= 0) {
    data_ = static_cast<std::uint64_t>(value);
  } else {
    data_ = value;
  }
}

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const auto& object = as_object();
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &found->second;
}

std::string Value::to_text() const {
  TextWriter writer;
  write_value(*this, writer);
  return writer.take();
}

}  // namespace kelvo::json
