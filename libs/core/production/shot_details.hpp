// Free-text details of a shot, kept apart from the shot in the snapshot's
// map from shot id to details.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <string>

namespace kelvo {

struct ShotDetails {
  std::string subject = {};
  std::string lens_text = {};
  friend bool operator==(const ShotDetails&, const ShotDetails&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ShotDetails> {
  static constexpr std::string_view name = "ShotDetails";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("subject", &ShotDetails::subject),
      field("lens_text", &ShotDetails::lens_text),
  };
};
