#include "store/bundle/shared_bundle.hpp"

#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvo::store::bundle {
namespace {

TEST(SharedBundle, ThrowingHolderPoisonsEveryLaterLock) {
  const testing::TempDir dir;
  auto made = Bundle::create(dir.path() / "film", "p1", "Film");
  ASSERT_TRUE(made) << to_string(made.error());
  SharedBundle shared(std::move(*made));
  {
    auto guard = shared.lock();
    ASSERT_TRUE(guard) << guard.error();
    EXPECT_EQ((*guard)->project_snapshot()->project.title, "Film");
  }
  ASSERT_TRUE(shared.lock()) << "a guard released normally must not poison";
  try {
    auto guard = shared.lock();
    ASSERT_TRUE(guard);
    throw std::runtime_error("failed inside");
  } catch (const std::runtime_error&) {
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto again = shared.lock();
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), "The active project is unavailable.");
  }
}

}  // namespace
}  // namespace kelvo::store::bundle
