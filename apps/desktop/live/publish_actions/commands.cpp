/*
 * Turns each command into one HTTP exchange. The two public functions only choose the endpoint,
 * the path ids and, for the resend, a body. The shared template reads the enrollment, opens a
 * client for the recorded origin, builds the request and receives the typed reply. Each step
 * returns its own sentence on failure, so no later step runs after an earlier one has failed.
 */
#include "desktop/live/publish_actions/commands.hpp"

#include "desktop/live/controls/client.hpp"
#include "desktop/live/publish_actions/enrollment.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvo::desktop::live::publish_actions {
namespace {

struct SmsResendRequest {
  std::string request_id = {};
};

}  // namespace
}  // namespace kelvo::desktop::live::publish_actions

// A specialization has to stand in a namespace enclosing the template, so the command namespace is
// closed here and reopened below. It must come before the first use that serializes the body.
template <>
struct kelvo::json::Describe<kelvo::desktop::live::publish_actions::SmsResendRequest> {
  static constexpr std::string_view name = "SmsResendRequest";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto fields = std::tuple{
      field("request_id", &desktop::live::publish_actions::SmsResendRequest::request_id)};
};

namespace kelvo::desktop::live::publish_actions {
namespace {

// One request to the enrolled project at its recorded origin, with the
// optional body attached as JSON.
template <class Result, std::size_t Slots, class... Body>
Answer<Result> enrolled_call(App& app, const Endpoint<Slots>& endpoint,
                             const std::array<std::string_view, Slots - 1>& ids,
                             std::string_view token, const Body&... body) {
  const auto status = attached(app);
  if (!status) return std::unexpected(status.error());
  auto http = LiveHttp::create(status->endpoint);
  if (!http) return std::unexpected(std::string(to_string(http.error())));
  // The live id fills the first slot, which is why callers pass one id fewer than the endpoint
  // has: the resend path has three slots and gets {day, recipient}.
  auto request = http->request(endpoint, prefixed(status->live_id, ids), token);
  if (!request) return std::unexpected(std::string(to_string(request.error())));
  return controls::Client::receive<Result>(std::move(*request), body...);
}

}  // namespace

Answer<DesktopCallSheetPreview> preview_live_call_sheet(App& app, std::string shoot_day_id,
                                                        std::string editor_token) {
  return enrolled_call<DesktopCallSheetPreview>(app, endpoints::preview_call_sheet, {shoot_day_id},
                                                editor_token);
}

Answer<DesktopSmsResend> resend_live_call_sheet_sms(App& app, std::string shoot_day_id,
                                                    std::string recipient_id,
                                                    std::string request_id,
                                                    std::string editor_token) {
  // Only `request_id` is moved. The path ids and the token travel as views into the parameters,
  // which live until the call returns.
  return enrolled_call<DesktopSmsResend>(app, endpoints::resend_sms, {shoot_day_id, recipient_id},
                                         editor_token,
                                         SmsResendRequest{.request_id = std::move(request_id)});
}

}  // namespace kelvo::desktop::live::publish_actions
