#include "desktop/live/editor_session.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/live/exchange.hpp"
#include "desktop/live/network.hpp"
#include "desktop/live/saved.hpp"
#include "desktop/live/saved_commands.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live/transport/transport.hpp"

#include <memory>
#include <utility>

namespace kelvo::desktop::live {

namespace {

std::unexpected<std::string> failed(TransportError error) {
  return std::unexpected(std::string(to_string(error)));
}

// The request sent with `body`; the reply unread.
std::expected<Reply, TransportError> post(std::expected<Request, TransportError> request,
                                          const json::Value& body) {
  if (!request) return std::unexpected(request.error());
  auto with_body = json_body(std::move(*request), body);
  if (!with_body) return std::unexpected(with_body.error());
  return send(std::move(*with_body), {});
}

}  // namespace

Answer<LiveEditorSession> start_live_editor_session(App& app, std::optional<std::string> live_id,
                                                    std::string identity_token) {
  return start_editor_session(app, build_live_origin(), live_id, identity_token);
}

Answer<LiveEditorSession> start_editor_session(App& app, std::optional<std::string_view> origin,
                                               const std::optional<std::string>& live_id,
                                               std::string_view identity_token) {
  if (!origin) return refuse(Refusal::LiveOriginUnset);
  auto http = LiveHttp::create(*origin);
  if (!http) return failed(http.error());

  json::Value::Object body;
  std::shared_ptr<SharedBundle> asked_on;
  {
    const SessionGuard session = app.lock_session();
    if (!live_id) {
      if (session->path().empty()) return refuse(Refusal::LiveUnsavedProduction);
      auto bundle = session->editable_bundle();
      if (!bundle) return std::unexpected(std::move(bundle.error()));
      body.emplace("project_id", json::Value((*bundle)->project_id()));
    }
    asked_on = session->shared_bundle();
  }

  auto request = live_id ? http->request(endpoints::editor_session, {*live_id}, identity_token)
                         : http->request(endpoints::create_project, {}, identity_token);
  auto reply = post(std::move(request), json::Value(std::move(body)));
  if (!reply) return failed(reply.error());
  auto issued = read<LiveEditorSession>(std::move(*reply), {});
  if (!issued) return failed(issued.error());
  issued->endpoint = http->origin();

  if (auto saved = saved::save_editor(data_folder(app), *issued); !saved) {
    return std::unexpected(std::move(saved.error()));
  }

  SessionGuard session = app.lock_session();
  if (session->shared_bundle() != asked_on) return std::move(*issued);
  std::optional<store::live::LiveStatus> enrollment;
  {
    auto bundle = session->bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto read = (*bundle)->live_status();
    if (!read) return std::unexpected(store::to_string(read.error()));
    enrollment = std::move(*read);
  }
  session->background().issued(issued->project_id, issued->endpoint, issued->client_id,
                               issued->token, issued->expires_at, enrollment);
  return std::move(*issued);
}

Answer<DesktopLiveStatus> archive_live_sync(App& app, std::string editor_token) {
  auto turn = NetworkTurn::wait({});
  if (!turn) return failed(turn.error());

  std::shared_ptr<SharedBundle> archived_on;
  DesktopLiveStatus before;
  {
    const SessionGuard session = app.lock_session();
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    archived_on = session->shared_bundle();
    auto read = status(**bundle);
    if (!read) return std::unexpected(std::move(read.error()));
    before = std::move(*read);
  }
  if (before.archived) return before;

  auto http = LiveHttp::create(before.endpoint);
  if (!http) return failed(http.error());
  json::Value::Object action;
  action.emplace("action", json::Value("archive"));
  if (auto sent = post(http->request(endpoints::project_lifecycle, {before.live_id}, editor_token),
                       json::Value(std::move(action)));
      !sent) {
    return failed(sent.error());
  }

  SessionGuard session = app.lock_session();
  if (session->shared_bundle() != archived_on) return refuse(Refusal::LiveArchivedElsewhere);
  Answer<DesktopLiveStatus> after;
  {
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    if (auto archived = (*bundle)->archive_live(); !archived) {
      return std::unexpected(store::to_string(archived.error()));
    }
    after = status(**bundle);
  }
  session->background().clear();
  session->publish(app.services(), Events{DomainEvent{domain_event::ProjectChanged{}}});
  return after;
}

}  // namespace kelvo::desktop::live
