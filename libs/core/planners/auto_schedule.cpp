#include "core/planners/auto_schedule.hpp"

#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelvo::auto_schedule {
namespace {

constexpr std::uint32_t max_u32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t default_target = 40;
constexpr std::uint32_t microdrama_target = 120;

struct GroupKey {
  bool by_text = false;  // the place is a location text, not a location id
  std::string place = {};
  bool night = false;
  std::string unit = {};
  friend auto operator<=>(const GroupKey&, const GroupKey&) = default;
};

struct Candidate {
  std::string_view scene_id = {};
  const Scene* scene = nullptr;
  std::optional<std::string_view> strip_id = {};  // none: the scene has no strip yet
  std::uint32_t order_number = 0;                 // strip position, or the scene's sort key
  GroupKey group = {};
  [[nodiscard]] auto order_key() const {
    return std::make_tuple(!strip_id.has_value(), order_number, strip_id.value_or(scene_id));
  }
};

std::optional<std::uint32_t> eighths_from_pages(const json::Value& pages) {
  double value = 0;
  if (pages.is_u64()) {
    value = static_cast<double>(pages.as_u64());
  } else if (pages.is_i64()) {
    value = static_cast<double>(pages.as_i64());
  } else if (pages.is_f64()) {
    value = pages.as_f64();
  } else {
    return std::nullopt;
  }
  const double eighths = std::round(value * 8.0);  // halves away from zero
  if (!(eighths >= 1.0 && eighths <= static_cast<double>(max_u32))) return std::nullopt;
  return static_cast<std::uint32_t>(eighths);
}

std::expected<std::uint32_t, PlanError> target_eighths(const ProjectSnapshot& snapshot,
                                                       std::optional<std::uint32_t> target) {
  if (target) {
    if (*target == 0) return std::unexpected(PlanError::TargetTooSmall);
    return *target;
  }
  const json::Value& settings = snapshot.project.settings;
  if (const json::Value* pages = settings.find("pages_per_day")) {
    if (const auto eighths = eighths_from_pages(*pages)) return *eighths;
  }
  if (const json::Value* rules = settings.find("schedule_rules")) {
    const json::Value* eighths = rules->find("target_page_eighths");
    if (eighths != nullptr && eighths->is_u64() && eighths->as_u64() >= 1 &&
        eighths->as_u64() <= max_u32) {
      return static_cast<std::uint32_t>(eighths->as_u64());
    }
  }
  return snapshot.budget.template_ == BudgetTemplate::VerticalMicrodrama ? microdrama_target
                                                                         : default_target;
}

// Split at white space, rejoined by single spaces, fully lower-cased.
std::string normalised_place(std::string_view location_text) {
  std::string joined;
  std::size_t at = 0;
  bool pending_space = false;
  while (at < location_text.size()) {
    const text::Decoded d = text::decode_at(location_text, at);
    if (text::is_white_space(d.character)) {
      pending_space = !joined.empty();
    } else {
      if (pending_space) joined += ' ';
      pending_space = false;
      joined.append(location_text.substr(at, d.length));
    }
    at += d.length;
  }
  return text::lower_key(joined);
}

GroupKey group_of(const ProjectSnapshot& snapshot, std::string_view scene_id, const Scene& scene,
                  const std::unordered_set<std::string_view>& location_ids) {
  GroupKey key{.night = scene.script.time_of_day == TimeOfDay::Night, .unit = scene.unit};
  const auto location_id = snapshot.scene_location_id(scene, scene_id);
  if (location_id && location_ids.contains(*location_id)) {
    key.place = std::string(*location_id);
  } else {
    key.by_text = true;
    key.place = normalised_place(scene.script.location);
  }
  return key;
}

bool schedulable(const Scene& scene) { return scene.is_active() && !scene.is_cover_set; }

// `base`, then `base` with "_" appended until no id in `taken` has it.
std::string fresh_id(std::string base, std::unordered_set<std::string>& taken) {
  while (taken.contains(base)) base += '_';
  taken.insert(base);
  return base;
}

std::vector<Candidate> candidates_of(const ProjectSnapshot& snapshot) {
  std::unordered_set<std::string_view> location_ids;
  for (const auto& [id, location] : snapshot.locations) location_ids.insert(id);
  std::unordered_map<std::string_view, const Scene*> scene_by_id;  // the first of an id
  for (const auto& [id, scene] : snapshot.scenes) scene_by_id.try_emplace(id, &scene);
  std::unordered_set<std::string_view> scene_ids_with_strips;
  std::vector<Candidate> candidates;
  for (const auto& [strip_id, strip] : snapshot.strips) {
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene_strip == nullptr) continue;
    scene_ids_with_strips.insert(scene_strip->scene_id);
    if (strip.day_id) continue;
    if (const auto found = scene_by_id.find(scene_strip->scene_id); found != scene_by_id.end()) {
      candidates.push_back({.scene_id = scene_strip->scene_id,
                            .scene = found->second,
                            .strip_id = strip_id,
                            .order_number = strip.position});
    }
  }
  for (const auto& [scene_id, scene] : snapshot.scenes) {
    if (scene_ids_with_strips.contains(scene_id)) continue;
    candidates.push_back({.scene_id = scene_id, .scene = &scene, .order_number = scene.sort_key});
  }
  std::erase_if(candidates, [](const Candidate& c) { return !schedulable(*c.scene); });
  for (Candidate& c : candidates) c.group = group_of(snapshot, c.scene_id, *c.scene, location_ids);
  std::ranges::stable_sort(candidates, [](const Candidate& a, const Candidate& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.order_key() < b.order_key();
  });
  return candidates;
}

}  // namespace

std::string_view to_string(PlanError error) {
  switch (error) {
    case PlanError::TargetTooSmall:
      return "The scheduling target must be at least 1/8 page.";
    case PlanError::NothingUnscheduled:
      return "There are no unscheduled scenes in the Boneyard.";
    case PlanError::PastLastDate:
      return "The schedule extends past the last supported date.";
    case PlanError::NoDayNumbersLeft:
      return "There are no shoot-day numbers left.";
  }
  return "The schedule could not be planned.";
}

std::expected<Command, PlanError> boneyard(const ProjectSnapshot& snapshot,
                                           std::optional<std::uint32_t> target, Date start_date) {
  const auto eighths_per_day = target_eighths(snapshot, target);
  if (!eighths_per_day) return std::unexpected(eighths_per_day.error());
  const std::vector<Candidate> candidates = candidates_of(snapshot);
  if (candidates.empty()) return std::unexpected(PlanError::NothingUnscheduled);

  std::uint32_t previous_number = 0;
  std::optional<Date> previous_date;
  std::unordered_set<std::string> day_ids;
  for (const auto& [id, day] : snapshot.shoot_days) {
    previous_number = std::max(previous_number, day.day_num);
    if (!previous_date || day.date > *previous_date) previous_date = day.date;
    day_ids.insert(id);
  }
  std::unordered_set<std::string> strip_ids;
  for (const auto& [id, strip] : snapshot.strips) strip_ids.insert(id);

  struct OpenDay {
    const GroupKey* group = nullptr;
    std::string id = {};
    std::uint32_t eighths = 0;
    std::uint32_t next_position = 0;
  };
  std::optional<OpenDay> open;
  command::Batch plan;
  for (const Candidate& c : candidates) {
    const std::uint32_t length = c.scene->script.length.eighths;
    const bool fits =
        open && *open->group == c.group &&
        length <= (open->eighths >= *eighths_per_day ? 0 : *eighths_per_day - open->eighths);
    if (!fits) {
      const auto date =
          previous_date ? add_days(*previous_date, 1) : std::optional<Date>(start_date);
      if (!date) return std::unexpected(PlanError::PastLastDate);
      if (previous_number == max_u32) return std::unexpected(PlanError::NoDayNumbersLeft);
      previous_date = *date;
      ++previous_number;
      open = OpenDay{.group = &c.group,
                     .id = fresh_id("auto-day-" + std::to_string(previous_number), day_ids),
                     .eighths = 0,
                     .next_position = 0};
      plan.commands.emplace_back(command::SetShootDay{
          .id = open->id,
          .value =
              ShootDay{.day_num = previous_number,
                       .date = *date,
                       .location_id = c.group.by_text ? std::nullopt
                                                      : std::optional<std::string>(c.group.place),
                       .weather = json::Value::Object{},
                       .unit = c.group.unit}});
    }
    const std::string strip_id = c.strip_id
                                     ? std::string(*c.strip_id)
                                     : fresh_id("auto-strip-" + std::string(c.scene_id), strip_ids);
    plan.commands.emplace_back(command::SetStrip{
        .id = strip_id,
        .value = StripItem{.day_id = open->id,
                           .position = open->next_position++,
                           .kind = strip_kind::Scene{.scene_id = std::string(c.scene_id)}}});
    open->eighths = length > max_u32 - open->eighths ? max_u32 : open->eighths + length;
  }
  return Command(std::move(plan));
}

}  // namespace kelvo::auto_schedule
