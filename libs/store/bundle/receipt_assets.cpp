/*
 * Gathers the distinct receipt ids of all payments in a sorted set, then looks up each record and
 * reads its bytes, returning the first error instead of a partial list.
 */
#include "store/assets/rows.hpp"
#include "store/bundle/bundle.hpp"

#include <set>
#include <string_view>
#include <utility>

namespace kelvo::store::bundle {

Result<std::vector<ReceiptAsset>> Bundle::receipt_assets(const Budget& budget) {
  // std::string_view orders by unsigned bytes, as the ids must be.
  std::set<std::string_view> ids;
  for (const auto& [payment_id, payment] : budget.payments) {
    ids.insert(payment.receipt_asset_ids.begin(), payment.receipt_asset_ids.end());
  }
  std::vector<ReceiptAsset> receipts;
  receipts.reserve(ids.size());
  for (const std::string_view id : ids) {
    auto asset = assets::get(connection_, project_id_, id);
    if (!asset) return std::unexpected(asset.error());
    // A successful look-up without a value means that no record has this id.
    if (!*asset) return std::unexpected(Error::Missing{"Receipt asset", std::string(id)});
    auto bytes = read_asset_bytes(id, **asset);
    if (!bytes) return std::unexpected(bytes.error());
    receipts.push_back(ReceiptAsset{
        .asset_id = std::string(id), .filename = (*asset)->filename, .bytes = std::move(*bytes)});
  }
  return receipts;
}

}  // namespace kelvo::store::bundle
