// An edit captured in the field, on set or on a location scout: a planned
// shot captured, a take logged, a patch of the day's production report, or
// the position of a scout photo. It travels only inside the command that
// applies it and is carried out through ordinary commands; never stored.
// Plain values, safe from any thread.
#pragma once

#include "core/field_capture/dpr_patch.hpp"
#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/slate/take.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvo {

namespace field_edit {
struct Shot {
  std::string shoot_day_id = {};
  std::string shot_id = {};
  OffsetDateTime captured_at = {};
  std::optional<std::uint32_t> elapsed_seconds = {};  // the shot timer, at most one day
  friend bool operator==(const Shot&, const Shot&) = default;
};
struct Take {
  std::string shoot_day_id = {};
  std::string take_id = {};
  kelvo::Take value = {};
  friend bool operator==(const Take&, const Take&) = default;
};
struct Dpr {
  std::string shoot_day_id = {};
  DprPatch patch = {};
  friend bool operator==(const Dpr&, const Dpr&) = default;
};
struct ScoutPhoto {
  std::string location_id = {};
  std::string asset_id = {};
  std::optional<kelvo::ScoutPhoto> value = {};  // none removes the photo's metadata
  friend bool operator==(const ScoutPhoto&, const ScoutPhoto&) = default;
};
}  // namespace field_edit

using FieldEdit =
    std::variant<field_edit::Shot, field_edit::Take, field_edit::Dpr, field_edit::ScoutPhoto>;

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::field_edit::Shot> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &field_edit::Shot::shoot_day_id),
      field("shot_id", &field_edit::Shot::shot_id),
      field("captured_at", &field_edit::Shot::captured_at),
      field("elapsed_seconds", &field_edit::Shot::elapsed_seconds),
  };
};

template <>
struct kelvo::json::Describe<kelvo::field_edit::Take> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &field_edit::Take::shoot_day_id),
      field("take_id", &field_edit::Take::take_id),
      field("value", &field_edit::Take::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::field_edit::Dpr> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &field_edit::Dpr::shoot_day_id),
      field("patch", &field_edit::Dpr::patch),
  };
};

template <>
struct kelvo::json::Describe<kelvo::field_edit::ScoutPhoto> {
  static constexpr auto fields = std::tuple{
      field("location_id", &field_edit::ScoutPhoto::location_id),
      field("asset_id", &field_edit::ScoutPhoto::asset_id),
      field("value", &field_edit::ScoutPhoto::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::FieldEdit> {
  static constexpr std::string_view name = "FieldEdit";
  static constexpr std::string_view module = "kelvo_core::field_capture";
  static constexpr auto variants = std::tuple{
      struct_variant<field_edit::Shot>("Shot"),
      struct_variant<field_edit::Take>("Take"),
      struct_variant<field_edit::Dpr>("Dpr"),
      struct_variant<field_edit::ScoutPhoto>("ScoutPhoto"),
  };
};
