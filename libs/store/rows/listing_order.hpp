// Putting a list read in storage order into its table's order in C++. A
// sort in SQL over rows no index gives in that order fills a temporary
// B-tree row by row, and an owner joined only for its sort key costs a
// second lookup per row; sorting the decoded records by the same key, with
// the owner's place taken from the owners already read (json::KeyedPositions),
// gives the same list for less. A key compares as the ORDER BY it stands for: a text as a byte
// string (BINARY), a number as a number, a missing owner (a LEFT JOIN's
// NULL) before every other.
//
// Pure functions over values; safe on any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::store::rows {

// Puts `items` in the order of `key_of(item)`, computing each key once. The
// keys must tell every two items apart (they end in the id); a key may view
// its item, as each item stays in place until all keys are compared.
template <class Item, class KeyOf>
void sort_by_key(std::vector<Item>& items, KeyOf key_of) {
  using Key = std::invoke_result_t<KeyOf&, const Item&>;
  std::vector<std::pair<Key, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t place = 0; place < items.size(); ++place) {
    keys.emplace_back(std::invoke(key_of, std::as_const(items[place])), place);
  }
  std::ranges::sort(keys, std::less<>{}, &std::pair<Key, std::size_t>::first);
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (const auto& [key, place] : keys) sorted.push_back(std::move(items[place]));
  items = std::move(sorted);
}

}  // namespace kelvo::store::rows
