// Commands of the budget, the daily records, field capture and the Live
// enrollment.
// Plain values, safe from any thread.
#pragma once

#include "core/budget/edit.hpp"
#include "core/commands/command_traits.hpp"
#include "core/commands/live_enrollment.hpp"
#include "core/commands/set_record.hpp"
#include "core/daily/daily_records.hpp"
#include "core/field_capture/field_edit.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::command {

using SetDailyShotStatus = SetDailyShot<DailyShotStatus>;
using SetDailyShotElapsed = SetDailyShot<std::uint32_t>;  // the shot timer, seconds
using SetDailyShotCapture = SetDailyShot<OffsetDateTime>;

struct PushGearToBudget {
  std::vector<std::string> gear_ids = {};
  std::string account_id = {};
  friend bool operator==(const PushGearToBudget&, const PushGearToBudget&) = default;
};

struct EditBudget {
  BudgetEdit edit = {};
  friend bool operator==(const EditBudget&, const EditBudget&) = default;
};

struct SetDailyActuals {
  std::string shoot_day_id = {};
  std::optional<DailyActuals> value = {};
  friend bool operator==(const SetDailyActuals&, const SetDailyActuals&) = default;
};

struct ApplyFieldCapture {
  FieldEdit edit = {};
  friend bool operator==(const ApplyFieldCapture&, const ApplyFieldCapture&) = default;
};

// Built in code by the Live controls only; never taken from the interface.
struct SetLiveEnrollment {
  std::optional<LiveEnrollment> value = {};
  friend bool operator==(const SetLiveEnrollment&, const SetLiveEnrollment&) = default;
};

// What the executor must know of each command (command_traits.hpp).
template <>
struct Traits<SetDailyShotStatus> : Declare<Handler::Finance, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetDailyShotElapsed> : Declare<Handler::Finance, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetDailyShotCapture> : Declare<Handler::Finance, Money::Yes, Schedule::No> {};
// Writes budget lines through the commands it derives; the check after it
// covers them.
template <>
struct Traits<PushGearToBudget> : Declare<Handler::Own, Money::Yes, Schedule::No> {};
template <>
struct Traits<EditBudget> : Declare<Handler::Finance, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetDailyActuals> : Declare<Handler::Finance, Money::Yes, Schedule::No> {};
// Writes the daily records, or a scout photo of a location.
template <>
struct Traits<ApplyFieldCapture> : Declare<Handler::Own, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetLiveEnrollment> : Declare<Handler::Own, Money::No, Schedule::No> {};

// Who may send each command (command_traits.hpp).
template <>
struct Sender<SetDailyShotStatus> : Interface<> {};
template <>
struct Sender<SetDailyShotElapsed> : Interface<> {};
template <>
struct Sender<SetDailyShotCapture> : Interface<> {};
template <>
struct Sender<PushGearToBudget> : Interface<> {};
// Refused before the session is locked when validation refuses it.
template <>
struct Sender<EditBudget> : Interface<Boundary::Validated> {};
template <>
struct Sender<SetDailyActuals> : Interface<> {};
template <>
struct Sender<ApplyFieldCapture> : Interface<> {};
template <>
struct Sender<SetLiveEnrollment> : LocalOnly<Refusal::UseLiveEnrollmentControls> {};

}  // namespace kelvo::command

template <>
struct kelvo::json::Describe<kelvo::command::PushGearToBudget> {
  static constexpr auto fields = std::tuple{
      field("gear_ids", &command::PushGearToBudget::gear_ids),
      field("account_id", &command::PushGearToBudget::account_id),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::EditBudget> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("edit", &command::EditBudget::edit)};
};

template <>
struct kelvo::json::Describe<kelvo::command::SetDailyActuals> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &command::SetDailyActuals::shoot_day_id),
      field("value", &command::SetDailyActuals::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::ApplyFieldCapture> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("edit", &command::ApplyFieldCapture::edit)};
};

template <>
struct kelvo::json::Describe<kelvo::command::SetLiveEnrollment> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("value", &command::SetLiveEnrollment::value)};
};
