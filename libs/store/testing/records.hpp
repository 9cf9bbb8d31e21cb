// Test support: records from their JSON text, and writes that must succeed.
#pragma once

#include "core/json/json.hpp"
#include "store/error.hpp"

#include <gtest/gtest.h>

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

}  // namespace kelvo::store::testing
