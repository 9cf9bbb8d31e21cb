#include "core/projections/travel.hpp"

#include "core/json/json.hpp"

namespace kelvo::projection {

std::optional<ProjectedTravel> stored_travel(const json::Value& settings,
                                             std::string_view person_id,
                                             std::string_view shoot_day_id) {
  const json::Value* table = settings.find("set_pack_cast_travel");
  const json::Value* person = table == nullptr ? nullptr : table->find(person_id);
  const json::Value* entry = person == nullptr ? nullptr : person->find(shoot_day_id);
  if (entry == nullptr) return std::nullopt;
  auto travel = json::from_value<ProjectedTravel>(*entry);
  if (!travel) return std::nullopt;
  return *travel;
}

}  // namespace kelvo::projection
