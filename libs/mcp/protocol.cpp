/*
 * Turns one JSON-RPC message at a time into the text to send back. A message passes a fixed row of
 * checks in handle (parse, shape, handshake, id) and only then reaches dispatch, which runs the
 * method and returns either finished JSON text or a ProtocolError; handle wraps either one with
 * the request's id. The handshake state, initialized_, is set by dispatch and read by handle on
 * the next message.
 */
#include "mcp/protocol.hpp"

#include <algorithm>

namespace kelvo::mcp {
namespace {

using Object = json::Value::Object;

constexpr std::string_view handshake_refused =
    "The MCP client did not begin with an initialize request.";

// Keys in ascending order; the result is spliced in as the text it was
// written as.
std::string answer(const json::Value& id, std::string_view result) {
  const std::string id_text = id.to_text();
  constexpr std::string_view head = R"({"id":)";
  constexpr std::string_view middle = R"(,"jsonrpc":"2.0","result":)";
  std::string text;
  // The sum is exact, so the appends fit in one allocation: for id 7 and result {} it is 6 + 1 +
  // 26 + 2 + 1 = 36, the last 1 being the closing brace. The result must already be valid JSON,
  // since nothing here parses or escapes it.
  text.reserve(head.size() + id_text.size() + middle.size() + result.size() + 1);
  text.append(head).append(id_text).append(middle).append(result) += '}';
  return text;
}

json::Value refusal(json::Value id, const ProtocolError& error) {
  return Object{{"jsonrpc", "2.0"},
                {"id", std::move(id)},
                {"error", Object{{"code", error.code}, {"message", error.message}}}};
}

// Request ids are strings or integers; anything else makes the request invalid.
bool valid_id(const json::Value& id) { return id.is_string() || id.is_u64() || id.is_i64(); }

json::Value initialize_result(const json::Value& params) {
  const json::Value* requested = params.find("protocolVersion");
  const std::string_view version = negotiate_version(
      requested != nullptr && requested->is_string() ? requested->as_string() : "");
  return Object{
      {"protocolVersion", version},
      {"capabilities", Object{{"tools", Object{}}}},
      {"serverInfo",
       Object{{"name", server_name}, {"version", server_version}, {"title", server_title}}}};
}

}  // namespace

std::string_view negotiate_version(std::string_view requested) {
  const auto known = std::find(protocol_versions.begin(), protocol_versions.end(), requested);
  // Returns the list's own entry, not the argument: the caller's text may be a temporary that ends
  // with the call, while the list lives as long as the program.
  return known != protocol_versions.end() ? *known : protocol_versions.front();
}

std::string parse_error_answer() {
  return refusal(json::Value(), {error_code::parse_error, "Parse error"}).to_text();
}

std::expected<std::optional<std::string>, std::string> Connection::handle(
    std::string_view message) {
  auto parsed = json::parse(message);
  if (!parsed) return parse_error_answer();
  const json::Value& request = *parsed;
  const json::Value* version = request.find("jsonrpc");
  const json::Value* method = request.find("method");
  const json::Value* id = request.find("id");
  const bool is_call = version != nullptr && *version == json::Value("2.0") && method != nullptr &&
                       method->is_string();
  if (!is_call) {
    // A client's answer to a request we never send, or not JSON-RPC at all.
    if (!request.is_object() || method != nullptr || id == nullptr || !valid_id(*id)) {
      return refusal(json::Value(), {error_code::invalid_request, "Invalid Request"}).to_text();
    }
    return std::nullopt;
  }
  const std::string& name = method->as_string();
  // Comes after the shape check, so a malformed message gets an error answer even before
  // initialize, and before the id check, so an early notification also fails the handshake.
  if (!initialized_ && name != "initialize" && name != "ping") {
    return std::unexpected(std::string(handshake_refused));
  }
  // An initialize without an id stops here too and leaves initialized_ false.
  if (id == nullptr) return std::nullopt;  // a notification
  if (!valid_id(*id)) {
    return refusal(json::Value(), {error_code::invalid_request, "Invalid Request"}).to_text();
  }
  const json::Value* params = request.find("params");
  static const json::Value no_params = Object{};
  auto result = dispatch(name, params != nullptr ? *params : no_params);
  if (!result) return refusal(*id, result.error()).to_text();
  return answer(*id, *result);
}

std::expected<std::string, ProtocolError> Connection::dispatch(std::string_view method,
                                                               const json::Value& params) {
  // Checked ahead of the method name, so an unknown method with params [1] is told "Invalid
  // params", not "Method not found".
  if (!params.is_object()) {
    return std::unexpected(ProtocolError{error_code::invalid_params, "Invalid params"});
  }
  if (method == "ping") return json::Value(Object{}).to_text();
  if (method == "initialize") {
    // Set only once params has passed the object check: an initialize with params [1] is refused
    // and the connection goes on waiting.
    initialized_ = true;
    return initialize_result(params).to_text();
  }
  if (method == "tools/list") return server_.list_tools();
  if (method == "tools/call") {
    const json::Value* name = params.find("name");
    if (name == nullptr || !name->is_string()) {
      return std::unexpected(ProtocolError{error_code::invalid_params, "tool not found"});
    }
    const json::Value* arguments = params.find("arguments");
    auto outcome =
        server_.call_tool(name->as_string(), arguments != nullptr ? *arguments : json::Value());
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return result_text(*outcome);
  }
  return std::unexpected(ProtocolError{error_code::method_not_found, "Method not found"});
}

}  // namespace kelvo::mcp
