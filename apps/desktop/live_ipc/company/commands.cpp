/*
 * Turns company administration calls into requests under one company and decodes the replies. A
 * change goes through plan_of, which picks method, segments, ids and body, then through fetch to
 * request; the read calls go to fetch directly with their own segments. The functions ending in
 * _at take the origin as an argument, and the ones at the end supply build_live_origin() and, for
 * a new session, the app's data folder.
 */
#include "desktop/live_ipc/company/commands.hpp"

#include "desktop/live_ipc/origin.hpp"
#include "desktop/live_ipc/saved.hpp"
#include "desktop/live_ipc/saved_commands.hpp"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::desktop::live_ipc::company {
namespace {

using Object = json::Value::Object;

// The request one change becomes. Ids are views into the change.
struct Plan {
  Method method = Method::Get;
  std::vector<std::string> segments = {};
  // An id placed in segments must be listed here too, since exchange runs checked_id on this list
  // and not on the segments. The change must outlive the Plan.
  std::vector<std::string_view> ids = {};
  std::optional<json::Value> body = {};
};

// Maps each kind of change to its request and sends nothing. For example, Administrator with
// enabled false and actor_id "u1" gives Delete on administrators/u1 with ids {"u1"} and no body.
Plan plan_of(const change::Variant& requested) {
  return std::visit(
      [](const auto& c) -> Plan {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, change::Administrator>) {
          return {.method = c.enabled ? Method::Put : Method::Delete,
                  .segments = {"administrators", c.actor_id},
                  .ids = {c.actor_id}};
        } else if constexpr (std::is_same_v<C, change::Admit>) {
          // An absent po_number becomes a default json::Value, so the key is in the body either
          // way.
          return {.method = Method::Put,
                  .segments = {"projects", c.project_id},
                  .ids = {c.project_id},
                  .body = json::Value(Object{
                      {"client_name", json::Value(c.client_name)},
                      {"job_number", json::Value(c.job_number)},
                      {"po_number", c.po_number ? json::Value(*c.po_number) : json::Value()},
                  })};
        } else if constexpr (std::is_same_v<C, change::ProjectLifecycle>) {
          return {.method = Method::Post,
                  .segments = {"projects", c.project_id, "lifecycle"},
                  .ids = {c.project_id},
                  .body = json::Value(Object{{"action", json::to_value(c.action)}})};
        } else if constexpr (std::is_same_v<C, change::CompanyLifecycle>) {
          // There are no ids to list: the path ends in a fixed word, and exchange checks the
          // company id itself.
          return {.method = Method::Post,
                  .segments = {"lifecycle"},
                  .body = json::Value(Object{{"action", json::to_value(c.action)}})};
        } else if constexpr (std::is_same_v<C, change::BindRecipient>) {
          // Ids p, a and r give projects/p/members/a/recipients/r, and all three are listed for
          // checking.
          return {.method = Method::Put,
                  .segments = {"projects", c.project_id, "members", c.actor_id, "recipients",
                               c.recipient_id},
                  .ids = {c.project_id, c.actor_id, c.recipient_id},
                  .body = json::Value(Object{{"confirmed", json::Value(true)}})};
        } else if constexpr (std::is_same_v<C, change::Offboard>) {
          return {.method = Method::Post,
                  .segments = {"offboard", c.actor_id},
                  .ids = {c.actor_id},
                  .body = json::Value(Object{
                      {"no_mobile_grants", json::to_value(c.no_mobile_grants)},
                      {"recipient_ids", json::to_value(c.recipient_ids)},
                      {"request_id", json::Value(c.request_id)},
                  })};
        } else {
          // The static_assert makes a new alternative in the variant fail to compile here until it
          // has its own branch, so it cannot be sent as an undo. The segment made from control_seq
          // is a formatted number and is not listed as an id.
          static_assert(std::is_same_v<C, change::Undo>);
          return {.method = Method::Post,
                  .segments = {"controls", std::to_string(c.control_seq), "undo"}};
        }
      },
      requested);
}

// Adapts owned segments to the views that request takes. The views point into segments, and a
// temporary list from the caller lives until fetch returns.
template <class T>
Answer<T> fetch(Origin origin, const DesktopCompanyAccess& access, Method method,
                const std::vector<std::string>& segments, std::span<const std::string_view> ids,
                const std::optional<json::Value>& body = std::nullopt) {
  const std::vector<std::string_view> views(segments.begin(), segments.end());
  return request<T>(origin, access, method, views, ids, body);
}

// Wraps a decoded reply in the chosen alternative of DesktopCompanyOutcome and passes an error
// through. Outcome cannot be deduced from the argument, so callers name it.
template <class Outcome, class T>
Answer<DesktopCompanyOutcome> outcome(Answer<T> answer) {
  if (!answer) return std::unexpected(std::move(answer.error()));
  return DesktopCompanyOutcome(Outcome{std::move(*answer)});
}

}  // namespace

// Posts to admin-sessions with the identity token in the admin_token slot, so it travels as this
// request's bearer credential. The session is saved before it is returned; if save_company fails,
// the caller gets that error in place of the session.
Answer<DesktopCompanySession> start_session_at(Origin origin, const std::filesystem::path& folder,
                                               std::string company_id, std::string identity_token,
                                               std::optional<DesktopCompanyCreation> creation) {
  // Without a creation the body is an empty object and not an absent one, so exchange still
  // attaches JSON content.
  const json::Value body = creation ? json::Value(Object{{"name", json::Value(creation->name)},
                                                         {"plan", json::to_value(creation->plan)}})
                                    : json::Value(Object{});
  const DesktopCompanyAccess signing_in{.company_id = std::move(company_id),
                                        .admin_token = std::move(identity_token)};
  auto session =
      fetch<DesktopCompanySession>(origin, signing_in, Method::Post, {"admin-sessions"}, {}, body);
  if (!session) return session;
  if (auto saved = saved::save_company(folder, *session); !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  return session;
}

Answer<DesktopCompanyOverview> overview_at(Origin origin, const DesktopCompanyAccess& access) {
  // With no segments the path is the company itself, v1/companies/{company_id}.
  return fetch<DesktopCompanyOverview>(origin, access, Method::Get, {}, {});
}

Answer<DesktopCompanyOutcome> change_at(Origin origin, const DesktopCompanyAccess& access,
                                        const DesktopCompanyChange& change) {
  const Plan plan = plan_of(change.change);
  // The reply type follows the kind of change: Offboard decodes as DesktopCompanyOffboarding and
  // becomes Offboarded, while the other changes decode as a control receipt and become Changed. A
  // new change with another reply needs its own branch here.
  if (std::holds_alternative<change::Offboard>(change.change)) {
    return outcome<Offboarded>(fetch<DesktopCompanyOffboarding>(
        origin, access, plan.method, plan.segments, plan.ids, plan.body));
  }
  return outcome<Changed>(fetch<DesktopCompanyControlReceipt>(origin, access, plan.method,
                                                              plan.segments, plan.ids, plan.body));
}

Answer<DesktopCompanyOffboarding> offboarding_at(Origin origin, const DesktopCompanyAccess& access,
                                                 std::string_view request_id) {
  // The id is passed twice, as a path segment and in ids, because exchange checks only the second.
  const std::string_view ids[] = {request_id};
  return fetch<DesktopCompanyOffboarding>(origin, access, Method::Get,
                                          {"offboarding", std::string(request_id)}, ids);
}

Answer<DesktopCompanyOffboardingPreflight> preflight_at(Origin origin,
                                                        const DesktopCompanyAccess& access,
                                                        std::string_view actor_id) {
  const std::string_view ids[] = {actor_id};
  return fetch<DesktopCompanyOffboardingPreflight>(
      origin, access, Method::Get, {"offboard", std::string(actor_id), "preflight"}, ids);
}

Answer<DesktopCompanySmsAllowance> sms_allowance_at(Origin origin,
                                                    const DesktopCompanyAccess& access) {
  return fetch<DesktopCompanySmsAllowance>(origin, access, Method::Get, {"sms-allowance"}, {});
}

}  // namespace kelvo::desktop::live_ipc::company

namespace kelvo::desktop::live_ipc {

Answer<DesktopCompanySession> start_live_company_session(
    App& app, std::string company_id, std::string identity_token,
    std::optional<company::DesktopCompanyCreation> creation) {
  return company::start_session_at(build_live_origin(), data_folder(app), std::move(company_id),
                                   std::move(identity_token), std::move(creation));
}

// The app is unused here: the credential comes with the call, so the request does not depend on
// the open project.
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

}  // namespace kelvo::desktop::live_ipc
