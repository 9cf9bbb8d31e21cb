#include "core/production_settings/company_header.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"
#include "core/text/white_space.hpp"

namespace kelvo {
namespace {

constexpr std::size_t max_name_characters = 100;
constexpr std::size_t max_tagline_characters = 160;

[[nodiscard]] bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

[[nodiscard]] bool has_control(std::string_view value) {
  return !text::each_character(value, [](char32_t c) { return !is_control(c); });
}

}  // namespace

std::string_view to_string(CompanyHeaderError error) {
  switch (error) {
    case CompanyHeaderError::NotOneLine:
      return "Use one line for each header field with up to 100 characters in the name and 160 "
             "in the tagline.";
    case CompanyHeaderError::BadLogoId:
      return "Choose a valid company logo asset.";
    case CompanyHeaderError::SettingsNotObject:
      return to_string(SettingsError::NotAnObject);
  }
  return {};
}

std::expected<void, CompanyHeaderError> validate(const CompanyHeader& header) {
  if (text::character_count(header.name) > max_name_characters ||
      text::character_count(header.tagline) > max_tagline_characters || has_control(header.name) ||
      has_control(header.tagline)) {
    return std::unexpected(CompanyHeaderError::NotOneLine);
  }
  if (header.logo_asset_id && (text::is_blank(*header.logo_asset_id) ||
                               header.logo_asset_id->find('\0') != std::string::npos)) {
    return std::unexpected(CompanyHeaderError::BadLogoId);
  }
  return {};
}

std::optional<CompanyHeader> company_header(const json::Value& settings) {
  const json::Value* stored = setting(settings, "company_header");
  if (stored == nullptr || !(stored->is_object() || stored->is_array())) return std::nullopt;
  auto header = json::from_value<CompanyHeader>(*stored);
  if (!header || !validate(*header)) return std::nullopt;
  return *std::move(header);
}

std::optional<CompanyHeader> company_header(const ProjectInfo& info) {
  return company_header(info.settings);
}

std::expected<void, CompanyHeaderError> set_company_header(
    ProjectDetails& details, const std::optional<CompanyHeader>& header) {
  if (header) {
    if (auto valid = validate(*header); !valid) return valid;
  }
  const json::Value value = header ? json::to_value(*header) : json::Value();
  if (!set_setting(details.settings, "company_header", value)) {
    return std::unexpected(CompanyHeaderError::SettingsNotObject);
  }
  return {};
}

}  // namespace kelvo
