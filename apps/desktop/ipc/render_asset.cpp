/*
 * Reads one asset's bytes while `guard` holds the bundle's lock, released on return, and turns a
 * failed lock or a failed read into a sentence.
 */
#include "desktop/ipc/render_asset.hpp"

namespace kelvo::desktop {

std::expected<store::Bytes, std::string> read_render_asset(store::bundle::SharedBundle& bundle,
                                                           std::string_view asset_id) {
  auto guard = bundle.lock();
  if (!guard) return std::unexpected(std::string(poisoned_lock));
  auto bytes = (*guard)->read_asset(asset_id);
  if (!bytes) return std::unexpected(store::to_string(bytes.error()));
  return std::move(*bytes);
}

}  // namespace kelvo::desktop
