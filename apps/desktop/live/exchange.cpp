/*
 * Carries one exchange from waiting for the network turn to the final status. It pins the
 * project's bundle and reads its enrollment, publishes a waiting baseline, then loops: build a
 * request, send the files it names, post it, fetch the files the reply names, merge the reply. A
 * Run carries the handle, token, cancel token and HTTP client through these steps. Store work
 * happens in short locked steps with the transfers between them, so the open project can change in
 * between, and each locked step has to compare handles again. The first failure ends the run as a
 * sentence.
 */
#include "desktop/live/exchange.hpp"

#include "desktop/app/app.hpp"
#include "desktop/live/network.hpp"
#include "desktop/live/transport/assets.hpp"
#include "desktop/live/transport/transport.hpp"
#include "sync/bootstrap.hpp"
#include "sync/operation.hpp"

#include <optional>
#include <utility>

namespace kelvo::desktop::live {
namespace {

using store::bundle::SharedBundle;
using Handle = std::shared_ptr<SharedBundle>;
template <class T>
using Outcome = std::expected<T, std::string>;

constexpr std::string_view project_changed = "The open project changed during Live sync.";
constexpr std::string_view not_attached = "This project is not attached to Live.";
constexpr std::string_view not_permitted =
    "This Live session does not permit the requested action.";
constexpr std::string_view baseline_waits =
    "Finish publishing the Live baseline before pulling changes.";
constexpr std::string_view cursor_stuck = "Live did not advance its sync cursor.";

// The result converts to any Outcome<T>, so one call serves functions with different value types.
std::unexpected<std::string> fail(std::string_view sentence) {
  return std::unexpected(std::string(sentence));
}
std::unexpected<std::string> fail(TransportError error) { return fail(to_string(error)); }
std::unexpected<std::string> fail(const store::Error& error) {
  return std::unexpected(store::to_string(error));
}

// What one exchange keeps while it runs.
struct Run {
  App& app;
  // Null until open() sets it; locked() and file_bytes() rely on it.
  Handle handle;  // the project this exchange works on
  // A view: the caller's string must outlive the run.
  std::string_view token;
  ExchangeMode mode;
  std::stop_token cancel;
  // Read once by open(); the endpoint, Live id and archived flag used later come from this copy,
  // not from the status re-read after each page.
  DesktopLiveStatus opening = {};
  // Empty until exchange_over() has the endpoint from `opening`; the transfer steps dereference it
  // unchecked.
  std::optional<LiveHttp> http = {};
};

// Runs `step` on the editable bundle under the session lock, provided the
// session still holds the exchange's bundle handle (by identity). The
// session guard is handed over too, for a step that publishes after
// releasing the bundle.
template <class Step>
auto locked(Run& run, Step&& step)
    -> decltype(step(std::declval<SessionGuard&>(), std::declval<SharedBundle::Guard&>())) {
  if (run.cancel.stop_requested()) return fail(TransportError::Cancelled);
  auto session = run.app.lock_session();
  // The run shares ownership of its handle, so the address cannot be reused by another bundle and
  // equal pointers mean the same bundle.
  if (session->shared_bundle() != run.handle) return fail(project_changed);
  auto bundle = session->editable_bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return step(session, *bundle);
}

// The bytes of one asset file, read through the exchange's own handle for
// one read, without the session lock.
Outcome<store::Bytes> file_bytes(Run& run, std::string_view asset_id, const ProjectAsset& asset) {
  if (run.cancel.stop_requested()) return fail(TransportError::Cancelled);
  // The guard ends with this function, so the bundle is free again before the caller sends the
  // bytes.
  auto bundle = run.handle->lock();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  auto bytes = (*bundle)->live_asset_bytes(asset_id, asset);
  if (!bytes) return fail(bytes.error());
  return std::move(*bytes);
}

// A file that cannot be read locally ends the exchange here, whereas fetch_missing() takes the
// same failure to mean the file is absent.
Outcome<void> upload_file(Run& run, std::string_view asset_id, const ProjectAsset& asset) {
  auto bytes = file_bytes(run, asset_id, asset);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto sent =
      assets::upload(*run.http, run.opening.live_id, run.token, asset_id, *bytes, run.cancel);
  if (!sent) return fail(sent.error());
  return {};
}

// Sends the files first and the manifest that names them last. Nothing is recorded locally:
// merge_page() acknowledges the baseline once the first sync page has been handled.
Outcome<void> publish_baseline(Run& run, const sync::Bootstrap& baseline) {
  for (const auto& [asset_id, asset] : baseline.snapshot.assets) {
    if (auto sent = upload_file(run, asset_id, asset); !sent) return sent;
  }
  auto request = run.http->request(endpoints::publish_baseline, {run.opening.live_id}, run.token);
  if (!request) return fail(request.error());
  auto body = json_body(std::move(*request), baseline);
  if (!body) return fail(body.error());
  // The body of the reply is not read; a reply without an error is enough.
  auto reply = send(std::move(*body), run.cancel);
  if (!reply) return fail(reply.error());
  return {};
}

// The response is only parsed here. The caller must screen its asset ids before using them.
Outcome<sync::SyncResponse> sync_page(Run& run, const sync::SyncRequest& request) {
  auto made = run.http->request(endpoints::sync, {run.opening.live_id}, run.token);
  if (!made) return fail(made.error());
  auto body = json_body(std::move(*made), request);
  if (!body) return fail(body.error());
  auto reply = send(std::move(*body), run.cancel);
  if (!reply) return fail(reply.error());
  auto response = read<sync::SyncResponse>(std::move(*reply), run.cancel);
  if (!response) return fail(response.error());
  return std::move(*response);
}

// Asset ids from the service become URL paths and file names: each must be
// a digest and the one its record declares.
bool screened(const sync::DeclaredAssets& declared) {
  for (const auto& [asset_id, asset] : declared) {
    // For example, an id of sixty-four 'b' whose record declares sixty-four 'a' has the form of a
    // digest but fails the comparison.
    if (!ProjectAsset::valid_digest(asset_id) || asset->sha256 != asset_id) return false;
  }
  return true;
}

// Step 17: fetches each declared asset that is neither inline nor present.
Outcome<void> fetch_missing(Run& run, const sync::SyncResponse& response,
                            const sync::DeclaredAssets& declared) {
  for (const auto& [asset_id, asset] : declared) {
    // Inline files arrive with the response itself and reach the store through merge_page().
    if (response.assets.contains(std::string(asset_id))) continue;
    // Any successful read proves the file is present; the bytes are dropped.
    if (file_bytes(run, asset_id, *asset)) continue;
    // file_bytes() also fails on cancellation, which must not be mistaken for a missing file.
    if (run.cancel.stop_requested()) return fail(TransportError::Cancelled);
    auto bytes = assets::download(*run.http, run.opening.live_id, run.token, asset_id, run.cancel);
    if (!bytes) return fail(bytes.error());
    // The download ran without locks, so locked() checks again that the project is still the same
    // before the bytes are stored.
    auto staged = locked(run, [&](SessionGuard&, SharedBundle::Guard& bundle) -> Outcome<void> {
      if (auto stored = bundle->stage_live_asset_bytes(asset_id, *asset, std::move(*bytes));
          !stored) {
        return fail(stored.error());
      }
      return {};
    });
    if (!staged) return staged;
  }
  return {};
}

// False means either nothing new or a failed read of the cached receipts. The caller must look at
// `failure` to tell them apart.
bool has_new_receipts(Bundle& bundle, const sync::SyncResponse& response, Outcome<void>& failure) {
  if (response.receipts.empty()) return false;
  auto cached = bundle.confirmation_receipts();
  if (!cached) {
    failure = fail(cached.error());
    return false;
  }
  for (const auto& receipt : response.receipts) {
    if (!sync::contains(*cached, receipt)) return true;
  }
  return false;
}

// What step 18 decided.
struct Merged {
  DesktopLiveStatus status = {};
  bool again = false;  // another page is due and the cursor moved
};

// Step 18: merge, acknowledge, re-read the status and check the cursor.
Outcome<Merged> merge_page(Run& run, const sync::SyncRequest& sent,
                           const sync::SyncResponse& response, bool& acknowledge) {
  // Merge, acknowledgement, status and cursor check share one hold of the locks, so the status
  // returned describes the project just as this page left it.
  return locked(run, [&](SessionGuard& session, SharedBundle::Guard& bundle) -> Outcome<Merged> {
    Outcome<void> failure;
    // Any operation settles the question without reading the receipts. A page with only receipts
    // already cached, and no inline assets, is neither merged nor announced.
    const bool changed =
        !response.operations.empty() || has_new_receipts(*bundle, response, failure);
    if (!failure) return std::unexpected(std::move(failure.error()));
    // Inline assets alone need a merge but do not count as a project change.
    if (changed || !response.assets.empty()) {
      if (auto merged = bundle->merge_live_response(response); !merged) return fail(merged.error());
    }
    // Cleared through the reference after success, so later pages of the run do not acknowledge
    // again.
    if (acknowledge) {
      if (auto acknowledged = bundle->acknowledge_live_bootstrap(); !acknowledged) {
        return fail(acknowledged.error());
      }
      acknowledge = false;
    }
    auto now = status(*bundle);
    if (!now) return std::unexpected(std::move(now.error()));
    // A flush goes on while edits are pending: with 18 edits and four acknowledged per page, 14,
    // 10, 6, 2 and then 0 remain, so the fifth page is the last unless the service has more. A
    // pull ignores pending edits, since it would never send them and could not finish.
    const bool due = response.has_more || (run.mode == ExchangeMode::Flush && now->pending != 0);
    bool advanced = false;
    if (due) {
      // Built only to read the cursor after the merge, in both modes; it is not sent.
      auto fresh = bundle->live_pull_request();
      if (!fresh) return fail(fresh.error());
      advanced = fresh->known != sent.known;
    }
    { const SharedBundle::Guard released = std::move(bundle); }
    // The bundle guard was moved away and released just above, so `bundle` must not be used from
    // here on. The session is still locked.
    if (changed) {
      session->publish(run.app.services(), Events{DomainEvent{domain_event::ProjectChanged{}}});
    }
    // Without this stop, a reply with no operations but has_more set would be requested again
    // forever. It follows the publish, so a change already stored is still announced.
    if (due && !advanced) return fail(cursor_stuck);
    return Merged{.status = std::move(*now), .again = due};
  });
}

// Steps 2 to 10: the handle, the status and the baseline, under the locks.
Outcome<std::optional<sync::Bootstrap>> open(Run& run, const Handle& expected) {
  // locked() cannot serve here because it compares against run.handle, which this step is the one
  // to set.
  if (run.cancel.stop_requested()) return fail(TransportError::Cancelled);
  auto session = run.app.lock_session();
  if (expected != nullptr && session->shared_bundle() != expected) return fail(project_changed);
  auto bundle = session->editable_bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  run.handle = session->shared_bundle();
  auto opening = status(**bundle);
  if (!opening) return std::unexpected(std::move(opening.error()));
  run.opening = std::move(*opening);
  // An empty optional means no baseline is waiting, which is not an error.
  auto baseline = (*bundle)->pending_live_manifest();
  if (!baseline) return fail(baseline.error());
  return std::move(*baseline);
}

// The exchange over the product's HTTP client, or one with `transport`'s settings.
std::expected<DesktopLiveStatus, std::string> exchange_over(App& app, std::string_view editor_token,
                                                            std::shared_ptr<SharedBundle> expected,
                                                            ExchangeMode mode,
                                                            std::stop_token cancel,
                                                            const TestTransport* transport) {
  // Taken before any lock, and declared first so that it is released last, after the Run and its
  // client are gone.
  auto turn = NetworkTurn::wait(cancel);
  if (!turn) return fail(turn.error());
  Run run{.app = app,
          .handle = nullptr,
          .token = editor_token,
          .mode = mode,
          .cancel = std::move(cancel)};
  auto baseline = open(run, expected);
  if (!baseline) return std::unexpected(std::move(baseline.error()));
  // Refused before a client exists, so nothing is sent for an archived project.
  if (run.opening.archived) return fail(not_permitted);
  // An endpoint that create() rejects ends the run before any request carries the token.
  auto http = transport == nullptr ? LiveHttp::create(run.opening.endpoint)
                                   : LiveHttp::create(run.opening.endpoint, *transport);
  if (!http) return fail(http.error());
  run.http.emplace(std::move(*http));

  bool acknowledge = false;
  if (*baseline) {
    // A pull stops here without having contacted the service.
    if (mode == ExchangeMode::Pull) return fail(baseline_waits);
    if (auto published = publish_baseline(run, **baseline); !published) {
      return std::unexpected(std::move(published.error()));
    }
    acknowledge = true;
  }

  // Each pass builds its request afresh from the store, so it starts from what the previous page
  // left there.
  while (true) {
    auto request =
        locked(run, [&](SessionGuard&, SharedBundle::Guard& bundle) -> Outcome<sync::SyncRequest> {
          auto made =
              mode == ExchangeMode::Flush ? bundle->live_request() : bundle->live_pull_request();
          if (!made) return fail(made.error());
          return std::move(*made);
        });
    if (!request) return std::unexpected(std::move(request.error()));
    // Files go ahead of the operations that name them; a failed upload means the operations are
    // not posted.
    for (const auto& [asset_id, asset] : sync::referenced_assets(request->operations)) {
      if (auto sent = upload_file(run, asset_id, *asset); !sent) {
        return std::unexpected(std::move(sent.error()));
      }
    }
    auto response = sync_page(run, *request);
    if (!response) return std::unexpected(std::move(response.error()));
    const sync::DeclaredAssets declared = sync::referenced_assets(response->operations);
    // One bad id rejects the whole page before anything from it is fetched or merged.
    if (!screened(declared)) return fail(TransportError::InvalidResponse);
    if (auto fetched = fetch_missing(run, *response, declared); !fetched) {
      return std::unexpected(std::move(fetched.error()));
    }
    auto merged = merge_page(run, *request, *response, acknowledge);
    if (!merged) return std::unexpected(std::move(merged.error()));
    if (!merged->again) return std::move(merged->status);
  }
}

}  // namespace

// Two layers are unwrapped: the outer one holds a store error, the inner one is empty when there
// is no enrollment.
std::expected<DesktopLiveStatus, std::string> status(store::bundle::Bundle& bundle) {
  auto read = bundle.live_status();
  if (!read) return fail(read.error());
  if (!*read) return fail(not_attached);
  return DesktopLiveStatus{std::move(**read)};
}

// Owning the token by value keeps the view passed down valid, as the call returns only when the
// exchange is over.
std::expected<DesktopLiveStatus, std::string> exchange(App& app, std::string editor_token,
                                                       ExchangeMode mode) {
  return exchange_on(app, editor_token, nullptr, mode, std::stop_token{});
}

std::expected<DesktopLiveStatus, std::string> exchange_on(App& app, std::string_view editor_token,
                                                          std::shared_ptr<SharedBundle> expected,
                                                          ExchangeMode mode,
                                                          std::stop_token cancel) {
  return exchange_over(app, editor_token, std::move(expected), mode, std::move(cancel), nullptr);
}

// The settings are passed by address and used only during this call, so a temporary will do.
std::expected<DesktopLiveStatus, std::string> exchange_on(App& app, std::string_view editor_token,
                                                          std::shared_ptr<SharedBundle> expected,
                                                          ExchangeMode mode, std::stop_token cancel,
                                                          const TestTransport& transport) {
  return exchange_over(app, editor_token, std::move(expected), mode, std::move(cancel), &transport);
}

}  // namespace kelvo::desktop::live
