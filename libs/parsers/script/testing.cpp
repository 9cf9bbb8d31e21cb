#include "parsers/script/testing.hpp"

#include <variant>

namespace kelvo::parsers::testing {
namespace {

constexpr char kind_letters[] = "HACDPTSLO";

std::string block_outline(const ScriptBlock& block, const ScriptScene& scene, bool first) {
  std::string out;
  if (block.page_start) {
    if (const auto* source = std::get_if<page_start::Source>(&*block.page_start)) {
      out += "[" + source->label + "]";
    } else {
      out += "=";
    }
  }
  out += kind_letters[static_cast<int>(block.kind)];
  if (first && scene.number) out += "#" + *scene.number;
  out += ":" + block.text;
  return out;
}

}  // namespace

std::string outline(const Script& script) {
  std::string out;
  for (const ScriptScene& scene : script.scenes) {
    if (!out.empty()) out += " / ";
    for (std::size_t i = 0; i < scene.blocks.size(); ++i) {
      if (i > 0) out += " | ";
      out += block_outline(scene.blocks[i], scene, i == 0);
    }
  }
  return out;
}

}  // namespace kelvo::parsers::testing
