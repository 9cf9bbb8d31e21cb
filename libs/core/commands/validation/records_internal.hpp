// The checks of the records that commands carry, one overload per record
// kind, and the small range tests the command rules share. Private to the
// command validation. Pure functions, safe from any thread.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/boards/board.hpp"
#include "core/model/element.hpp"
#include "core/model/overhead.hpp"
#include "core/model/scene.hpp"
#include "core/model/script_revision.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/shot.hpp"
#include "core/model/strip.hpp"
#include "core/production/alternate_stripboard.hpp"
#include "core/production/call_sheet.hpp"
#include "core/production/location.hpp"
#include "core/production/person.hpp"
#include "core/production/shot_details.hpp"
#include "core/slate/take.hpp"
#include "core/validation/identifier.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::validation::records {

inline constexpr std::uint32_t seconds_per_day = 86'400;

// Range tests written so that NaN fails them.
[[nodiscard]] inline bool within(double value, double low, double high) {
  return value >= low && value <= high;
}
[[nodiscard]] inline bool is_angle(double degrees) { return degrees >= 0 && degrees < 360; }

[[nodiscard]] inline Validated optional_label(const std::optional<std::string>& label) {
  return label ? schedule_label(*label) : Validated{};
}

[[nodiscard]] inline Validated shot_timer(const std::optional<std::uint32_t>& seconds) {
  if (seconds && *seconds > seconds_per_day) return refuse(Refusal::ShotTimerPastDay);
  return {};
}

[[nodiscard]] inline Validated optional_lens(const std::optional<double>& lens_mm) {
  return lens_mm ? finite_positive(*lens_mm) : Validated{};
}

// Each record by the rule of the command that carries it under `id`.
[[nodiscard]] Validated record(std::string_view id, const Scene& value);
[[nodiscard]] Validated record(std::string_view id, const Element& value);
[[nodiscard]] Validated record(std::string_view id, const ShootDay& value);
[[nodiscard]] Validated record(std::string_view id, const StripItem& value);
[[nodiscard]] Validated record(std::string_view id, const Shot& value);
[[nodiscard]] Validated record(std::string_view id, const Overhead& value);
[[nodiscard]] Validated record(std::string_view id, const ScriptRevision& value);
[[nodiscard]] Validated record(std::string_view id, const Person& value);
[[nodiscard]] Validated record(std::string_view id, const Location& value);
[[nodiscard]] Validated record(std::string_view id, const CallSheet& value);
[[nodiscard]] Validated record(std::string_view id, const std::uint32_t& value);
[[nodiscard]] Validated record(std::string_view id, const ShotDetails& value);
[[nodiscard]] Validated record(std::string_view id, const std::string& value);
[[nodiscard]] Validated record(std::string_view id, const AlternateStripboard& value);
[[nodiscard]] Validated record(std::string_view id, const ProjectAsset& value);
[[nodiscard]] Validated record(std::string_view id, const Board& value);
[[nodiscard]] Validated take(std::string_view id, const Take& t);

}  // namespace kelvo::validation::records
