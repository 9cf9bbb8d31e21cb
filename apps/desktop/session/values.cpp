#include "desktop/session/values.hpp"

namespace kelvo::desktop {

std::string_view scope_word(McpScope scope) {
  return scope == McpScope::Edit ? "edit" : "read-only";
}

std::optional<McpScope> scope_from_word(std::string_view word) {
  for (const McpScope scope : {McpScope::ReadOnly, McpScope::Edit}) {
    if (word == scope_word(scope)) return scope;
  }
  return std::nullopt;
}

}  // namespace kelvo::desktop
