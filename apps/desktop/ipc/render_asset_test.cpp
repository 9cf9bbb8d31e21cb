/*
 * Checks the asset read against a bundle on disk: stored bytes come back unchanged, an unknown id
 * gives the store's sentence, and a bundle whose lock holder threw gives the poisoned answer.
 */
#include "desktop/ipc/render_asset.hpp"

#include "store/testing/images.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvo::desktop {
namespace {

using store::bundle::Bundle;
using store::bundle::SharedBundle;

TEST(ReadRenderAsset, ReadsTheStoredBytesOfAReopenedBundleEachTime) {
  const store::testing::TempDir dir;
  const store::Bytes picture = store::testing::png(2, 1, {{.r = 255}, {.b = 255}});
  std::string id;
  {
    auto bundle = Bundle::create(dir.path() / "film.kelvo", "p1", "Night Shift");
    ASSERT_TRUE(bundle) << store::to_string(bundle.error());
    auto stored = bundle->register_asset_bytes("frame.png", picture,
                                               store::executor::HistorySource::Ui, true);
    ASSERT_TRUE(stored) << store::to_string(stored.error());
    id = stored->first;
    // The bundle is closed before it is opened again, so the bytes read below come from disk and
    // not from the handle that stored them.
    ASSERT_TRUE(std::move(*bundle).close());
  }
  auto reopened = Bundle::open(dir.path() / "film.kelvo");
  ASSERT_TRUE(reopened) << store::to_string(reopened.error());
  SharedBundle shared(std::move(*reopened));
  EXPECT_EQ(read_render_asset(shared, id), picture);
  EXPECT_EQ(read_render_asset(shared, id), picture);  // nothing held between reads
  EXPECT_EQ(read_render_asset(shared, "nope"),
            std::unexpected(std::string("Asset nope could not be found.")));

  // The guard is destroyed while the exception unwinds, which poisons the bundle; this step comes
  // last because reads fail from then on.
  try {
    auto guard = shared.lock();
    throw std::runtime_error("a holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(read_render_asset(shared, id), std::unexpected(std::string(poisoned_lock)));
}

}  // namespace
}  // namespace kelvo::desktop
