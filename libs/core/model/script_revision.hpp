// An imported revision of the screenplay: its label, colour, the kind of
// file it came from and when it was imported. Equal import times are equal
// instants, whatever their offsets.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/script/enums.hpp"
#include "core/time/date_time.hpp"

#include <string>

namespace kelvo {

struct ScriptRevision {
  std::string label = {};
  std::string color = {};
  ScriptFormat source_format = ScriptFormat::Fdx;
  OffsetDateTime imported_at = {};
  friend bool operator==(const ScriptRevision&, const ScriptRevision&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ScriptRevision> {
  static constexpr std::string_view name = "ScriptRevision";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("label", &ScriptRevision::label),
      field("color", &ScriptRevision::color),
      field("source_format", &ScriptRevision::source_format),
      field("imported_at", &ScriptRevision::imported_at),
  };
};
