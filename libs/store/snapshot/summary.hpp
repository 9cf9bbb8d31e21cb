// A handful of counts that describe a project without reading it whole,
// for the recent-projects list and finished copies. Plain values.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kelvo::store::summary {

struct BundleSummary {
  std::string title = {};
  std::uint32_t shoot_days = 0;
  std::uint32_t page_eighths = 0;  // scenes that are not omitted
  std::uint32_t scene_strips = 0;
  std::uint32_t banners = 0;
  std::uint32_t day_breaks = 0;
  std::uint32_t boneyard = 0;  // strips of any kind without a shoot day
  std::string prodco = {};
  // Strips per stripboard colour ("#" and six upper-case hex digits).
  std::map<std::string, std::uint32_t> strip_colors = {};
  bool is_sample = false;  // one of the built-in sample productions
  friend bool operator==(const BundleSummary&, const BundleSummary&) = default;
};

// The summary of the project, read in the caller's transaction. Sql when
// the project has no row or a count overflows 32 bits.
[[nodiscard]] Result<BundleSummary> read(sqlite::Connection& connection,
                                         std::string_view project_id);

}  // namespace kelvo::store::summary
