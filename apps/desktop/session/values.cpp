/*
 * Turns session values into the words and JSON the interface sees. The scope functions map between
 * a scope and its command-line word in both directions. The two codecs write a variant as an
 * object whose "state" comes from a table indexed by the alternative, and describe the same shape
 * to the type registry through state_tagged. Writer and description share that table but spell the
 * text field names separately, so a renamed field has to change in both.
 */
#include "desktop/session/values.hpp"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace kelvo::desktop {

std::string_view scope_word(McpScope scope) {
  return scope == McpScope::Edit ? "edit" : "read-only";
}

std::optional<McpScope> scope_from_word(std::string_view word) {
  // Compares against scope_word, so the spelling lives in one place; a scope left out of this list
  // would never be recognised. "Edit" matches neither word and gives nullopt.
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
// Checks the count only: reordering the alternatives of the variant without the table still
// compiles and sends the wrong state.
static_assert(std::size(mcp_states) == std::variant_size_v<desktop::McpRunState>);
constexpr std::string_view starter_states[] = {"opened", "confirm_discard", "project_changed"};
static_assert(std::size(starter_states) == std::variant_size_v<desktop::WebStarterOpen>);

// A union tagged inside the object by "state": one state per alternative,
// each with at most one text field (empty name: none).
struct StateVariant {
  std::string_view state;
  std::string_view text_field = {};
};

TypeDef state_tagged(std::string_view name, std::initializer_list<StateVariant> states) {
  TypeDef type{.name = std::string(name),
               .module = "kelvo_desktop::session",
               .shape = TypeDef::Shape::Enum,
               .tag = "state"};
  for (const StateVariant& state : states) {
    std::vector<Property> fields;
    // Without a text field the variant keeps an empty field list, as for "stopped".
    if (!state.text_field.empty()) {
      fields.push_back(Property{.name = std::string(state.text_field), .type = string_type()});
    }
    type.variants.push_back(VariantDef{.name = std::string(state.state),
                                       .shape = VariantDef::Shape::Struct,
                                       .fields = std::move(fields)});
  }
  return type;
}

}  // namespace

void Codec<desktop::McpRunState>::write(const desktop::McpRunState& value, Sink& sink) {
  namespace state = desktop::mcp_run_state;
  sink.begin_object();
  sink.key("state");
  sink.string(mcp_states[value.index()]);
  // Stopped matches neither branch, so its object holds "state" alone.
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
    return state_tagged("McpRunState",
                        {{mcp_states[0]}, {mcp_states[1], "url"}, {mcp_states[2], "message"}});
  });
}

void Codec<desktop::WebStarterOpen>::write(const desktop::WebStarterOpen& value, Sink& sink) {
  sink.begin_object();
  sink.key("state");
  sink.string(starter_states[value.index()]);
  // ConfirmDiscard has index 1, which gives "confirm_discard", and is the one alternative with a
  // token.
  if (const auto* confirm = std::get_if<desktop::web_starter_open::ConfirmDiscard>(&value)) {
    sink.key("token");
    sink.string(confirm->token);
  }
  sink.end_object();
}

TypeExpr Codec<desktop::WebStarterOpen>::describe(TypeRegistry& types) {
  return types.define("WebStarterOpen", [] {
    return state_tagged("WebStarterOpen",
                        {{starter_states[0]}, {starter_states[1], "token"}, {starter_states[2]}});
  });
}

}  // namespace kelvo::json
