// The company distribution commands: the production pulse, the client
// portal's branding and the statements. Each goes through `connection` and
// sends one request under the company; nothing local is read or kept but
// the statement file. The interface commands use the build's Live origin;
// the `*_at` bodies take the origin so tests can aim them at a fake.
// Errors travel as {"Message": sentence}.
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held; tests call the `*_at` bodies from theirs.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/distribution/types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::live::distribution {

using Origin = std::optional<std::string_view>;

// Largest statement taken: 40 MiB.
inline constexpr std::size_t statement_limit = 41'943'040;

// GET "pulse": the list in the service's order.
[[nodiscard]] Answer<std::vector<DesktopProjectPulse>> get_prodco_pulse_at(
    Origin origin, const DesktopCompanyDistributionAccess& access);
// GET "branding".
[[nodiscard]] Answer<DesktopBrandingSettings> get_prodco_branding_at(
    Origin origin, const DesktopCompanyDistributionAccess& access);
// PUT "branding" with the edit as compact JSON.
[[nodiscard]] Answer<DesktopBrandingSettings> set_prodco_branding_at(
    Origin origin, const DesktopCompanyDistributionAccess& access, const DesktopBrandingEdit& edit);
// POST "branding", the revision in decimal, "undo".
[[nodiscard]] Answer<DesktopBrandingSettings> undo_prodco_branding_at(
    Origin origin, const DesktopCompanyDistributionAccess& access, std::uint32_t revision);
// Every check of the path before any traffic; GET "statement" with format
// and then month or project_id; the bytes saved unchanged as a new file.
[[nodiscard]] Answer<Null> export_prodco_statement_at(
    Origin origin, const DesktopCompanyDistributionAccess& access,
    const DesktopStatementPeriod& period, DesktopStatementFormat format, std::string_view path);

[[nodiscard]] Answer<std::vector<DesktopProjectPulse>> get_prodco_pulse(
    App& app, DesktopCompanyDistributionAccess access);
[[nodiscard]] Answer<DesktopBrandingSettings> get_prodco_branding(
    App& app, DesktopCompanyDistributionAccess access);
[[nodiscard]] Answer<DesktopBrandingSettings> set_prodco_branding(
    App& app, DesktopCompanyDistributionAccess access, DesktopBrandingEdit edit);
[[nodiscard]] Answer<DesktopBrandingSettings> undo_prodco_branding(
    App& app, DesktopCompanyDistributionAccess access, std::uint32_t revision);
[[nodiscard]] Answer<Null> export_prodco_statement(App& app,
                                                   DesktopCompanyDistributionAccess access,
                                                   DesktopStatementPeriod period,
                                                   DesktopStatementFormat format, std::string path);

}  // namespace kelvo::desktop::live::distribution
