// One version of a shoot day's call sheet: department notes, weather,
// background and safety notes, meal breaks, the cast, crew and background
// calls, a second location and the scheduled first shot. The version with the
// highest number is the day's latest. The call sheet's id travels beside it.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/production/call_times.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct CallSheet {
  std::string shoot_day_id = {};
  std::uint32_t version = 0;                                 // from 1; unique within the shoot day
  std::map<std::string, std::string> department_notes = {};  // department name to note
  std::optional<CallSheetWeather> weather = {};
  std::string background = {};
  std::string safety_note = {};
  std::vector<CallSheetMeal> meals = {};                       // chronological
  std::map<std::string, CastCallTimes> cast_calls = {};        // by cast element id
  std::map<std::string, CallTimes> crew_calls = {};            // by directory person id
  std::map<std::string, CastCallTimes> background_calls = {};  // by background element id
  std::optional<std::string> second_location_id = {};
  std::optional<Time> first_shot = {};  // the shooting call
  friend bool operator==(const CallSheet&, const CallSheet&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::CallSheet> {
  static constexpr std::string_view name = "CallSheet";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &CallSheet::shoot_day_id),
      field("version", &CallSheet::version),
      field("department_notes", &CallSheet::department_notes),
      field("weather", &CallSheet::weather).with_default(),
      field("background", &CallSheet::background).with_default(),
      field("safety_note", &CallSheet::safety_note).with_default(),
      field("meals", &CallSheet::meals),
      field("cast_calls", &CallSheet::cast_calls).documented(" Keys are cast element IDs."),
      field("crew_calls", &CallSheet::crew_calls).documented(" Keys are directory person IDs."),
      field("background_calls", &CallSheet::background_calls)
          .with_default()
          .omit_if<&is_empty<std::map<std::string, CastCallTimes>>>("BTreeMap::is_empty")
          .documented(" Keys are background element IDs; status comes from the DOOD row of the "
                      "same element."),
      field("second_location_id", &CallSheet::second_location_id)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none")
          .documented(" A second location listed after the shoot day's own location."),
      field("first_shot", &CallSheet::first_shot)
          .with_default()
          .omit_if<&is_none<Time>>("Option::is_none")
          .documented(" Scheduled first shot (shooting call)."),
  };
};
