// Must not compile: two rows of a closed set name one record. A request of
// that record could never say which row it meant.
#include "core/json/variant_rows.hpp"

#include <string_view>
#include <tuple>
#include <type_traits>

namespace repeated {
struct Wide {};
struct Close {};
template <class Record>
struct Row {
  using request_type = Record;
  std::string_view name;
};
constexpr auto rows = std::tuple{Row<Wide>{"Wide"}, Row<Close>{"Close"}, Row<Wide>{"Tele"}};
using Request = kelvo::json::row_variant<std::decay_t<decltype(rows)>>;
Request request = Wide{};
}  // namespace repeated
