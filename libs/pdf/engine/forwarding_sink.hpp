// A JSON sink that passes every call on to another sink, for a sink that
// changes only one kind of call. Writes on the caller's thread.
#pragma once

#include "core/json/sink.hpp"

#include <cstdint>
#include <string_view>

namespace kelvo::pdf {

class ForwardingSink : public json::Sink {
 public:
  explicit ForwardingSink(json::Sink& out) : out_(out) {}
  void null() override { out_.null(); }
  void boolean(bool value) override { out_.boolean(value); }
  void u64(std::uint64_t value) override { out_.u64(value); }
  void i64(std::int64_t value) override { out_.i64(value); }
  void f64(double value) override { out_.f64(value); }
  void string(std::string_view value) override { out_.string(value); }
  void begin_array() override { out_.begin_array(); }
  void end_array() override { out_.end_array(); }
  void begin_object() override { out_.begin_object(); }
  void key(std::string_view name) override { out_.key(name); }
  void plain_key(std::string_view name) override { out_.plain_key(name); }
  void end_object() override { out_.end_object(); }

 protected:
  [[nodiscard]] json::Sink& out() { return out_; }

 private:
  json::Sink& out_;
};

}  // namespace kelvo::pdf
