// One row of the recent-projects list: the figures the list shows, cached so
// that listing never opens a project. Plain values.
#pragma once

#include "core/json/record.hpp"
#include "store/snapshot/summary.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kelvo::desktop::preferences {

// Holds the cached figures of one project as plain values that are compared, copied and written to
// JSON without touching the bundle. `recent_row` fills a row from a summary, and
// `Preferences::note_summary` relies on the memberwise equality to tell whether a save is needed.
// A new member therefore also needs an entry in the `Describe` specialisation below: without one
// it would take part in the comparison but be lost in the file.
struct RecentProject {
  std::string bundle_path = {};  // empty only for the open in-memory project
  std::string title = {};
  std::uint32_t shoot_days = 0;
  std::uint32_t page_eighths = 0;
  std::uint32_t scene_strips = 0;
  std::uint32_t banners = 0;
  std::uint32_t day_breaks = 0;
  std::uint32_t boneyard = 0;
  std::map<std::string, std::uint32_t> strip_colors = {};
  std::optional<std::string> last_opened_at = {};  // RFC 3339, UTC
  std::string company = {};
  bool is_sample = false;
  friend bool operator==(const RecentProject&, const RecentProject&) = default;
};

// The row of the bundle at `bundle_path` with these figures, never opened.
[[nodiscard]] RecentProject recent_row(std::string bundle_path,
                                       const store::summary::BundleSummary& summary);

}  // namespace kelvo::desktop::preferences

// Sets the key order and which keys may be absent. A missing "title" is an error, whereas
// "strip_colors", "company" and "is_sample" fall back to their defaults. "strip_colors" is written
// even when empty, as {}, but an unset time, an empty company and a false sample flag are left
// out.
template <>
struct kelvo::json::Describe<kelvo::desktop::preferences::RecentProject> {
  using T = desktop::preferences::RecentProject;
  static constexpr std::string_view name = "RecentProject";
  static constexpr std::string_view module = "kelvo_desktop::preferences";
  static constexpr auto fields = std::tuple{
      field("bundle_path", &T::bundle_path),
      field("title", &T::title),
      field("shoot_days", &T::shoot_days),
      field("page_eighths", &T::page_eighths),
      field("scene_strips", &T::scene_strips)
          .documented(" Counts by kind include the boneyard, which is also reported separately."),
      field("banners", &T::banners),
      field("day_breaks", &T::day_breaks),
      field("boneyard", &T::boneyard),
      field("strip_colors", &T::strip_colors)
          .with_default()
          .documented(" Counts by strip color under the standard stripboard palette."),
      field("last_opened_at", &T::last_opened_at)
          .omit_if<&json::is_none<std::string>>("Option::is_none")
          .documented(" RFC 3339 UTC time this bundle was last opened or created on this device."),
      field("company", &T::company)
          .with_default()
          .omit_if<&json::is_empty<std::string>>("String::is_empty")
          .documented(" Production company, cached so the list never opens bundles."),
      field("is_sample", &T::is_sample).with_default().omit_if<&json::is_false>("is_false"),
  };
};
