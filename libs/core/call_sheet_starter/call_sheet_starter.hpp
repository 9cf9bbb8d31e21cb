// The call-sheet starter: a small JSON document made by a web tool that
// describes one shoot day well enough to start a production from it. Every
// object of it refuses unknown and repeated keys; text limits count UTF-8
// bytes. `validate` checks the rules in a fixed order and names the first
// broken one; the builders turn valid details into project records. Pure
// functions; safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/model/shoot_day.hpp"
#include "core/production/call_sheet.hpp"
#include "core/production/location.hpp"
#include "core/time/date_time.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class CallSheetStarterError : std::uint8_t {
  UnsupportedVersion,
  InvalidDay,
  InvalidPlace,
  InvalidText,
  MissingHospital,  // raised by the importer, never by validate
  InvalidDriveTime,
  InvalidCrew,
};

// The complete sentence shown to the user.
[[nodiscard]] std::string to_string(CallSheetStarterError error);

#define KELVO_CALL_SHEET_FORMAT(X) X(CallSheet)
enum class CallSheetFormat : std::uint8_t { KELVO_CALL_SHEET_FORMAT(KELVO_ENUMERATOR) };

struct CrewCall {
  std::string department = {};
  std::string name = {};
  Time call = {};
  friend bool operator==(const CrewCall&, const CrewCall&) = default;
};

struct CallSheetDetails {
  std::uint32_t day = 0;
  Date date = {};
  Time call = {};
  std::optional<Time> wrap = {};
  std::string company = {};
  std::string location = {};
  std::string address = {};
  double lat = 0.0;
  double lng = 0.0;
  std::int16_t utc_offset_minutes = 0;
  std::string parking = {};
  std::string hospital_name = {};
  std::string hospital_address = {};
  std::string hospital_phone = {};
  std::string hospital_hours = {};
  std::optional<std::uint32_t> hospital_drive_minutes = {};
  std::string safety = {};
  std::string notes = {};
  std::vector<CrewCall> crew = {};
  friend bool operator==(const CallSheetDetails&, const CallSheetDetails&) = default;

  // The starter's location, texts trimmed; blank hospital texts become absent.
  [[nodiscard]] Location set() const;
  // The day at `location_id`, main unit, no weather.
  [[nodiscard]] ShootDay shoot_day(std::string location_id) const;
  // Version 1 of the day's sheet: the trimmed notes under "Schedule and
  // crew" when not empty, the trimmed safety note, no calls.
  [[nodiscard]] CallSheet sheet(std::string shoot_day_id) const;
};

struct CallSheetStarter {
  std::uint8_t version = 0;
  CallSheetFormat format = CallSheetFormat::CallSheet;
  std::string title = {};
  CallSheetDetails details = {};
  friend bool operator==(const CallSheetStarter&, const CallSheetStarter&) = default;

  // The first broken rule, in the order version, day, place, texts, drive
  // time, crew; nothing when the document is valid.
  [[nodiscard]] std::expected<void, CallSheetStarterError> validate() const;
};

// Non-blank, at most `limit` bytes and free of control characters.
[[nodiscard]] bool valid_text(std::string_view text, std::size_t limit);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::CallSheetFormat> {
  static constexpr std::string_view name = "CallSheetFormat";
  static constexpr std::string_view module = "kelvo_core::call_sheet_starter";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::CallSheetFormat, KELVO_CALL_SHEET_FORMAT);
};
#undef KELVO_CALL_SHEET_FORMAT

template <>
struct kelvo::json::Describe<kelvo::CrewCall> {
  static constexpr std::string_view name = "CrewCall";
  static constexpr std::string_view module = "kelvo_core::call_sheet_starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("department", &CrewCall::department),
      field("name", &CrewCall::name),
      field("call", &CrewCall::call),
  };
};

template <>
struct kelvo::json::Describe<kelvo::CallSheetDetails> {
  static constexpr std::string_view name = "CallSheetDetails";
  static constexpr std::string_view module = "kelvo_core::call_sheet_starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("day", &CallSheetDetails::day),
      field("date", &CallSheetDetails::date),
      field("call", &CallSheetDetails::call),
      field("wrap", &CallSheetDetails::wrap),
      field("company", &CallSheetDetails::company),
      field("location", &CallSheetDetails::location),
      field("address", &CallSheetDetails::address),
      field("lat", &CallSheetDetails::lat),
      field("lng", &CallSheetDetails::lng),
      field("utc_offset_minutes", &CallSheetDetails::utc_offset_minutes),
      field("parking", &CallSheetDetails::parking),
      field("hospital_name", &CallSheetDetails::hospital_name),
      field("hospital_address", &CallSheetDetails::hospital_address),
      field("hospital_phone", &CallSheetDetails::hospital_phone),
      field("hospital_hours", &CallSheetDetails::hospital_hours),
      field("hospital_drive_minutes", &CallSheetDetails::hospital_drive_minutes),
      field("safety", &CallSheetDetails::safety),
      field("notes", &CallSheetDetails::notes),
      field("crew", &CallSheetDetails::crew).with_default(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::CallSheetStarter> {
  static constexpr std::string_view name = "CallSheetStarter";
  static constexpr std::string_view module = "kelvo_core::call_sheet_starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &CallSheetStarter::version),
      field("format", &CallSheetStarter::format),
      field("title", &CallSheetStarter::title),
      field("details", &CallSheetStarter::details),
  };
};
