/*
 * Answers the Live sync commands of the interface. The three reports go through `read_bundle`,
 * which holds the session lock while the store is read, and turn its records into the interface's
 * types and its errors into sentences. Pull and flush take no lock here: they pass the token to
 * `exchange` and differ only in the mode.
 */
#include "desktop/live/commands.hpp"

#include "desktop/app/app.hpp"
#include "desktop/live/exchange.hpp"

#include <utility>

namespace kelvo::desktop::live {
namespace {

// Runs `read` on the open bundle (plain read access) under the session lock.
template <class Read>
auto read_bundle(App& app, Read&& read) -> decltype(read(std::declval<Bundle&>())) {
  // Held until the function returns, so `read` must give back values of its own and no references
  // into the bundle.
  auto session = app.lock_session();
  auto bundle = session->bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return read(**bundle);
}

}  // namespace

Answer<std::optional<DesktopLiveStatus>> get_live_sync_status(App& app) {
  return read_bundle(app, [](Bundle& bundle) -> Answer<std::optional<DesktopLiveStatus>> {
    auto read = bundle.live_status();
    if (!read) return std::unexpected(store::to_string(read.error()));
    // The outer result says whether the read worked, the inner optional whether there is an
    // enrollment. A project without one is therefore a success holding null, not an error.
    if (!*read) return std::nullopt;
    return DesktopLiveStatus{std::move(**read)};
  });
}

Answer<std::vector<DesktopLiveConflict>> get_live_sync_conflicts(App& app) {
  return read_bundle(app, [](Bundle& bundle) -> Answer<std::vector<DesktopLiveConflict>> {
    auto read = bundle.live_conflicts();
    if (!read) return std::unexpected(store::to_string(read.error()));
    std::vector<DesktopLiveConflict> conflicts;
    conflicts.reserve(read->size());
    for (auto& conflict : *read) {
      conflicts.push_back(
          {.client_id = std::move(conflict.client_id), .lamport = conflict.lamport});
    }
    return conflicts;
  });
}

Answer<std::vector<DesktopConfirmationReceipt>> get_live_confirmation_cache(App& app) {
  return read_bundle(app, [](Bundle& bundle) -> Answer<std::vector<DesktopConfirmationReceipt>> {
    auto read = bundle.confirmation_receipts();
    if (!read) return std::unexpected(store::to_string(read.error()));
    std::vector<DesktopConfirmationReceipt> receipts;
    receipts.reserve(read->size());
    for (auto& receipt : *read) receipts.push_back(DesktopConfirmationReceipt{std::move(receipt)});
    return receipts;
  });
}

Answer<DesktopLiveStatus> pull_live_sync(App& app, std::string editor_token) {
  return exchange(app, std::move(editor_token), ExchangeMode::Pull);
}

Answer<DesktopLiveStatus> flush_live_sync(App& app, std::string editor_token) {
  return exchange(app, std::move(editor_token), ExchangeMode::Flush);
}

}  // namespace kelvo::desktop::live
