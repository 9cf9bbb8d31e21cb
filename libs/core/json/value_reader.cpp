#include "core/json/value_reader.hpp"

namespace kelvo::json {
namespace {

using Kind = Unexpected::Kind;

class ValueSeqAccess final : public SeqAccess {
 public:
  explicit ValueSeqAccess(const Value::Array& array) : array_(array) {}

  Result<bool> next_element(Seed& seed) override {
    if (next_ == array_.size()) return false;
    ValueReader element(array_[next_++]);
    if (auto read = seed.deserialize(element); !read) return std::unexpected(read.error());
    return true;
  }

  [[nodiscard]] bool finished() const { return next_ == array_.size(); }

 private:
  const Value::Array& array_;
  std::size_t next_ = 0;
};

class ValueMapAccess final : public MapAccess {
 public:
  explicit ValueMapAccess(const Value::Object& object)
      : next_(object.begin()), end_(object.end()) {}

  Result<std::optional<std::string_view>> next_key() override {
    if (next_ == end_) return std::nullopt;
    current_ = &next_->second;
    return std::optional<std::string_view>((next_++)->first);
  }

  Status next_value(Seed& seed) override {
    ValueReader value(*current_);
    return seed.deserialize(value);
  }

  [[nodiscard]] bool finished() const { return next_ == end_; }

 private:
  Value::Object::const_iterator next_;
  Value::Object::const_iterator end_;
  const Value* current_ = nullptr;
};

class ValueUnitVisitor final : public Visitor {
 public:
  [[nodiscard]] std::string expecting() const override { return "unit"; }
  Status visit_unit() override { return {}; }
};

class ValueEnumAccess final : public EnumAccess {
 public:
  ValueEnumAccess(std::string_view name, const Value* content) : name_(name), content_(content) {}

  Status variant(Visitor& identifier) override { return identifier.visit_str(name_); }

  Status unit_variant() override {
    if (content_ == nullptr) return {};
    ValueUnitVisitor unit;
    ValueReader reader(*content_);
    return reader.deserialize_unit(unit);
  }

  Status newtype_variant(Seed& content) override {
    if (content_ == nullptr) {
      return std::unexpected(invalid_type(Unexpected::of(Kind::UnitVariant), "newtype variant"));
    }
    ValueReader reader(*content_);
    return content.deserialize(reader);
  }

  Status struct_variant(Visitor& fields) override {
    if (content_ == nullptr) {
      return std::unexpected(invalid_type(Unexpected::of(Kind::UnitVariant), "struct variant"));
    }
    if (!content_->is_object()) {
      return std::unexpected(invalid_type(unexpected_of(*content_), "struct variant"));
    }
    ValueReader reader(*content_);
    return reader.deserialize_map(fields);
  }

 private:
  std::string_view name_;
  const Value* content_;  // none for the bare-string form
};

}  // namespace

Unexpected unexpected_of(const Value& value) {
  if (value.is_null()) return Unexpected::of(Kind::Null);
  if (value.is_bool()) return Unexpected::boolean(value.as_bool());
  if (value.is_u64()) return Unexpected::unsigned_integer(value.as_u64());
  if (value.is_i64()) return Unexpected::signed_integer(value.as_i64());
  if (value.is_f64()) return Unexpected::floating(value.as_f64());
  if (value.is_string()) return Unexpected::string(value.as_string());
  if (value.is_array()) return Unexpected::of(Kind::Seq);
  return Unexpected::of(Kind::Map);
}

Error ValueReader::refuse(const Visitor& visitor) const {
  return invalid_type(unexpected_of(value_), visitor.expecting());
}

Status ValueReader::visit_array(Visitor& visitor) {
  const Value::Array& array = value_.as_array();
  ValueSeqAccess seq(array);
  if (auto visited = visitor.visit_seq(seq); !visited) return visited;
  if (!seq.finished()) {
    return std::unexpected(invalid_length(array.size(), "fewer elements in array"));
  }
  return {};
}

Status ValueReader::visit_object(Visitor& visitor) {
  const Value::Object& object = value_.as_object();
  ValueMapAccess map(object);
  if (auto visited = visitor.visit_map(map); !visited) return visited;
  if (!map.finished())
    return std::unexpected(invalid_length(object.size(), "fewer elements in map"));
  return {};
}

Status ValueReader::deserialize_any(Visitor& visitor) {
  if (value_.is_null()) return visitor.visit_unit();
  if (value_.is_bool()) return visitor.visit_bool(value_.as_bool());
  if (value_.is_u64()) return visitor.visit_u64(value_.as_u64());
  if (value_.is_i64()) return visitor.visit_i64(value_.as_i64());
  if (value_.is_f64()) return visitor.visit_f64(value_.as_f64());
  if (value_.is_string()) return visitor.visit_str(value_.as_string());
  if (value_.is_array()) return visit_array(visitor);
  return visit_object(visitor);
}

Status ValueReader::deserialize_bool(Visitor& visitor) {
  if (!value_.is_bool()) return std::unexpected(refuse(visitor));
  return visitor.visit_bool(value_.as_bool());
}

Status ValueReader::deserialize_number(Visitor& visitor) {
  if (!value_.is_number()) return std::unexpected(refuse(visitor));
  return deserialize_any(visitor);
}

Status ValueReader::deserialize_str(Visitor& visitor) {
  if (!value_.is_string()) return std::unexpected(refuse(visitor));
  return visitor.visit_str(value_.as_string());
}

Status ValueReader::deserialize_unit(Visitor& visitor) {
  if (!value_.is_null()) return std::unexpected(refuse(visitor));
  return visitor.visit_unit();
}

Status ValueReader::deserialize_seq(Visitor& visitor) {
  if (!value_.is_array()) return std::unexpected(refuse(visitor));
  return visit_array(visitor);
}

Status ValueReader::deserialize_map(Visitor& visitor) {
  if (!value_.is_object()) return std::unexpected(refuse(visitor));
  return visit_object(visitor);
}

Status ValueReader::deserialize_struct(Visitor& visitor) {
  if (value_.is_array()) return visit_array(visitor);
  if (value_.is_object()) return visit_object(visitor);
  return std::unexpected(refuse(visitor));
}

Status ValueReader::deserialize_enum(Visitor& visitor) {
  if (value_.is_string()) {
    ValueEnumAccess access(value_.as_string(), nullptr);
    return visitor.visit_enum(access);
  }
  if (!value_.is_object()) {
    return std::unexpected(invalid_type(unexpected_of(value_), "string or map"));
  }
  const Value::Object& object = value_.as_object();
  if (object.size() != 1) {
    return std::unexpected(invalid_value(Unexpected::of(Kind::Map), "map with a single key"));
  }
  ValueEnumAccess access(object.begin()->first, &object.begin()->second);
  return visitor.visit_enum(access);
}

Result<bool> ValueReader::deserialize_option() { return value_.is_null(); }

Status ValueReader::deserialize_ignored_any() { return {}; }

}  // namespace kelvo::json
