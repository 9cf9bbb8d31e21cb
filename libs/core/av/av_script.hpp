// The A/V script: rows that pair a picture column with a sound column, each
// with a running time, an optional planned shot and notes, laid out scene by
// scene. `AvRow` is stored (its id travels beside it); `AvScene` and
// `AvScript` are the computed view, written and never read.
// Plain values and a pure computation: safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/record.hpp"
#include "core/model/scene.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

struct AvRow {
  std::string scene_id = {};
  std::uint32_t sort_key = 0;  // within the scene; ties by row id
  std::string video_text = {};
  std::string audio_text = {};
  std::uint32_t duration_seconds = 0;
  std::optional<std::string> shot_id = {};  // a shot of the same scene
  std::string notes = {};
  friend bool operator==(const AvRow&, const AvRow&) = default;
};

struct AvScene {
  std::string scene_id = {};
  json::Keyed<AvRow> rows = {};  // by (sort_key, row id)
  std::uint64_t total_duration_seconds = 0;
  friend bool operator==(const AvScene&, const AvScene&) = default;
};

struct AvScript {
  std::vector<AvScene> scenes = {};  // by (scene sort_key, scene id)
  std::uint64_t total_duration_seconds = 0;
  friend bool operator==(const AvScript&, const AvScript&) = default;
};

// One entry per scene that is neither marked omitted in its screenplay nor
// of status Omitted, rows or not. Rows of other scenes, or of no scene,
// count nowhere. Totals are 64-bit: 2^32 rows of the longest duration still
// fit. Ids order byte by byte, a proper prefix first.
[[nodiscard]] AvScript av_script(json::KeyedSpan<Scene> scenes, json::KeyedSpan<AvRow> av_rows);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::AvRow> {
  static constexpr std::string_view name = "AvRow";
  static constexpr std::string_view module = "kelvo_core::av";
  static constexpr auto fields = std::tuple{
      field("scene_id", &AvRow::scene_id),
      field("sort_key", &AvRow::sort_key),
      field("video_text", &AvRow::video_text),
      field("audio_text", &AvRow::audio_text),
      field("duration_seconds", &AvRow::duration_seconds),
      field("shot_id", &AvRow::shot_id),
      field("notes", &AvRow::notes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::AvScene> {
  static constexpr std::string_view name = "AvScene";
  static constexpr std::string_view module = "kelvo_core::av";
  static constexpr auto fields = std::tuple{
      field("scene_id", &AvScene::scene_id),
      field("rows", &AvScene::rows),
      field("total_duration_seconds", &AvScene::total_duration_seconds)
          .with_codec<PlainNumberCodec<std::uint64_t>>(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::AvScript> {
  static constexpr std::string_view name = "AvScript";
  static constexpr std::string_view module = "kelvo_core::av";
  static constexpr auto fields = std::tuple{
      field("scenes", &AvScript::scenes),
      field("total_duration_seconds", &AvScript::total_duration_seconds)
          .with_codec<PlainNumberCodec<std::uint64_t>>(),
  };
};
