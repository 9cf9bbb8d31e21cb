// Test support: the sync and bootstrap endpoints of the fake Live service,
// backed by the store-level sync model. POST v1/projects/{id}/sync answers
// one page of the model (422 when the request does not read or the model
// refuses it); PUT v1/projects/{id}/bootstrap keeps the baseline text and
// GET answers it (404 before one was put). One model for all projects, as
// the tests attach one project. Tests and benchmarks only, from any thread;
// its routes run on the fake's own server threads.
#pragma once

#include "desktop/live_fake/fake_live.hpp"
#include "store/live/testing/sync_model.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live_fake {

class FakeSync {
 public:
  // Installs the routes on `live`, which must outlive every request; pages
  // carry at most `page_size` operations.
  FakeSync(FakeLive& live, std::size_t page_size);

  // Every operation the service keeps, in Live operation order.
  [[nodiscard]] std::vector<sync::Operation> operations() const;
  // The baseline put last, as sent.
  [[nodiscard]] std::optional<std::string> baseline() const;

 private:
  struct State {
    std::mutex mutex;
    store::live::testing::SyncModel model;  // guarded by mutex
    std::optional<std::string> baseline;    // guarded by mutex
    std::size_t page_size = 0;
  };
  std::shared_ptr<State> state_;  // shared with the routes
};

}  // namespace kelvo::desktop::live_fake
