#include "desktop/bindings/bindings.hpp"

#include "desktop/catalogue/catalogue.hpp"
#include "store/files/temp_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <span>

namespace kelvo::desktop {
namespace {

using json::TypeDef;
using json::TypeExpr;

// Names the module declares itself; no type of the collection may take one.
constexpr std::string_view own_names[] = {
    "commands", "events", "Result",       "TypedEvent",      "__invoke",
    "__event",  "__wrap", "__typedEvent", "__EventEmitters", "InvokeOptions",
};

std::string lower_first(std::string_view name) {
  std::string out(name);
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

bool plain_identifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) return false;
  return std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
  });
}

std::string property_key(std::string_view name) {
  return plain_identifier(name) ? std::string(name) : json::to_text(std::string(name));
}

// A documentation comment at `indent`; each stored line keeps its leading space.
std::string doc_comment(std::string_view doc, std::string_view indent) {
  if (doc.empty()) return {};
  std::string out = fmt::format("{}/**\n", indent);
  std::size_t start = 0;
  while (start <= doc.size()) {
    const std::size_t end = std::min(doc.find('\n', start), doc.size());
    const std::string_view line = doc.substr(start, end - start);
    out +=
        fmt::format("{} *{}{}\n", indent, line.empty() || line.starts_with(' ') ? "" : " ", line);
    start = end + 1;
  }
  return out + fmt::format("{} */\n", indent);
}

class Renderer {
 public:
  explicit Renderer(const json::TypeRegistry& types) : types_(types) {}

  [[nodiscard]] std::string expression(const TypeExpr& type) const {
    switch (type.kind) {
      case TypeExpr::Kind::String:
        return "string";
      case TypeExpr::Kind::Boolean:
        return "boolean";
      case TypeExpr::Kind::Null:
        return "null";
      // A float that is not finite is written as null.
      case TypeExpr::Kind::Number:
        return type.name.starts_with('f') ? "number | null" : "number";
      case TypeExpr::Kind::Named: {
        const TypeDef* def = types_.find(type.name);
        if (def != nullptr && def->inline_at_use && def->shape == TypeDef::Shape::Alias) {
          return expression(def->alias);
        }
        return type.name;
      }
      case TypeExpr::Kind::Array: {
        const std::string element = expression(type.items.front());
        return element.find(" | ") == std::string::npos ? element + "[]" : "(" + element + ")[]";
      }
      case TypeExpr::Kind::Map:
        return fmt::format("{{ [key in string]: {} }}", expression(type.items.front()));
      case TypeExpr::Kind::Tuple: {
        std::vector<std::string> items;
        for (const TypeExpr& item : type.items) items.push_back(expression(item));
        return fmt::format("[{}]", fmt::join(items, ", "));
      }
      case TypeExpr::Kind::Nullable: {
        std::string inner = expression(type.items.front());
        return inner.ends_with("| null") || inner == "null" ? inner : inner + " | null";
      }
    }
    return "never";
  }

  // `tag`, when given, is a first member line already written out.
  [[nodiscard]] std::string object(const std::vector<json::Property>& properties,
                                   std::string_view indent, std::string_view tag = {}) const {
    // A flattened property's type joins the object as an intersection.
    std::string joined;
    std::size_t listed = 0;
    for (const json::Property& property : properties) {
      if (property.flatten) {
        joined += " & " + expression(property.type);
      } else {
        ++listed;
      }
    }
    if (listed == 0 && tag.empty()) {
      return joined.empty() ? "Record<string, never>" : joined.substr(3);
    }
    const std::string inner = std::string(indent) + "  ";
    std::string out = "{\n";
    if (!tag.empty()) out += fmt::format("{}{};\n", inner, tag);
    for (const json::Property& property : properties) {
      if (property.flatten) continue;
      out += doc_comment(property.doc, inner);
      out += fmt::format("{}{}{}: {};\n", inner, property_key(property.name),
                         property.omit_when.empty() ? "" : "?", expression(property.type));
    }
    return out + std::string(indent) + "}" + joined;
  }

  [[nodiscard]] std::string declaration(const TypeDef& def) const {
    std::string out = doc_comment(def.doc, "");
    out += fmt::format("export type {} =", def.name);
    switch (def.shape) {
      case TypeDef::Shape::Struct:
        return out + " " + object(def.properties, "") + ";\n";
      case TypeDef::Shape::Alias:
        return out + " " + expression(def.alias) + ";\n";
      case TypeDef::Shape::Untagged:
      case TypeDef::Shape::Enum: {
        std::size_t shown = 0;
        for (const json::VariantDef& variant : def.variants) {
          if (variant.withheld) continue;
          ++shown;
          out += "\n" + doc_comment(variant.doc, "  ") + "  | " + member(def, variant);
        }
        return out + (shown == 0 ? " never" : "") + ";\n";
      }
    }
    return out + " never;\n";
  }

 private:
  [[nodiscard]] std::string member(const TypeDef& def, const json::VariantDef& variant) const {
    if (!def.tag.empty()) {
      return object(variant.fields, "  ",
                    fmt::format("{}: {}", property_key(def.tag), json::to_text(variant.name)));
    }
    const std::string content = variant.shape == json::VariantDef::Shape::Struct
                                    ? object(variant.fields, "  ")
                                    : expression(variant.content);
    if (def.shape == TypeDef::Shape::Untagged) return content;
    if (variant.shape == json::VariantDef::Shape::Unit) return json::to_text(variant.name);
    return fmt::format("{{ {}: {} }}", property_key(variant.name), content);
  }

  const json::TypeRegistry& types_;
};

constexpr std::string_view header =
    R"(// Generated by `kelvo --generate-bindings` from the application's command
// catalogue. Do not edit by hand: change the program and generate again.

import { invoke as __invoke, type InvokeOptions } from "./shell/core";
import * as __event from "./shell/event";

)";

constexpr std::string_view runtime = R"(
/** The outcome of a command that can fail. */
export type Result<T, E> = { status: "ok"; data: T } | { status: "error"; error: E };

/**
 * Awaits a command. Its error value comes back as the result; a failure of the
 * invoke machinery itself (an `Error` object) is thrown on.
 */
async function __wrap<T, E>(call: Promise<T>): Promise<Result<T, E>> {
  try {
    return { status: "ok", data: await call };
  } catch (error) {
    if (error instanceof Error) throw error;
    return { status: "error", error: error as E };
  }
}

type __EventEmitters<T> = {
  listen: (handler: __event.EventCallback<T>) => Promise<__event.UnlistenFn>;
  once: (handler: __event.EventCallback<T>) => Promise<__event.UnlistenFn>;
  emit: T extends null ? () => Promise<void> : (payload: T) => Promise<void>;
  emitTo: T extends null
    ? (target: __event.EmitTarget) => Promise<void>
    : (target: __event.EmitTarget, payload: T) => Promise<void>;
};

/** An event's operations on the global bus, or bound to one window when called with it. */
export type TypedEvent<T> = __EventEmitters<T> & ((handle: __event.WindowHandle) => __EventEmitters<T>);

function __typedEvent<T>(name: string): TypedEvent<T> {
  const emitters = (handle?: __event.WindowHandle): __EventEmitters<T> => ({
    listen: (handler) => __event.listen<T>(name, handler, handle),
    once: (handler) => __event.once<T>(name, handler, handle),
    emit: ((payload?: T) =>
      handle === undefined ? __event.emit(name, payload) : __event.emitTo(handle, name, payload)) as __EventEmitters<T>["emit"],
    emitTo: ((target: __event.EmitTarget, payload?: T) =>
      __event.emitTo(target, name, payload)) as __EventEmitters<T>["emitTo"],
  });
  return Object.assign((handle: __event.WindowHandle) => emitters(handle), emitters());
}
)";

std::optional<std::string> collision(std::span<const CommandDef> commands,
                                     const json::TypeRegistry& types) {
  std::set<std::string> members;
  for (const CommandDef& command : commands) {
    if (!members.insert(camel_case(command.name)).second) {
      return fmt::format("Two commands share the bindings member {}.", camel_case(command.name));
    }
  }
  for (const TypeDef& def : types.definitions()) {
    if (std::ranges::find(own_names, def.name) != std::end(own_names)) {
      return fmt::format("The type {} collides with a name of the bindings module.", def.name);
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<std::string, std::string> render_bindings(std::span<const CommandDef> commands) {
  json::TypeRegistry types;
  struct Signature {
    std::vector<TypeExpr> arguments;
    TypeExpr ok;
    TypeExpr error;
  };
  std::vector<Signature> signatures;
  for (const CommandDef& command : commands) {
    auto arguments = command.describe_arguments(types);
    auto ok = command.describe_result(types);
    auto error = command.error == ErrorForm::Message ? json::Codec<MessageObject>::describe(types)
                 : command.error == ErrorForm::Value ? command.describe_error(types)
                                                     : json::string_type();
    signatures.push_back(Signature{
        .arguments = std::move(arguments), .ok = std::move(ok), .error = std::move(error)});
  }
  const std::vector<EventDef> events = event_defs(types);
  if (auto clash = collision(commands, types)) return std::unexpected(std::move(*clash));

  const Renderer render(types);
  std::string out(header);
  out += "export const commands = {\n";
  for (std::size_t c = 0; c < commands.size(); ++c) {
    const CommandDef& command = commands[c];
    const Signature& signature = signatures[c];
    std::vector<std::string> parameters;
    for (std::size_t a = 0; a < command.keys.size(); ++a) {
      parameters.push_back(
          fmt::format("{}: {}", command.keys[a], render.expression(signature.arguments[a])));
    }
    parameters.emplace_back("options?: InvokeOptions");
    const std::string ok = render.expression(signature.ok);
    const std::string error = render.expression(signature.error);
    const std::string arguments =
        command.keys.empty() ? "undefined" : fmt::format("{{ {} }}", fmt::join(command.keys, ", "));
    out += doc_comment(command.doc, "  ");
    if (command.error == ErrorForm::None) {
      out += fmt::format(
          "  async {}({}): Promise<{}> {{\n"
          "    return __invoke<{}>({}, {}, options);\n"
          "  }},\n",
          camel_case(command.name), fmt::join(parameters, ", "), ok, ok,
          json::to_text(std::string(command.name)), arguments);
      continue;
    }
    out += fmt::format(
        "  async {}({}): Promise<Result<{}, {}>> {{\n"
        "    return __wrap<{}, {}>(__invoke<{}>({}, {}, options));\n"
        "  }},\n",
        camel_case(command.name), fmt::join(parameters, ", "), ok, error, ok, error, ok,
        json::to_text(std::string(command.name)), arguments);
  }
  out += "};\n\nexport const events = {\n";
  for (const EventDef& event : events) {
    out += fmt::format("  {}: __typedEvent<{}>({}),\n", lower_first(event.payload.name),
                       render.expression(event.payload), json::to_text(std::string(event.name)));
  }
  out += "};\n";
  out += runtime;
  for (const TypeDef& def : types.definitions()) {
    if (def.inline_at_use) continue;
    out += "\n" + render.declaration(def);
  }
  return out;
}

std::expected<void, std::string> export_bindings(const std::filesystem::path& target) {
  auto text = render_bindings(catalogue());
  if (!text) return std::unexpected(std::move(text.error()));
  auto file = store::files::TempFile::create(target.parent_path());
  if (!file) return std::unexpected(store::to_string(file.error()));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
  if (auto written = file->write_all({bytes, text->size()}); !written) {
    return std::unexpected(store::to_string(written.error()));
  }
  if (auto synced = file->sync(); !synced) return std::unexpected(store::to_string(synced.error()));
  if (auto moved = file->persist_replacing(target); !moved) {
    return std::unexpected(store::to_string(moved.error()));
  }
  return {};
}

}  // namespace kelvo::desktop
