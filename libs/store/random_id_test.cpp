#include "store/random_id.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace kelvo::store {
namespace {

// Every id of a batch, and a lone one, is a version-4 UUID unlike the others.
TEST(RandomIds, AreVersionFourUuidsThatDoNotRepeat) {
  static const std::regex uuid(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::vector<std::string> ids = random_uuids(5'000);
  ids.push_back(random_uuid());
  ASSERT_EQ(ids.size(), 5'001U);
  for (const std::string& id : ids) EXPECT_TRUE(std::regex_match(id, uuid)) << id;
  EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_TRUE(random_uuids(0).empty());
}

}  // namespace
}  // namespace kelvo::store
