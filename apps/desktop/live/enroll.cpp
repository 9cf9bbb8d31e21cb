/*
 * Attaches the open project to a Live project, or builds a new bundle on disk from one, and ends
 * both paths by handing the resulting status and editor token to the session's background sync.
 * Both commands take the network turn before their first request and report failures as sentences,
 * which the two `failed` overloads make from transport and store errors. The attach works on the
 * session and drops its lock while the baseline is fetched, so it checks afterwards that the same
 * bundle is still open. The download works on a staged bundle of its own: it stages the baseline's
 * assets, restores the bundle, merges sync pages until none remain, and only then finishes it at
 * the destination.
 */
#include "desktop/live/enroll.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/live/exchange.hpp"
#include "desktop/live/network.hpp"
#include "desktop/live/transport/assets.hpp"
#include "desktop/live/transport/transport.hpp"
#include "store/live_bootstrap/staging.hpp"
#include "sync/bootstrap.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace kelvo::desktop::live {

namespace {

namespace fs = std::filesystem;
using store::live::bootstrap::StagedBaseline;

std::unexpected<std::string> failed(TransportError error) {
  return std::unexpected(std::string(to_string(error)));
}
std::unexpected<std::string> failed(const store::Error& error) {
  return std::unexpected(store::to_string(error));
}

const Events project_changed{DomainEvent{domain_event::ProjectChanged{}}};

// GET v1/projects/{live_id}/bootstrap, read under the sync payload limit.
std::expected<sync::Bootstrap, TransportError> fetch_baseline(const LiveHttp& http,
                                                              std::string_view live_id,
                                                              std::string_view token) {
  auto request = http.request(endpoints::fetch_baseline, {live_id}, token);
  if (!request) return std::unexpected(request.error());
  auto reply = send(std::move(*request), {});
  if (!reply) return std::unexpected(reply.error());
  return read<sync::Bootstrap>(std::move(*reply), {});
}

// One pull page: POST v1/projects/{live_id}/sync.
std::expected<sync::SyncResponse, TransportError> pull_page(const LiveHttp& http,
                                                            std::string_view live_id,
                                                            std::string_view token,
                                                            const sync::SyncRequest& page) {
  auto request = http.request(endpoints::sync, {live_id}, token);
  if (!request) return std::unexpected(request.error());
  auto with_body = json_body(std::move(*request), page);
  if (!with_body) return std::unexpected(with_body.error());
  auto reply = send(std::move(*with_body), {});
  if (!reply) return std::unexpected(reply.error());
  return read<sync::SyncResponse>(std::move(*reply), {});
}

// One asset's bytes, its id screened first as the exchange screens ids: only
// the digest of its own record names an asset, so nothing else reaches a URL.
std::expected<store::Bytes, std::string> fetch_asset(const LiveHttp& http,
                                                     const LiveConnection& connection,
                                                     std::string_view asset_id,
                                                     const ProjectAsset& asset) {
  // Both halves matter: the id must have the form of a digest and must equal the digest in its own
  // record. A well-formed id listed beside another asset's record is refused here, before any
  // request is made.
  if (!ProjectAsset::valid_digest(asset_id) || asset.sha256 != asset_id) {
    return failed(TransportError::InvalidResponse);
  }
  auto bytes = assets::download(http, connection.live_id, connection.editor_token, asset_id, {});
  if (!bytes) return failed(bytes.error());
  return std::move(*bytes);
}

// Fetches what `response` refers to and neither carries nor the bundle holds,
// then merges it.
std::expected<void, std::string> merge_page(const LiveHttp& http, const LiveConnection& connection,
                                            Bundle& bundle, const sync::SyncResponse& response) {
  // Assets are staged before the merge below, so operations are not merged ahead of the bytes they
  // refer to. If one fetch or stage fails, this page is not merged at all.
  for (const auto& [id, asset] : sync::referenced_assets(response.operations)) {
    if (response.assets.contains(std::string(id))) continue;
    // A lookup that yields nothing leads to a fetch, so an asset already staged for the baseline
    // or by an earlier page is not downloaded again.
    if (bundle.live_asset_bytes(id, *asset)) continue;
    auto bytes = fetch_asset(http, connection, id, *asset);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    if (auto staged = bundle.stage_live_asset_bytes(id, *asset, std::move(*bytes)); !staged) {
      return failed(staged.error());
    }
  }
  if (auto merged = bundle.merge_live_response(response); !merged) return failed(merged.error());
  return {};
}

// The parent folder must exist before anything is asked of Live.
std::expected<void, std::string> parent_exists(const fs::path& path) {
  struct stat info {};
  if (::stat(path.parent_path().c_str(), &info) != 0) {
    return std::unexpected(system_text(std::error_code(errno, std::generic_category())));
  }
  return {};
}

}  // namespace

Answer<DesktopLiveStatus> attach_live_sync(App& app, LiveConnection connection, bool bootstrap) {
  auto turn = NetworkTurn::wait({});
  if (!turn) return failed(turn.error());
  auto http = LiveHttp::create(connection.endpoint);
  if (!http) return failed(http.error());

  // Held in an optional so that the lock can be released for the request below and taken again
  // afterwards, which a guard bound to the scope could not do.
  std::optional<SessionGuard> session(app.lock_session());
  if ((*session)->path().empty()) return refuse(Refusal::LiveUnsavedProduction);
  // A seed has no baseline to compare with, so it counts as attached from the start and skips the
  // fetch. Otherwise the flag comes from the bundle's own enrollment: an empty one means the
  // comparison is still due.
  bool attached = bootstrap;
  {
    auto bundle = (*session)->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    if ((*bundle)->project_id() != connection.live_id) return refuse(Refusal::LiveOtherProject);
    if (!bootstrap) {
      auto enrollment = (*bundle)->live_status();
      if (!enrollment) return failed(enrollment.error());
      attached = enrollment->has_value();
    }
  }
  if (!attached) {
    // Keeping this shared pointer also keeps the bundle object alive, so a project opened during
    // the request cannot reuse its address and pass the comparison below by chance.
    const std::shared_ptr<SharedBundle> kept = (*session)->shared_bundle();
    session.reset();
    auto baseline = fetch_baseline(*http, connection.live_id, connection.editor_token);
    if (!baseline) return failed(baseline.error());
    session.emplace(app.lock_session());
    if ((*session)->shared_bundle() != kept) return refuse(Refusal::LiveProjectChanged);
    // The bundle is asked for again and its snapshot read only now, after the request, so edits
    // made while the lock was free take part in the comparison.
    auto bundle = (*session)->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto local = (*bundle)->project_snapshot();
    if (!local) return failed(local.error());
    if (*local != baseline->snapshot) return refuse(Refusal::LiveCopyDiffers);
  }

  Answer<DesktopLiveStatus> result;
  {
    auto bundle = (*session)->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    // The enrollment records the origin as LiveHttp holds it, not the endpoint text the caller
    // passed in.
    if (auto done = (*bundle)->attach_live(connection.live_id, http->origin(), connection.client_id,
                                           bootstrap);
        !done) {
      return failed(done.error());
    }
    result = status(**bundle);
  }
  // The background sync starts only from a readable status, but the change is published either
  // way, because the attachment has already been made by this point.
  if (result) (*session)->background().attach(*result, connection.editor_token);
  (*session)->publish(app.services(), project_changed);
  return result;
}

Answer<DesktopLiveStatus> download_live_bundle(App& app, LiveConnection connection,
                                               std::string path) {
  auto destination = absolute_path(path);
  if (!destination) return std::unexpected(std::move(destination.error()));
  if (auto parent = parent_exists(*destination); !parent) {
    return std::unexpected(std::move(parent.error()));
  }
  // The guard is a temporary, so the session is unlocked again at the end of this statement. The
  // handle is compared after the download to tell whether the user has switched projects.
  std::shared_ptr<SharedBundle> kept = app.lock_session()->shared_bundle();

  auto turn = NetworkTurn::wait({});
  if (!turn) return failed(turn.error());
  auto http = LiveHttp::create(connection.endpoint);
  if (!http) return failed(http.error());
  auto baseline = fetch_baseline(*http, connection.live_id, connection.editor_token);
  if (!baseline) return failed(baseline.error());
  // Checked before staging begins, so a baseline of another project is refused with nothing
  // written to disk.
  if (baseline->snapshot.project.id != connection.live_id) {
    return refuse(Refusal::LiveBaselineOtherProject);
  }

  // Attached from the bundle's first commit, so its history starts empty and
  // no undo can take the copy off Live.
  auto staging = StagedBaseline::begin(*destination, baseline->snapshot,
                                       LiveEnrollment{.live_id = connection.live_id,
                                                      .endpoint = http->origin(),
                                                      .client_id = connection.client_id,
                                                      .archive_local = false,
                                                      .seed = false});
  if (!staging) return failed(staging.error());
  if (!baseline->assets.empty()) {
    if (auto staged = staging->stage_payloads(baseline->assets); !staged) {
      return failed(staged.error());
    }
    baseline->assets.clear();  // the payloads are on disk now
  } else {
    // Without inline payloads, the assets listed in the snapshot are fetched and staged in turn.
    // The bytes are moved into staging, so no earlier asset stays in memory here.
    for (const auto& [id, asset] : baseline->snapshot.assets) {
      auto bytes = fetch_asset(*http, connection, id, asset);
      if (!bytes) return std::unexpected(std::move(bytes.error()));
      if (auto staged = staging->stage(id, std::move(*bytes)); !staged) {
        return failed(staged.error());
      }
    }
  }

  auto restored = staging->restore();
  if (!restored) return failed(restored.error());
  Bundle& bundle = **restored;
  auto page = bundle.live_pull_request();
  // Each round sends what the bundle knows, merges the reply and builds the next request from the
  // merged bundle. A failed request build, whether the first or a later one, is reported at the
  // top of the loop.
  while (true) {
    if (!page) return failed(page.error());
    auto response = pull_page(*http, connection.live_id, connection.editor_token, *page);
    if (!response) return failed(response.error());
    if (auto merged = merge_page(*http, connection, bundle, *response); !merged) {
      return std::unexpected(std::move(merged.error()));
    }
    if (!response->has_more) break;
    auto next = bundle.live_pull_request();
    // If merging a page leaves `known` as it was, the same request would be sent for ever. A reply
    // with no operations but `has_more` set ends here after one page.
    if (next && next->known == page->known) return refuse(Refusal::LiveCursorStuck);
    page = std::move(next);
  }

  auto finished = std::move(*staging).finish();
  if (!finished) return failed(finished.error());
  auto result = status(*finished);
  if (!result) return result;

  // The bundle is complete by now, so a path that cannot be resolved only skips the handover of
  // the token; the caller still gets the status.
  std::error_code error;
  const fs::path canonical = fs::canonical(*destination, error);
  if (!error) {
    const SessionGuard session = app.lock_session();
    // The token is offered only if the project open at the start is still open. After a switch the
    // download still succeeds, without a background sync waiting for it.
    if (session->shared_bundle() == kept) {
      session->background().downloaded(canonical, *result, connection.editor_token);
    }
  }
  return result;
}

}  // namespace kelvo::desktop::live
