// Records: a type declares its JSON form once, in a Describe entry, and gets
// its writer, both readers and its interface type definition from it.
//
//   template <> struct kelvo::json::Describe<ShootDay> {
//     static constexpr std::string_view name = "ShootDay";
//     static constexpr std::string_view module = "kelvo_core::model";
//     static constexpr auto fields = std::tuple{
//         field("day_num", &ShootDay::day_num),
//         field("unit", &ShootDay::unit).with_default(&main_unit)
//             .omit_if<&is_main_unit>("is_main_unit"),
//     };
//   };
//
// Optional members: `doc` (type documentation), `deny_unknown_fields`,
// `singular_length` (a one-field record says "with 1 element", not
// "elements", when its positional form is too short), `unlisted_members`
// (below).
//
// A record is an aggregate and its entry names each of its members once: a
// member left out would never be saved, read or bound, so the build stops.
// A record whose fields all belong to its one base (a keyed budget edit) is
// counted through the base. An entry that leaves members out on purpose says
// why, and is then not counted:
//   static constexpr std::string_view unlisted_members = "<why>";
//
// A field may carry its own codec, `field(...).with_codec<C>()`, for a JSON
// form other than its type's usual one (a stricter text, another interface
// type); C offers write, read and describe as a Codec<Member> does.
//
// One field of a record may be `flattened()`: its member, itself a record
// without flattened fields, has its keys written at the record's own level
// (in its place among the fields) and read from the keys that the record
// does not name, with its own rules for missing and repeated keys; the key
// of the flattened field itself is never written or read. Such a record is
// read from its object form only, and its interface definition marks the
// property as flattened.
//
// Writing: an object, keys in declaration order, optional none as null,
// omitted keys left out. Reading, the object form: keys in any order, an
// unknown key skipped (or refused with "unknown field" when the record denies
// them), a key given twice refused as "duplicate field", then the first
// missing field in declaration order refused as "missing field" unless it is
// optional (none) or defaulted. The positional form: the values in
// declaration order; a defaulted field may be missing from the end, and a
// short array is refused with "invalid length <position of the first missing
// required field>, expected struct <Name> with <count> elements".
#pragma once

#include "core/json/codec.hpp"
#include "core/json/word_scan.hpp"

#include <array>
#include <bitset>
#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kelvo::json {

template <class T>
struct Describe;

template <class Owner, class Member, class C = Codec<Member>>
struct Field {
  using owner_type = Owner;
  using member_type = Member;
  using codec_type = C;

  std::string_view key;
  Member Owner::*member;
  bool has_default = false;
  Member (*make_default)() = nullptr;  // none: Member{}
  bool (*omit)(const Member&) = nullptr;
  std::string_view omit_name = {};
  std::string_view doc = {};
  bool flatten = false;

  // The key may be absent on reading; it then takes Member{} or `make()`.
  [[nodiscard]] constexpr Field with_default(Member (*make)() = nullptr) const {
    Field copy = *this;
    copy.has_default = true;
    copy.make_default = make;
    return copy;
  }

  // The writer leaves the key out when `Predicate` holds; `name` is the
  // predicate's name in the interface type definition.
  template <auto Predicate>
  [[nodiscard]] constexpr Field omit_if(std::string_view name) const {
    Field copy = *this;
    copy.omit = [](const Member& value) { return static_cast<bool>(Predicate(value)); };
    copy.omit_name = name;
    return copy;
  }

  [[nodiscard]] constexpr Field documented(std::string_view text) const {
    Field copy = *this;
    copy.doc = text;
    return copy;
  }

  [[nodiscard]] constexpr Field flattened() const {
    Field copy = *this;
    copy.flatten = true;
    return copy;
  }

  template <class Other>
  [[nodiscard]] constexpr Field<Owner, Member, Other> with_codec() const {
    return {.key = key,
            .member = member,
            .has_default = has_default,
            .make_default = make_default,
            .omit = omit,
            .omit_name = omit_name,
            .doc = doc,
            .flatten = flatten};
  }
};

template <class Owner, class Member>
[[nodiscard]] constexpr Field<Owner, Member> field(std::string_view key, Member Owner::*member) {
  return {.key = key, .member = member};
}

// Common omission predicates, named as the interface definitions name them.
template <class T>
[[nodiscard]] constexpr bool is_none(const std::optional<T>& value) {
  return !value.has_value();
}
template <class Container>
[[nodiscard]] constexpr bool is_empty(const Container& value) {
  return value.empty();
}
[[nodiscard]] constexpr bool is_false(bool value) { return !value; }

template <class T>
concept Record = requires {
  {Describe<T>::fields};
};

template <class T>
concept NamedRecord = Record<T> && requires {
  { Describe<T>::name } -> std::convertible_to<std::string_view>;
};

namespace detail {

template <class T>
constexpr bool denies_unknown_fields() {
  if constexpr (requires { Describe<T>::deny_unknown_fields; }) {
    return Describe<T>::deny_unknown_fields;
  } else {
    return false;
  }
}

template <class T>
constexpr std::size_t field_count = std::tuple_size_v<std::decay_t<decltype(Describe<T>::fields)>>;

// Stands for any member in a brace initialisation, so that the number of
// initialisers an aggregate takes is the number of its members. Converting
// only as an rvalue to an lvalue reference keeps it from matching the
// converting constructors of members (std::string, std::optional) too.
struct AnyMember {
  template <class M>
  operator M&() const&& noexcept;  // never defined: only ever in unevaluated braces
};

template <class T, std::size_t... I>
constexpr bool brace_takes(std::index_sequence<I...> /*initialisers*/) {
  return requires { T{(static_cast<void>(I), AnyMember{})...}; };
}

// True when T is an aggregate of exactly `count` members (a base counts as one).
template <class T, std::size_t count>
constexpr bool has_members() {
  return std::is_aggregate_v<T> && brace_takes<T>(std::make_index_sequence<count>{}) &&
         !brace_takes<T>(std::make_index_sequence<count + 1>{});
}

// The type the fields of T point into: T itself, or its one base.
template <class T>
using fields_owner =
    typename std::tuple_element_t<0, std::decay_t<decltype(Describe<T>::fields)>>::owner_type;

// True when fields I and J of T name the same member.
template <class T, std::size_t I, std::size_t J>
constexpr bool same_member() {
  const auto& a = std::get<I>(Describe<T>::fields);
  const auto& b = std::get<J>(Describe<T>::fields);
  if constexpr (std::is_same_v<decltype(a.member), decltype(b.member)>) {
    return a.member == b.member;
  } else {
    return false;
  }
}

// True when no member of T is named by two fields.
template <class T>
constexpr bool members_distinct() {
  constexpr std::size_t n = field_count<T>;
  return []<std::size_t... K>(std::index_sequence<K...>) {
    return !(false || ... || (K / n < K % n && same_member<T, K / n, K % n>()));
  }
  (std::make_index_sequence<n * n>{});
}

template <class T>
constexpr bool names_every_member() {
  if constexpr (requires { Describe<T>::unlisted_members; }) {
    return !std::string_view(Describe<T>::unlisted_members).empty();
  } else if constexpr (field_count<T> == 0) {
    return has_members<T, 0>();
  } else if constexpr (std::is_same_v<fields_owner<T>, T>) {
    return has_members<T, field_count<T>>();
  } else {
    return std::is_base_of_v<fields_owner<T>, T> && has_members<T, 1>() &&
           has_members<fields_owner<T>, field_count<T>>();
  }
}

// Stops the build at the record whose entry is incomplete; true otherwise.
template <class T>
consteval bool described_completely() {
  static_assert(members_distinct<T>(), "a Describe entry names each member of its record once");
  static_assert(names_every_member<T>(),
                "a Describe entry names every member of its record, or says in unlisted_members "
                "why it leaves some out");
  return true;
}

// Calls `action(field)` for the field at `index`, which is below T's field
// count: one call through a table made at compile time, its result
// returned as is.
template <class T, class Action>
decltype(auto) with_field(std::size_t index, Action&& action) {
  using A = std::remove_reference_t<Action>;
  using R = decltype(action(std::get<0>(Describe<T>::fields)));
  static constexpr auto calls = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<R (*)(A&), sizeof...(I)>{
        +[](A& act) -> R { return act(std::get<I>(Describe<T>::fields)); }...};
  }
  (std::make_index_sequence<field_count<T>>{});
  assert(index < calls.size() && "a field index comes from T's own keys");
  return calls[index](action);
}

template <class F>
Status read_field(const F& f, Deserializer& de, typename F::owner_type& out) {
  return F::codec_type::read(de, out.*f.member);
}

template <class T>
std::string length_text(const std::string& expecting) {
  constexpr std::size_t count = field_count<T>;
  if constexpr (requires { Describe<T>::singular_length; }) {
    if (Describe<T>::singular_length && count == 1) return expecting + " with 1 element";
  }
  return expecting + " with " + std::to_string(count) + " elements";
}

template <class F>
void fill_default(const F& f, typename F::owner_type& out) {
  out.*f.member = f.make_default != nullptr ? f.make_default() : typename F::member_type{};
}

// The position of T's flattened field, or field_count<T> when it has none.
template <class T>
constexpr std::size_t flattened_index() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t found = field_count<T>;
    ((found == field_count<T> && std::get<I>(Describe<T>::fields).flatten ? (found = I) : 0), ...);
    return found;
  }
  (std::make_index_sequence<field_count<T>>{});
}

template <class T>
constexpr bool has_flattened = flattened_index<T>() < field_count<T>;

template <class T>
constexpr std::size_t flattened_count() {
  return std::apply([](const auto&... f) { return (std::size_t{0} + ... + (f.flatten ? 1 : 0)); },
                    Describe<T>::fields);
}

// The member type of T's flattened field (T itself when it has none).
template <class T, bool = has_flattened<T>>
struct Flattened {
  using type = T;
};
template <class T>
struct Flattened<T, true> {
  using type =
      typename std::tuple_element_t<flattened_index<T>(),
                                    std::decay_t<decltype(Describe<T>::fields)>>::member_type;
};

// Reads one field's value into its owner.
template <class F>
class FieldSeed final : public Seed {
 public:
  FieldSeed(const F& f, typename F::owner_type& out) : field_(f), out_(out) {}
  Status deserialize(Deserializer& de) override { return read_field(field_, de, out_); }

 private:
  const F& field_;
  typename F::owner_type& out_;
};

}  // namespace detail

// The JSON keys of T's fields, in declaration order.
template <class T>
constexpr auto field_keys() {
  static_assert(detail::described_completely<T>());
  return std::apply(
      [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; },
      Describe<T>::fields);
}

// Reads the fields of T from an object or a positional array.
template <class T>
class RecordVisitor final : public Visitor {
 public:
  // Reads "struct `name`", or with a `case_name` "struct variant `name`::`case_name`".
  // The names are kept as views and only joined for a message.
  RecordVisitor(T& out, std::string_view name, std::string_view case_name = {})
      : out_(out), name_(name), case_name_(case_name) {}

  [[nodiscard]] std::string expecting() const override {
    if (case_name_.empty()) return "struct " + std::string(name_);
    return "struct variant " + std::string(name_) + "::" + std::string(case_name_);
  }

  Status visit_map(MapAccess& map) override {
    static constexpr auto keys = field_keys<T>();
    static constexpr std::size_t flat = detail::flattened_index<T>();
    using Inner = typename detail::Flattened<T>::type;
    std::bitset<keys.size()> seen;
    std::bitset<detail::field_count<Inner>> inner_seen;
    std::size_t expected = 0;
    while (true) {
      const auto key = map.next_key();
      if (!key) return std::unexpected(key.error());
      if (!*key) break;
      std::size_t index = index_of(keys, **key, expected);
      if (index == flat) index = keys.size();
      expected = index + 1;
      if (index == keys.size()) {
        if constexpr (detail::has_flattened<T>) {
          static_assert(!detail::has_flattened<Inner>,
                        "a flattened record flattens nothing itself");
          static constexpr auto inner_keys = field_keys<Inner>();
          const std::size_t inner = index_of(inner_keys, **key, 0);
          if (inner < inner_keys.size()) {
            if (inner_seen.test(inner)) return std::unexpected(duplicate_field(inner_keys[inner]));
            inner_seen.set(inner);
            Inner& target = out_.*std::get<flat>(Describe<T>::fields).member;
            const Status read = detail::with_field<Inner>(inner, [&](const auto& f) -> Status {
              detail::FieldSeed<std::decay_t<decltype(f)>> seed(f, target);
              return map.next_value(seed);
            });
            if (!read) return read;
            continue;
          }
        }
        if (detail::denies_unknown_fields<T>()) {
          return std::unexpected(unknown_field(**key, keys));
        }
        SkipValue skip;
        if (auto skipped = map.next_value(skip); !skipped) return skipped;
        continue;
      }
      if (seen.test(index)) return std::unexpected(duplicate_field(keys[index]));
      seen.set(index);
      const Status read = detail::with_field<T>(index, [&](const auto& f) -> Status {
        detail::FieldSeed<std::decay_t<decltype(f)>> seed(f, out_);
        return map.next_value(seed);
      });
      if (!read) return read;
    }
    if constexpr (detail::has_flattened<T>) {
      seen.set(flat);
      if (auto filled = fill_missing<T>(seen, out_); !filled) return filled;
      return fill_missing<Inner>(inner_seen, out_.*std::get<flat>(Describe<T>::fields).member);
    } else {
      return fill_missing<T>(seen, out_);
    }
  }

  Status visit_seq(SeqAccess& seq) override {
    if constexpr (detail::has_flattened<T>) {
      return std::unexpected(refuse(Unexpected::of(Unexpected::Kind::Seq)));
    }
    constexpr std::size_t count = detail::field_count<T>;
    for (std::size_t index = 0; index < count; ++index) {
      const Status read = detail::with_field<T>(index, [&](const auto& f) -> Status {
        detail::FieldSeed<std::decay_t<decltype(f)>> seed(f, out_);
        const auto more = seq.next_element(seed);
        if (!more) return std::unexpected(more.error());
        if (*more) return {};
        if (!f.has_default) {
          return std::unexpected(invalid_length(index, detail::length_text<T>(expecting())));
        }
        detail::fill_default(f, out_);
        return {};
      });
      if (!read) return read;
    }
    return {};
  }

 private:
  // Defaults, none or "missing field" for each field of U not in `seen`.
  template <class U, std::size_t N>
  static Status fill_missing(const std::bitset<N>& seen, U& out) {
    for (std::size_t index = 0; index < N; ++index) {
      if (seen.test(index)) continue;
      const Status filled = detail::with_field<U>(index, [&](const auto& f) -> Status {
        using Member = typename std::decay_t<decltype(f)>::member_type;
        if (f.has_default) {
          detail::fill_default(f, out);
        } else if constexpr (is_optional_v<Member>) {
          (out.*f.member).reset();
        } else {
          return std::unexpected(missing_field(f.key));
        }
        return {};
      });
      if (!filled) return filled;
    }
    return {};
  }

  // Keys mostly come in declaration order, as they are written: the one
  // after the last is tried first.
  static std::size_t index_of(std::span<const std::string_view> keys, std::string_view key,
                              std::size_t expected) {
    if (expected < keys.size() && keys[expected] == key) return expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return i;
    }
    return keys.size();
  }

  T& out_;
  std::string_view name_;
  std::string_view case_name_;
};

namespace detail {

// Whether every field key of T can be written without an escape.
template <class T>
constexpr bool keys_are_plain() {
  for (const std::string_view key : field_keys<T>()) {
    for (const char c : key) {
      if (word_scan::needs_escape(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

}  // namespace detail

// Calls visit(field, member) for each of T's fields in the order its object
// form writes them, a flattened member's fields in its place.
template <Record T, class Visit>
void for_each_member(const T& value, const Visit& visit) {
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              using F = std::decay_t<decltype(f)>;
              if constexpr (Record<typename F::member_type>) {
                if (f.flatten) {
                  for_each_member(value.*f.member, visit);
                  return;
                }
              }
              visit(f, value.*f.member);
            }(),
            ...);
      },
      Describe<T>::fields);
}

// T's members as keys of an object already opened, a flattened member's
// keys in its place.
template <Record T>
void write_members(const T& value, Sink& sink) {
  static_assert(detail::keys_are_plain<T>(), "field keys are written without escapes");
  static_assert(detail::flattened_count<T>() <= 1, "a record flattens at most one field");
  static_assert(!detail::has_flattened<T> || !detail::denies_unknown_fields<T>(),
                "a record with a flattened field reads the keys it does not name");
  for_each_member(value, [&sink](const auto& f, const auto& member) {
    if (f.omit != nullptr && f.omit(member)) return;
    sink.plain_key(f.key);
    std::decay_t<decltype(f)>::codec_type::write(member, sink);
  });
}

// The object form of T's fields (also the content of struct variants).
template <Record T>
void write_fields(const T& value, Sink& sink) {
  sink.begin_object();
  write_members(value, sink);
  sink.end_object();
}

template <Record T>
std::vector<Property> describe_fields(TypeRegistry& types) {
  static_assert(detail::described_completely<T>());
  std::vector<Property> properties;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              using F = std::decay_t<decltype(f)>;
              using Member = typename F::member_type;
              properties.push_back(Property{.name = std::string(f.key),
                                            .type = F::codec_type::describe(types),
                                            .nullable = is_optional_v<Member>,
                                            .has_default = f.has_default,
                                            .omit_when = std::string(f.omit_name),
                                            .doc = std::string(f.doc),
                                            .flatten = f.flatten});
            }(),
            ...);
      },
      Describe<T>::fields);
  return properties;
}

// The fields of a withheld variant: names and marks, no types.
template <Record T>
std::vector<Property> untyped_fields() {
  static_assert(detail::described_completely<T>());
  std::vector<Property> properties;
  std::apply(
      [&](const auto&... f) {
        (properties.push_back(
             Property{.name = std::string(f.key),
                      .typed = false,
                      .nullable = is_optional_v<typename std::decay_t<decltype(f)>::member_type>,
                      .has_default = f.has_default,
                      .omit_when = std::string(f.omit_name)}),
         ...);
      },
      Describe<T>::fields);
  return properties;
}

template <class T>
std::string_view documentation_of() {
  if constexpr (requires { Describe<T>::doc; }) {
    return Describe<T>::doc;
  } else {
    return {};
  }
}

template <NamedRecord T>
struct Codec<T> {
  static void write(const T& value, Sink& sink) { write_fields(value, sink); }

  static Status read(Deserializer& de, T& out) {
    RecordVisitor<T> visitor(out, Describe<T>::name);
    return de.deserialize_struct(visitor);
  }

  static TypeExpr describe(TypeRegistry& types) {
    return types.define(Describe<T>::name, [&types] {
      return TypeDef{.name = std::string(Describe<T>::name),
                     .module = std::string(Describe<T>::module),
                     .doc = std::string(documentation_of<T>()),
                     .shape = TypeDef::Shape::Struct,
                     .properties = describe_fields<T>(types),
                     .deny_unknown_fields = detail::denies_unknown_fields<T>()};
    });
  }
};

}  // namespace kelvo::json
