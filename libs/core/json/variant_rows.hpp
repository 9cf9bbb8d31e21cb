// A closed set kept as one tuple of rows, each row naming its record
// (`request_type`) and that record's JSON variant name (`name`): the
// std::variant of the records in the rows' order, the position of a record's
// row, and the JSON cases of that variant. Adding a row adds the alternative
// and its JSON case together; two rows with one record do not build.
// Compile-time only; safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace kelvo::json {

// The position of the row whose record is `Record`; the row count when no
// row has it.
template <class Rows, class Record>
inline constexpr std::size_t row_index = [] {
  constexpr auto count = std::tuple_size_v<Rows>;
  return []<std::size_t... I>(std::index_sequence<I...>) {
    constexpr bool same[] = {
        std::is_same_v<Record, typename std::tuple_element_t<I, Rows>::request_type>...};
    std::size_t index = 0;
    while (index < count && !same[index]) ++index;
    return index;
  }
  (std::make_index_sequence<count>{});
}();

template <class Rows>
struct RowVariant;
template <class... Row>
struct RowVariant<std::tuple<Row...>> {
  static_assert(
      []<std::size_t... I>(std::index_sequence<I...>) {
        return ((row_index<std::tuple<Row...>, typename Row::request_type> == I) && ...);
      }(std::index_sequence_for<Row...>{}),
      "each row has a record of its own");
  using type = std::variant<typename Row::request_type...>;
};

// One alternative per row, in the rows' order.
template <class Rows>
using row_variant = typename RowVariant<Rows>::type;

// The JSON cases of `row_variant<Rows>`, in the rows' order: a record
// without fields is a unit variant, any other a struct variant.
template <class Rows>
[[nodiscard]] constexpr auto row_cases(const Rows& rows) {
  return std::apply(
      [](const auto&... row) {
        const auto case_of = [](const auto& one) {
          using R = typename std::decay_t<decltype(one)>::request_type;
          if constexpr (std::is_empty_v<R>) {
            return unit_variant<R>(one.name);
          } else {
            return struct_variant<R>(one.name);
          }
        };
        return std::tuple{case_of(row)...};
      },
      rows);
}

}  // namespace kelvo::json
