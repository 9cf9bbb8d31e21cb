/*
 * Reads image assets from the open project and extracts colour palettes from them. Both commands
 * keep decoding outside the bundle lock, so other work on the project need not wait for it. The
 * single form copies the bytes out first; the combined form fetches each image through a callback.
 */
#include "desktop/commands/palettes.hpp"

#include "desktop/app/app.hpp"
#include "store/assets/palette.hpp"

#include <memory>
#include <optional>

namespace kelvo::desktop {

Answer<std::vector<std::string>> extract_palette(App& app, std::string asset_id) {
  store::Bytes bytes;
  {
    auto session = app.lock_session();
    auto bundle = session->bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto read = (*bundle)->read_asset(asset_id);
    if (!read) return std::unexpected(store::to_string(read.error()));
    bytes = std::move(*read);
  }
  auto palette = store::assets::extract_image_palette(bytes);
  if (!palette) return std::unexpected(store::to_string(palette.error()));
  return std::move(*palette);
}

Answer<ExtractedPalette> extract_combined_palette(App& app, std::vector<std::string> asset_ids) {
  // The session lock lasts only for this statement; the shared pointer then keeps the bundle alive
  // for the reads.
  const std::shared_ptr<store::bundle::SharedBundle> shared = app.lock_session()->shared_bundle();
  // The bundle is held for one read at a time; every decode runs without it.
  std::optional<std::string> unavailable;
  auto combined = store::assets::combine_image_palettes(
      asset_ids, [&](const std::string& id) -> store::Result<store::Bytes> {
        auto bundle = shared->lock();
        if (!bundle) {
          // The callback can return only a store error, so the lock's own sentence is kept aside.
          unavailable = std::move(bundle.error());
          return store::refuse(
              store::Refusal::BundleReadOnly);  // ends the walk; the sentence above is told
        }
        return (*bundle)->read_asset(id);
      });
  // Checked first, because the combined result then holds just the substitute error.
  if (unavailable) return std::unexpected(std::move(*unavailable));
  if (!combined) return std::unexpected(store::to_string(combined.error()));
  return ExtractedPalette{.colors = std::move(combined->colors),
                          .source_image_count = combined->source_image_count};
}

}  // namespace kelvo::desktop
