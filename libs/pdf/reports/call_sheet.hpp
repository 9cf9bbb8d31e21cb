// The call sheet of one shoot day: the record its builder fills with
// finished texts, the view the template reads, and its render in the
// standard or compact layout. The standard layout starts the crew calls on
// a page of their own when the sheet carries crew, department notes or an
// advance day, unless that would make the sheet three pages or more.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::pdf {

#define KELVO_CALL_SHEET_LAYOUT(X) X(Compact, "compact") X(Standard, "standard")
enum class CallSheetLayout : std::uint8_t { KELVO_CALL_SHEET_LAYOUT(KELVO_ENUMERATOR) };

}  // namespace kelvo::pdf

namespace kelvo::pdf::reports {

struct LabelValue {
  std::string label = {};
  std::string value = {};
  friend bool operator==(const LabelValue&, const LabelValue&) = default;
};

struct Contact {
  std::string role = {};  // as entered
  std::string name = {};
  std::string phone = {};
  friend bool operator==(const Contact&, const Contact&) = default;
};

struct Location {
  std::string name = {};
  std::string address = {};
  std::string details = {};  // parking, base camp, permits; " · " between
  friend bool operator==(const Location&, const Location&) = default;
};

struct Hospital {
  std::string name = {};
  std::string address = {};
  std::string phone = {};
  std::string hours = {};
  std::string travel = {};  // "12 min drive", or empty
  friend bool operator==(const Hospital&, const Hospital&) = default;
};

struct CastCall {
  std::string id = {};  // the cast number, or empty
  std::string character = {};
  std::string actor = {};
  std::string status = {};  // the day's code, or empty
  std::string pickup = {};
  std::string makeup = {};
  std::string on_set = {};  // on-set time, else the call
  friend bool operator==(const CastCall&, const CastCall&) = default;
};

struct CrewCall {
  std::string position = {};
  std::string name = {};
  std::string call = {};
  friend bool operator==(const CrewCall&, const CrewCall&) = default;
};

struct CrewDepartment {
  std::string name = {};
  std::vector<CrewCall> crew = {};  // by person id
  friend bool operator==(const CrewDepartment&, const CrewDepartment&) = default;
};

struct CallSheet {
  std::string production = {};
  std::string company = {};
  std::string office = {};  // address and phone, " · " between
  std::uint32_t total_days = 0;
  ShootDay day = {};
  Revision revision = {};
  std::vector<LabelValue> calls = {};
  std::vector<LabelValue> conditions = {};
  std::vector<Contact> contacts = {};
  std::vector<Location> locations = {};
  Hospital hospital = {};
  std::vector<std::pair<std::string, Hospital>> location_hospitals =
      {};  // only with two or more locations
  std::vector<CastCall> cast = {};
  std::string background = {};
  std::vector<LabelValue> instructions = {};
  std::vector<CrewDepartment> crew = {};  // by department text
  std::vector<LabelValue> department_notes = {};
  std::optional<ShootDay> advance = {};  // the next day; none on the last
  friend bool operator==(const CallSheet&, const CallSheet&) = default;
};

// What the template reads.
struct CallSheetView {
  std::reference_wrapper<const CallSheet> sheet;  // borrowed while it is written
  CallSheetLayout layout = CallSheetLayout::Standard;
  bool force_break = false;  // a page break before the crew calls
  std::string day_pages = {};
  std::optional<std::string> advance_pages = {};  // none without an advance day
};

// A standard sheet with crew, department notes or an advance day is first
// compiled with a break before the crew calls; when that makes this many
// pages or more it is compiled again without the break.
inline constexpr std::size_t pages_without_forced_break = 3;
[[nodiscard]] bool wants_forced_break(const CallSheet& sheet, CallSheetLayout layout);

// The PDF, compiled with `kind` (the call sheet's template). Data "total
// page count exceeds the supported range"; Render from either compile.
[[nodiscard]] std::expected<Bytes, PdfError> render_call_sheet_with_options(
    TemplateKind kind, const CallSheet& sheet, CallSheetLayout layout, const PrintOptions& options);

}  // namespace kelvo::pdf::reports

template <>
struct kelvo::json::Describe<kelvo::pdf::CallSheetLayout> {
  static constexpr std::string_view name = "CallSheetLayout";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::pdf::CallSheetLayout, KELVO_CALL_SHEET_LAYOUT);
};
#undef KELVO_CALL_SHEET_LAYOUT

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::LabelValue> {
  static constexpr std::string_view name = "LabelValue";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("label", &pdf::reports::LabelValue::label),
      field("value", &pdf::reports::LabelValue::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Contact> {
  static constexpr std::string_view name = "Contact";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("role", &pdf::reports::Contact::role),
      field("name", &pdf::reports::Contact::name),
      field("phone", &pdf::reports::Contact::phone),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Location> {
  static constexpr std::string_view name = "Location";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("name", &pdf::reports::Location::name),
      field("address", &pdf::reports::Location::address),
      field("details", &pdf::reports::Location::details),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Hospital> {
  static constexpr std::string_view name = "Hospital";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("name", &pdf::reports::Hospital::name),
      field("address", &pdf::reports::Hospital::address),
      field("phone", &pdf::reports::Hospital::phone),
      field("hours", &pdf::reports::Hospital::hours),
      field("travel", &pdf::reports::Hospital::travel),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::CastCall> {
  static constexpr std::string_view name = "CastCall";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("id", &pdf::reports::CastCall::id),
      field("character", &pdf::reports::CastCall::character),
      field("actor", &pdf::reports::CastCall::actor),
      field("status", &pdf::reports::CastCall::status),
      field("pickup", &pdf::reports::CastCall::pickup),
      field("makeup", &pdf::reports::CastCall::makeup),
      field("on_set", &pdf::reports::CastCall::on_set),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::CrewCall> {
  static constexpr std::string_view name = "CrewCall";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("position", &pdf::reports::CrewCall::position),
      field("name", &pdf::reports::CrewCall::name),
      field("call", &pdf::reports::CrewCall::call),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::CrewDepartment> {
  static constexpr std::string_view name = "CrewDepartment";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("name", &pdf::reports::CrewDepartment::name),
      field("crew", &pdf::reports::CrewDepartment::crew),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::CallSheet> {
  static constexpr std::string_view name = "CallSheet";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::reports::CallSheet::production),
      field("company", &pdf::reports::CallSheet::company),
      field("office", &pdf::reports::CallSheet::office),
      field("total_days", &pdf::reports::CallSheet::total_days),
      field("day", &pdf::reports::CallSheet::day),
      field("revision", &pdf::reports::CallSheet::revision),
      field("calls", &pdf::reports::CallSheet::calls),
      field("conditions", &pdf::reports::CallSheet::conditions),
      field("contacts", &pdf::reports::CallSheet::contacts),
      field("locations", &pdf::reports::CallSheet::locations),
      field("hospital", &pdf::reports::CallSheet::hospital),
      field("location_hospitals", &pdf::reports::CallSheet::location_hospitals),
      field("cast", &pdf::reports::CallSheet::cast),
      field("background", &pdf::reports::CallSheet::background),
      field("instructions", &pdf::reports::CallSheet::instructions),
      field("crew", &pdf::reports::CallSheet::crew),
      field("department_notes", &pdf::reports::CallSheet::department_notes),
      field("advance", &pdf::reports::CallSheet::advance),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::CallSheetView> {
  static constexpr std::string_view name = "CallSheetView";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("sheet", &pdf::reports::CallSheetView::sheet),
      field("layout", &pdf::reports::CallSheetView::layout),
      field("force_break", &pdf::reports::CallSheetView::force_break),
      field("day_pages", &pdf::reports::CallSheetView::day_pages),
      field("advance_pages", &pdf::reports::CallSheetView::advance_pages),
  };
};
