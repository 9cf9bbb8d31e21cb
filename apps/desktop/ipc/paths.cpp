#include "desktop/ipc/paths.hpp"

#include "desktop/ipc/refusal.hpp"
#include "store/error.hpp"

namespace kelvo::desktop {

std::expected<std::filesystem::path, std::string> absolute_path(std::string_view text) {
  // The system would end the path at the first NUL and name another file.
  if (text.find('\0') != std::string_view::npos) return refuse(Refusal::PathHasNul);
  if (!text.starts_with('/')) return refuse(Refusal::RelativePath);
  return std::filesystem::path(text);
}

std::string system_text(std::error_code code) {
  return store::to_string(store::Error{store::io_error(code)});
}

}  // namespace kelvo::desktop
