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

namespace kelvo::json {

void Codec<desktop::McpRunState>::write(const desktop::McpRunState& value, Sink& sink) {
  namespace state = desktop::mcp_run_state;
  sink.begin_object();
  sink.key("state");
  if (const auto* running = std::get_if<state::Running>(&value)) {
    sink.string("running");
    sink.key("url");
    sink.string(running->url);
  } else if (const auto* failed = std::get_if<state::Error>(&value)) {
    sink.string("error");
    sink.key("message");
    sink.string(failed->message);
  } else {
    sink.string("stopped");
  }
  sink.end_object();
}

TypeExpr Codec<desktop::McpRunState>::describe(TypeRegistry& types) {
  return types.define("McpRunState", [] {
    const auto present_with = [](std::string name, std::string state) {
      return Property{.name = std::move(name),
                      .type = string_type(),
                      .has_default = true,
                      .omit_when = "state != \"" + std::move(state) + "\"",
                      .doc = {}};
    };
    return TypeDef{
        .name = "McpRunState",
        .module = "kelvo_desktop::session",
        .doc = " \"stopped\", \"running\" with the server's url, or \"error\" with its message.",
        .shape = TypeDef::Shape::Struct,
        .properties = {Property{.name = "state", .type = string_type()},
                       present_with("url", "running"), present_with("message", "error")}};
  });
}

}  // namespace kelvo::json
