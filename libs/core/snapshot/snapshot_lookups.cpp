#include "core/snapshot/project_snapshot.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

namespace kelvo {
namespace {

// settings[member][key], when the settings hold such an object member.
const json::Value* setting_entry(const ProjectInfo& project, std::string_view member,
                                 std::string_view key) {
  const json::Value* table = project.settings.find(member);
  return table == nullptr ? nullptr : table->find(key);
}

// The "scene_locations" settings entry of a scene, when it is a string.
std::optional<std::string_view> configured_location(const ProjectInfo& project,
                                                    std::string_view scene_id) {
  const json::Value* entry = setting_entry(project, "scene_locations", scene_id);
  if (entry == nullptr || !entry->is_string()) return std::nullopt;
  return std::string_view(entry->as_string());
}

}  // namespace

const CallSheet* ProjectSnapshot::latest_call_sheet(std::string_view shoot_day_id) const {
  const CallSheet* latest = nullptr;
  for (const auto& [id, sheet] : call_sheets) {
    if (sheet.shoot_day_id != shoot_day_id) continue;
    if (latest == nullptr || sheet.version >= latest->version) latest = &sheet;
  }
  return latest;
}

std::optional<std::string_view> ProjectSnapshot::scene_location_id(
    std::string_view scene_id) const {
  if (const Scene* scene = json::find_keyed<Scene>(scenes, scene_id)) {
    return scene_location_id(*scene, scene_id);
  }
  return configured_location(project, scene_id);
}

std::optional<std::string_view> ProjectSnapshot::scene_location_id(
    const Scene& scene, std::string_view scene_id) const {
  if (scene.location_id) return std::string_view(*scene.location_id);
  return configured_location(project, scene_id);
}

std::vector<std::pair<std::string_view, const ShootDay*>> ProjectSnapshot::ordered_shoot_days()
    const {
  std::vector<std::pair<std::string_view, const ShootDay*>> days;
  days.reserve(shoot_days.size());
  for (const auto& [id, day] : shoot_days) days.emplace_back(id, &day);
  std::ranges::sort(days, [](const auto& a, const auto& b) {
    return shoot_day_before(a.first, *a.second, b.first, *b.second);
  });
  return days;
}

bool ProjectSnapshot::shoot_day_before(std::string_view a_id, const ShootDay& a,
                                       std::string_view b_id, const ShootDay& b) {
  return std::tie(a.day_num, a.date, a_id) < std::tie(b.day_num, b.date, b_id);
}

std::vector<const Location*> ProjectSnapshot::shoot_day_locations(
    std::string_view shoot_day_id) const {
  std::vector<std::string_view> candidates;
  if (const ShootDay* day = json::find_keyed<ShootDay>(shoot_days, shoot_day_id);
      day != nullptr && day->location_id) {
    candidates.emplace_back(*day->location_id);
  }
  if (const CallSheet* sheet = latest_call_sheet(shoot_day_id);
      sheet != nullptr && sheet->second_location_id) {
    candidates.emplace_back(*sheet->second_location_id);
  }
  std::vector<std::pair<std::string_view, const StripItem*>> day_strips;
  for (const auto& [id, strip] : strips) {
    if (strip.day_id == shoot_day_id) day_strips.emplace_back(id, &strip);
  }
  std::ranges::sort(day_strips, [](const auto& a, const auto& b) {
    return std::tie(a.second->position, a.first) < std::tie(b.second->position, b.first);
  });
  for (const auto& [id, strip] : day_strips) {
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip->kind);
    if (scene_strip == nullptr) continue;
    const Scene* scene = json::find_keyed<Scene>(scenes, scene_strip->scene_id);
    if (scene == nullptr || !scene->is_active()) continue;
    if (const auto location_id = scene_location_id(scene_strip->scene_id)) {
      candidates.push_back(*location_id);
    }
  }
  std::set<std::string_view> met;
  std::vector<const Location*> result;
  for (const std::string_view id : candidates) {
    if (!met.insert(id).second) continue;
    if (const Location* location = json::find_keyed<Location>(locations, id))
      result.push_back(location);
  }
  return result;
}

std::optional<double> ProjectSnapshot::overhead_north_angle(std::string_view overhead_id) const {
  const auto found = overhead_north_angles.find(std::string(overhead_id));
  if (found == overhead_north_angles.end()) return std::nullopt;
  return found->second;
}

std::optional<std::uint32_t> ProjectSnapshot::strip_duration_minutes(
    std::string_view strip_id) const {
  if (const StripItem* strip = json::find_keyed<StripItem>(strips, strip_id)) {
    if (const auto* banner = std::get_if<strip_kind::Banner>(&strip->kind);
        banner != nullptr && banner->duration_minutes) {
      return banner->duration_minutes;
    }
  }
  const json::Value* entry = setting_entry(project, "strip_durations_minutes", strip_id);
  if (entry == nullptr || !entry->is_u64()) return std::nullopt;
  if (entry->as_u64() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(entry->as_u64());
}

std::optional<ShootDayWindow> ProjectSnapshot::shoot_day_window(
    std::string_view shoot_day_id) const {
  const ShootDay* day = json::find_keyed<ShootDay>(shoot_days, shoot_day_id);
  if (day == nullptr) return std::nullopt;
  const auto recorded = daily.actuals.find(std::string(shoot_day_id));
  const std::vector<const Location*> locations = shoot_day_locations(shoot_day_id);
  const std::optional<std::int16_t> offset =
      locations.empty() ? std::nullopt : locations.front()->utc_offset_minutes;
  return kelvo::shoot_day_window(
      *day, recorded == daily.actuals.end() ? nullptr : &recorded->second, offset);
}

}  // namespace kelvo
