/*
 * Checks that records read straight from result columns keep exact numbers and that unreadable
 * contents end in an error. Both tests write through the row mappings and read back through them;
 * the second damages the stored row with SQL in between.
 */
#include "store/rows/row_reader.hpp"

#include "store/bundle/bundle.hpp"
#include "store/rows/production.hpp"
#include "store/rows/script.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvo::store {
namespace {

using testing::outcome;

constexpr std::string_view p = "p1";

// A REAL written through JSON read back through JSON built in SQL kept only
// 15 significant digits.
TEST(RowReader, RealsKeepEveryDigitAcrossReopening) {
  const testing::TempDir dir;
  // 0.1 + 0.2 is 0.30000000000000004 as a double; cut to 15 digits it would come back as 0.3 and
  // compare unequal.
  const Location location{.name = "Pier", .lat = 0.1 + 0.2, .lng = -122.41941550000001};
  {
    auto bundle = bundle::Bundle::create(dir.path() / "film", "p1", "Film");
    ASSERT_TRUE(bundle) << to_string(bundle.error());
    testing::expect_ok(
        rows::production::location_rows().put(bundle->connection(), p, "l1", location), "put");
    // The bundle is saved and then destroyed with this block, so the value compared below comes
    // from the file.
    ASSERT_TRUE(bundle->save()) << "save";
  }
  auto reopened = bundle::Bundle::open(dir.path() / "film");
  ASSERT_TRUE(reopened) << to_string(reopened.error());
  EXPECT_EQ(rows::production::location_rows().get(reopened->connection(), p, "l1"),
            Result<std::optional<Location>>{location});
}

// Column contents only another program could store; each fails the read
// with a sentence instead of yielding a record.
TEST(RowReader, CellsNoJsonCouldHoldAreRefused) {
  const testing::TempDir dir;
  auto bundle = bundle::Bundle::create(dir.path() / "film", "p1", "Film");
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  auto& c = bundle->connection();
  const Element element{.category = "Props", .name = "LAMP"};
  struct Case {
    std::string_view change;
    std::string expected;
  };
  // The byte ff occurs in no valid UTF-8 text. In the JSON case the eighth character is the
  // closing brace after the comma.
  const Case cases[] = {
      {"UPDATE elements SET name = CAST(x'4c414dff' AS TEXT)", "invalid unicode code point"},
      {"UPDATE elements SET cast_num = -1", "invalid value: integer `-1`, expected u32"},
      {"UPDATE elements SET metadata_json = '{\"a\":1,}'", "trailing comma at line 1 column 8"},
  };
  for (const Case& k : cases) {
    testing::expect_ok(rows::script::element_rows().put(c, p, "e1", element), "put");
    // CHECK constraints are switched off so that none can stop the damaging update.
    testing::run_sql(c, "PRAGMA ignore_check_constraints = ON; " + std::string(k.change));
    EXPECT_EQ(outcome(rows::script::element_rows().get(c, p, "e1")), k.expected) << k.change;
    // Clears the damaged row so the next case starts from a fresh insert.
    testing::run_sql(c, "DELETE FROM elements");
  }
}

}  // namespace
}  // namespace kelvo::store
