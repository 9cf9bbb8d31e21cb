/*
 * Looks for integers outside ±(2^53 − 1) in commands, snapshots, JSON values and AV scripts, and
 * answers with the first refusal found. Commands are walked by mutually recursive templates driven
 * by json::Describe, with check_value picking the branch for each type. Snapshots are walked
 * through a hand-written list of fields instead. Both routes end in json_refusal for free JSON and
 * in check_rate or check_plain_number for plain numbers. The public functions at the end pick the
 * walk and turn its result into an owned string or a ValidationError.
 */
#include "core/commands/validation/range_check.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/json/json.hpp"
#include "core/validation/refusal.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::wire {
namespace {

// Every sentence is a static text; the public functions copy it out.
using Refused = std::optional<std::string_view>;

Refused refuse(Refusal refusal) { return to_string(refusal); }

std::optional<std::string> copied(Refused refused) {
  if (!refused) return std::nullopt;
  return std::string(*refused);
}

// Declared early because check_nodes and check_value call it ahead of its definition.
Refused json_refusal(const json::Value& value);

// Both ends are inclusive and symmetric: -9007199254740991 passes and -9007199254740992 does not.
bool safe(std::int64_t value) { return value >= -max_safe_integer && value <= max_safe_integer; }

Refused check_rate(std::int64_t cents) {
  return safe(cents) ? std::nullopt : refuse(Refusal::RateIntegerRange);
}

// Only the free JSON of each node is searched; node ids are not looked at.
Refused check_nodes(const Overhead& overhead) {
  for (const auto& [node_id, node] : overhead.nodes) {
    if (auto refused = json_refusal(node.properties)) return refused;
  }
  return std::nullopt;
}

// ------------------------------------------------------- commands, by field kinds
//
// What a command brings in is found by the declared kind of each field, so a
// new command or field is checked by construction: a free JSON value is
// searched whole (check_json), an integer the interface holds as a plain
// number (a field read with json::PlainNumberCodec) is bounded with the rate
// sentence. Records are walked field by field in declaration order,
// enumerations by their present variant, containers element by element, and
// types that can hold neither kind are skipped at compile time.

template <class C>
struct IsPlainNumber : std::false_type {};
// The match is on the codec a field is declared with, not on its integer type, so an integer field
// with another codec is left unbounded.
template <class Int>
struct IsPlainNumber<json::PlainNumberCodec<Int>> : std::true_type {};

// The general case has no `element`, so code may name Shape<T>::element only after testing
// `optional` or `sequence` with if constexpr.
template <class T>
struct Shape {
  static constexpr bool optional = false;
  static constexpr bool sequence = false;
};
template <class T>
struct Shape<std::optional<T>> {
  static constexpr bool optional = true;
  static constexpr bool sequence = false;
  using element = T;
};
template <class T>
struct Shape<std::vector<T>> {
  static constexpr bool optional = false;
  static constexpr bool sequence = true;
  using element = T;
};
template <class T>
struct Shape<std::set<T>> : Shape<std::vector<T>> {};
// The element is the map's own value type, so a loop over the map hands check_value each pair as
// it stands and the pair branch then takes key and value in turn.
template <class K, class V>
struct Shape<std::map<K, V>> {
  static constexpr bool optional = false;
  static constexpr bool sequence = true;
  using element = std::pair<const K, V>;
};

// Declared ahead because it and the two helpers below call each other.
template <class T>
constexpr bool may_hold();

template <class V, std::size_t... I>
constexpr bool any_case_may_hold(std::index_sequence<I...> /*cases*/) {
  using Cases = std::decay_t<decltype(json::Describe<V>::variants)>;
  return ([] {
    constexpr const auto& declared = std::get<I>(json::Describe<V>::variants);
    using A = typename std::tuple_element_t<I, Cases>::type;
    // A case described by a member pointer is judged by the type of that member; any other case is
    // judged as a type in its own right.
    if constexpr (requires { declared.member; }) {
      return may_hold<std::decay_t<decltype(std::declval<const A&>().*declared.member)>>();
    } else {
      return may_hold<A>();
    }
  }() || ...);
}

template <class T, std::size_t... I>
constexpr bool any_field_may_hold(std::index_sequence<I...> /*fields*/) {
  using Fields = std::decay_t<decltype(json::Describe<T>::fields)>;
  // The codec has to be asked as well as the type, since may_hold of a bare integer is false. A
  // record without fields folds to false.
  return ((IsPlainNumber<typename std::tuple_element_t<I, Fields>::codec_type>::value ||
           may_hold<typename std::tuple_element_t<I, Fields>::member_type>()) ||
          ...);
}

// Whether a value of T can hold free JSON, a plain-number integer or a command.
template <class T>
constexpr bool may_hold() {
  // Command answers true without being opened, which ends the recursion: a Batch holds a vector of
  // Command, whose cases include Batch again.
  if constexpr (std::is_same_v<T, json::Value> || std::is_same_v<T, Command>) {
    return true;
  } else if constexpr (Shape<T>::optional || Shape<T>::sequence) {
    return may_hold<typename Shape<T>::element>();
  } else if constexpr (requires {
                         typename T::first_type;
                         typename T::second_type;
                       }) {
    // A map's key type is const here, and the is_same tests above would not match a const type.
    return may_hold<std::remove_const_t<typename T::first_type>>() ||
           may_hold<typename T::second_type>();
  } else if constexpr (json::DataEnum<T>) {
    return any_case_may_hold<T>(
        std::make_index_sequence<
            std::tuple_size_v<std::decay_t<decltype(json::Describe<T>::variants)>>>{});
  } else if constexpr (json::Record<T>) {
    return any_field_may_hold<T>(std::make_index_sequence<json::detail::field_count<T>>{});
  } else {
    return false;
  }
}

// The unsigned branch compares without going through check_rate, whose signed parameter would turn
// 18446744073709551615 into -1 and let it pass. A signed value needs both ends checked, an
// unsigned one only the upper.
template <class Int>
Refused check_plain_number(Int value) {
  if constexpr (std::is_signed_v<Int>) {
    return check_rate(value);
  } else {
    return value <= static_cast<std::uint64_t>(max_safe_integer)
               ? std::nullopt
               : refuse(Refusal::RateIntegerRange);
  }
}

// Calls `action(index, alternative)` with the present alternative of `value`.
template <class V, class Action>
Refused with_alternative(const V& value, Action&& action) {
  using Base = typename json::VariantBase<V>::type;
  const Base& base = value;
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    Refused refused;
    static_cast<void>(
        ((base.index() == I &&
          (refused = action(std::integral_constant<std::size_t, I>{}, std::get<I>(base)))) ||
         ...));
    return refused;
  }
  (std::make_index_sequence<std::variant_size_v<Base>>{});
}

// What a nested command passes: the interface's whole check, or the
// number bounds alone.
enum class Walk : std::uint8_t { Interface, Bounds };

// Declared ahead because check_value comes back here for a Command nested in another one.
template <Walk walk>
Refused command_refusal(const Command& command);

template <Walk walk, class T>
Refused check_value(const T& value);

// The content of case I of enumeration V: a newtype's one member, or the
// alternative's own fields.
template <Walk walk, class V, std::size_t I, class A>
Refused check_case(const A& alternative) {
  constexpr const auto& declared = std::get<I>(json::Describe<V>::variants);
  if constexpr (requires { declared.member; }) {
    return check_value<walk>(alternative.*declared.member);
  } else {
    // Going back through check_value applies may_hold again, so an alternative with nothing to
    // check returns none at once.
    return check_value<walk>(alternative);
  }
}

// std::apply spreads the field descriptions, and the fold visits them from left to right. Each
// field's result is assigned to `refused`, and the || stops at the first one that is set, so a
// later field cannot overwrite an earlier refusal.
template <Walk walk, class T>
Refused check_fields(const T& record) {
  return std::apply(
      [&](const auto&... f) {
        Refused refused;
        static_cast<void>(((refused = [&]() -> Refused {
                             using F = std::decay_t<decltype(f)>;
                             const auto& member = record.*f.member;
                             // Asked before check_value because only the field description knows
                             // the codec; check_value would see a bare integer and skip it.
                             if constexpr (IsPlainNumber<typename F::codec_type>::value) {
                               if constexpr (Shape<typename F::member_type>::optional) {
                                 // An absent number passes.
                                 return member ? check_plain_number(*member) : std::nullopt;
                               } else {
                                 return check_plain_number(member);
                               }
                             } else {
                               return check_value<walk>(member);
                             }
                           }()) ||
                           ...));
        return refused;
      },
      json::Describe<T>::fields);
}

template <Walk walk, class T>
Refused check_value(const T& value) {
  // The branch order matters from here on, and a new kind of type needs its branch both here and
  // in may_hold.
  if constexpr (!may_hold<T>()) {
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, json::Value>) {
    return json_refusal(value);
  } else if constexpr (std::is_same_v<T, Command>) {
    // A nested Command has to take this branch and not the DataEnum one: the local-only and
    // validation rules sit in command_refusal, and a plain walk over its cases would pass them by.
    // The walk parameter goes along, so members of a batch are checked under the same rules as the
    // batch.
    return command_refusal<walk>(value);
  } else if constexpr (Shape<T>::optional) {
    return value ? check_value<walk>(*value) : std::nullopt;
  } else if constexpr (Shape<T>::sequence) {
    for (const auto& element : value) {
      if (auto refused = check_value<walk>(element)) return refused;
    }
    return std::nullopt;
  } else if constexpr (requires {
                         typename T::first_type;
                         typename T::second_type;
                       }) {
    if (auto refused = check_value<walk>(value.first)) return refused;
    return check_value<walk>(value.second);
  } else if constexpr (json::DataEnum<T>) {
    return with_alternative(value, [](auto index, const auto& alternative) {
      return check_case<walk, T, decltype(index)::value>(alternative);
    });
  } else {
    // Only a json::Record gets here, because may_hold is false for every other type that no branch
    // above handles.
    return check_fields<walk>(value);
  }
}

// Searches depth first and returns at the first hit. In {"a":[1,{"b":9007199254740992}]} the
// object leads to the array, 1 passes, the inner object leads to b, and its refusal goes straight
// up through each level. Null, booleans, strings, floats and empty containers fall through to
// none.
Refused json_refusal(const json::Value& value) {
  if (value.is_u64()) {
    return value.as_u64() > static_cast<std::uint64_t>(max_safe_integer)
               ? refuse(Refusal::JsonIntegerRange)
               : std::nullopt;
  }
  if (value.is_i64())
    return safe(value.as_i64()) ? std::nullopt : refuse(Refusal::JsonIntegerRange);
  if (value.is_array()) {
    for (const json::Value& element : value.as_array()) {
      if (auto refused = json_refusal(element)) return refused;
    }
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.as_object()) {
      if (auto refused = json_refusal(member)) return refused;
    }
  }
  return std::nullopt;
}

template <Walk walk>
Refused command_refusal(const Command& command) {
  // This walk stops here, ahead of the Sender rules below.
  if constexpr (walk == Walk::Bounds) {
    return with_alternative(command, [](auto index, const auto& c) {
      return check_case<walk, Command, decltype(index)::value>(c);
    });
  }
  // The whole command is captured next to its alternative because validate takes a Command.
  return with_alternative(command, [&command](auto index, const auto& c) -> Refused {
    using Sent = command::Sender<std::decay_t<decltype(c)>>;
    // Decided by the type of the alternative alone, so its fields are not looked at and a range
    // violation inside it goes unreported.
    if constexpr (Sent::local_only) {
      return refuse(Sent::refusal);
    } else {
      if (auto refused = check_case<walk, Command, decltype(index)::value>(c)) return refused;
      if constexpr (Sent::boundary == command::Boundary::Validated) {
        // The returned view outlives `valid`, so this relies on the text behind a ValidationError
        // not being stored in the error object.
        if (auto valid = validate(command); !valid) return to_string(valid.error());
      }
      return std::nullopt;
    }
  });
}

// Fields are named by hand here, unlike in the command walk, so a new free JSON or money field in
// a snapshot is bounded only once it is added to this list. The order of the loops decides which
// sentence wins: oversized settings and an oversized payment together give the JSON sentence.
// Within one loop it makes no difference which item fails first, as the sentence names no item.
Refused snapshot_refusal(const ProjectSnapshot& snapshot) {
  if (auto refused = json_refusal(snapshot.project.settings)) return refused;
  for (const auto& [id, element] : snapshot.elements) {
    if (auto refused = json_refusal(element.metadata)) return refused;
  }
  for (const auto& [id, day] : snapshot.shoot_days) {
    if (auto refused = json_refusal(day.weather)) return refused;
  }
  for (const auto& [id, overhead] : snapshot.overheads) {
    if (auto refused = check_nodes(overhead)) return refused;
  }
  for (const auto& [id, person] : snapshot.people) {
    // A person without a rate has nothing to bound.
    if (person.rate_cents) {
      if (auto refused = check_rate(*person.rate_cents)) return refused;
    }
  }
  for (const auto& [id, line] : snapshot.budget.lines) {
    if (auto refused = check_rate(line.rate_cents)) return refused;
  }
  for (const auto& [id, order] : snapshot.budget.purchase_orders) {
    if (auto refused = check_rate(order.amount_cents)) return refused;
  }
  for (const auto& [id, payment] : snapshot.budget.payments) {
    if (auto refused = check_rate(payment.amount_cents)) return refused;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_json(const json::Value& value) {
  return copied(json_refusal(value));
}

std::optional<std::string> check_command(const Command& command) {
  return copied(command_refusal<Walk::Interface>(command));
}

Validated check_command_bounds(const Command& command) {
  if (auto refused = command_refusal<Walk::Bounds>(command)) {
    return std::unexpected(ValidationError{*refused});
  }
  return {};
}

std::optional<std::string> check_snapshot(const ProjectSnapshot& snapshot) {
  return copied(snapshot_refusal(snapshot));
}

// Shares snapshot_refusal with check_snapshot, so the two accept and refuse the same snapshots.
Validated check_snapshot_bounds(const ProjectSnapshot& snapshot) {
  if (auto refused = snapshot_refusal(snapshot)) return std::unexpected(ValidationError{*refused});
  return {};
}

std::optional<std::string> check_av_script(const AvScript& script) {
  // The total is unsigned, so only the upper end is compared: 9007199254740991 seconds pass and
  // 9007199254740992 are refused.
  if (script.total_duration_seconds <= static_cast<std::uint64_t>(max_safe_integer))
    return std::nullopt;
  return copied(refuse(Refusal::AvDurationRange));
}

}  // namespace kelvo::wire
