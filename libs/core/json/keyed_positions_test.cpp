/*
 * Tests that KeyedPositions, built from a list of id and value pairs, gives the index of an id's
 * first pair, and nullopt for an id the list lacks. One test uses a few awkward ids, the other
 * 5,000 generated ones and an empty list.
 */
#include "core/json/keyed_positions.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace kelvo::json {
namespace {

Keyed<int> listed(std::initializer_list<std::string> ids) {
  Keyed<int> out;
  // The size is read before the pair is added, so each value equals its pair's index.
  for (const std::string& id : ids) out.emplace_back(id, static_cast<int>(out.size()));
  return out;
}

TEST(KeyedPositions, FindsEachIdAtItsFirstPlaceAndNothingElse) {
  // Prefixes of one another, case, the empty id, a repeat and a NUL byte.
  const std::string nul("b\0c", 3);
  const auto ids = listed({"ab", "a", "", "AB", "abc", "a", nul});
  const KeyedPositions places(ids);
  // The NUL id at 6 and the absent "b" belong together: a comparison that stopped at the NUL would
  // find "b" at 6.
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {{"ab", 0},
                                                                      {"a", 1},
                                                                      {"", 2},
                                                                      {"AB", 3},
                                                                      {"abc", 4},
                                                                      {nul, 6},
                                                                      {"b", std::nullopt},
                                                                      {"abcd", std::nullopt}};
  for (const auto& [id, place] : cases) EXPECT_EQ(places.of(id), place) << id;
}

TEST(KeyedPositions, FindsEveryIdOfALargeCollectionAndNoneOfAnEmptyOne) {
  Keyed<int> many;
  for (int i = 0; i < 5'000; ++i) many.emplace_back("sh" + std::to_string(i), i);
  const KeyedPositions places(many);
  for (std::size_t place = 0; place < many.size(); ++place) {
    ASSERT_EQ(places.of(many[place].first), place);
  }
  // The ids run from sh0 to sh4999, so this is the first number past the end.
  EXPECT_EQ(places.of("sh5000"), std::nullopt);
  EXPECT_EQ(KeyedPositions(Keyed<int>{}).of(""), std::nullopt);
}

}  // namespace
}  // namespace kelvo::json
