#include "desktop/session/values.hpp"

#include <iterator>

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

namespace kelvo::json {
namespace {

// The "state" of each alternative of McpRunState, by index.
constexpr std::string_view mcp_states[] = {"stopped", "running", "error"};
static_assert(std::size(mcp_states) == std::variant_size_v<desktop::McpRunState>);

}  // namespace

void Codec<desktop::McpRunState>::write(const desktop::McpRunState& value, Sink& sink) {
  namespace state = desktop::mcp_run_state;
  sink.begin_object();
  sink.key("state");
  sink.string(mcp_states[value.index()]);
  if (const auto* running = std::get_if<state::Running>(&value)) {
    sink.key("url");
    sink.string(running->url);
  } else if (const auto* failed = std::get_if<state::Error>(&value)) {
    sink.key("message");
    sink.string(failed->message);
  }
  sink.end_object();
}

TypeExpr Codec<desktop::McpRunState>::describe(TypeRegistry& types) {
  return types.define("McpRunState", [] {
    const auto variant = [](std::size_t index, std::vector<Property> fields) {
      return VariantDef{.name = std::string(mcp_states[index]),
                        .shape = VariantDef::Shape::Struct,
                        .fields = std::move(fields)};
    };
    return TypeDef{
        .name = "McpRunState",
        .module = "kelvo_desktop::session",
        .shape = TypeDef::Shape::Enum,
        .variants = {variant(0, {}), variant(1, {Property{.name = "url", .type = string_type()}}),
                     variant(2, {Property{.name = "message", .type = string_type()}})},
        .tag = "state"};
  });
}

}  // namespace kelvo::json
