// Test support: records from their JSON text, and writes that must succeed.
#pragma once

#include "core/json/json.hpp"
#include "store/error.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::store::testing {

template <class T>
T record(std::string_view text) {
  auto read = json::from_text<T>(text);
  if (!read) ADD_FAILURE() << text << ": " << json::to_string(read.error());
  return read ? std::move(*read) : T{};
}

template <class R>
void expect_ok(const R& result, std::string_view what) {
  if (!result) ADD_FAILURE() << what << ": " << debug_string(result.error());
}

// The user-facing text of a failed result, or "ok".
template <class R>
std::string outcome(const R& result) {
  return result ? std::string("ok") : to_string(result.error());
}

// The user-facing text of a refusal, kept for the whole run so that views of
// it never dangle.
inline const std::string& refused(Refusal refusal) {
  static const auto texts = [] {
    std::array<std::string, refusal_count> out;
    for (std::size_t i = 0; i < refusal_count; ++i) {
      out[i] = to_string(Error{static_cast<Refusal>(i)});
    }
    return out;
  }();
  return texts[static_cast<std::size_t>(refusal)];
}

}  // namespace kelvo::store::testing
