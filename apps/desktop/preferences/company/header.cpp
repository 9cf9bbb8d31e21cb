/*
 * Picks the company header a document prints and builds the command that changes it. print_header
 * takes the project's own header when there is one and otherwise goes to default_print_header,
 * which reads the private bundle. Both pass through logo, which finds the picture's asset in the
 * matching snapshot and fetches its bytes through a reader for that same source.
 */
#include "desktop/preferences/company/header.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"

#include <algorithm>
#include <array>

namespace kelvo::desktop::preferences::company {
namespace {

constexpr std::array<std::string_view, 4> logo_media_types = {"image/jpeg", "image/webp",
                                                              "image/png", "image/gif"};

}  // namespace

// The path is tested before opening, so a missing bundle gives an empty optional, while a failed
// lookup or open gives an error.
std::expected<std::optional<store::bundle::Bundle>, std::string> existing_bundle(
    const Preferences& preferences) {
  auto found = path_exists(preferences.private_bundle_path(bundle_name));
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) return std::nullopt;
  auto bundle = preferences.open_private_bundle(bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return std::optional<store::bundle::Bundle>(std::move(*bundle));
}

// Id and media type must both fit, and the type is compared exactly, so "image/PNG" does not
// qualify.
const ProjectAsset* logo_asset(const ProjectSnapshot& snapshot, std::string_view asset_id) {
  for (const auto& [id, asset] : snapshot.assets) {
    if (id == asset_id && std::ranges::find(logo_media_types, asset.mime) != logo_media_types.end())
      return &asset;
  }
  return nullptr;
}

std::expected<Command, std::string_view> company_header_command(
    const ProjectSnapshot& snapshot, const std::optional<CompanyHeader>& header) {
  // Clearing the header, or storing one without a logo, skips this check.
  if (header && header->logo_asset_id && logo_asset(snapshot, *header->logo_asset_id) == nullptr) {
    return std::unexpected(to_string(Refusal::LogoNotImported));
  }
  // The command replaces the project details as a whole, so it starts from the current ones and
  // changes only the header in them.
  ProjectDetails details = details_of(snapshot.project);
  if (auto set = set_company_header(details, header); !set)
    return std::unexpected(to_string(set.error()));
  return Command{command::SetProjectDetails{.value = std::move(details)}};
}

std::expected<std::optional<pdf::LogoPicture>, std::string> logo(const ProjectSnapshot& snapshot,
                                                                 const CompanyHeader& header,
                                                                 const pdf::AssetReader& reader) {
  if (!header.logo_asset_id) return std::nullopt;
  const ProjectAsset* asset = logo_asset(snapshot, *header.logo_asset_id);
  // A logo that is gone or is no longer an image lets the header print without it; only a failed
  // read is an error.
  if (asset == nullptr) return std::nullopt;
  auto bytes = reader(*header.logo_asset_id);
  if (!bytes) return refuse(NamedRefusal::LogoUnreadable, bytes.error());
  return pdf::LogoPicture{.bytes = std::move(*bytes), .media_type = asset->mime};
}

std::expected<std::optional<PrintHeader>, std::string> default_print_header(
    const Preferences& preferences) {
  auto bundle = existing_bundle(preferences);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  if (!*bundle) return std::nullopt;
  auto snapshot = (*bundle)->project_snapshot();
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  auto header = kelvo::company_header(snapshot->project);
  if (!header) return std::nullopt;
  // The asset id belongs to the private bundle, so the bytes must come from there and not from the
  // open project.
  auto picture =
      logo(*snapshot, *header, [&](std::string_view id) -> std::expected<pdf::Bytes, std::string> {
        auto bytes = (*bundle)->read_asset(id);
        if (!bytes) return std::unexpected(store::to_string(bytes.error()));
        return std::move(*bytes);
      });
  if (!picture) return std::unexpected(std::move(picture.error()));
  return PrintHeader{.header = std::move(*header), .logo = std::move(*picture)};
}

std::expected<std::optional<PrintHeader>, std::string> print_header(
    const ProjectSnapshot& snapshot, const Preferences& preferences,
    const pdf::AssetReader& reader) {
  auto own = kelvo::company_header(snapshot.project);
  // The caller's reader serves only the project's own header; the default brings its own reader.
  if (!own) return default_print_header(preferences);
  auto picture = logo(snapshot, *own, reader);
  if (!picture) return std::unexpected(std::move(picture.error()));
  return PrintHeader{.header = std::move(*own), .logo = std::move(*picture)};
}

}  // namespace kelvo::desktop::preferences::company
