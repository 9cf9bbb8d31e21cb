// The whole production as one value: the read model every query, report,
// document, export and assistant read starts from. Nothing writes through
// it; after a change the holder reads a fresh one. The same JSON form goes
// to the interface and is kept as the Live baseline.
//
// Keyed lists keep the order the bundle read them in; lookups scan them
// (no indexes: a snapshot lives for one query). A self-contained value,
// safe to move to and read from any thread.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/av/av_script.hpp"
#include "core/boards/board.hpp"
#include "core/budget/budget.hpp"
#include "core/daily/daily_records.hpp"
#include "core/daily/shoot_day_window.hpp"
#include "core/json/codec.hpp"
#include "core/json/record.hpp"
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
#include "core/production/project_info.hpp"
#include "core/production/scene_tag.hpp"
#include "core/production/shot_details.hpp"
#include "core/slate/take.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

struct ProjectSnapshot {
  ProjectInfo project = {};
  json::Keyed<Scene> scenes = {};
  json::Keyed<ScriptRevision> revisions = {};
  json::Keyed<Element> elements = {};
  std::vector<SceneTag> tags = {};
  json::Keyed<ShootDay> shoot_days = {};
  json::Keyed<StripItem> strips = {};
  json::Keyed<Shot> shots = {};
  json::Keyed<Take> takes = {};
  json::Keyed<AvRow> av_rows = {};
  json::Keyed<Overhead> overheads = {};
  std::map<std::string, double> overhead_north_angles = {};  // degrees, by overhead id
  json::Keyed<Person> people = {};
  json::Keyed<Location> locations = {};
  json::Keyed<CallSheet> call_sheets = {};
  json::Keyed<AlternateStripboard> alternate_stripboards = {};
  std::map<std::string, std::uint32_t> scene_estimates = {};  // minutes, by scene id
  std::map<std::string, ShotDetails> shot_details = {};
  std::map<std::string, std::string> actor_names = {};  // by element id
  json::Keyed<ProjectAsset> assets = {};
  Budget budget = {};
  DailyRecords daily = {};
  json::Keyed<Board> boards = {};

  // The call sheet that counts for a shoot day: the highest version, the
  // later one in the list on equal versions. Found by `shoot_day_id` alone.
  [[nodiscard]] const CallSheet* latest_call_sheet(std::string_view shoot_day_id) const;

  // The scene's own location id when set (unchecked), else its
  // "scene_locations" settings entry when that is a string.
  [[nodiscard]] std::optional<std::string_view> scene_location_id(std::string_view scene_id) const;
  // The same for a scene already at hand, stored under `scene_id`.
  [[nodiscard]] std::optional<std::string_view> scene_location_id(const Scene& scene,
                                                                  std::string_view scene_id) const;

  // Every shoot day, all units, by day number, then date, then id.
  [[nodiscard]] std::vector<std::pair<std::string_view, const ShootDay*>> ordered_shoot_days()
      const;
  // That order: whether day `a`, stored under `a_id`, comes before `b`.
  [[nodiscard]] static bool shoot_day_before(std::string_view a_id, const ShootDay& a,
                                             std::string_view b_id, const ShootDay& b);

  // The locations a day uses, each once at its first mention: the day's
  // own, its latest call sheet's second location, then its scenes' in strip
  // order (omitted scenes skipped). Ids naming no location are skipped.
  [[nodiscard]] std::vector<const Location*> shoot_day_locations(
      std::string_view shoot_day_id) const;

  // The day's capture window: its recorded actuals over its schedule, in the
  // offset of the first of its locations. None for a day not in the list.
  [[nodiscard]] std::optional<ShootDayWindow> shoot_day_window(std::string_view shoot_day_id) const;

  // Degrees clockwise from diagram up to true north, when calibrated.
  [[nodiscard]] std::optional<double> overhead_north_angle(std::string_view overhead_id) const;

  // A banner's own duration, else the "strip_durations_minutes" settings
  // entry when it is an integer that fits 32 bits.
  [[nodiscard]] std::optional<std::uint32_t> strip_duration_minutes(
      std::string_view strip_id) const;

  friend bool operator==(const ProjectSnapshot&, const ProjectSnapshot&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ProjectSnapshot> {
  static constexpr std::string_view name = "ProjectSnapshot";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("project", &ProjectSnapshot::project),
      field("scenes", &ProjectSnapshot::scenes),
      field("revisions", &ProjectSnapshot::revisions),
      field("elements", &ProjectSnapshot::elements),
      field("tags", &ProjectSnapshot::tags),
      field("shoot_days", &ProjectSnapshot::shoot_days),
      field("strips", &ProjectSnapshot::strips),
      field("shots", &ProjectSnapshot::shots),
      field("takes", &ProjectSnapshot::takes).with_default(),
      field("av_rows", &ProjectSnapshot::av_rows).with_default(),
      field("overheads", &ProjectSnapshot::overheads),
      field("overhead_north_angles", &ProjectSnapshot::overhead_north_angles)
          .with_default()
          .omit_if<&is_empty<std::map<std::string, double>>>("BTreeMap::is_empty")
          .documented(" Clockwise degrees from diagram up to true north, keyed by overhead ID."),
      field("people", &ProjectSnapshot::people),
      field("locations", &ProjectSnapshot::locations),
      field("call_sheets", &ProjectSnapshot::call_sheets),
      field("alternate_stripboards", &ProjectSnapshot::alternate_stripboards),
      field("scene_estimates", &ProjectSnapshot::scene_estimates),
      field("shot_details", &ProjectSnapshot::shot_details),
      field("actor_names", &ProjectSnapshot::actor_names),
      field("assets", &ProjectSnapshot::assets).with_default(),
      field("budget", &ProjectSnapshot::budget).with_default(),
      field("daily", &ProjectSnapshot::daily).with_default(),
      field("boards", &ProjectSnapshot::boards).with_default(),
  };
};
