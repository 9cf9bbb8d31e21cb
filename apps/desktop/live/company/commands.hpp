// The company administration commands of the interface. Each decodes its
// arguments, sends one request through the company road and hands the
// decoded record on as it came; errors travel as {"Message": sentence}.
// The commands take the build's Live origin; the `*_at` bodies take the
// origin as an argument so that tests can point them at a fake service.
// None takes a session lock or needs an open project.
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held; tests call the `*_at` bodies from theirs.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/company/request.hpp"
#include "desktop/live/company/types.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace kelvo::desktop::live::company {

// POST admin-sessions with the identity token as bearer: {} signs in,
// {"name", "plan"} creates the company first. The session is saved as the
// one company session of live-sessions.json in `folder` before it is
// returned; a failed save returns no session.
[[nodiscard]] Answer<DesktopCompanySession> start_session_at(
    Origin origin, const std::filesystem::path& folder, std::string company_id,
    std::string identity_token, std::optional<DesktopCompanyCreation> creation);
// GET on the company itself.
[[nodiscard]] Answer<DesktopCompanyOverview> overview_at(Origin origin,
                                                         const DesktopCompanyAccess& access);
// The change's one request; Offboarded for Offboard, Changed otherwise.
[[nodiscard]] Answer<DesktopCompanyOutcome> change_at(Origin origin,
                                                      const DesktopCompanyAccess& access,
                                                      const DesktopCompanyChange& change);
// GET offboarding/{request id}.
[[nodiscard]] Answer<DesktopCompanyOffboarding> offboarding_at(Origin origin,
                                                               const DesktopCompanyAccess& access,
                                                               std::string_view request_id);
// GET offboard/{actor id}/preflight.
[[nodiscard]] Answer<DesktopCompanyOffboardingPreflight> preflight_at(
    Origin origin, const DesktopCompanyAccess& access, std::string_view actor_id);
// GET sms-allowance.
[[nodiscard]] Answer<DesktopCompanySmsAllowance> sms_allowance_at(
    Origin origin, const DesktopCompanyAccess& access);

}  // namespace kelvo::desktop::live::company

namespace kelvo::desktop::live {

[[nodiscard]] Answer<DesktopCompanySession> start_live_company_session(
    App& app, std::string company_id, std::string identity_token,
    std::optional<company::DesktopCompanyCreation> creation);
[[nodiscard]] Answer<company::DesktopCompanyOverview> get_live_company_overview(
    App& app, company::DesktopCompanyAccess access);
[[nodiscard]] Answer<company::DesktopCompanyOutcome> change_live_company(
    App& app, company::DesktopCompanyAccess access, company::DesktopCompanyChange change);
[[nodiscard]] Answer<company::DesktopCompanyOffboarding> get_live_company_offboarding(
    App& app, company::DesktopCompanyAccess access, std::string request_id);
[[nodiscard]] Answer<company::DesktopCompanyOffboardingPreflight>
preflight_live_company_offboarding(App& app, company::DesktopCompanyAccess access,
                                   std::string actor_id);
[[nodiscard]] Answer<company::DesktopCompanySmsAllowance> get_live_company_sms_allowance(
    App& app, company::DesktopCompanyAccess access);

}  // namespace kelvo::desktop::live
