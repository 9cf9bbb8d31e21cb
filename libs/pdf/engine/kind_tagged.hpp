// A view value that is one of several records, written as that record's
// object with a "kind" member first: {"kind":"banner","label":...}. Each
// alternative's Describe entry names its tag as `kind`; the fields come
// from the same entry, so nothing is listed twice. Views are only written.
// Plain values; writing is safe from any thread.
#pragma once

#include "core/json/json.hpp"

#include <string_view>
#include <variant>

namespace kelvo::pdf {

template <class... A>
struct KindTagged : std::variant<A...> {
  using std::variant<A...>::variant;
  friend bool operator==(const KindTagged&, const KindTagged&) = default;
};

// Passes everything on, adding the tag as the first member of the
// outermost object.
class KindFirst final : public json::Sink {
 public:
  KindFirst(json::Sink& out, std::string_view kind) : out_(out), kind_(kind) {}
  void null() override { out_.null(); }
  void boolean(bool value) override { out_.boolean(value); }
  void u64(std::uint64_t value) override { out_.u64(value); }
  void i64(std::int64_t value) override { out_.i64(value); }
  void f64(double value) override { out_.f64(value); }
  void string(std::string_view value) override { out_.string(value); }
  void begin_array() override { out_.begin_array(); }
  void end_array() override { out_.end_array(); }
  void begin_object() override {
    out_.begin_object();
    if (tagged_) return;
    tagged_ = true;
    out_.key("kind");
    out_.string(kind_);
  }
  void key(std::string_view name) override { out_.key(name); }
  void plain_key(std::string_view name) override { out_.plain_key(name); }
  void end_object() override { out_.end_object(); }

 private:
  json::Sink& out_;
  std::string_view kind_;
  bool tagged_ = false;
};

}  // namespace kelvo::pdf

template <class... A>
struct kelvo::json::Codec<kelvo::pdf::KindTagged<A...>> {
  static void write(const pdf::KindTagged<A...>& value, Sink& sink) {
    std::visit(
        [&](const auto& record) {
          using Record = std::decay_t<decltype(record)>;
          pdf::KindFirst tagged(sink, Describe<Record>::kind);
          Codec<Record>::write(record, tagged);
        },
        static_cast<const std::variant<A...>&>(value));
  }
};
