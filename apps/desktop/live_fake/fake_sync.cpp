/*
 * Answers the fake service's sync and baseline calls from one shared State. The constructor gives
 * each route handler its own shared_ptr to that State, so it lives as long as a handler or the
 * FakeSync does. Handlers and the two readers take its mutex for the model and the baseline, and
 * the readers return copies.
 */
#include "desktop/live_fake/fake_sync.hpp"

#include "core/json/json.hpp"

#include <utility>

namespace kelvo::desktop::live_fake {

// The fake answers the client's own paths and records.
using namespace live;

FakeSync::FakeSync(FakeLive& live, std::size_t page_size) : state_(std::make_shared<State>()) {
  state_->page_size = page_size;
  live.route(endpoints::sync, [state = state_](const ProjectCall& call) -> Answer {
    // The body is parsed before the lock is taken, so an unreadable request gets its 422 without
    // waiting for the model.
    const auto request = json::from_text<sync::SyncRequest>(call.body);
    if (!request) return {.status = 422};
    const std::lock_guard lock(state->mutex);
    const auto response = state->model.sync(*request, state->page_size);
    if (!response) return {.status = 422, .body = response.error()};
    return {.status = 200, .body = json::to_text(*response)};
  });
  live.route(endpoints::publish_baseline, [state = state_](const ProjectCall& call) -> Answer {
    const std::lock_guard lock(state->mutex);
    state->baseline = std::string(call.body);
    return {.status = 204};
  });
  live.route(endpoints::fetch_baseline, [state = state_](const ProjectCall&) -> Answer {
    const std::lock_guard lock(state->mutex);
    if (!state->baseline) return {.status = 404};
    return {.status = 200, .body = *state->baseline};
  });
}

std::vector<sync::Operation> FakeSync::operations() const {
  const std::lock_guard lock(state_->mutex);
  return state_->model.operations();
}

std::optional<std::string> FakeSync::baseline() const {
  const std::lock_guard lock(state_->mutex);
  return state_->baseline;
}

}  // namespace kelvo::desktop::live_fake
