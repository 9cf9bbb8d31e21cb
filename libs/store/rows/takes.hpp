// Camera takes and A/V script rows. Neither table has a project column: a
// take belongs to a project through its shot, an A/V row through its scene,
// and every statement keeps to the rows of the project through those. The
// take writers also return the inverse command and the TakeChanged events
// of the change. One thread at a time, like the connection.
#pragma once

#include "core/av/av_script.hpp"
#include "core/commands/command.hpp"
#include "core/commands/domain_event.hpp"
#include "core/json/codec.hpp"
#include "core/model/shot.hpp"
#include "core/slate/take.hpp"
#include "store/error.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::store::rows {

namespace takes {

inline constexpr Column take_columns[] = {
    {.field = "shot_id", .column = "shot_id"},
    {.field = "take_num", .column = "take_num"},
    {.field = "camera_roll", .column = "camera_roll"},
    {.field = "sound_roll", .column = "sound_roll"},
    {.field = "lens_mm", .column = "lens_mm"},
    // Anything but 1 reads as not circled.
    {.field = "circled",
     .column = "circled",
     .conversion = Conversion::Flag,
     .read = "circled IS 1"},
    {.field = "duration_sec", .column = "duration_sec"},
    {.field = "notes", .column = "notes"},
    {.field = "continuity_asset_ids",
     .column = "continuity_asset_ids_json",
     .conversion = Conversion::Json},
    {.field = "recorded_at", .column = "recorded_at", .conversion = Conversion::Json},
};
// By the shot's scene id, the shot's sort key and id, take number, take id.
inline constexpr std::string_view take_order_by_shot[] = {"scene_id", "sort_key"};
inline constexpr Table take_table{
    .name = "takes",
    .order = "shot_id, take_num, id",
    .order_owner = {.table = "shots", .column = "shot_id", .by = take_order_by_shot},
    .columns = take_columns,
    .through = {.table = "shots", .column = "shot_id", .outside = Refusal::TakeOfOtherProject}};

// Built on first use, never at start-up.
inline const Rows<Take>& take_rows() {
  static const Rows<Take> rows{take_table};
  return rows;
}

// Every take of `shots`, the project's shots read in this transaction, as
// take_rows().list() orders the project's takes.
[[nodiscard]] Result<json::Keyed<Take>> all(sqlite::Connection& connection,
                                            const json::Keyed<Shot>& shots);

// The inverse of a take write and the event announcing it.
struct Change {
  Command inverse = {};
  DomainEvent event = {};
  friend bool operator==(const Change&, const Change&) = default;
};

// Writes the take. Refusal::TakeOfOtherProject when the id is a take of a
// shot outside the project, or the take's shot is not of the project.
// A move to another shot also pushes TakeChanged for the old shot onto `events`.
[[nodiscard]] Result<Change> upsert(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view take_id, const Take& take,
                                    std::vector<DomainEvent>& events);
// Missing "Take" when the project has no take of that id.
[[nodiscard]] Result<Change> remove(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view take_id);
// Deletes the shot's takes; one restoring UpsertTake per take, by take
// number, and one TakeChanged on `events` when there were any.
[[nodiscard]] Result<std::vector<Command>> remove_for_shot(sqlite::Connection& connection,
                                                           std::string_view project_id,
                                                           std::string_view shot_id,
                                                           std::vector<DomainEvent>& events);
}  // namespace takes

namespace av {

inline constexpr Column av_columns[] = {
    {.field = "scene_id", .column = "scene_id"},
    {.field = "sort_key", .column = "sort_key"},
    {.field = "video_text", .column = "video_text"},
    {.field = "audio_text", .column = "audio_text"},
    {.field = "duration_seconds", .column = "duration_seconds"},
    {.field = "shot_id", .column = "shot_id"},
    {.field = "notes", .column = "notes"},
};
// In scene order, then row sort key and id. A write is refused with
// Refusal::AvRowOutsideProject when the scene is not of the project, or the
// stored row's scene is not.
inline constexpr Table av_table{
    .name = "av_rows",
    .order = "scene_id, sort_key, id",
    .order_owner = {.table = "scenes", .column = "scene_id", .by = by_scene_order},
    .columns = av_columns,
    .through = {.table = "scenes", .column = "scene_id", .outside = Refusal::AvRowOutsideProject}};

// Built on first use, never at start-up.
inline const Rows<AvRow>& av_rows() {
  static const Rows<AvRow> rows{av_table};
  return rows;
}

// In the table's order; each filter, when given, keeps only the rows of
// that scene or linked to that shot.
[[nodiscard]] Result<json::Keyed<AvRow>> list(sqlite::Connection& connection,
                                              std::string_view project_id,
                                              std::optional<std::string_view> scene_id,
                                              std::optional<std::string_view> shot_id);

}  // namespace av

}  // namespace kelvo::store::rows
