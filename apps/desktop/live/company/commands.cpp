/*
 * Turns the company commands of the interface into requests to the Live service. The outer
 * functions supply the origin from `build_live_origin` and call the `_at` functions, which take it
 * as a parameter and so work with any other origin too. A change passes through `send_change`,
 * which picks the endpoint, path ids and body for its kind, and `outcome` wraps the reply.
 * Starting a session also saves it in the data folder.
 */
#include "desktop/live/company/commands.hpp"

#include "desktop/live/saved.hpp"
#include "desktop/live/saved_commands.hpp"
#include "desktop/live/transport/origin.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kelvo::desktop::live::company {
namespace {

using Object = json::Value::Object;

// `Outcome` is named by the caller and picks the alternative, `Changed` or `Offboarded`; `T`
// follows from the answer. An error passes through with its sentence unchanged.
template <class Outcome, class T>
Answer<DesktopCompanyOutcome> outcome(Answer<T> answer) {
  if (!answer) return std::unexpected(std::move(answer.error()));
  return DesktopCompanyOutcome(Outcome{std::move(*answer)});
}

// The receipt of a control change made on `endpoint`.
template <std::size_t Slots>
Answer<DesktopCompanyOutcome> changed(Origin origin, const DesktopCompanyAccess& access,
                                      const Endpoint<Slots>& endpoint,
                                      const std::array<std::string_view, Slots - 1>& ids,
                                      const std::optional<json::Value>& body = std::nullopt) {
  // An endpoint with four slots takes three ids. Too many don't compile, but a missing one is
  // filled with an empty view, so a call has to name them all, in path order.
  return outcome<Changed>(
      request<DesktopCompanyControlReceipt>(origin, access, endpoint, ids, body));
}

// The one request a change becomes.
Answer<DesktopCompanyOutcome> send_change(Origin origin, const DesktopCompanyAccess& access,
                                          const change::Variant& requested) {
  // The kinds are told apart at compile time, and the last branch asserts `Undo`. A new kind
  // without a branch of its own stops the build instead of being sent as an undo.
  return std::visit(
      [&](const auto& c) -> Answer<DesktopCompanyOutcome> {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, change::Administrator>) {
          // The endpoint alone carries the direction, as no body is sent. The conditional needs
          // both endpoints to have the same type, hence the same number of slots.
          return changed(origin, access,
                         c.enabled ? endpoints::add_administrator : endpoints::remove_administrator,
                         {c.actor_id});
        } else if constexpr (std::is_same_v<C, change::Admit>) {
          // The `po_number` key is sent even when the change has no number, then with a default
          // json::Value.
          return changed(origin, access, endpoints::admit_project, {c.project_id},
                         json::Value(Object{
                             {"client_name", json::Value(c.client_name)},
                             {"job_number", json::Value(c.job_number)},
                             {"po_number", c.po_number ? json::Value(*c.po_number) : json::Value()},
                         }));
        } else if constexpr (std::is_same_v<C, change::ProjectLifecycle>) {
          return changed(origin, access, endpoints::company_project_lifecycle, {c.project_id},
                         json::Value(Object{{"action", json::to_value(c.action)}}));
        } else if constexpr (std::is_same_v<C, change::CompanyLifecycle>) {
          // The same body as for a project, but without an id: the company is the one named in
          // `access`.
          return changed(origin, access, endpoints::company_lifecycle, {},
                         json::Value(Object{{"action", json::to_value(c.action)}}));
        } else if constexpr (std::is_same_v<C, change::BindRecipient>) {
          // All three ids are strings and count by position, project, actor, recipient, so a
          // swapped pair would still compile. `confirmed` is a constant here, not a field of the
          // change.
          return changed(origin, access, endpoints::bind_recipient,
                         {c.project_id, c.actor_id, c.recipient_id},
                         json::Value(Object{{"confirmed", json::Value(true)}}));
        } else if constexpr (std::is_same_v<C, change::Offboard>) {
          // The reply is an offboarding and not a control receipt, so this branch goes past
          // `changed` and wraps it as `Offboarded`. The `request_id` is chosen by the caller, and
          // `offboarding_at` takes such an id to read an offboarding.
          return outcome<Offboarded>(request<DesktopCompanyOffboarding>(
              origin, access, endpoints::offboard, {c.actor_id},
              json::Value(Object{
                  {"no_mobile_grants", json::to_value(c.no_mobile_grants)},
                  {"recipient_ids", json::to_value(c.recipient_ids)},
                  {"request_id", json::Value(c.request_id)},
              })));
        } else {
          static_assert(std::is_same_v<C, change::Undo>);
          // The ids are string views, so the number, 42 as "42", is first written into a string
          // that outlives the request.
          const std::string seq = std::to_string(c.control_seq);
          return changed(origin, access, endpoints::undo_company_control, {seq});
        }
      },
      requested);
}

}  // namespace

Answer<DesktopCompanySession> start_session_at(Origin origin, const std::filesystem::path& folder,
                                               std::string company_id, std::string identity_token,
                                               std::optional<DesktopCompanyCreation> creation) {
  // Without a creation the body is an empty object, not a missing one; with one it carries the
  // name and the plan.
  const json::Value body = creation ? json::Value(Object{{"name", json::Value(creation->name)},
                                                         {"plan", json::to_value(creation->plan)}})
                                    : json::Value(Object{});
  // `request` takes a DesktopCompanyAccess, so the identity token travels in its `admin_token`
  // field, for this one call. What gets saved below is the session from the reply, not this value.
  const DesktopCompanyAccess signing_in{.company_id = std::move(company_id),
                                        .admin_token = std::move(identity_token)};
  auto session =
      request<DesktopCompanySession>(origin, signing_in, endpoints::admin_session, {}, body);
  if (!session) return session;
  // Saved only after the service has answered. If saving fails, the caller gets that error and not
  // the session, so a success means the session was both issued and stored.
  if (auto saved = saved::save_company(folder, *session); !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  return session;
}

Answer<DesktopCompanyOverview> overview_at(Origin origin, const DesktopCompanyAccess& access) {
  return request<DesktopCompanyOverview>(origin, access, endpoints::company_overview, {});
}

Answer<DesktopCompanyOutcome> change_at(Origin origin, const DesktopCompanyAccess& access,
                                        const DesktopCompanyChange& change) {
  return send_change(origin, access, change.change);
}

Answer<DesktopCompanyOffboarding> offboarding_at(Origin origin, const DesktopCompanyAccess& access,
                                                 std::string_view request_id) {
  return request<DesktopCompanyOffboarding>(origin, access, endpoints::offboarding, {request_id});
}

// Looks up by actor, while `offboarding_at` looks up by request id. Both are string views, so the
// compiler won't notice a mix-up.
Answer<DesktopCompanyOffboardingPreflight> preflight_at(Origin origin,
                                                        const DesktopCompanyAccess& access,
                                                        std::string_view actor_id) {
  return request<DesktopCompanyOffboardingPreflight>(origin, access, endpoints::offboard_preflight,
                                                     {actor_id});
}

Answer<DesktopCompanySmsAllowance> sms_allowance_at(Origin origin,
                                                    const DesktopCompanyAccess& access) {
  return request<DesktopCompanySmsAllowance>(origin, access, endpoints::company_sms_allowance, {});
}

}  // namespace kelvo::desktop::live::company

namespace kelvo::desktop::live {

// The only command here that uses `app`, and only for the data folder the session is saved in.
Answer<DesktopCompanySession> start_live_company_session(
    App& app, std::string company_id, std::string identity_token,
    std::optional<company::DesktopCompanyCreation> creation) {
  return company::start_session_at(build_live_origin(), data_folder(app), std::move(company_id),
                                   std::move(identity_token), std::move(creation));
}

// This command and those below leave the application and its saved session alone: the caller
// passes the company id and the admin token in `access` each time.
Answer<company::DesktopCompanyOverview> get_live_company_overview(
    App& /*app*/, company::DesktopCompanyAccess access) {
  return company::overview_at(build_live_origin(), access);
}

Answer<company::DesktopCompanyOutcome> change_live_company(App& /*app*/,
                                                           company::DesktopCompanyAccess access,
                                                           company::DesktopCompanyChange change) {
  return company::change_at(build_live_origin(), access, change);
}

Answer<company::DesktopCompanyOffboarding> get_live_company_offboarding(
    App& /*app*/, company::DesktopCompanyAccess access, std::string request_id) {
  // The view of `request_id` points into this function's own parameter, which lives until the
  // request has ended.
  return company::offboarding_at(build_live_origin(), access, request_id);
}

Answer<company::DesktopCompanyOffboardingPreflight> preflight_live_company_offboarding(
    App& /*app*/, company::DesktopCompanyAccess access, std::string actor_id) {
  return company::preflight_at(build_live_origin(), access, actor_id);
}

Answer<company::DesktopCompanySmsAllowance> get_live_company_sms_allowance(
    App& /*app*/, company::DesktopCompanyAccess access) {
  return company::sms_allowance_at(build_live_origin(), access);
}

}  // namespace kelvo::desktop::live
