// Camera takes of planned shots as the set logs them, and the editorial
// source maps an export request carries per take: where a take's clip lies in
// the source media of an ALE log, the log's frame rate, and where a marker for
// the take goes in a media pool clip. The maps are read, never written.
// A take's id travels beside the record.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct Take {
  std::string shot_id = {};
  std::uint32_t take_num = 0;  // from 1; may repeat within a shot
  std::string camera_roll = {};
  std::string sound_roll = {};
  std::optional<double> lens_mm = {};  // finite and positive once stored
  bool circled = false;                // a print take
  std::uint32_t duration_sec = 0;
  std::string notes = {};
  std::vector<std::string> continuity_asset_ids = {};  // image assets, each once
  OffsetDateTime recorded_at = {};                     // equal across offsets when the instant is
  friend bool operator==(const Take&, const Take&) = default;
};

struct AleSource {
  std::string clip_name = {};
  std::string start = {};  // non-drop timecode HH:MM:SS:FF, first frame
  std::string end = {};    // the frame after the last one
  friend bool operator==(const AleSource&, const AleSource&) = default;
};

struct ResolveMarkerSource {
  std::string file_path = {};
  std::uint32_t frame_offset = 0;
  std::uint32_t duration_frames = 0;
  friend bool operator==(const ResolveMarkerSource&, const ResolveMarkerSource&) = default;
};

#define KELVO_ALE_FRAME_RATE(X) X(Fps23976) X(Fps24) X(Fps25) X(Fps2997)
enum class AleFrameRate : std::uint8_t { KELVO_ALE_FRAME_RATE(KELVO_ENUMERATOR) };

// How a rate is counted in timecode and named in an ALE heading.
struct AleRateInfo {
  std::uint32_t timecode_frames_per_second = 0;  // bounds the frames of a timecode
  std::string_view fps_label = {};               // FPS
  std::string_view video_format = {};            // VIDEO_FORMAT
};

[[nodiscard]] AleRateInfo rate_info(AleFrameRate rate);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Take> {
  static constexpr std::string_view name = "Take";
  static constexpr std::string_view module = "kelvo_core::slate";
  static constexpr auto fields = std::tuple{
      field("shot_id", &Take::shot_id),
      field("take_num", &Take::take_num),
      field("camera_roll", &Take::camera_roll),
      field("sound_roll", &Take::sound_roll),
      field("lens_mm", &Take::lens_mm),
      field("circled", &Take::circled),
      field("duration_sec", &Take::duration_sec),
      field("notes", &Take::notes),
      field("continuity_asset_ids", &Take::continuity_asset_ids).with_default(),
      field("recorded_at", &Take::recorded_at),
  };
};

template <>
struct kelvo::json::Describe<kelvo::AleSource> {
  static constexpr std::string_view name = "AleSource";
  static constexpr std::string_view module = "kelvo_core::slate";
  static constexpr std::string_view doc =
      " Source clip identity and exclusive-end, non-drop timecodes for an ALE log.";
  static constexpr auto fields = std::tuple{
      field("clip_name", &AleSource::clip_name),
      field("start", &AleSource::start),
      field("end", &AleSource::end),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ResolveMarkerSource> {
  static constexpr std::string_view name = "ResolveMarkerSource";
  static constexpr std::string_view module = "kelvo_core::slate";
  static constexpr std::string_view doc =
      " Real source media coordinates for a Resolve Media Pool clip marker.";
  static constexpr auto fields = std::tuple{
      field("file_path", &ResolveMarkerSource::file_path),
      field("frame_offset", &ResolveMarkerSource::frame_offset),
      field("duration_frames", &ResolveMarkerSource::duration_frames),
  };
};

template <>
struct kelvo::json::Describe<kelvo::AleFrameRate> {
  static constexpr std::string_view name = "AleFrameRate";
  static constexpr std::string_view module = "kelvo_core::slate";
  static constexpr std::string_view doc = " Avid-supported rates for the non-drop ALE interchange.";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::AleFrameRate, KELVO_ALE_FRAME_RATE);
};
#undef KELVO_ALE_FRAME_RATE
