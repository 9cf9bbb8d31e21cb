#include "core/interface_types.hpp"

#include "core/assets/project_asset.hpp"
#include "core/av/av_script.hpp"
#include "core/boards/board.hpp"
#include "core/budget/budget.hpp"
#include "core/budget/edit.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/presets/presets.hpp"
#include "core/budget/summary/summary.hpp"
#include "core/commands/command.hpp"
#include "core/commands/domain_event.hpp"
#include "core/daily/daily_records.hpp"
#include "core/field_capture/dpr_patch.hpp"
#include "core/field_capture/field_edit.hpp"
#include "core/json/json.hpp"
#include "core/model/element.hpp"
#include "core/model/overhead.hpp"
#include "core/model/scene.hpp"
#include "core/model/script_revision.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/shot.hpp"
#include "core/model/strip.hpp"
#include "core/production/alternate_stripboard.hpp"
#include "core/production/call_sheet.hpp"
#include "core/production/call_times.hpp"
#include "core/production/location.hpp"
#include "core/production/overtime.hpp"
#include "core/production/person.hpp"
#include "core/production/project_info.hpp"
#include "core/production/role_preset.hpp"
#include "core/production/scene_tag.hpp"
#include "core/production/shot_details.hpp"
#include "core/production_settings/company_header.hpp"
#include "core/production_settings/fixture_favorites.hpp"
#include "core/production_settings/meal_penalty_rules.hpp"
#include "core/production_settings/office_contact.hpp"
#include "core/production_settings/planning/planning_settings.hpp"
#include "core/production_settings/project_defaults.hpp"
#include "core/reports/daily_progress.hpp"
#include "core/rules/dood.hpp"
#include "core/rules/geo.hpp"
#include "core/rules/pagination.hpp"
#include "core/rules/solar/position.hpp"
#include "core/rules/solar/solar.hpp"
#include "core/rules/turnaround.hpp"
#include "core/script/script_scene.hpp"
#include "core/slate/take.hpp"
#include "core/snapshot/project_snapshot.hpp"

namespace kelvo {
namespace {

template <class... T>
void add_all(json::TypeRegistry& types) {
  (static_cast<void>(types.add<T>()), ...);
}

}  // namespace

void register_interface_types(json::TypeRegistry& types) {
  add_all<json::Value, Date, Time, PrimitiveDateTime, OffsetDateTime>(types);
  add_all<BlockKind, TimeOfDay, InteriorExterior, ScriptFormat, ScriptPageStart, RevisionSpan,
          ScriptBlock, ScriptScene, PageLength>(types);
  add_all<Board, BoardItem, BoardItemKind, ExtractedPalette>(types);
  add_all<Scene, SceneStatus, Element, Tag, ScriptSpan, SceneTag, ShootDay, StripItem, StripKind,
          AlternateStripboard, Shot, ShotDetails, Overhead, OverheadNode, ScriptRevision>(types);
  add_all<ProjectInfo, ProjectDetails, DailyRecords, DailyActuals, DailyShotStatus, CallSheetMeal,
          MealPenaltyRules, ProjectPlanningSettings, ProjectDefaults, StripPalette, Sensor,
          CompanyHeader, OfficeContact, Fixture, DomainEvent>(types);
  add_all<DailyProgress, ProgressCount, DailySceneRow, DailySceneStatus, MealPenalty>(types);
  add_all<Budget, BudgetAccount, BudgetGroup, BudgetVariable, BudgetFringe, BudgetLine,
          ScheduleLink, BudgetDay, BudgetDayKind, BudgetUnit, PurchaseOrder, Payment,
          BudgetTemplate, BudgetEdit, CostTotals, EvaluatedLine, EvaluatedBudget>(types);
  add_all<ActualsTotals, BudgetSummary, GroupSummary, FringeAmount, AccountSummary, PaymentSummary>(
      types);
  add_all<StateSuta, PerDiemPreset, PayrollFringePreset, StatePayrollPreset>(types);
  add_all<Person, RolePreset, Tier, Location, CallSheet, CallTimes, CastCallTimes,
          CallSheetWeather>(types);
  add_all<Take, AleSource, AleFrameRate, ResolveMarkerSource, AvRow, AvScene, AvScript,
          ProjectAsset, FieldEdit, DprPatch, ScoutPhoto>(types);
  add_all<ProjectSnapshot, Command>(types);
  add_all<ScriptPage, ScriptLine, Alert, DoodCode>(types);
  add_all<SolarDay, Sunlight, GoldenHour, SolarPosition, SolarSample>(types);
  add_all<StudioZone, StudioZoneResult, HospitalCandidate, HospitalCoverage>(types);
}

}  // namespace kelvo
