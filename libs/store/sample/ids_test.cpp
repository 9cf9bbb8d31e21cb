#include "store/sample/ids.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::sample {
namespace {

TEST(SampleIds, ShotIdLowersOnlyAsciiCapitals) {
  struct Case {
    std::string_view code, id;
  };
  const Case cases[] = {
      {"45A", "shot-45a"}, {"1a", "shot-1a"},
      {"58E", "shot-58e"}, {"\u00C9X", "shot-\u00C9x"},  // a capital outside ASCII stays as it is
      {"", "shot-"},
  };
  for (const Case& c : cases) EXPECT_EQ(shot_id(c.code), c.id) << c.code;
  EXPECT_EQ(scene_id("88"), "scene-88");
}

}  // namespace
}  // namespace kelvo::store::sample
