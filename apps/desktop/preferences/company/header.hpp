// The company print header: the project's own (in its settings, part of its
// history) and the default one in the private bundle "company-settings"
// (with its own history), the logo image each may name, and which of them a
// document prints: the project's when it has a valid one, with its own logo
// or none; else the default with its logo; else no header.
//
// Every change is one SetProjectDetails step built from the bundle's snapshot
// inside the write transaction. The default-header operations take no lock
// of the application: each opens its own connection to the private bundle,
// whose IMMEDIATE transaction serialises writers; nothing is cached.
#pragma once

#include "core/commands/command.hpp"
#include "core/production_settings/company_header.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "desktop/preferences/preferences.hpp"
#include "pdf/project/project.hpp"
#include "store/bundle/bundle.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::preferences::company {

inline constexpr std::string_view bundle_name = "company-settings";

// The default header's bundle opened for reading, or none while it does not
// exist; never created here.
[[nodiscard]] std::expected<std::optional<store::bundle::Bundle>, std::string> existing_bundle(
    const Preferences& preferences);

// A header with the logo picture to print beside it.
struct PrintHeader {
  CompanyHeader header = {};
  std::optional<pdf::LogoPicture> logo = {};
};

// The first asset of the snapshot (in id order) with id `asset_id` and an
// image media type ("image/jpeg", "image/webp", "image/png", "image/gif");
// null when none qualifies.
[[nodiscard]] const ProjectAsset* logo_asset(const ProjectSnapshot& snapshot,
                                             std::string_view asset_id);

// The edit that stores `header` (or null to clear it) in the snapshot's
// project. Refusals, in order: "Choose an imported company logo image.",
// then the header's own check, then "Project settings must be an object.".
[[nodiscard]] std::expected<Command, std::string_view> company_header_command(
    const ProjectSnapshot& snapshot, const std::optional<CompanyHeader>& header);

// The header's logo picture from `snapshot`'s assets through `reader`: none
// without a logo id or a qualifying asset (the reader is then not called);
// "Could not read the company logo: " and the reader's text on failure.
[[nodiscard]] std::expected<std::optional<pdf::LogoPicture>, std::string> logo(
    const ProjectSnapshot& snapshot, const CompanyHeader& header, const pdf::AssetReader& reader);

// The default header with its logo; none while "company-settings" does not
// exist (it is never created here) or holds no valid header.
[[nodiscard]] std::expected<std::optional<PrintHeader>, std::string> default_print_header(
    const Preferences& preferences);

// The header a document of `snapshot` prints; `reader` reads the printed
// project's assets.
[[nodiscard]] std::expected<std::optional<PrintHeader>, std::string> print_header(
    const ProjectSnapshot& snapshot, const Preferences& preferences,
    const pdf::AssetReader& reader);

}  // namespace kelvo::desktop::preferences::company
