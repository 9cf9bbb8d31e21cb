// The records the company distribution commands exchange with the interface
// and with Live. Replies are read leniently: a key a record does not name is
// skipped and never reaches the interface; a missing required or repeated
// key, a wrong JSON type or an integer outside its field's width fails the
// whole reply; an optional may be missing or null. Every record is also read
// from the array of its fields in order, and written with every key in
// declaration order, null for none. Plain values; any thread.
#pragma once

#include "core/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvo::desktop::live::distribution {

// The "access" argument of every company distribution command: never
// written, never returned. The token travels only as the bearer credential.
struct DesktopCompanyDistributionAccess {
  std::string company_id = {};
  std::string admin_token = {};
};

struct DesktopDayPulse {
  std::string shoot_day_id = {};
  std::uint32_t day_number = 0;
  std::uint32_t confirmed = 0;
  std::uint32_t expected = 0;
  std::optional<std::uint8_t> confirmation_percent = {};
  std::optional<std::int32_t> minutes_ahead = {};
  std::uint32_t safety_warnings = 0;
  std::uint32_t turnaround_warnings = 0;
  std::uint32_t meal_warnings = 0;
  friend bool operator==(const DesktopDayPulse&, const DesktopDayPulse&) = default;
};

struct DesktopProjectPulse {
  std::string project_id = {};
  std::string title = {};
  std::string job_number = {};
  std::optional<std::string> po_number = {};
  std::string client_name = {};
  std::uint32_t days = 0;
  bool bootstrap_complete = false;
  std::optional<DesktopDayPulse> today = {};
  friend bool operator==(const DesktopProjectPulse&, const DesktopProjectPulse&) = default;
};

struct DesktopCompanyBranding {
  std::string name = {};
  std::string slug = {};
  std::string host = {};
  std::optional<std::string> logo_png_base64 = {};  // Base64 of a PNG file, as given
  friend bool operator==(const DesktopCompanyBranding&, const DesktopCompanyBranding&) = default;
};

struct DesktopBrandingSettings {
  std::uint32_t revision = 0;
  std::optional<DesktopCompanyBranding> branding = {};
  friend bool operator==(const DesktopBrandingSettings&, const DesktopBrandingSettings&) = default;
};

// Sent to Live as it came from the interface: nothing in it is checked here.
struct DesktopBrandingEdit {
  std::uint32_t expected_revision = 0;
  std::string name = {};
  std::string slug = {};
  std::string subdomain = {};
  std::optional<std::string> logo_png_base64 = {};
  friend bool operator==(const DesktopBrandingEdit&, const DesktopBrandingEdit&) = default;
};

namespace statement_period {
struct Month {
  std::string month = {};  // passed on unchecked
  friend bool operator==(const Month&, const Month&) = default;
};
struct Wrap {
  std::string project_id = {};  // a Live project id
  friend bool operator==(const Wrap&, const Wrap&) = default;
};
}  // namespace statement_period
using DesktopStatementPeriod = std::variant<statement_period::Month, statement_period::Wrap>;

#define KELVO_STATEMENT_FORMAT(X) X(Csv) X(Pdf)
enum class DesktopStatementFormat : std::uint8_t { KELVO_STATEMENT_FORMAT(KELVO_ENUMERATOR) };

// Handed on exactly as Live issued it.
struct DesktopClientPortalLink {
  std::string url = {};
  friend bool operator==(const DesktopClientPortalLink&, const DesktopClientPortalLink&) = default;
};

}  // namespace kelvo::desktop::live::distribution

namespace kelvo::json {

inline constexpr std::string_view live_distribution_module = "kelvo_desktop::live::distribution";

template <>
struct Describe<desktop::live::distribution::DesktopCompanyDistributionAccess> {
  using T = desktop::live::distribution::DesktopCompanyDistributionAccess;
  static constexpr std::string_view name = "DesktopCompanyDistributionAccess";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("company_id", &T::company_id),
      field("admin_token", &T::admin_token),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopDayPulse> {
  using T = desktop::live::distribution::DesktopDayPulse;
  static constexpr std::string_view name = "DesktopDayPulse";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &T::shoot_day_id),
      field("day_number", &T::day_number),
      field("confirmed", &T::confirmed),
      field("expected", &T::expected),
      field("confirmation_percent", &T::confirmation_percent),
      field("minutes_ahead", &T::minutes_ahead),
      field("safety_warnings", &T::safety_warnings),
      field("turnaround_warnings", &T::turnaround_warnings),
      field("meal_warnings", &T::meal_warnings),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopProjectPulse> {
  using T = desktop::live::distribution::DesktopProjectPulse;
  static constexpr std::string_view name = "DesktopProjectPulse";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("project_id", &T::project_id),
      field("title", &T::title),
      field("job_number", &T::job_number),
      field("po_number", &T::po_number),
      field("client_name", &T::client_name),
      field("days", &T::days),
      field("bootstrap_complete", &T::bootstrap_complete),
      field("today", &T::today),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopCompanyBranding> {
  using T = desktop::live::distribution::DesktopCompanyBranding;
  static constexpr std::string_view name = "DesktopCompanyBranding";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("name", &T::name),
      field("slug", &T::slug),
      field("host", &T::host),
      field("logo_png_base64", &T::logo_png_base64),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopBrandingSettings> {
  using T = desktop::live::distribution::DesktopBrandingSettings;
  static constexpr std::string_view name = "DesktopBrandingSettings";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("revision", &T::revision),
      field("branding", &T::branding),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopBrandingEdit> {
  using T = desktop::live::distribution::DesktopBrandingEdit;
  static constexpr std::string_view name = "DesktopBrandingEdit";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("expected_revision", &T::expected_revision),
      field("name", &T::name),
      field("slug", &T::slug),
      field("subdomain", &T::subdomain),
      field("logo_png_base64", &T::logo_png_base64),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopStatementPeriod> {
  static constexpr std::string_view name = "DesktopStatementPeriod";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto variants = std::tuple{
      newtype_variant("Month", &desktop::live::distribution::statement_period::Month::month),
      newtype_variant("Wrap", &desktop::live::distribution::statement_period::Wrap::project_id),
  };
};

template <>
struct Describe<desktop::live::distribution::DesktopStatementFormat> {
  static constexpr std::string_view name = "DesktopStatementFormat";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto variants =
      KELVO_ENUM_NAMES(desktop::live::distribution::DesktopStatementFormat, KELVO_STATEMENT_FORMAT);
};

template <>
struct Describe<desktop::live::distribution::DesktopClientPortalLink> {
  using T = desktop::live::distribution::DesktopClientPortalLink;
  static constexpr std::string_view name = "DesktopClientPortalLink";
  static constexpr std::string_view module = live_distribution_module;
  static constexpr auto fields = std::tuple{
      field("url", &T::url),
  };
};

}  // namespace kelvo::json

#undef KELVO_STATEMENT_FORMAT
