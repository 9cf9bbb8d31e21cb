// The receipt files of a budget's payments, read whole from a bundle for the
// production bible. The caller holds the bundle (it serves one thread at a
// time); nothing is written.
#pragma once

#include "core/budget/budget.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bytes.hpp"
#include "store/error.hpp"

#include <string>
#include <vector>

namespace kelvo::store::bundle {

struct ReceiptAsset {
  std::string asset_id = {};
  std::string filename = {};  // as recorded with the asset, unchanged
  Bytes bytes = {};
  friend bool operator==(const ReceiptAsset&, const ReceiptAsset&) = default;
};

// One receipt per distinct asset id that `budget`'s payments name, in
// ascending byte order of the id, each with its bytes. Missing "Receipt
// asset" for an id without its asset row, then the errors of
// Bundle::read_asset_bytes; the first failure ends the call.
[[nodiscard]] Result<std::vector<ReceiptAsset>> receipt_assets(Bundle& bundle,
                                                               const Budget& budget);

}  // namespace kelvo::store::bundle
