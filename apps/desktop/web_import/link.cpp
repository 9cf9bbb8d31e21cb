#include "desktop/web_import/link.hpp"

#include "core/text/base64.hpp"
#include "core/text/utf8.hpp"

#include <string_view>

namespace kelvo::desktop::web_import {
namespace {

constexpr std::string_view link_scheme = "kelvo";
constexpr std::string_view link_host = "import";
constexpr std::string_view result_prefix = "result=";

bool root_path(const url::Url& link) {
  if (link.opaque_path) return false;
  return link.path.empty() || (link.path.size() == 1 && link.path.front().empty());
}

bool bare(const url::Url& link) {
  return link.username.empty() && link.password.empty() && !link.port && !link.fragment;
}

std::optional<ImportLink> from_query(std::string_view query) {
  if (query == "starter=budget") return import_link::OpenStarter{.kind = StarterKind::Budget};
  if (query == "starter=call-sheet") {
    return import_link::OpenStarter{.kind = StarterKind::CallSheet};
  }
  if (!query.starts_with(result_prefix)) return std::nullopt;
  const auto decoded = text::decode_base64_url(query.substr(result_prefix.size()));
  if (!decoded || !text::is_valid_utf8(*decoded)) return std::nullopt;
  auto read = result(*decoded);
  if (!read) return std::nullopt;
  return import_link::ToolResult{.result = std::move(*read)};
}

}  // namespace

std::optional<ImportLink> check(const url::Url& link) {
  if (url::serialize(link).size() > max_link_bytes) return std::nullopt;
  if (link.scheme != link_scheme) return std::nullopt;
  if (link.host != link_host) return std::nullopt;
  if (!root_path(link) || !bare(link)) return std::nullopt;
  if (!link.query) return import_link::ShowWindow{};
  return from_query(*link.query);
}

}  // namespace kelvo::desktop::web_import
