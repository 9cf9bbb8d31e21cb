// The HTML call sheet of one shoot day: one self-contained page for a phone
// (inline style, inline SVG icons, no script, no image) with the general
// call, meals, locations, the nearest hospital, schedule, cast and crew
// calls, contacts, notes and the call sheet's version. Every project text
// is escaped. Writing cannot fail.
//
// `CallSheetPage` borrows everything from the snapshot it was gathered from
// (project/call_sheet.hpp), which must outlive it. Pure; safe from any
// thread.
#pragma once

#include "core/model/shoot_day.hpp"
#include "core/production/call_sheet_meal.hpp"
#include "core/production/location.hpp"
#include "core/production_settings/office_contact.hpp"
#include "core/rules/dood.hpp"
#include "core/time/date_time.hpp"
#include "export/html/ui.hpp"
#include "export/xlsx/rows.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::exports::html {

struct CastCall {
  std::string_view name = {};   // the character
  std::string_view actor = {};  // empty when none is recorded
  std::uint32_t cast_num = 0;
  std::optional<Time> pickup = {};
  std::optional<Time> makeup = {};
  std::optional<Time> on_set = {};  // the on-set time, else the call time
  std::optional<Time> wrap = {};
  std::optional<DoodCode> code = {};
};

struct Contact {
  std::string_view name = {};
  std::string_view role = {};  // trimmed
  std::string_view phone = {};
};

struct CallSheetPage {
  std::optional<std::uint32_t> version = {};
  std::string_view title = {};
  std::string_view company = {};
  const ShootDay* day = nullptr;
  std::size_t total_days = 0;
  std::vector<const Location*> locations = {};
  // The location whose hospital an unlabelled box shows, for a day of at
  // most one location; none when the day has no such location.
  const Location* hospital_location = nullptr;
  std::vector<xlsx::ScheduleRow> schedule = {};
  std::vector<CastCall> cast = {};
  std::vector<xlsx::CrewRow> crew = {};
  std::vector<Contact> contacts = {};
  OfficeContact office = {};
  std::vector<std::pair<std::string, std::string>> conditions = {};
  std::vector<CallSheetMeal> meals = {};
  std::string background = {};
  std::vector<std::string_view> safety_notes = {};
  std::vector<std::pair<std::string_view, std::string_view>> department_notes = {};
  std::optional<std::string_view> revision_label = {};
  std::optional<std::string_view> revision_color = {};
  ui::MapHost map_host = ui::MapHost::standard();
};

// The whole page.
[[nodiscard]] std::string call_sheet_html(const CallSheetPage& page);

// The nearest-hospital box of `location`, headed " · label" when given; the
// missing-hospital warning when there is no location or it has no hospital
// value at all.
void hospital(std::string& out, const ui::MapHost& host, const Location* location,
              std::optional<std::string_view> label);

namespace rows {

void schedule(std::string& out, const std::vector<xlsx::ScheduleRow>& rows);
void cast(std::string& out, const CallSheetPage& page);
void crew(std::string& out, const CallSheetPage& page);
void notes(std::string& out, const CallSheetPage& page);

}  // namespace rows
}  // namespace kelvo::exports::html
