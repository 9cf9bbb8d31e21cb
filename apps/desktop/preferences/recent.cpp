/*
 * Keeps the recent-projects list: rows are built from bundle summaries, moved to the front,
 * stamped when opened and removed by path. The writers are `Preferences` methods that do their
 * preparation first, such as validating, resolving or reading the clock, and then edit the list
 * inside `transact`. Matching differs by purpose: noting and stamping compare the stored text
 * exactly, while removal goes through `same_path` and is more generous.
 */
#include "desktop/preferences/recent.hpp"

#include "core/text/utf8.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/preferences/preferences.hpp"
#include "store/utc_timestamp.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace kelvo::desktop::preferences {
namespace fs = std::filesystem;

namespace {

// Iterating a path with a trailing separator ends in an empty part, which is dropped: "/a/b/" and
// "/a//b" both give "/", "a", "b". The parts "." and ".." are kept as they are.
std::vector<std::string> components(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path) {
    if (!part.empty()) parts.push_back(part.native());
  }
  return parts;
}

}  // namespace

// `last_opened_at` stays unset, since a summary does not carry it; `note_summary` restores it from
// the old row.
RecentProject recent_row(std::string bundle_path, const store::summary::BundleSummary& summary) {
  return RecentProject{.bundle_path = std::move(bundle_path),
                       .title = summary.title,
                       .shoot_days = summary.shoot_days,
                       .page_eighths = summary.page_eighths,
                       .scene_strips = summary.scene_strips,
                       .banners = summary.banners,
                       .day_breaks = summary.day_breaks,
                       .boneyard = summary.boneyard,
                       .strip_colors = summary.strip_colors,
                       .company = summary.prodco,
                       .is_sample = summary.is_sample};
}

bool same_path(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

Outcome Preferences::note_summary(const fs::path& path,
                                  const store::summary::BundleSummary& summary) {
  if (!text::is_valid_utf8(path.native())) return refuse(Refusal::ProjectPathNotUnicode);
  RecentProject row = recent_row(path.native(), summary);
  return transact([&](Settings& copy) -> std::expected<bool, std::string> {
    auto& rows = copy.recent;
    const auto known = std::ranges::find(rows, row.bundle_path, &RecentProject::bundle_path);
    // Must come before the comparison below: the equality includes this time, so a stamped first
    // row would otherwise look changed on each call.
    if (known != rows.end()) row.last_opened_at = known->last_opened_at;
    if (!rows.empty() && rows.front() == row) return false;
    // Runs before the insertion, which moves `row` away and would take the path compared here with
    // it.
    std::erase_if(rows,
                  [&](const RecentProject& old) { return old.bundle_path == row.bundle_path; });
    rows.insert(rows.begin(), std::move(row));
    if (rows.size() > recent_limit) rows.resize(recent_limit);
    return true;
  });
}

Outcome Preferences::remove_project(const fs::path& path) {
  std::error_code error;
  // Resolved before the lock is taken. It fails when the project is already gone from the disk,
  // and then just the path as given is matched.
  const fs::path canonical = fs::canonical(path, error);
  return transact([&](Settings& copy) -> std::expected<bool, std::string> {
    std::erase_if(copy.recent, [&](const RecentProject& row) {
      const fs::path listed(row.bundle_path);
      return same_path(listed, path) || (!error && same_path(listed, canonical));
    });
    return true;
  });
}

Outcome Preferences::note_opened(const fs::path& path) {
  if (path.empty()) return {};
  auto now = store::utc_timestamp(std::chrono::system_clock::now());
  if (!now) return refuse(Refusal::ClockUnwritable);
  const bool text = text::is_valid_utf8(path.native());
  return transact([&](Settings& copy) -> std::expected<bool, std::string> {
    // `note_summary` refuses such a path, so there is no row to look for; the file is still
    // rewritten, as for an unlisted path.
    if (!text) return true;
    const auto row = std::ranges::find(copy.recent, path.native(), &RecentProject::bundle_path);
    if (row != copy.recent.end()) row->last_opened_at = *now;
    return true;
  });
}

Outcome Preferences::note_initial_sample(const fs::path& path, store::bundle::Bundle& bundle) {
  // The lock is released again before the bundle is read and before `note_summary`, which takes
  // the same non-recursive mutex.
  auto empty = read([](const Settings& settings) { return settings.recent.empty(); });
  if (!empty) return std::unexpected(std::move(empty.error()));
  if (!*empty) return {};
  auto summary = bundle.summary();
  if (!summary) return std::unexpected(store::to_string(summary.error()));
  return note_summary(path, *summary);
}

}  // namespace kelvo::desktop::preferences
