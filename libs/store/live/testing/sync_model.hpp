// Test support: the Live service's sync model for one project, without HTTP.
// It keeps every operation it was sent under (client id, Lamport time); a
// resend identical to the kept operation is taken once, and one that differs
// refuses the whole request, keeping nothing of it. A reply carries, in Live
// operation order, every kept operation above the requester's `known` time
// for its client (0 for a client it does not list), its own echoes included,
// cut to the page size, with `has_more` while anything above was left out.
// Plain value; one thread at a time.
#pragma once

#include "sync/operation.hpp"
#include "sync/sync_page.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::store::live::testing {

class SyncModel {
 public:
  // Keeps the request's operations and answers with one page of at most `page_size`
  // operations. The refusal names the operation that differs from the one kept.
  [[nodiscard]] std::expected<sync::SyncResponse, std::string> sync(
      const sync::SyncRequest& request, std::size_t page_size) {
    for (const sync::Operation& operation : request.operations) {
      const auto kept = kept_.find(key(operation));
      if (kept != kept_.end() && kept->second != operation) {
        return std::unexpected("operation " + operation.client_id + "@" +
                               std::to_string(operation.lamport) + " differs from the kept one");
      }
    }
    for (const sync::Operation& operation : request.operations) {
      kept_.try_emplace(key(operation), operation);
    }
    sync::SyncResponse response;
    for (const auto& [at, operation] : kept_) {
      const auto known = request.known.find(operation.client_id);
      if (known != request.known.end() && operation.lamport <= known->second) continue;
      if (response.operations.size() == page_size) {
        response.has_more = true;
        break;
      }
      response.operations.push_back(operation);
    }
    return response;
  }

  // Every kept operation in Live operation order.
  [[nodiscard]] std::vector<sync::Operation> operations() const {
    std::vector<sync::Operation> out;
    out.reserve(kept_.size());
    for (const auto& [at, operation] : kept_) out.push_back(operation);
    return out;
  }

 private:
  // Live operation order: Lamport time, then client id byte by byte.
  using Key = std::pair<std::uint64_t, std::string>;
  static Key key(const sync::Operation& operation) {
    return {operation.lamport, operation.client_id};
  }

  std::map<Key, sync::Operation> kept_;
};

}  // namespace kelvo::store::live::testing
