// The two payload shapes most commands share. A value creates or replaces
// the record; none deletes it (or clears the setting). Ids are opaque: the
// reader takes any text, validation refuses blank ones.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <optional>
#include <string>

namespace kelvo::command {

// {"id": ..., "value": record or null}, one type per record kind.
template <class T>
struct SetRecord {
  std::string id = {};
  std::optional<T> value = {};
  friend bool operator==(const SetRecord&, const SetRecord&) = default;
};

// {"shoot_day_id": ..., "shot_id": ..., "value": ... or null}: one shot's
// entry in a shoot day's daily records.
template <class T>
struct SetDailyShot {
  std::string shoot_day_id = {};
  std::string shot_id = {};
  std::optional<T> value = {};
  friend bool operator==(const SetDailyShot&, const SetDailyShot&) = default;
};

}  // namespace kelvo::command

template <class T>
struct kelvo::json::Describe<kelvo::command::SetRecord<T>> {
  static constexpr auto fields = std::tuple{
      field("id", &command::SetRecord<T>::id),
      field("value", &command::SetRecord<T>::value),
  };
};

template <class T>
struct kelvo::json::Describe<kelvo::command::SetDailyShot<T>> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &command::SetDailyShot<T>::shoot_day_id),
      field("shot_id", &command::SetDailyShot<T>::shot_id),
      field("value", &command::SetDailyShot<T>::value),
  };
};
