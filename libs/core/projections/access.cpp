#include "core/projections/access.hpp"

#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <algorithm>
#include <ranges>
#include <set>
#include <string>
#include <tuple>
#include <variant>

namespace kelvo::projection::access {
namespace {

bool has_control_character(std::string_view value) {
  return !text::each_character(value, [](char32_t c) { return !text::is_control_character(c); });
}

bool is_cast_or_client(RolePreset preset) {
  return preset == RolePreset::CastAgentIsolated || preset == RolePreset::ClientAgencyReadOnly;
}

}  // namespace

bool counts_as_cast_or_client(const Person& person) {
  return person.cast_element_id.has_value() ||
         (person.role_preset && is_cast_or_client(*person.role_preset)) ||
         is_cast_or_client(for_contact(person.dept, person.role));
}

bool has_tag(const ProjectSnapshot& snapshot, std::string_view scene_id,
             std::string_view element_id) {
  return std::ranges::any_of(snapshot.tags, [&](const SceneTag& tag) {
    return tag.scene_id == scene_id && tag.element_id == element_id;
  });
}

std::expected<RecipientRef, ProjectionError> recipient(const ProjectSnapshot& snapshot,
                                                       std::string_view recipient_id) {
  const auto refused = std::unexpected(ProjectionError::RecipientUnavailable);
  if (recipient_id.empty() || text::trim_white_space(recipient_id) != recipient_id ||
      has_control_character(recipient_id)) {
    return refused;
  }
  RecipientRef found;
  for (const auto& [id, person] : snapshot.people) {
    if (id != recipient_id) continue;
    if (found.person != nullptr) return refused;
    found = RecipientRef{.id = id, .person = &person};
  }
  if (found.person == nullptr) return refused;
  return found;
}

bool is_called_by_work_date(const ProjectSnapshot& snapshot, DayRef day, const Person& person) {
  if (!person.work_days.contains(day.day->date)) return false;
  const auto same_date = [&](const auto& entry) { return entry.second.date == day.day->date; };
  return std::ranges::count_if(snapshot.shoot_days, same_date) == 1;
}

bool is_called(const ProjectSnapshot& snapshot, DayRef day, std::string_view person_id,
               const Person& person) {
  const CallSheet* sheet = snapshot.latest_call_sheet(day.id);
  if (sheet != nullptr && sheet->crew_calls.contains(std::string(person_id))) return true;
  return is_called_by_work_date(snapshot, day, person);
}

bool authorized(const ProjectSnapshot& snapshot, DayRef day, RolePreset role,
                RecipientRef recipient) {
  const Person& person = *recipient.person;
  switch (role) {
    case RolePreset::ProducerUpm:
    case RolePreset::ClientAgencyReadOnly:
      return true;
    case RolePreset::AdDeptHead:
      if (text::is_blank(person.dept)) return false;
      return std::ranges::any_of(snapshot.shoot_days, [&](const auto& entry) {
        return entry.second.unit == day.day->unit &&
               is_called(snapshot, DayRef{entry.first, &entry.second}, recipient.id, person);
      });
    case RolePreset::CrewDayScoped:
      return !text::is_blank(person.dept) && is_called(snapshot, day, recipient.id, person);
    case RolePreset::CastAgentIsolated: {
      const auto element = cast_element(snapshot.elements, person);
      if (!element) return false;
      const CallSheet* sheet = snapshot.latest_call_sheet(day.id);
      if (sheet != nullptr && sheet->cast_calls.contains(std::string(*element))) return true;
      return std::ranges::any_of(scenes(snapshot, day), [&](const SceneRef& scene) {
        return has_tag(snapshot, scene.id, *element);
      });
    }
  }
  return false;
}

std::optional<std::string_view> cast_element(
    std::span<const std::pair<std::string, Element>> elements, const Person& person) {
  if (!person.cast_element_id || text::is_blank(*person.cast_element_id)) return std::nullopt;
  const Element* found = nullptr;
  for (const auto& [id, element] : elements) {
    if (id != *person.cast_element_id) continue;
    if (found != nullptr) return std::nullopt;
    found = &element;
  }
  if (found == nullptr) return std::nullopt;
  if (!is_cast(*found)) return std::nullopt;
  return std::string_view(*person.cast_element_id);
}

std::vector<SceneRef> scenes(const ProjectSnapshot& snapshot, DayRef day) {
  std::vector<const std::pair<std::string, StripItem>*> strips;
  for (const auto& entry : snapshot.strips) {
    if (entry.second.day_id == day.id) strips.push_back(&entry);
  }
  std::ranges::sort(strips, [](const auto* a, const auto* b) {
    return std::tie(a->second.position, a->first) < std::tie(b->second.position, b->first);
  });
  std::vector<SceneRef> result;
  std::set<std::string_view> met;
  for (const auto* strip : strips) {
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip->second.kind);
    if (scene_strip == nullptr || !met.insert(scene_strip->scene_id).second) continue;
    const auto scene = std::ranges::find_if(snapshot.scenes, [&](const auto& entry) {
      return entry.first == scene_strip->scene_id && entry.second.unit == day.day->unit &&
             entry.second.is_active();
    });
    if (scene != snapshot.scenes.end())
      result.push_back(SceneRef{.id = scene->first, .scene = &scene->second});
  }
  return result;
}

std::optional<DayRef> tomorrow(const ProjectSnapshot& snapshot, DayRef day,
                               RecipientRef recipient) {
  const std::optional<Date> target = add_days(day.day->date, 1);
  if (!target) return std::nullopt;
  std::optional<DayRef> found;
  for (const auto& [id, candidate] : snapshot.shoot_days) {
    const DayRef ref{.id = id, .day = &candidate};
    if (candidate.date != *target || candidate.unit != day.day->unit ||
        !is_called(snapshot, ref, recipient.id, *recipient.person)) {
      continue;
    }
    if (found) return std::nullopt;
    found = ref;
  }
  return found;
}

}  // namespace kelvo::projection::access
