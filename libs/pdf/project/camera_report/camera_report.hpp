// The camera and continuity report of one shoot day: the takes recorded on
// it, in take-log order, with rolls, lens, duration and notes, and their
// totals. A take carries only its recording time, so it is given to the
// day of its scene's unit whose working window holds that time best
// (inside the window over merely on the day's date, then a day whose
// strips hold the scene); a tie leaves the take on no day.
// Pure functions; safe from any thread.
#pragma once

#include "core/daily/shoot_day_window.hpp"
#include "core/json/json.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <expected>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
class Project;
}

namespace kelvo::pdf::camera_report {

struct Row {
  std::string scene = {};  // the script's number, or empty
  std::string shot = {};
  std::uint32_t number = 0;
  bool circled = false;
  std::string camera_roll = {};
  std::string sound_roll = {};
  std::string lens = {};  // "35 mm", "50.5 mm", or empty
  std::string duration = {};
  std::string notes = {};
  friend bool operator==(const Row&, const Row&) = default;
};

struct CameraReport {
  std::string production = {};
  std::string day = {};  // "Day 3 · Wednesday, March 5, 2025 · Main"
  reports::Revision revision = {};
  std::vector<Row> rows = {};
  std::uint32_t circled = 0;
  std::string duration = {};
  friend bool operator==(const CameraReport&, const CameraReport&) = default;
};

// A shoot day a take may belong to.
struct CameraDay {
  std::string_view id = {};
  ShootDayWindow window = {};
  std::set<std::string_view> scene_ids = {};  // of its scene strips
};

// The day among `days` that `recorded_at` of a take of `scene_id` belongs
// to; none when no window holds it or the best two tie.
[[nodiscard]] std::optional<std::string_view> day_of_take(std::span<const CameraDay> days,
                                                          const OffsetDateTime& recorded_at,
                                                          std::string_view scene_id);

// The report of the day. Data "shoot day {id} was not found".
[[nodiscard]] std::expected<CameraReport, PdfError> camera_report_input(
    const Project& project, std::string_view shoot_day_id);

}  // namespace kelvo::pdf::camera_report

template <>
struct kelvo::json::Describe<kelvo::pdf::camera_report::Row> {
  static constexpr std::string_view name = "CameraReportRow";
  static constexpr std::string_view module = "kelvo_pdf::project::camera_report";
  static constexpr auto fields = std::tuple{
      field("scene", &pdf::camera_report::Row::scene),
      field("shot", &pdf::camera_report::Row::shot),
      field("number", &pdf::camera_report::Row::number),
      field("circled", &pdf::camera_report::Row::circled),
      field("camera_roll", &pdf::camera_report::Row::camera_roll),
      field("sound_roll", &pdf::camera_report::Row::sound_roll),
      field("lens", &pdf::camera_report::Row::lens),
      field("duration", &pdf::camera_report::Row::duration),
      field("notes", &pdf::camera_report::Row::notes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::camera_report::CameraReport> {
  static constexpr std::string_view name = "CameraReport";
  static constexpr std::string_view module = "kelvo_pdf::project::camera_report";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::camera_report::CameraReport::production),
      field("day", &pdf::camera_report::CameraReport::day),
      field("revision", &pdf::camera_report::CameraReport::revision),
      field("rows", &pdf::camera_report::CameraReport::rows),
      field("circled", &pdf::camera_report::CameraReport::circled),
      field("duration", &pdf::camera_report::CameraReport::duration),
  };
};
