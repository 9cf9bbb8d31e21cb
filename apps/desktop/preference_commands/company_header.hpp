// The company header commands of the interface: the open project's own
// header, and the default one in "company-settings" with its logo. Which
// header a document prints, and the checks every change passes, are in
// preferences/company/header.hpp.
#pragma once

#include "core/production_settings/company_header.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/session/session.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop {

[[nodiscard]] Answer<std::optional<CompanyHeader>> get_company_header(App& app);
// Every call is a new step of the project's history, published like an edit.
[[nodiscard]] Answer<Events> set_company_header(App& app, std::optional<CompanyHeader> header);
[[nodiscard]] Answer<std::optional<CompanyHeader>> get_default_company_header(App& app);
[[nodiscard]] Answer<Null> set_default_company_header(App& app,
                                                      std::optional<CompanyHeader> header);
// Reverts the newest default-header change or logo import; nothing to undo
// is no error.
[[nodiscard]] Answer<Null> undo_default_company_header_change(App& app);
// Imports the image at the absolute `path` into "company-settings" and
// returns its asset id; the same bytes again return the same id.
[[nodiscard]] Answer<std::string> import_company_header_logo(App& app, std::string path);

}  // namespace kelvo::desktop
