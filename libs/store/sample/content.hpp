// The authored content of the sample production, as it is compiled into the
// program: the scenes' extras, the cast, the other breakdown elements, the
// crew, the locations, the shot list, the lookbook boards and the images.
// The screenplay is kept as its JSON text, read when the sample is seeded,
// so a screenplay that does not read is that step's error. Every table is
// read once from its embedded document through the codec; a table that does
// not read is a build mistake, caught by the tests, so reading asserts.
// Which constraints the content must meet is checked by content_check.hpp.
// Safe from any thread: function-local statics, read only after building.
#pragma once

#include "core/embedded/file.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// Row n belongs to the screenplay's n-th scene.
struct SceneExtra {
  std::string location_id = {};
  std::uint32_t estimate = 0;  // minutes to shoot the scene
  std::string synopsis = {};
  friend bool operator==(const SceneExtra&, const SceneExtra&) = default;
};

struct CastRow {
  std::string element_id = {};
  std::string character = {};  // spelled as the screenplay's text spells it
  std::string actor = {};
  std::string description = {};
  std::uint32_t cast_num = 0;  // the row's position, from 1
  std::string scenes = {};     // scene numbers separated by single spaces, ascending
  friend bool operator==(const CastRow&, const CastRow&) = default;
};

struct BreakdownRow {
  std::string element_id = {};
  std::string category = {};
  std::string name = {};  // as the screenplay's text names it
  std::string notes = {};
  std::string scenes = {};  // as in CastRow
  friend bool operator==(const BreakdownRow&, const BreakdownRow&) = default;
};

struct CrewRow {
  std::string person_id = {};
  std::string name = {};
  std::string department = {};
  std::string role = {};
  std::int64_t day_rate = 0;                  // whole dollars; 0 for nobody paid by the day
  std::vector<std::uint32_t> work_days = {};  // shoot-day numbers; empty: every day
  friend bool operator==(const CrewRow&, const CrewRow&) = default;
};

struct LocationRow {
  std::string id = {};
  std::string name = {};
  std::string address = {};
  std::string parking = {};
  std::string basecamp = {};
  std::string permit_notes = {};
  std::string hospital_name = {};
  std::string hospital_address = {};
  std::string hospital_phone = {};
  double lat = 0;
  double lng = 0;
  std::uint32_t drive_minutes = 0;  // to the hospital
  friend bool operator==(const LocationRow&, const LocationRow&) = default;
};

struct ShotRow {
  std::string scene = {};  // the scene number
  std::string code = {};   // "1A"
  std::string subject = {};
  std::string framing = {};
  std::string angle = {};
  std::string movement = {};
  std::string camera = {};
  std::uint32_t lens = 0;   // millimetres
  std::uint32_t setup = 0;  // minutes
  std::uint32_t shoot = 0;  // minutes
  friend bool operator==(const ShotRow&, const ShotRow&) = default;
};

struct BoardPicture {
  std::string title = {};
  std::string caption = {};
  friend bool operator==(const BoardPicture&, const BoardPicture&) = default;
};

struct BoardRow {
  std::string id = {};  // also the folder of its pictures among the images
  std::string name = {};
  std::vector<std::string> colors = {};     // "#" and six upper-case hex digits
  std::vector<BoardPicture> pictures = {};  // in the order of the pictures' paths
  std::vector<std::string> scenes = {};     // scene numbers
  friend bool operator==(const BoardRow&, const BoardRow&) = default;
};

struct Content {
  std::vector<SceneExtra> scene_extras = {};
  std::vector<CastRow> cast = {};
  std::vector<BreakdownRow> breakdown = {};
  std::vector<CrewRow> crew = {};
  std::vector<LocationRow> locations = {};
  std::vector<ShotRow> shots = {};
  std::vector<BoardRow> boards = {};
};

// The embedded tables.
[[nodiscard]] const Content& content();

// The screenplay, the JSON text of one Script.
[[nodiscard]] std::string_view screenplay_text();

// The images by path ("storyboards/shot-1a.jpg"), in ascending byte order.
[[nodiscard]] std::span<const embedded::File> art_files();

// The scene-extras row of scene number `scene` (1 for the first row); none
// past the table.
[[nodiscard]] const SceneExtra* extra_of(std::span<const SceneExtra> extras, std::uint32_t scene);

}  // namespace kelvo::store::sample
