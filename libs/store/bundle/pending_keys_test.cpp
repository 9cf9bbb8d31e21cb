#include "store/bundle/pending_keys.hpp"

#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::store::bundle {
namespace {

// More elements pending than a few batches hold, as after the first
// writable open of a project stored before the keys, all keyed in rounds.
TEST(PendingKeys, EveryPendingKeyIsStoredAcrossBatches) {
  const testing::TempDir dir;
  auto made = Bundle::create(dir.path() / "film", "p1", "Film");
  ASSERT_TRUE(made) << to_string(made.error());
  SharedBundle shared(std::move(*made));
  const std::int64_t count = 2 * key_batch + 1;
  {
    auto guard = shared.lock();
    ASSERT_TRUE(guard) << guard.error();
    testing::run_sql((*guard)->connection(),
                     fmt::format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < {}) INSERT INTO elements (id, project_id, category, "
                                 "name, notes, metadata_json) SELECT 'e' || i, 'p1', 'Props', "
                                 "'Lamp ' || i, '', '{{}}' FROM n",
                                 count));
  }
  key_pending_elements(shared);
  auto guard = shared.lock();
  ASSERT_TRUE(guard) << guard.error();
  auto& connection = (*guard)->connection();
  const auto count_of = [&connection](std::string_view where) -> std::int64_t {
    auto value = connection.query_integer(std::string("SELECT count(*) FROM element_keys WHERE ") +
                                          std::string(where));
    return value ? *value : -1;
  };
  EXPECT_EQ(count_of("name_key IS NULL"), 0);
  EXPECT_EQ(count_of("category_key = 'props'"), count);
  EXPECT_EQ(count_of(fmt::format("element_id = 'e{0}' AND name_key = 'lamp {0}'", count)), 1);
}

}  // namespace
}  // namespace kelvo::store::bundle
