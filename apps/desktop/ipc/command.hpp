// One interface command as the catalogue records it, and `command<Fn>`,
// which builds that record from the command's function: the argument types
// and the result type come from the function's signature, so the dispatcher
// and the bindings file read the same declaration.
//
// A command function has the form
//   Answer<Result> name(App& app, Argument1 a1, Argument2 a2, ...);
// Its failure is the sentence alone; the record's error form decides how
// it travels. A command whose failure is a value of its own returns
//   std::expected<Result, Error> name(App& app, ...);
// and declares ErrorForm::Value: the error travels in its JSON form and
// its interface type is Error's. Records are built once and only read
// afterwards.
#pragma once

#include "core/json/json.hpp"
#include "desktop/ipc/values.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::desktop {

class App;

template <class T>
using Answer = std::expected<T, std::string>;

enum class Execution : std::uint8_t {
  Sync,   // runs to completion on the thread that delivered the call
  Async,  // runs as a task of its own
};

enum class ErrorForm : std::uint8_t {
  Text,     // the sentence as a JSON string
  Message,  // {"Message": sentence}
  Value,    // the command's own error value in its JSON form
  None,     // cannot fail: the interface takes the result alone
};

// What goes back to the interface: the result, or the error value, as JSON
// text; or, for a command answering `BinaryResponse`, its raw bytes, which
// the window hands to the page as they are (json stays empty then).
struct Reply {
  bool ok = false;
  std::string json = {};
  std::optional<std::vector<std::uint8_t>> bytes = {};
  friend bool operator==(const Reply&, const Reply&) = default;
};

struct CommandDef {
  std::string_view name = {};
  Execution execution = Execution::Async;
  ErrorForm error = ErrorForm::Text;
  std::string_view doc = {};                // one line with its leading space, or empty
  std::vector<std::string> arguments = {};  // declared names, snake_case
  std::vector<std::string> keys = {};       // the same in camelCase, as sent
  // The argument types in order, and the success type.
  std::vector<json::TypeExpr> (*describe_arguments)(json::TypeRegistry&) = nullptr;
  json::TypeExpr (*describe_result)(json::TypeRegistry&) = nullptr;
  // ErrorForm::Value: the error value's type; null otherwise.
  json::TypeExpr (*describe_error)(json::TypeRegistry&) = nullptr;
  // Decodes the payload, runs the command and forms its reply.
  Reply (*run)(App&, const CommandDef&, const json::Value& payload) = nullptr;
};

// The command named exactly `name` (bytes, case-sensitive) in `commands`,
// or null. Allocates nothing; compares only names of the same length.
[[nodiscard]] const CommandDef* find_command(std::span<const CommandDef> commands,
                                             std::string_view name);

// The message for the first name occurring twice in `commands`, if any.
[[nodiscard]] std::optional<std::string> duplicate_registration(
    std::span<const CommandDef> commands);

// "suggested_name" -> "suggestedName": every underscore dropped and the
// letter after it upper-cased.
[[nodiscard]] std::string camel_case(std::string_view snake);

// The reply of a failed command in `form`.
[[nodiscard]] Reply failure_reply(ErrorForm form, std::string sentence);
// The dispatcher's own failures are bare strings whatever the command.
[[nodiscard]] Reply dispatch_failure(std::string text);

// "invalid args `key` for command `name`: command name missing required key key"
[[nodiscard]] std::string missing_argument(std::string_view key, std::string_view command);
// "invalid args `key` for command `name`: " + the reader's detail
[[nodiscard]] std::string invalid_argument(std::string_view key, std::string_view command,
                                           const json::Error& error);

namespace detail {

template <class F>
struct Signature;
template <class R, class E, class... A>
struct Signature<std::expected<R, E> (*)(App&, A...)> {
  using result = R;
  using error = E;
  using arguments = std::tuple<std::decay_t<A>...>;
};

template <auto Fn>
inline constexpr bool has_error_value =
    !std::is_same_v<typename Signature<decltype(Fn)>::error, std::string>;

// Reads the argument under `key`; an optional one may be absent or null.
template <class T>
Answer<T> decode_argument(const json::Value& payload, std::string_view key,
                          std::string_view command) {
  const json::Value* value = payload.find(key);
  if (value == nullptr) {
    if constexpr (json::is_optional_v<T>) {
      return T{};
    } else {
      return std::unexpected(missing_argument(key, command));
    }
  }
  auto read = json::from_value<T>(*value);
  if (!read) return std::unexpected(invalid_argument(key, command, read.error()));
  return std::move(*read);
}

template <auto Fn>
Reply run(App& app, const CommandDef& def, const json::Value& payload) {
  using S = Signature<decltype(Fn)>;
  using Arguments = typename S::arguments;
  Arguments arguments{};
  std::string refusal;
  // In declaration order; the first failure ends the call.
  const bool decoded = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ([&] {
      auto read =
          decode_argument<std::tuple_element_t<I, Arguments>>(payload, def.keys[I], def.name);
      if (!read) {
        refusal = std::move(read.error());
        return false;
      }
      std::get<I>(arguments) = std::move(*read);
      return true;
    }() && ...);
  }
  (std::make_index_sequence<std::tuple_size_v<Arguments>>{});
  if (!decoded) return dispatch_failure(std::move(refusal));
  auto answer =
      std::apply([&](auto&&... a) { return Fn(app, std::move(a)...); }, std::move(arguments));
  if (!answer) {
    if constexpr (has_error_value<Fn>) {
      return Reply{.ok = false, .json = json::to_text(answer.error())};
    } else {
      return failure_reply(def.error, std::move(answer.error()));
    }
  }
  if constexpr (std::is_same_v<typename S::result, BinaryResponse>) {
    return Reply{.ok = true, .bytes = std::move(answer->bytes)};
  } else {
    return Reply{.ok = true, .json = json::to_text(*answer)};
  }
}

template <auto Fn>
std::vector<json::TypeExpr> describe_arguments(json::TypeRegistry& types) {
  using Arguments = typename Signature<decltype(Fn)>::arguments;
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::vector<json::TypeExpr>{
        json::Codec<std::tuple_element_t<I, Arguments>>::describe(types)...};
  }
  (std::make_index_sequence<std::tuple_size_v<Arguments>>{});
}

template <auto Fn>
json::TypeExpr describe_result(json::TypeRegistry& types) {
  return json::Codec<typename Signature<decltype(Fn)>::result>::describe(types);
}

template <auto Fn>
json::TypeExpr describe_error(json::TypeRegistry& types) {
  return json::Codec<typename Signature<decltype(Fn)>::error>::describe(types);
}

}  // namespace detail

// The record of `Fn` under `name`, its arguments named in declaration order.
template <auto Fn>
[[nodiscard]] CommandDef command(std::string_view name, Execution execution, ErrorForm error,
                                 std::vector<std::string> arguments, std::string_view doc = {}) {
  using Arguments = typename detail::Signature<decltype(Fn)>::arguments;
  // A name list that does not fit the function, or an error form that does
  // not fit its error type, is a defect of the catalogue.
  if (arguments.size() != std::tuple_size_v<Arguments>) std::abort();
  if (detail::has_error_value<Fn> != (error == ErrorForm::Value)) std::abort();
  std::vector<std::string> keys;
  for (const std::string& argument : arguments) keys.push_back(camel_case(argument));
  return CommandDef{
      .name = name,
      .execution = execution,
      .error = error,
      .doc = doc,
      .arguments = std::move(arguments),
      .keys = std::move(keys),
      .describe_arguments = &detail::describe_arguments<Fn>,
      .describe_result = &detail::describe_result<Fn>,
      .describe_error = detail::has_error_value<Fn> ? &detail::describe_error<Fn> : nullptr,
      .run = &detail::run<Fn>};
}

}  // namespace kelvo::desktop
