#include "core/json/codec.hpp"

namespace kelvo::json {
namespace {

class BoolVisitor final : public Visitor {
 public:
  explicit BoolVisitor(bool& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "a boolean"; }
  Status visit_bool(bool value) override {
    out_ = value;
    return {};
  }

 private:
  bool& out_;
};

// Any JSON number; integers become the nearest double.
class FloatVisitor final : public Visitor {
 public:
  explicit FloatVisitor(double& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "f64"; }
  Status visit_u64(std::uint64_t value) override { return take(static_cast<double>(value)); }
  Status visit_i64(std::int64_t value) override { return take(static_cast<double>(value)); }
  Status visit_f64(double value) override { return take(value); }

 private:
  Status take(double value) {
    out_ = value;
    return {};
  }
  double& out_;
};

class StringVisitor final : public Visitor {
 public:
  explicit StringVisitor(std::string& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "a string"; }
  Status visit_str(std::string_view value) override {
    out_.assign(value);
    return {};
  }

 private:
  std::string& out_;
};

class AnyValueVisitor final : public Visitor {
 public:
  explicit AnyValueVisitor(Value& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "any valid JSON value"; }
  Status visit_bool(bool value) override { return take(Value(value)); }
  Status visit_u64(std::uint64_t value) override { return take(Value(value)); }
  Status visit_i64(std::int64_t value) override { return take(Value(value)); }
  Status visit_f64(double value) override { return take(Value(value)); }
  Status visit_str(std::string_view value) override { return take(Value(value)); }
  Status visit_unit() override { return take(Value()); }

  Status visit_seq(SeqAccess& seq) override {
    Value::Array array;
    while (true) {
      Value element;
      ReadInto<Value> seed(element);
      const auto more = seq.next_element(seed);
      if (!more) return std::unexpected(more.error());
      if (!*more) break;
      array.push_back(std::move(element));
    }
    return take(Value(std::move(array)));
  }

  Status visit_map(MapAccess& map) override {
    Value::Object object;
    while (true) {
      const auto key = map.next_key();
      if (!key) return std::unexpected(key.error());
      if (!*key) break;
      std::string name(**key);
      Value member;
      ReadInto<Value> seed(member);
      if (auto read = map.next_value(seed); !read) return read;
      object.insert_or_assign(std::move(name), std::move(member));
    }
    return take(Value(std::move(object)));
  }

 private:
  Status take(Value value) {
    out_ = std::move(value);
    return {};
  }
  Value& out_;
};

}  // namespace

Status Codec<bool>::read(Deserializer& de, bool& out) {
  BoolVisitor visitor(out);
  return de.deserialize_bool(visitor);
}

Status Codec<double>::read(Deserializer& de, double& out) {
  FloatVisitor visitor(out);
  return de.deserialize_number(visitor);
}

Status Codec<std::string>::read(Deserializer& de, std::string& out) {
  StringVisitor visitor(out);
  return de.deserialize_str(visitor);
}

Status Codec<Value>::read(Deserializer& de, Value& out) {
  AnyValueVisitor visitor(out);
  return de.deserialize_any(visitor);
}

TypeExpr Codec<Value>::describe(TypeRegistry& types) {
  return types.define("JsValue", [] {
    auto member = [](std::string_view name, TypeExpr type) {
      return VariantDef{.name = std::string(name),
                        .shape = VariantDef::Shape::Newtype,
                        .content = std::move(type)};
    };
    return TypeDef{
        .name = "JsValue",
        .module = "kelvo_core",
        .shape = TypeDef::Shape::Untagged,
        .variants = {member("Null", null_type()), member("Bool", boolean_type()),
                     member("Number", number_type("f64")), member("String", string_type()),
                     member("Array", array_of(named_type("JsValue"))),
                     member("Object", map_of(named_type("JsValue")))}};
  });
}

}  // namespace kelvo::json
