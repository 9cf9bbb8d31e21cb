// Enumerations, externally tagged. A variant without data is written as its
// bare name and also read from {"Name": null}; a variant with data is written
// as {"Name": content}. Names match exactly; any other name is refused with
// "unknown variant `x`, expected one of ..." in declaration order.
//
// Two shapes of declaration:
//   - an `enum class` whose variants all lack data, declared with its names
//     from one list (below), or by a hand-written table:
//       static constexpr std::array variants{
//           EnumName{TimeOfDay::Day, "Day"}, EnumName{TimeOfDay::Night, "Night"}};
//     listing every enumerator once, in declaration order, with the values
//     0..N-1 it has when no enumerator sets its own; the codec refuses to
//     compile any other table.
//   - a std::variant of one struct per variant:
//       static constexpr auto variants = std::tuple{
//           struct_variant<strip_kind::Scene>("Scene"),
//           unit_variant<strip_kind::DayBreak>("DayBreak"),
//           newtype_variant("Source", &page_start::Source::label)};
//     in the order of the std::variant's alternatives: a case naming any
//     other alternative than the one at its index does not compile.
//   An `enum class` may also list `aliases`, further names read as the same
//   variant and never written (an older spelling):
//       static constexpr std::array aliases{EnumName{Sensor::FullFrame, "full-frame"}};
//   A refusal then lists every accepted spelling: variant by variant, each
//   variant's name and aliases in ascending byte order.
//   A struct variant's fields come from the alternative's own Describe entry
//   (fields only); refusals name it "struct variant <Enum>::<Variant>".
#pragma once

#include "core/json/record.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace kelvo::json {

template <class E>
struct EnumName {
  E value;
  std::string_view name;
  std::string_view doc = {};
};

// Clang before 17 deduces no aggregate's arguments without a guide.
template <class E, class... Text>
EnumName(E, Text...) -> EnumName<E>;

// One list declares a data-less enumeration and its JSON names, so that no
// enumerator can lack its name. The list is a macro of X, defined beside the
// enumeration and #undef'ed after its Describe entry. Each entry is one of
//   X(Enumerator)                        written as "Enumerator"
//   X(Enumerator, "name")                written as "name"
//   X(Enumerator, "name", " Doc text.")  with its interface documentation
// and a comment beside an entry is a /* */ one, as a // comment would
// swallow the line continuation. The list expands into both halves:
//   #define KELVO_LENS_MOUNT(X) X(Pl) X(Lpl, "LPL") X(Ef, "EF", " Canon's mount.")
//   enum class LensMount : std::uint8_t { KELVO_LENS_MOUNT(KELVO_ENUMERATOR) };
//   ...
//   template <> struct kelvo::json::Describe<kelvo::LensMount> {
//     ...
//     static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::LensMount, KELVO_LENS_MOUNT);
//   };
//   #undef KELVO_LENS_MOUNT
#define KELVO_ENUMERATOR(enumerator, ...) enumerator,
#define KELVO_ENUM_NAME(enumerator, ...) \
  ::kelvo::json::listed_name(enumerator, #enumerator __VA_OPT__(, ) __VA_ARGS__),
#define KELVO_ENUM_NAMES(Enum, LIST)          \
  [] {                                        \
    using enum Enum;                          \
    return std::array{LIST(KELVO_ENUM_NAME)}; \
  }()

// The entry of a listed enumerator: its own spelling, or the name and
// documentation the list gives it.
template <class E>
[[nodiscard]] constexpr EnumName<E> listed_name(E value, std::string_view spelling) {
  return {value, spelling};
}
template <class E>
[[nodiscard]] constexpr EnumName<E> listed_name(E value, std::string_view /*spelling*/,
                                                std::string_view name, std::string_view doc = {}) {
  return {value, name, doc};
}

// Common to the variant declarations: documentation, and `withheld()` for a
// variant that is read and written like any other but kept out of the
// interface type definitions (its fields are listed without types).
template <class Self>
struct VariantTraits {
  bool is_withheld = false;
  [[nodiscard]] constexpr Self withheld() const {
    Self copy = static_cast<const Self&>(*this);
    copy.is_withheld = true;
    return copy;
  }
};

template <class A>
struct UnitVariant : VariantTraits<UnitVariant<A>> {
  using type = A;
  std::string_view name;
  std::string_view doc = {};
};

template <class A, class M>
struct NewtypeVariant : VariantTraits<NewtypeVariant<A, M>> {
  using type = A;
  std::string_view name;
  M A::*member;
  std::string_view doc = {};
};

template <class A>
struct StructVariant : VariantTraits<StructVariant<A>> {
  using type = A;
  std::string_view name;
  std::string_view doc = {};
};

template <class A>
[[nodiscard]] constexpr UnitVariant<A> unit_variant(std::string_view name,
                                                    std::string_view doc = {}) {
  return {{}, name, doc};
}
template <class A, class M>
[[nodiscard]] constexpr NewtypeVariant<A, M> newtype_variant(std::string_view name, M A::*member,
                                                             std::string_view doc = {}) {
  return {{}, name, member, doc};
}
template <class A>
[[nodiscard]] constexpr StructVariant<A> struct_variant(std::string_view name,
                                                        std::string_view doc = {}) {
  return {{}, name, doc};
}

template <class E>
concept UnitEnum = std::is_enum_v<E> && requires {
  Describe<E>::variants;
};

template <class V>
struct IsStdVariant : std::false_type {};
template <class... A>
struct IsStdVariant<std::variant<A...>> : std::true_type {};

// The std::variant behind an enumeration: the type itself, or, for a type
// that must name itself inside a variant (a list of commands in a command),
// a class deriving from std::variant that names it as `variant_type`.
template <class V>
struct VariantBase {
  using type = V;
};
template <class V>
requires requires { typename V::variant_type; }
struct VariantBase<V> {
  using type = typename V::variant_type;
};

template <class V>
concept DataEnum = IsStdVariant<typename VariantBase<V>::type>::value &&
    std::is_base_of_v<typename VariantBase<V>::type, V> && requires {
  Describe<V>::variants;
};

// A further name of the variant at `index`, read only.
struct VariantAlias {
  std::string_view name;
  std::size_t index = 0;
};

// Maps a variant name, or one of its aliases, to its position. Refusals list
// `spellings`, or the names alone when it is empty.
class VariantIdentifier final : public Visitor {
 public:
  VariantIdentifier(std::span<const std::string_view> names, std::size_t& index,
                    std::span<const VariantAlias> aliases = {},
                    std::span<const std::string_view> spellings = {})
      : names_(names), aliases_(aliases), spellings_(spellings), index_(index) {}
  [[nodiscard]] std::string expecting() const override { return "variant identifier"; }
  Status visit_str(std::string_view value) override;

 private:
  std::span<const std::string_view> names_;
  std::span<const VariantAlias> aliases_;
  std::span<const std::string_view> spellings_;
  std::size_t& index_;
};

// True when `variants` names each enumerator once, at its value's position.
template <class E, std::size_t N>
[[nodiscard]] constexpr bool in_declaration_order(const std::array<EnumName<E>, N>& variants) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(std::to_underlying(variants[i].value)) != i) return false;
  }
  return true;
}

// The JSON name of a data-less enumerator.
template <UnitEnum E>
[[nodiscard]] constexpr std::string_view variant_name(E value) {
  const auto index = static_cast<std::size_t>(std::to_underlying(value));
  assert(index < Codec<E>::names.size());
  return Codec<E>::names[index];
}

// Every enumerator of a data-less enumeration, in declaration order.
template <UnitEnum E>
inline constexpr auto enumerators = [] {
  std::array<E, Describe<E>::variants.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Describe<E>::variants[i].value;
  return out;
}();

template <UnitEnum E>
struct Codec<E> {
  static_assert(in_declaration_order(Describe<E>::variants),
                "Describe<E>::variants lists every enumerator once, in declaration order");

  static constexpr auto names = [] {
    std::array<std::string_view, Describe<E>::variants.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Describe<E>::variants[i].name;
    return out;
  }();

  static constexpr auto aliases = [] {
    if constexpr (requires { Describe<E>::aliases; }) {
      std::array<VariantAlias, Describe<E>::aliases.size()> out{};
      for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].name = Describe<E>::aliases[i].name;
        out[i].index = static_cast<std::size_t>(std::to_underlying(Describe<E>::aliases[i].value));
      }
      return out;
    } else {
      return std::array<VariantAlias, 0>{};
    }
  }();
  static_assert(std::ranges::all_of(aliases,
                                    [](const VariantAlias& a) { return a.index < names.size(); }),
                "each alias names a listed enumerator");

  static constexpr auto spellings = [] {
    std::array<std::string_view, names.size() + aliases.size()> out{};
    std::size_t next = 0;
    for (std::size_t v = 0; v < names.size(); ++v) {
      const std::size_t first = next;
      out[next++] = names[v];
      for (const VariantAlias& alias : aliases) {
        if (alias.index == v) out[next++] = alias.name;
      }
      for (std::size_t i = first + 1; i < next; ++i) {
        for (std::size_t j = i; j > first && out[j] < out[j - 1]; --j)
          std::swap(out[j], out[j - 1]);
      }
    }
    return out;
  }();

  static void write(E value, Sink& sink) { sink.string(variant_name(value)); }

  static Status read(Deserializer& de, E& out) {
    EnumVisitor visitor(out);
    return de.deserialize_enum(visitor);
  }

  static TypeExpr describe(TypeRegistry& types) {
    return types.define(Describe<E>::name, [] {
      TypeDef def{.name = std::string(Describe<E>::name),
                  .module = std::string(Describe<E>::module),
                  .doc = std::string(documentation_of<E>()),
                  .shape = TypeDef::Shape::Enum};
      for (const auto& entry : Describe<E>::variants) {
        def.variants.push_back(
            VariantDef{.name = std::string(entry.name), .doc = std::string(entry.doc)});
      }
      return def;
    });
  }

 private:
  class EnumVisitor final : public Visitor {
   public:
    explicit EnumVisitor(E& out) : out_(out) {}
    [[nodiscard]] std::string expecting() const override {
      return "enum " + std::string(Describe<E>::name);
    }
    Status visit_enum(EnumAccess& data) override {
      std::size_t index = 0;
      VariantIdentifier identifier(names, index, aliases, spellings);
      if (auto named = data.variant(identifier); !named) return named;
      if (auto unit = data.unit_variant(); !unit) return unit;
      out_ = Describe<E>::variants[index].value;
      return {};
    }

   private:
    E& out_;
  };
};

template <DataEnum V>
struct Codec<V> {
  static constexpr auto& cases = Describe<V>::variants;
  static constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(cases)>>;
  using Base = typename VariantBase<V>::type;
  static_assert(count == std::variant_size_v<Base>, "one declared variant per alternative");
  static_assert(
      []<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (count != std::variant_size_v<Base>) {
          return false;  // refused above
        } else {
          using Cases = std::decay_t<decltype(cases)>;
          return (std::is_same_v<typename std::tuple_element_t<I, Cases>::type,
                                 std::variant_alternative_t<I, Base>> &&
                  ...);
        }
      }(std::make_index_sequence<count>{}),
      "each declared variant names the alternative at its index");

  static constexpr auto names = std::apply(
      [](const auto&... c) { return std::array<std::string_view, sizeof...(c)>{c.name...}; },
      cases);

  static void write(const V& value, Sink& sink) {
    with_case(value.index(), [&](const auto& c) {
      using Case = std::decay_t<decltype(c)>;
      using A = typename Case::type;
      const A& alternative = std::get<A>(static_cast<const Base&>(value));
      if constexpr (is_unit<Case>) {
        sink.string(c.name);
      } else {
        sink.begin_object();
        sink.key(c.name);
        if constexpr (is_newtype<Case>) {
          using M = std::decay_t<decltype(alternative.*c.member)>;
          Codec<M>::write(alternative.*c.member, sink);
        } else {
          write_fields(alternative, sink);
        }
        sink.end_object();
      }
    });
  }

  static Status read(Deserializer& de, V& out) {
    EnumVisitor visitor(out);
    return de.deserialize_enum(visitor);
  }

  static TypeExpr describe(TypeRegistry& types) {
    return types.define(Describe<V>::name, [&types] {
      TypeDef def{.name = std::string(Describe<V>::name),
                  .module = std::string(Describe<V>::module),
                  .doc = std::string(documentation_of<V>()),
                  .shape = TypeDef::Shape::Enum};
      std::apply([&](const auto&... c) { (def.variants.push_back(describe_case(c, types)), ...); },
                 cases);
      return def;
    });
  }

 private:
  template <class Case>
  static constexpr bool is_unit = requires {
    requires std::is_same_v<Case, UnitVariant<typename Case::type>>;
  };
  template <class Case>
  static constexpr bool is_newtype = requires(Case c) {
    c.member;
  };

  template <class Action>
  static decltype(auto) with_case(std::size_t index, Action&& action) {
    return [&]<std::size_t... I>(std::index_sequence<I...>)->decltype(auto) {
      using R = decltype(action(std::get<0>(cases)));
      if constexpr (std::is_void_v<R>) {
        const auto run = [&]<std::size_t J>() {
          if (index == J) action(std::get<J>(cases));
        };
        (run.template operator()<I>(), ...);
      } else {
        R result{};
        const auto run = [&]<std::size_t J>() {
          if (index == J) result = action(std::get<J>(cases));
        };
        (run.template operator()<I>(), ...);
        return result;
      }
    }
    (std::make_index_sequence<count>{});
  }

  template <class Case>
  static VariantDef describe_case(const Case& c, TypeRegistry& types) {
    VariantDef def{
        .name = std::string(c.name), .withheld = c.is_withheld, .doc = std::string(c.doc)};
    if constexpr (is_newtype<Case>) {
      using M = std::decay_t<decltype(std::declval<typename Case::type>().*c.member)>;
      def.shape = VariantDef::Shape::Newtype;
      if (!c.is_withheld) def.content = Codec<M>::describe(types);
    } else if constexpr (!is_unit<Case>) {
      def.shape = VariantDef::Shape::Struct;
      def.fields = c.is_withheld ? untyped_fields<typename Case::type>()
                                 : describe_fields<typename Case::type>(types);
    }
    return def;
  }

  class EnumVisitor final : public Visitor {
   public:
    explicit EnumVisitor(V& out) : out_(out) {}
    [[nodiscard]] std::string expecting() const override {
      return "enum " + std::string(Describe<V>::name);
    }
    Status visit_enum(EnumAccess& data) override {
      std::size_t index = 0;
      VariantIdentifier identifier(names, index);
      if (auto named = data.variant(identifier); !named) return named;
      return with_case(index, [&](const auto& c) -> Status {
        using Case = std::decay_t<decltype(c)>;
        using A = typename Case::type;
        A alternative{};
        Status read;
        if constexpr (is_unit<Case>) {
          read = data.unit_variant();
        } else if constexpr (is_newtype<Case>) {
          using M = std::decay_t<decltype(alternative.*c.member)>;
          ReadInto<M> seed(alternative.*c.member);
          read = data.newtype_variant(seed);
        } else {
          RecordVisitor<A> fields(alternative, Describe<V>::name, c.name);
          read = data.struct_variant(fields);
        }
        if (!read) return read;
        out_ = V(std::move(alternative));
        return {};
      });
    }

   private:
    V& out_;
  };
};

}  // namespace kelvo::json
