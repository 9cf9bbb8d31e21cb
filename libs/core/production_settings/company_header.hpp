// The production company's print header (name, logo asset, tagline), kept
// under the settings key "company_header". A header is printed only when it
// passes `validate`: a stored header that does not is ignored whole, never
// shortened. Plain values; pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/production/project_info.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct CompanyHeader {
  std::string name = {};                          // one line, up to 100 characters
  std::optional<std::string> logo_asset_id = {};  // a project image asset; none for no logo
  std::string tagline = {};                       // one line, up to 160 characters
  friend bool operator==(const CompanyHeader&, const CompanyHeader&) = default;
};

enum class CompanyHeaderError : std::uint8_t {
  NotOneLine,  // too long, or holds a control character
  BadLogoId,   // blank or holds NUL
  SettingsNotObject,
};

[[nodiscard]] std::string_view to_string(CompanyHeaderError error);

// Characters, not bytes, are counted; controls are U+0000..U+001F and
// U+007F..U+009F, so tab and line breaks are refused but U+2028 passes.
[[nodiscard]] std::expected<void, CompanyHeaderError> validate(const CompanyHeader& header);

// The stored header in its object or array form when it reads and is valid.
[[nodiscard]] std::optional<CompanyHeader> company_header(const json::Value& settings);
[[nodiscard]] std::optional<CompanyHeader> company_header(const ProjectInfo& info);

// Checks and stores `header`, or null to clear it. On a refusal `details` is
// unchanged.
[[nodiscard]] std::expected<void, CompanyHeaderError> set_company_header(
    ProjectDetails& details, const std::optional<CompanyHeader>& header);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::CompanyHeader> {
  static constexpr std::string_view name = "CompanyHeader";
  static constexpr std::string_view module = "kelvo_core::production_settings";
  static constexpr auto fields = std::tuple{
      field("name", &CompanyHeader::name).with_default(),
      field("logo_asset_id", &CompanyHeader::logo_asset_id).with_default(),
      field("tagline", &CompanyHeader::tagline).with_default(),
  };
};
