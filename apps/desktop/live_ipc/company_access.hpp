// The interface's credential for one company's administration: the
// company's Live id and the administrator session token. Never written back,
// never stored; the token travels only as a request's bearer credential.
#pragma once

#include "core/json/json.hpp"

#include <string>

namespace kelvo::desktop::live_ipc::company {

struct DesktopCompanyAccess {
  std::string company_id = {};
  std::string admin_token = {};
};

}  // namespace kelvo::desktop::live_ipc::company

template <>
struct kelvo::json::Describe<kelvo::desktop::live_ipc::company::DesktopCompanyAccess> {
  using T = desktop::live_ipc::company::DesktopCompanyAccess;
  static constexpr std::string_view name = "DesktopCompanyAccess";
  static constexpr std::string_view module = "kelvo_desktop::live_ipc::company";
  static constexpr auto fields = std::tuple{
      field("company_id", &T::company_id),
      field("admin_token", &T::admin_token),
  };
};
