// Codec<T>: the one JSON form of a type. Every specialisation offers
//   static void write(const T& value, Sink& sink);
//   static Status read(Deserializer& de, T& out);
//   static TypeExpr describe(TypeRegistry& types);
// This header covers the scalar and container types; records and
// enumerations get theirs from their Describe entry (record.hpp,
// enumeration.hpp). Read failures leave `out` unspecified: callers discard it.
#pragma once

#include "core/json/deserializer.hpp"
#include "core/json/sink.hpp"
#include "core/json/types.hpp"
#include "core/json/value.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::json {

template <class T>
struct Codec;

template <class T>
TypeExpr TypeRegistry::add() {
  return Codec<T>::describe(*this);
}

// Reads one T into a place; the bridge from SeqAccess/MapAccess to Codec<T>.
template <class T>
class ReadInto final : public Seed {
 public:
  explicit ReadInto(T& out) : out_(out) {}
  Status deserialize(Deserializer& de) override { return Codec<T>::read(de, out_); }

 private:
  T& out_;
};

class SkipValue final : public Seed {
 public:
  Status deserialize(Deserializer& de) override { return de.deserialize_ignored_any(); }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
inline constexpr bool is_optional_v = IsOptional<T>::value;

// ------------------------------------------------------------------ scalars

template <>
struct Codec<bool> {
  static void write(bool value, Sink& sink) { sink.boolean(value); }
  static Status read(Deserializer& de, bool& out);
  static TypeExpr describe(TypeRegistry&) { return boolean_type(); }
};

template <class Int>
constexpr std::string_view integer_name() {
  constexpr bool is_signed = std::is_signed_v<Int>;
  switch (sizeof(Int)) {
    case 1:
      return is_signed ? "i8" : "u8";
    case 2:
      return is_signed ? "i16" : "u16";
    case 4:
      return is_signed ? "i32" : "u32";
    default:
      return is_signed ? "i64" : "u64";
  }
}

// Integers take only JSON integers within their range: 1.0 is refused.
template <class Int>
class IntegerVisitor final : public Visitor {
 public:
  explicit IntegerVisitor(Int& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return std::string(integer_name<Int>()); }

  Status visit_u64(std::uint64_t value) override {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      return std::unexpected(invalid_value(Unexpected::unsigned_integer(value), expecting()));
    }
    out_ = static_cast<Int>(value);
    return {};
  }

  Status visit_i64(std::int64_t value) override {
    const bool fits =
        std::is_signed_v<Int>
            ? value >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
                  value <= static_cast<std::int64_t>(std::numeric_limits<Int>::max())
            : value >= 0 && static_cast<std::uint64_t>(value) <=
                                static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    if (!fits)
      return std::unexpected(invalid_value(Unexpected::signed_integer(value), expecting()));
    out_ = static_cast<Int>(value);
    return {};
  }

 private:
  Int& out_;
};

template <class Int>
requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool> &&
         !std::is_same_v<Int, char>) struct Codec<Int> {
  static void write(Int value, Sink& sink) {
    if constexpr (std::is_signed_v<Int>) {
      sink.i64(value);
    } else {
      sink.u64(value);
    }
  }
  static Status read(Deserializer& de, Int& out) {
    IntegerVisitor<Int> visitor(out);
    return de.deserialize_number(visitor);
  }
  static TypeExpr describe(TypeRegistry&) { return number_type(integer_name<Int>()); }
};

// A field codec for integers that the interface holds as its plain number
// type ("f64"), such as cent amounts that always stay below 2^53: the JSON
// value is still the integer, only the interface type differs. An optional
// integer is a nullable plain number.
template <class Int>
struct PlainNumberCodec {
  static void write(const Int& value, Sink& sink) { Codec<Int>::write(value, sink); }
  static Status read(Deserializer& de, Int& out) { return Codec<Int>::read(de, out); }
  static TypeExpr describe(TypeRegistry&) {
    if constexpr (is_optional_v<Int>) {
      return nullable(number_type("f64"));
    } else {
      return number_type("f64");
    }
  }
};

template <>
struct Codec<double> {
  static void write(double value, Sink& sink) { sink.f64(value); }
  static Status read(Deserializer& de, double& out);
  static TypeExpr describe(TypeRegistry&) { return number_type("f64"); }
};

template <>
struct Codec<std::string> {
  static void write(const std::string& value, Sink& sink) { sink.string(value); }
  static Status read(Deserializer& de, std::string& out);
  static TypeExpr describe(TypeRegistry&) { return string_type(); }
};

// A free JSON value: any JSON, null included; the interface type JsValue.
template <>
struct Codec<Value> {
  static void write(const Value& value, Sink& sink) { write_value(value, sink); }
  static Status read(Deserializer& de, Value& out);
  static TypeExpr describe(TypeRegistry& types);
};

// --------------------------------------------------------------- containers

template <class T>
struct Codec<std::optional<T>> {
  static void write(const std::optional<T>& value, Sink& sink) {
    if (value) {
      Codec<T>::write(*value, sink);
    } else {
      sink.null();
    }
  }
  static Status read(Deserializer& de, std::optional<T>& out) {
    const auto is_null = de.deserialize_option();
    if (!is_null) return std::unexpected(is_null.error());
    if (*is_null) {
      out.reset();
      return {};
    }
    return Codec<T>::read(de, out.emplace());
  }
  static TypeExpr describe(TypeRegistry& types) { return nullable(Codec<T>::describe(types)); }
};

// Reads a JSON array into a vector (in order) or a set (ascending, a
// repeated element kept once).
template <class Container>
class SequenceVisitor final : public Visitor {
 public:
  using T = typename Container::value_type;
  explicit SequenceVisitor(Container& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "a sequence"; }
  Status visit_seq(SeqAccess& seq) override {
    out_.clear();
    while (true) {
      T element{};
      ReadInto<T> seed(element);
      const auto more = seq.next_element(seed);
      if (!more) return std::unexpected(more.error());
      if (!*more) return {};
      out_.insert(out_.end(), std::move(element));
    }
  }

 private:
  Container& out_;
};

// A JSON array of the elements in the container's order; the interface sees
// an array either way.
template <class Container>
struct SequenceCodec {
  using T = typename Container::value_type;
  static void write(const Container& values, Sink& sink) {
    sink.begin_array();
    for (const T& value : values) Codec<T>::write(value, sink);
    sink.end_array();
  }
  static Status read(Deserializer& de, Container& out) {
    SequenceVisitor<Container> visitor(out);
    return de.deserialize_seq(visitor);
  }
  static TypeExpr describe(TypeRegistry& types) { return array_of(Codec<T>::describe(types)); }
};

template <class T>
struct Codec<std::vector<T>> : SequenceCodec<std::vector<T>> {};

template <class T>
struct Codec<std::set<T>> : SequenceCodec<std::set<T>> {};

// How a map key is spelled as a JSON member name. Text keys are taken as
// they are; unsigned number keys are decimal, and a member name that is not
// a decimal number of the key type is refused as an invalid type or value.
template <class Key>
struct MapKey;

template <>
struct MapKey<std::string> {
  static Result<std::string> parse(std::string_view name) { return std::string(name); }
  static const std::string& name(const std::string& key) { return key; }
};

template <class Int>
requires(std::is_unsigned_v<Int> && !std::is_same_v<Int, bool>) struct MapKey<Int> {
  static Result<Int> parse(std::string_view name) {
    const bool digits =
        !name.empty() && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
      return std::unexpected(invalid_type(Unexpected::string(name), integer_name<Int>()));
    std::uint64_t value = 0;
    for (const char c : name) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        return std::unexpected(invalid_type(Unexpected::string(name), integer_name<Int>()));
      }
      value = value * 10 + digit;
    }
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      return std::unexpected(
          invalid_value(Unexpected::unsigned_integer(value), integer_name<Int>()));
    }
    return static_cast<Int>(value);
  }
  static std::string name(Int key) { return std::to_string(key); }
};

template <class Key>
concept MapKeyType = requires(std::string_view name) {
  MapKey<Key>::parse(name);
};

// A map: a JSON object, members in the map's key order (ascending byte
// order for text, numeric order for numbers); a key given twice keeps its
// last value.
template <MapKeyType Key, class T>
class MapVisitor final : public Visitor {
 public:
  explicit MapVisitor(std::map<Key, T>& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "a map"; }
  Status visit_map(MapAccess& map) override {
    out_.clear();
    while (true) {
      const auto name = map.next_key();
      if (!name) return std::unexpected(name.error());
      if (!*name) return {};
      auto key = MapKey<Key>::parse(**name);
      if (!key) return std::unexpected(key.error());
      // Written maps come in key order, so the end is mostly the right
      // place; the value is read where it stays.
      const std::size_t before = out_.size();
      T& value = out_.try_emplace(out_.end(), std::move(*key))->second;
      if (out_.size() == before) value = T{};
      ReadInto<T> seed(value);
      if (auto read = map.next_value(seed); !read) return read;
    }
  }

 private:
  std::map<Key, T>& out_;
};

template <MapKeyType Key, class T>
struct Codec<std::map<Key, T>> {
  static void write(const std::map<Key, T>& values, Sink& sink) {
    sink.begin_object();
    for (const auto& [key, value] : values) {
      sink.key(MapKey<Key>::name(key));
      Codec<T>::write(value, sink);
    }
    sink.end_object();
  }
  static Status read(Deserializer& de, std::map<Key, T>& out) {
    MapVisitor<Key, T> visitor(out);
    return de.deserialize_map(visitor);
  }
  static TypeExpr describe(TypeRegistry& types) { return map_of(Codec<T>::describe(types)); }
};

// A pair as a two-element array, [first, second]; one entry of a keyed
// collection is [id, record].
template <class A, class B>
class PairVisitor final : public Visitor {
 public:
  explicit PairVisitor(std::pair<A, B>& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return "a tuple of size 2"; }
  Status visit_seq(SeqAccess& seq) override {
    ReadInto<A> first(out_.first);
    if (auto more = seq.next_element(first); !more || !*more) {
      return more ? Status(std::unexpected(invalid_length(0, expecting())))
                  : Status(std::unexpected(more.error()));
    }
    ReadInto<B> second(out_.second);
    if (auto more = seq.next_element(second); !more || !*more) {
      return more ? Status(std::unexpected(invalid_length(1, expecting())))
                  : Status(std::unexpected(more.error()));
    }
    return {};
  }

 private:
  std::pair<A, B>& out_;
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
  static void write(const std::pair<A, B>& entry, Sink& sink) {
    sink.begin_array();
    Codec<A>::write(entry.first, sink);
    Codec<B>::write(entry.second, sink);
    sink.end_array();
  }
  static Status read(Deserializer& de, std::pair<A, B>& out) {
    PairVisitor<A, B> visitor(out);
    return de.deserialize_seq(visitor);
  }
  static TypeExpr describe(TypeRegistry& types) {
    return tuple_of({Codec<A>::describe(types), Codec<B>::describe(types)});
  }
};

// Keyed collections: (id, record) pairs in order; an id may come twice.
template <class T>
using Keyed = std::vector<std::pair<std::string, T>>;
// A read-only view of a keyed collection.
template <class T>
using KeyedSpan = std::span<const std::pair<std::string, T>>;

// The record of the first entry whose id is `id`, or null.
template <class T>
[[nodiscard]] const T* find_keyed(KeyedSpan<T> list, std::string_view id) {
  for (const auto& [entry_id, record] : list) {
    if (entry_id == id) return &record;
  }
  return nullptr;
}

}  // namespace kelvo::json
