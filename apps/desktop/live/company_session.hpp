// The company administrator session that Live issues: its bearer token, the
// company it administers, when it ends and Live's control sequence number.
// A plain value; its one JSON form is the company-session command's result
// and the `company` entry of the saved-sessions file. Any thread.
#pragma once

#include "core/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::desktop::live {

struct DesktopCompanySession {
  std::string token = {};  // the administrator bearer token
  std::string company_id = {};
  std::int64_t expires_at = 0;                   // Unix seconds; ends at this second
  std::optional<std::int64_t> control_seq = {};  // absent or null: none
  friend bool operator==(const DesktopCompanySession&, const DesktopCompanySession&) = default;
};

}  // namespace kelvo::desktop::live

template <>
struct kelvo::json::Describe<kelvo::desktop::live::DesktopCompanySession> {
  using S = desktop::live::DesktopCompanySession;
  static constexpr std::string_view name = "DesktopCompanySession";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto fields = std::tuple{
      field("token", &S::token),
      field("company_id", &S::company_id),
      field("expires_at", &S::expires_at),
      field("control_seq", &S::control_seq),
  };
};
