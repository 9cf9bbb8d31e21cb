#include "core/daily/daily_records.hpp"

namespace kelvo {
namespace {

template <class T>
[[nodiscard]] const T* find_entry(const PerDayShot<T>& map, std::string_view shoot_day_id,
                                  std::string_view shot_id) {
  const auto day = map.find(std::string(shoot_day_id));
  if (day == map.end()) return nullptr;
  const auto shot = day->second.find(std::string(shot_id));
  return shot == day->second.end() ? nullptr : &shot->second;
}

}  // namespace

std::optional<OffsetDateTime> DailyRecords::stored_shot_capture(std::string_view shoot_day_id,
                                                                std::string_view shot_id) const {
  const OffsetDateTime* stored = find_entry(shot_captures, shoot_day_id, shot_id);
  return stored != nullptr ? std::optional(*stored) : std::nullopt;
}

std::optional<OffsetDateTime> DailyRecords::shot_capture(
    std::string_view shoot_day_id, std::string_view shot_id,
    const std::optional<OffsetDateTime>& fallback) const {
  if (auto stored = stored_shot_capture(shoot_day_id, shot_id)) return stored;
  if (!fallback) return std::nullopt;
  // The shot's own capture time cannot tell which day it belongs to: a day
  // that filmed the shot and keeps no capture, or keeps this very moment,
  // claims it, and then no other day may show it.
  for (const auto& [day_id, statuses] : shot_statuses) {
    if (day_id == shoot_day_id) continue;
    const auto status = statuses.find(std::string(shot_id));
    if (status == statuses.end() || status->second != DailyShotStatus::Shot) continue;
    const OffsetDateTime* there = find_entry(shot_captures, day_id, shot_id);
    if (there == nullptr || *there == *fallback) return std::nullopt;
  }
  return fallback;
}

}  // namespace kelvo
