// A view value that is one of several records, written as that record's
// object with a "kind" member first: {"kind":"banner","label":...}. Each
// alternative's Describe entry names its tag as `kind`; the fields come
// from the same entry, so nothing is listed twice. Views are only written.
// Plain values; writing is safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/forwarding_sink.hpp"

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
class KindFirst final : public ForwardingSink {
 public:
  KindFirst(json::Sink& out, std::string_view kind) : ForwardingSink(out), kind_(kind) {}
  void begin_object() override {
    out().begin_object();
    if (tagged_) return;
    tagged_ = true;
    out().key("kind");
    out().string(kind_);
  }

 private:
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
