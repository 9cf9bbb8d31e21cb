// The stripboard's colours: each strip's background and its time-of-day
// badge, from the kind of strip and its scene's place and time. Pure, safe
// from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/model/scene.hpp"
#include "core/model/strip.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::reports {

struct StripStyle {
  std::string strip_id = {};
  std::string color = {};                 // "#" and six upper-case hex digits
  std::optional<std::string> badge = {};  // "DAWN", "DUSK", "MAGIC HOUR"
  friend bool operator==(const StripStyle&, const StripStyle&) = default;
};

// One style per strip of `strips`, in order. A scene strip whose scene is
// not in `scenes` is plain white. `dark_interior_night` darkens night
// strips that are not exterior.
[[nodiscard]] std::vector<StripStyle> strip_styles(json::KeyedSpan<StripItem> strips,
                                                   json::KeyedSpan<Scene> scenes,
                                                   bool dark_interior_night);

}  // namespace kelvo::desktop::reports

template <>
struct kelvo::json::Describe<kelvo::desktop::reports::StripStyle> {
  static constexpr std::string_view name = "StripStyle";
  static constexpr std::string_view module = "kelvo_desktop::reports";
  static constexpr auto fields = std::tuple{
      field("strip_id", &desktop::reports::StripStyle::strip_id),
      field("color", &desktop::reports::StripStyle::color),
      field("badge", &desktop::reports::StripStyle::badge),
  };
};
