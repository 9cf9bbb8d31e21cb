// Reading the sample's embedded JSON documents through the codec. The
// documents are part of the build, so one that does not read is caught by
// the tests, never by a user: reading asserts instead of returning an error.
// Internal to the sample; pure, safe from any thread.
#pragma once

#include "core/json/json.hpp"

#include <cassert>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kelvo::store::sample {

// The documents that carry a list hold it under "records".
template <class T>
struct RowList {
  std::vector<T> records = {};
};

}  // namespace kelvo::store::sample

template <class T>
struct kelvo::json::Describe<kelvo::store::sample::RowList<T>> {
  static constexpr std::string_view name = "RowList";
  static constexpr auto fields =
      std::tuple{field("records", &kelvo::store::sample::RowList<T>::records)};
};

namespace kelvo::store::sample {

template <class T>
[[nodiscard]] T read_document(std::string_view text) {
  auto read = json::from_text<T>(text);
  assert(read && "an embedded sample document does not read");
  return read ? std::move(*read) : T{};
}

// The list of a "records" document.
template <class T>
[[nodiscard]] std::vector<T> read_records(std::string_view text) {
  return read_document<RowList<T>>(text).records;
}

}  // namespace kelvo::store::sample
