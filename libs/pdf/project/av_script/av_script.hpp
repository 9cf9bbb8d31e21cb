// The A/V script: picture and sound side by side, one numbered row per A/V
// row, grouped by scene (script order) with running times and the code of
// each row's linked shot. Scenes without rows, and omitted scenes, are left
// out. Pure of the project; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::pdf {
class Project;
}

namespace kelvo::pdf::av_script {

struct Row {
  std::string video = {};
  std::string audio = {};
  std::string duration = {};
  std::string shot = {};  // the linked shot's code, or "—"
  std::string notes = {};
  friend bool operator==(const Row&, const Row&) = default;
};

struct Scene {
  std::string heading = {};  // the scene's number, two blanks, its heading
  std::string duration = {};
  std::vector<Row> rows = {};
  friend bool operator==(const Scene&, const Scene&) = default;
};

struct Document {
  std::string production = {};
  reports::Revision revision = {};
  std::vector<Scene> scenes = {};
  std::string duration = {};
  std::uint64_t row_count = 0;
  std::uint64_t linked_shot_count = 0;  // distinct existing shots
  friend bool operator==(const Document&, const Document&) = default;
};

[[nodiscard]] Document av_script_input(const Project& project);

}  // namespace kelvo::pdf::av_script

template <>
struct kelvo::json::Describe<kelvo::pdf::av_script::Row> {
  static constexpr std::string_view name = "AvScriptRow";
  static constexpr std::string_view module = "kelvo_pdf::project::av_script";
  static constexpr auto fields = std::tuple{
      field("video", &pdf::av_script::Row::video),
      field("audio", &pdf::av_script::Row::audio),
      field("duration", &pdf::av_script::Row::duration),
      field("shot", &pdf::av_script::Row::shot),
      field("notes", &pdf::av_script::Row::notes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::av_script::Scene> {
  static constexpr std::string_view name = "AvScriptScene";
  static constexpr std::string_view module = "kelvo_pdf::project::av_script";
  static constexpr auto fields = std::tuple{
      field("heading", &pdf::av_script::Scene::heading),
      field("duration", &pdf::av_script::Scene::duration),
      field("rows", &pdf::av_script::Scene::rows),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::av_script::Document> {
  static constexpr std::string_view name = "AvScriptDocument";
  static constexpr std::string_view module = "kelvo_pdf::project::av_script";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::av_script::Document::production),
      field("revision", &pdf::av_script::Document::revision),
      field("scenes", &pdf::av_script::Document::scenes),
      field("duration", &pdf::av_script::Document::duration),
      field("row_count", &pdf::av_script::Document::row_count)
          .with_codec<json::PlainNumberCodec<std::uint64_t>>(),
      field("linked_shot_count", &pdf::av_script::Document::linked_shot_count)
          .with_codec<json::PlainNumberCodec<std::uint64_t>>(),
  };
};
