// The writing side of the codec: a type writes itself as calls on a Sink,
// which either appends compact JSON text or builds a Value. Writing never
// fails. Non-finite floats become null in both.
// One sink per write and thread.
#pragma once

#include "core/json/value.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::json {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void u64(std::uint64_t value) = 0;
  virtual void i64(std::int64_t value) = 0;
  virtual void f64(double value) = 0;
  virtual void string(std::string_view value) = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void begin_object() = 0;
  // Names the member whose value is written next.
  virtual void key(std::string_view name) = 0;
  // As key, for a name known to need no escape (a record's field name): a
  // text sink copies it as it is.
  virtual void plain_key(std::string_view name) { key(name); }
  virtual void end_object() = 0;
};

// Compact text: no white space, members in the order they are written.
class TextWriter final : public Sink {
 public:
  void null() override;
  void boolean(bool value) override;
  void u64(std::uint64_t value) override;
  void i64(std::int64_t value) override;
  void f64(double value) override;
  void string(std::string_view value) override;
  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void key(std::string_view name) override;
  void plain_key(std::string_view name) override;
  void end_object() override;

  [[nodiscard]] std::string take() { return std::move(out_); }

 private:
  // A comma before every element but the first of its array or object. The
  // text written so far tells where that is: only one top-level value is
  // written, and a value or key opens with a comma unless it follows an
  // opening bracket or a key's colon.
  void separate();

  std::string out_;
};

// A Value tree; objects keep their keys sorted, a repeated key keeps the last.
class ValueWriter final : public Sink {
 public:
  void null() override { put(Value()); }
  void boolean(bool value) override { put(Value(value)); }
  void u64(std::uint64_t value) override { put(Value(value)); }
  void i64(std::int64_t value) override { put(Value(value)); }
  void f64(double value) override;
  void string(std::string_view value) override { put(Value(value)); }
  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void key(std::string_view name) override;
  void end_object() override;

  [[nodiscard]] Value take() { return std::move(result_); }

 private:
  void put(Value value);
  void close();

  struct Open {
    Value container;
    std::string key;  // the pending member name of an object
  };
  std::vector<Open> open_;
  Value result_;
};

// Writes a parsed value as it is.
void write_value(const Value& value, Sink& sink);

}  // namespace kelvo::json
