// A receipt file of a budget's payments, read whole from a bundle for the
// production bible (Bundle::receipt_assets).
#pragma once

#include "store/bytes.hpp"

#include <string>

namespace kelvo::store::bundle {

struct ReceiptAsset {
  std::string asset_id = {};
  std::string filename = {};  // as recorded with the asset, unchanged
  Bytes bytes = {};
  friend bool operator==(const ReceiptAsset&, const ReceiptAsset&) = default;
};

}  // namespace kelvo::store::bundle
