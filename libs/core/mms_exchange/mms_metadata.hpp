// The private metadata block that a scheduling exchange file written here
// carries, so that importing it back keeps shoot days, strip order, day
// breaks, banners, cast numbers and synopses the file format cannot hold.
// Scenes are named by their exchange ids (1-based rank in the writer's
// order). Every record refuses unknown, repeated and missing keys (a strip's
// day and a banner's duration may be left out). Plain values.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::mms_exchange {

struct MmsDay {
  std::uint32_t number = 0;
  Date date = {};
  friend bool operator==(const MmsDay&, const MmsDay&) = default;
};

namespace mms_strip_kind {
struct Scene {
  std::uint16_t id = 0;  // exchange scene id
  friend bool operator==(const Scene&, const Scene&) = default;
};
struct DayBreak {
  friend bool operator==(const DayBreak&, const DayBreak&) = default;
};
struct Banner {
  std::string label = {};
  std::optional<std::uint32_t> duration_minutes = {};
  friend bool operator==(const Banner&, const Banner&) = default;
};
}  // namespace mms_strip_kind

using MmsStripKind =
    std::variant<mms_strip_kind::Scene, mms_strip_kind::DayBreak, mms_strip_kind::Banner>;

struct MmsStrip {
  std::optional<std::uint32_t> day = {};  // none: the boneyard
  std::uint32_t position = 0;             // 0-based within its day (or the boneyard)
  MmsStripKind kind = mms_strip_kind::DayBreak{};
  friend bool operator==(const MmsStrip&, const MmsStrip&) = default;
};

struct MmsMetadata {
  std::map<std::uint16_t, std::string> synopses = {};      // by exchange scene id
  std::map<std::string, std::uint32_t> cast_numbers = {};  // by cast name as written
  std::vector<MmsDay> days = {};
  std::vector<MmsStrip> strips = {};
  friend bool operator==(const MmsMetadata&, const MmsMetadata&) = default;
};

}  // namespace kelvo::mms_exchange

template <>
struct kelvo::json::Describe<kelvo::mms_exchange::MmsDay> {
  static constexpr std::string_view name = "MmsDay";
  static constexpr std::string_view module = "kelvo_core::mms_exchange";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("number", &mms_exchange::MmsDay::number),
      field("date", &mms_exchange::MmsDay::date),
  };
};

template <>
struct kelvo::json::Describe<kelvo::mms_exchange::mms_strip_kind::Banner> {
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("label", &mms_exchange::mms_strip_kind::Banner::label),
      field("duration_minutes", &mms_exchange::mms_strip_kind::Banner::duration_minutes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::mms_exchange::MmsStripKind> {
  static constexpr std::string_view name = "MmsStripKind";
  static constexpr std::string_view module = "kelvo_core::mms_exchange";
  static constexpr auto variants = std::tuple{
      newtype_variant("Scene", &mms_exchange::mms_strip_kind::Scene::id),
      unit_variant<mms_exchange::mms_strip_kind::DayBreak>("DayBreak"),
      struct_variant<mms_exchange::mms_strip_kind::Banner>("Banner"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::mms_exchange::MmsStrip> {
  static constexpr std::string_view name = "MmsStrip";
  static constexpr std::string_view module = "kelvo_core::mms_exchange";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("day", &mms_exchange::MmsStrip::day),
      field("position", &mms_exchange::MmsStrip::position),
      field("kind", &mms_exchange::MmsStrip::kind),
  };
};

template <>
struct kelvo::json::Describe<kelvo::mms_exchange::MmsMetadata> {
  static constexpr std::string_view name = "MmsMetadata";
  static constexpr std::string_view module = "kelvo_core::mms_exchange";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("synopses", &mms_exchange::MmsMetadata::synopses),
      field("cast_numbers", &mms_exchange::MmsMetadata::cast_numbers),
      field("days", &mms_exchange::MmsMetadata::days),
      field("strips", &mms_exchange::MmsMetadata::strips),
  };
};
