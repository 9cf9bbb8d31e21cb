/*
 * Turns a Value tree into indented text by recursion: write_pretty appends to one shared string
 * and passes the depth down. Scalars and empty containers end the recursion and are spelled by the
 * value's own to_text.
 */
#include "core/json/pretty.hpp"

#include "core/json/text_format.hpp"

#include <cstddef>

namespace kelvo::json {
namespace {

constexpr std::size_t indent_width = 2;

void newline(std::string& out, std::size_t depth) {
  out += '\n';
  out.append(depth * indent_width, ' ');
}

// The depth is that of the line the value starts on, whose indentation the caller has already
// written. At depth 1, the array [7] puts its 7 after four spaces and its closing bracket after
// two.
void write_pretty(std::string& out, const Value& value, std::size_t depth) {
  if (value.is_array() && !value.as_array().empty()) {
    out += '[';
    bool first = true;
    for (const Value& element : value.as_array()) {
      if (!first) out += ',';
      first = false;
      newline(out, depth + 1);
      write_pretty(out, element, depth + 1);
    }
    newline(out, depth);
    out += ']';
  } else if (value.is_object() && !value.as_object().empty()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.as_object()) {
      if (!first) out += ',';
      first = false;
      newline(out, depth + 1);
      append_quoted(out, key);
      out += ": ";
      write_pretty(out, member, depth + 1);
    }
    newline(out, depth);
    out += '}';
  } else {
    // Scalars and empty containers: the compact form is already the pretty one.
    out += value.to_text();
  }
}

}  // namespace

std::string to_pretty_text(const Value& value) {
  std::string out;
  write_pretty(out, value, 0);
  return out;
}

}  // namespace kelvo::json
