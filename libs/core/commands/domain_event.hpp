// What an applied change touched: one event per kind of record, naming the
// record's id (never its content). Every applied, undone or redone change
// yields a list of them for the interface and the assistant. Written only,
// never read back. Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo {

namespace domain_event {

// One shape per field name; `Kind` keeps each event its own type.
template <class Kind>
struct ById {
  std::string id = {};
  friend bool operator==(const ById&, const ById&) = default;
};
template <class Kind>
struct BySceneId {
  std::string scene_id = {};
  friend bool operator==(const BySceneId&, const BySceneId&) = default;
};
template <class Kind>
struct ByShootDayId {
  std::string shoot_day_id = {};
  friend bool operator==(const ByShootDayId&, const ByShootDayId&) = default;
};
template <class Kind>
struct Bare {
  friend bool operator==(const Bare&, const Bare&) = default;
};

// The shoot days whose schedule changed; none stands for the boneyard.
struct ScheduleChanged {
  std::vector<std::optional<std::string>> affected_days = {};
  friend bool operator==(const ScheduleChanged&, const ScheduleChanged&) = default;
};
// Names the shot the take belongs to.
struct TakeChanged {
  std::string shot_id = {};
  friend bool operator==(const TakeChanged&, const TakeChanged&) = default;
};

// Tags that keep each event its own type.
namespace kind {
struct Scene;
struct Element;
struct Breakdown;
struct Shot;
struct Overhead;
struct ScriptRevision;
struct Project;
struct Budget;
struct DailyProgress;
struct Person;
struct Location;
struct CallSheet;
struct AlternateStripboard;
struct Asset;
struct Board;
struct AvScript;
}  // namespace kind

using SceneChanged = ById<kind::Scene>;
using ElementChanged = ById<kind::Element>;
using BreakdownChanged = BySceneId<kind::Breakdown>;  // the element tags of a scene
using ShotChanged = ById<kind::Shot>;
using OverheadChanged = ById<kind::Overhead>;
using ScriptRevisionChanged = Bare<kind::ScriptRevision>;  // revisions or the active one
// Project details and settings, the Live enrollment, or a change made to the
// project database from outside.
using ProjectChanged = Bare<kind::Project>;
using BudgetChanged = Bare<kind::Budget>;
using DailyProgressChanged = ByShootDayId<kind::DailyProgress>;
using PersonChanged = ById<kind::Person>;
using LocationChanged = ById<kind::Location>;
using CallSheetChanged = ByShootDayId<kind::CallSheet>;  // the sheet's shoot day
using AlternateStripboardChanged = ById<kind::AlternateStripboard>;
using AssetChanged = ById<kind::Asset>;
using BoardChanged = ById<kind::Board>;
using AvScriptChanged = BySceneId<kind::AvScript>;  // the A/V rows of a scene

}  // namespace domain_event

using DomainEvent = std::variant<
    domain_event::SceneChanged, domain_event::ElementChanged, domain_event::ScheduleChanged,
    domain_event::BreakdownChanged, domain_event::ShotChanged, domain_event::TakeChanged,
    domain_event::OverheadChanged, domain_event::ScriptRevisionChanged,
    domain_event::ProjectChanged, domain_event::BudgetChanged, domain_event::DailyProgressChanged,
    domain_event::PersonChanged, domain_event::LocationChanged, domain_event::CallSheetChanged,
    domain_event::AlternateStripboardChanged, domain_event::AssetChanged,
    domain_event::BoardChanged, domain_event::AvScriptChanged>;

}  // namespace kelvo

template <class Kind>
struct kelvo::json::Describe<kelvo::domain_event::ById<Kind>> {
  static constexpr auto fields = std::tuple{field("id", &domain_event::ById<Kind>::id)};
};
template <class Kind>
struct kelvo::json::Describe<kelvo::domain_event::BySceneId<Kind>> {
  static constexpr auto fields =
      std::tuple{field("scene_id", &domain_event::BySceneId<Kind>::scene_id)};
};
template <class Kind>
struct kelvo::json::Describe<kelvo::domain_event::ByShootDayId<Kind>> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &domain_event::ByShootDayId<Kind>::shoot_day_id)};
};
template <>
struct kelvo::json::Describe<kelvo::domain_event::ScheduleChanged> {
  static constexpr auto fields =
      std::tuple{field("affected_days", &domain_event::ScheduleChanged::affected_days)};
};
template <>
struct kelvo::json::Describe<kelvo::domain_event::TakeChanged> {
  static constexpr auto fields = std::tuple{field("shot_id", &domain_event::TakeChanged::shot_id)};
};

template <>
struct kelvo::json::Describe<kelvo::DomainEvent> {
  static constexpr std::string_view name = "DomainEvent";
  static constexpr std::string_view module = "kelvo_core::commands";
  static constexpr auto variants = std::tuple{
      struct_variant<domain_event::SceneChanged>("SceneChanged"),
      struct_variant<domain_event::ElementChanged>("ElementChanged"),
      struct_variant<domain_event::ScheduleChanged>("ScheduleChanged"),
      struct_variant<domain_event::BreakdownChanged>("BreakdownChanged"),
      struct_variant<domain_event::ShotChanged>("ShotChanged"),
      struct_variant<domain_event::TakeChanged>("TakeChanged"),
      struct_variant<domain_event::OverheadChanged>("OverheadChanged"),
      unit_variant<domain_event::ScriptRevisionChanged>("ScriptRevisionChanged"),
      unit_variant<domain_event::ProjectChanged>("ProjectChanged"),
      unit_variant<domain_event::BudgetChanged>("BudgetChanged"),
      struct_variant<domain_event::DailyProgressChanged>("DailyProgressChanged"),
      struct_variant<domain_event::PersonChanged>("PersonChanged"),
      struct_variant<domain_event::LocationChanged>("LocationChanged"),
      struct_variant<domain_event::CallSheetChanged>("CallSheetChanged"),
      struct_variant<domain_event::AlternateStripboardChanged>("AlternateStripboardChanged"),
      struct_variant<domain_event::AssetChanged>("AssetChanged"),
      struct_variant<domain_event::BoardChanged>("BoardChanged"),
      struct_variant<domain_event::AvScriptChanged>("AvScriptChanged"),
  };
};
