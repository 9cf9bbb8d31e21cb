// Putting a list read in storage order into its table's order in C++. A
// sort in SQL over rows no index gives in that order fills a temporary
// B-tree row by row, and an owner joined only for its sort key costs a
// second lookup per row; sorting the decoded records by the same key, with
// the owner's place taken from the owners already read (json::KeyedPositions),
// gives the same list for less. A key compares as the ORDER BY it stands
// for: a text as a byte string (BINARY), a number as a number, a missing
// owner (a LEFT JOIN's NULL) before every other.
//
// Pure functions over values; safe on any thread.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::store::rows {

// A text as a sort key, in BINARY order: byte by byte, a prefix first. The
// first eight bytes, packed most significant first, settle nearly every
// compare of two ids in one integer compare; only texts that share them are
// compared in full. Views the text, which must outlive the key.
class BinaryText {
 public:
  explicit BinaryText(std::string_view text) : head_(head_of(text)), text_(text) {}

  friend std::strong_ordering operator<=>(const BinaryText& a, const BinaryText& b) {
    if (a.head_ != b.head_) return a.head_ <=> b.head_;
    return a.text_.compare(b.text_) <=> 0;
  }
  friend bool operator==(const BinaryText& a, const BinaryText& b) {
    return a.head_ == b.head_ && a.text_ == b.text_;
  }

 private:
  // Zero-filled past the end, so a text sorts with its prefixes; a text and
  // that prefix share the head, and the full compare puts the prefix first.
  static std::uint64_t head_of(std::string_view text) {
    std::uint64_t head = 0;
    if (!text.empty()) std::memcpy(&head, text.data(), std::min(text.size(), sizeof head));
    if constexpr (std::endian::native == std::endian::little) head = std::byteswap(head);
    return head;
  }

  std::uint64_t head_;
  std::string_view text_;
};

namespace detail {

// Sorts keys paired with places by the key, unless they already are.
// Whether they were.
template <class Key, class Place>
bool sort_unless_sorted(std::vector<std::pair<Key, Place>>& keys) {
  constexpr auto key = &std::pair<Key, Place>::first;
  if (std::ranges::is_sorted(keys, std::less<>{}, key)) return true;
  std::ranges::sort(keys, std::less<>{}, key);
  return false;
}

// Leaves in `items` only those at the places `place_of` reads from each
// entry of `order`, in that order.
template <class Item, class Order, class PlaceOf>
void keep_at(std::vector<Item>& items, const Order& order, PlaceOf place_of) {
  std::vector<Item> kept;
  kept.reserve(order.size());
  for (const auto& entry : order) kept.push_back(std::move(items[std::invoke(place_of, entry)]));
  items = std::move(kept);
}

}  // namespace detail

// Puts `items` in the order of `key_of(item)`, each key computed once. The
// keys must tell every two items apart (they end in the id); a key may view
// its item, as each item stays in place until all keys are compared. A list
// already in order is left as it is.
template <class Item, class KeyOf>
void sort_by_key(std::vector<Item>& items, KeyOf key_of) {
  using Key = std::invoke_result_t<KeyOf&, const Item&>;
  std::vector<std::pair<Key, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t place = 0; place < items.size(); ++place) {
    keys.emplace_back(std::invoke(key_of, std::as_const(items[place])), place);
  }
  if (detail::sort_unless_sorted(keys)) return;
  detail::keep_at(items, keys, [](const auto& keyed) { return keyed.second; });
}

// The places of the items that `rank_of(item)` puts under an owner, as an
// optional rank below `owners`, in the order of (rank, `key_of(item)`): one
// counting pass by rank, then each owner's few items sorted by their key.
// This is sort_by_key's order for a key that begins with the owner's rank,
// without comparing whole keys across owners. The keys must tell the
// items of one owner apart; a key may view its item.
template <class Item, class RankOf, class KeyOf>
std::vector<std::size_t> places_in_owner_order(const std::vector<Item>& items, std::size_t owners,
                                               RankOf rank_of, KeyOf key_of) {
  constexpr std::uint32_t unowned = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> ranks(items.size(), unowned);
  std::vector<std::size_t> starts(owners + 1, 0);
  for (std::size_t place = 0; place < items.size(); ++place) {
    if (const std::optional<std::uint32_t> rank = std::invoke(rank_of, items[place])) {
      assert(*rank < owners && "an owner's rank is below the number of owners");
      ranks[place] = *rank;
      ++starts[*rank + 1];
    }
  }
  for (std::size_t owner = 0; owner < owners; ++owner) starts[owner + 1] += starts[owner];
  std::vector<std::size_t> places(starts[owners]);
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t place = 0; place < items.size(); ++place) {
    if (ranks[place] != unowned) places[next[ranks[place]]++] = place;
  }
  const auto by_key = [&](std::size_t a, std::size_t b) {
    return std::invoke(key_of, items[a]) < std::invoke(key_of, items[b]);
  };
  for (std::size_t owner = 0; owner < owners; ++owner) {
    const auto first = places.begin() + static_cast<std::ptrdiff_t>(starts[owner]);
    const auto last = places.begin() + static_cast<std::ptrdiff_t>(starts[owner + 1]);
    if (last - first > 1 && !std::is_sorted(first, last, by_key)) std::sort(first, last, by_key);
  }
  return places;
}

// Keeps and orders `items` as places_in_owner_order places them; a list
// already in that order is left as it is.
template <class Item, class RankOf, class KeyOf>
void keep_in_owner_order(std::vector<Item>& items, std::size_t owners, RankOf rank_of,
                         KeyOf key_of) {
  const auto places = places_in_owner_order(items, owners, rank_of, key_of);
  bool in_place = places.size() == items.size();
  for (std::size_t i = 0; in_place && i < places.size(); ++i) in_place = places[i] == i;
  if (!in_place) detail::keep_at(items, places, std::identity{});
}

// The rank of each owner, by its place in `owners`, in the order of
// `key_of(owner)`; the keys must tell every two owners apart. Where a listing's order begins
// with its owner's key, the owner's rank stands for that whole key, so the
// listing's sort compares one integer where it would compare the owner's
// texts, and the owners' texts are compared once, among the owners.
template <class Owner, class KeyOf>
std::vector<std::uint32_t> ranks_by_key(const std::vector<Owner>& owners, KeyOf key_of) {
  using Key = std::invoke_result_t<KeyOf&, const Owner&>;
  std::vector<std::pair<Key, std::uint32_t>> keys;
  keys.reserve(owners.size());
  for (std::uint32_t place = 0; place < owners.size(); ++place) {
    keys.emplace_back(std::invoke(key_of, owners[place]), place);
  }
  detail::sort_unless_sorted(keys);
  std::vector<std::uint32_t> ranks(owners.size());
  for (std::uint32_t rank = 0; rank < keys.size(); ++rank) ranks[keys[rank].second] = rank;
  return ranks;
}

}  // namespace kelvo::store::rows
