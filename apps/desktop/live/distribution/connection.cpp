#include "desktop/live/distribution/connection.hpp"

#include "desktop/ipc/refusal.hpp"
#include "desktop/live/controls/client.hpp"

#include <utility>

namespace kelvo::desktop::live::distribution {

std::expected<LiveHttp, std::string> connection(const DesktopCompanyDistributionAccess& access,
                                                std::optional<std::string_view> origin) {
  if (auto id = controls::checked_id(access.company_id); !id) return std::unexpected(id.error());
  if (!origin) return refuse(Refusal::LiveOriginUnset);
  auto http = LiveHttp::create(*origin);
  if (!http) return std::unexpected(std::string(to_string(http.error())));
  return std::move(*http);
}

}  // namespace kelvo::desktop::live::distribution
