#include "sync/sync_page.hpp"

#include <algorithm>

namespace kelvo::sync {

bool contains(std::span<const ConfirmationReceipt> receipts, const ConfirmationReceipt& receipt) {
  return std::ranges::find(receipts, receipt) != receipts.end();
}

}  // namespace kelvo::sync
