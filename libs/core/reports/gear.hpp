// The gear a set of scenes needs: breakdown elements tagged in them (every
// category but cast, background and notes) and the lighting and grip nodes
// of their overhead plans, like nodes grouped into one item. Each item
// carries the largest quantity needed at one time and where the need comes
// from. Item keys ("element:<id>", "fixture:<JSON array>") are stored with
// rental terms, so their form must not change.
// Pure functions over a snapshot; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::reports {

struct GearScene {
  std::string scene_id = {};
  std::uint32_t quantity = 0;  // the tag's, 0 kept
  friend bool operator==(const GearScene&, const GearScene&) = default;
};

struct GearSetup {
  std::string overhead_id = {};
  std::string scene_id = {};
  std::uint64_t quantity = 0;              // node counts summed
  std::vector<std::string> node_ids = {};  // ascending
  bool packed = true;                      // every node marked packed
  friend bool operator==(const GearSetup&, const GearSetup&) = default;
};

namespace gear_source {
struct Tagged {
  std::string element_id = {};
  bool packed = false;
  std::vector<GearScene> scenes = {};  // tag-list order
  friend bool operator==(const Tagged&, const Tagged&) = default;
};
struct Overhead {
  std::optional<std::string> fixture_id = {};
  std::optional<std::uint32_t> watts = {};
  std::vector<GearSetup> setups = {};  // ascending overhead id
  friend bool operator==(const Overhead&, const Overhead&) = default;
};
}  // namespace gear_source

using DayGearSource = std::variant<gear_source::Tagged, gear_source::Overhead>;

struct DayGearItem {
  std::string name = {};
  std::string category = {};
  std::uint64_t quantity = 0;  // largest in one scene or setup
  DayGearSource source = {};
  friend bool operator==(const DayGearItem&, const DayGearItem&) = default;
};

struct DayGearChecklist {
  std::string shoot_day_id = {};
  std::vector<DayGearItem> items = {};
  friend bool operator==(const DayGearChecklist&, const DayGearChecklist&) = default;
};

// One gear item and the keys its rental terms are found under.
struct KeyedGearItem {
  std::string key = {};  // written with its terms
  // Read after `key`, never written: the keys of the item's other labels as
  // typed (like nodes whose labels differ only in Unicode normalisation are
  // one item) and the key of its composed label, which one build wrote.
  std::vector<std::string> other_keys = {};
  DayGearItem item = {};
};

// The items by category then name (byte-wise, stable).
[[nodiscard]] std::vector<KeyedGearItem> gear_items(const ProjectSnapshot& snapshot,
                                                    const std::set<std::string_view>& scene_ids);

// The gear of the active scenes scheduled on the day; none when no shoot day
// has `shoot_day_id`.
[[nodiscard]] std::optional<DayGearChecklist> day_gear_checklist(const ProjectSnapshot& snapshot,
                                                                 std::string_view shoot_day_id);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::GearScene> {
  static constexpr std::string_view name = "GearScene";
  static constexpr std::string_view module = "kelvo_core::reports::gear";
  static constexpr auto fields = std::tuple{
      field("scene_id", &reports::GearScene::scene_id),
      field("quantity", &reports::GearScene::quantity),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::GearSetup> {
  static constexpr std::string_view name = "GearSetup";
  static constexpr std::string_view module = "kelvo_core::reports::gear";
  static constexpr auto fields = std::tuple{
      field("overhead_id", &reports::GearSetup::overhead_id),
      field("scene_id", &reports::GearSetup::scene_id),
      field("quantity", &reports::GearSetup::quantity),
      field("node_ids", &reports::GearSetup::node_ids),
      field("packed", &reports::GearSetup::packed),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::gear_source::Tagged> {
  static constexpr auto fields = std::tuple{
      field("element_id", &reports::gear_source::Tagged::element_id),
      field("packed", &reports::gear_source::Tagged::packed),
      field("scenes", &reports::gear_source::Tagged::scenes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::gear_source::Overhead> {
  static constexpr auto fields = std::tuple{
      field("fixture_id", &reports::gear_source::Overhead::fixture_id),
      field("watts", &reports::gear_source::Overhead::watts),
      field("setups", &reports::gear_source::Overhead::setups),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::DayGearSource> {
  static constexpr std::string_view name = "DayGearSource";
  static constexpr std::string_view module = "kelvo_core::reports::gear";
  static constexpr auto variants = std::tuple{
      struct_variant<reports::gear_source::Tagged>("Tagged"),
      struct_variant<reports::gear_source::Overhead>("Overhead"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::DayGearItem> {
  static constexpr std::string_view name = "DayGearItem";
  static constexpr std::string_view module = "kelvo_core::reports::gear";
  static constexpr auto fields = std::tuple{
      field("name", &reports::DayGearItem::name),
      field("category", &reports::DayGearItem::category),
      field("quantity", &reports::DayGearItem::quantity)
          .documented(" The largest quantity needed in a single scene or overhead setup."),
      field("source", &reports::DayGearItem::source),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::DayGearChecklist> {
  static constexpr std::string_view name = "DayGearChecklist";
  static constexpr std::string_view module = "kelvo_core::reports::gear";
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &reports::DayGearChecklist::shoot_day_id),
      field("items", &reports::DayGearChecklist::items),
  };
};
