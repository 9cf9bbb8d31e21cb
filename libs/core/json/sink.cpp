/*
 * Implements two sinks and the walk that feeds them. TextWriter appends to one string and decides
 * on commas from its last character. ValueWriter keeps a stack of open containers and puts each
 * finished value into the innermost one, or makes it the result when none is open. Both rely on
 * the caller to balance begin and end calls and to name each object member before writing its
 * value.
 */
#include "core/json/sink.hpp"

#include "core/json/text_format.hpp"

#include <cassert>
#include <charconv>
#include <cmath>

namespace kelvo::json {
namespace {

template <class Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
  // room and its error code is not read.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void TextWriter::separate() {
  if (out_.empty()) return;
  // After {"a":1 the last character is 1, so the next key gets a comma; after a key's colon the
  // value gets none. A string value such as "[" ends in its closing quote, so its content is not
  // mistaken for an opening bracket.
  const char last = out_.back();
  if (last != '[' && last != '{' && last != ':') out_ += ',';
}

void TextWriter::null() {
  separate();
  out_ += "null";
}

void TextWriter::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
}

void TextWriter::u64(std::uint64_t value) {
  separate();
  append_integer(out_, value);
}

void TextWriter::i64(std::int64_t value) {
  separate();
  append_integer(out_, value);
}

void TextWriter::f64(double value) {
  separate();
  if (std::isfinite(value)) {
    append_float(out_, value);
  } else {
    out_ += "null";
  }
}

void TextWriter::string(std::string_view value) {
  separate();
  append_quoted(out_, value);
}

void TextWriter::begin_array() {
  separate();
  out_ += '[';
}

void TextWriter::end_array() { out_ += ']'; }

void TextWriter::begin_object() {
  separate();
  out_ += '{';
}

void TextWriter::key(std::string_view name) {
  separate();
  append_quoted(out_, name);
  out_ += ':';
}

void TextWriter::plain_key(std::string_view name) {
  separate();
  out_ += '"';
  out_ += name;
  out_ += "\":";
}

void TextWriter::end_object() { out_ += '}'; }

void ValueWriter::f64(double value) { put(std::isfinite(value) ? Value(value) : Value()); }

void ValueWriter::put(Value value) {
  if (open_.empty()) {
    result_ = std::move(value);
    return;
  }
  Open& top = open_.back();
  if (top.container.is_array()) {
    top.container.as_array().push_back(std::move(value));
  } else {
    // The pending key is moved out here, so key() must be called again before the next member.
    top.container.as_object().insert_or_assign(std::move(top.key), std::move(value));
  }
}

void ValueWriter::begin_array() { open_.push_back({Value(Value::Array{}), {}}); }
void ValueWriter::begin_object() { open_.push_back({Value(Value::Object{}), {}}); }
void ValueWriter::key(std::string_view name) { open_.back().key = std::string(name); }
void ValueWriter::end_array() { close(); }
void ValueWriter::end_object() { close(); }

void ValueWriter::close() {
  assert(!open_.empty());
  // The finished container leaves the stack before put runs, because put stores into the top
  // entry, which must by then be the parent.
  Value done = std::move(open_.back().container);
  open_.pop_back();
  put(std::move(done));
}

void write_value(const Value& value, Sink& sink) {
  if (value.is_null()) {
    sink.null();
  } else if (value.is_bool()) {
    sink.boolean(value.as_bool());
  } else if (value.is_u64()) {
    sink.u64(value.as_u64());
  } else if (value.is_i64()) {
    sink.i64(value.as_i64());
  } else if (value.is_f64()) {
    sink.f64(value.as_f64());
  } else if (value.is_string()) {
    sink.string(value.as_string());
  } else if (value.is_array()) {
    sink.begin_array();
    for (const Value& element : value.as_array()) write_value(element, sink);
    sink.end_array();
  } else {
    sink.begin_object();
    for (const auto& [name, member] : value.as_object()) {
      sink.key(name);
      write_value(member, sink);
    }
    sink.end_object();
  }
}

}  // namespace kelvo::json
