// A named alternative layout of the stripboard, with its own copy of each
// strip's placement and kind, in list order.
// Plain values, safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/record.hpp"
#include "core/model/strip.hpp"

#include <string>

namespace kelvo {

struct AlternateStripboard {
  std::string name = {};
  json::Keyed<StripItem> strips = {};  // (strip id, placement); ids may repeat
  friend bool operator==(const AlternateStripboard&, const AlternateStripboard&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::AlternateStripboard> {
  static constexpr std::string_view name = "AlternateStripboard";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("name", &AlternateStripboard::name),
      field("strips", &AlternateStripboard::strips),
  };
};
