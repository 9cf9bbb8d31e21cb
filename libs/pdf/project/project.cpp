/*
 * Sorts and indexes a project snapshot, then turns it into the scene, banner and day records that
 * the documents print. `make` does the ordering up front; the const methods work on positions in
 * the sorted lists, so a position is only meaningful for the Project that returned it. `schedule`
 * walks a day's strips, resolves scene ids through `scene_index` and hands the position to
 * `scene_row`, which gathers cast numbers, location and estimate. Index keys are views and values
 * are pointers into the snapshot, so no scene, element or strip is copied.
 */
#include "pdf/project/project.hpp"

#include "core/text/white_space.hpp"
#include "pdf/project/board/print_image.hpp"
#include "pdf/project/dates.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <memory>

namespace kelvo::pdf {
namespace {

std::string minutes_text(std::uint32_t minutes) { return fmt::format("{}m", minutes); }

}  // namespace

Project Project::make(const ProjectSnapshot& snapshot) {
  Project project(snapshot);
  // Binding by reference matters here: the stored view and pointer must refer to the snapshot's
  // own entry, and a copy made in the loop would leave them dangling.
  for (const auto& [id, scene] : snapshot.scenes) project.scenes_.emplace_back(id, &scene);
  // Comparing pairs settles ties on the sort key by id, so the order does not depend on how the
  // snapshot lists its scenes.
  std::ranges::sort(project.scenes_, [](const auto& a, const auto& b) {
    return std::pair(a.second->sort_key, a.first) < std::pair(b.second->sort_key, b.first);
  });
  // Positions are indexes into the sorted vector, so this has to follow the sort.
  for (std::size_t i = 0; i < project.scenes_.size(); ++i)
    project.scene_positions_.emplace(project.scenes_[i].first, i);
  for (const auto& [id, element] : snapshot.elements) project.elements_.emplace(id, &element);
  // Needs `elements_` filled first. Tags for unknown or non-cast elements are dropped here, which
  // is why `scene_row` can use `elements_.at` without a missing key. The set folds repeated tags
  // into one.
  for (const SceneTag& tag : snapshot.tags) {
    const auto element = project.elements_.find(tag.element_id);
    if (element != project.elements_.end() && is_cast(*element->second)) {
      project.scene_cast_[tag.scene_id].insert(element->first);
    }
  }
  for (const auto& [id, strip] : snapshot.strips) {
    // A strip without a day enters no list, so no schedule shows its scene through it.
    if (strip.day_id) project.day_strips_[*strip.day_id].emplace_back(id, &strip);
  }
  for (auto& [day, strips] : project.day_strips_) {
    std::ranges::sort(strips, [](const auto& a, const auto& b) {
      return std::pair(a.second->position, a.first) < std::pair(b.second->position, b.first);
    });
  }
  project.days_ = snapshot.ordered_shoot_days();
  return project;
}

std::expected<Project, PdfError> Project::with_company_header(Project project,
                                                              const CompanyHeader& header,
                                                              std::optional<LogoPicture> logo) {
  // The header is validated as given, before the trimming below.
  if (auto valid = validate(header); !valid)
    return std::unexpected(data_error(std::string(to_string(valid.error()))));
  std::optional<Logo> printed;
  if (logo) {
    auto image = board::print_image("Company logo", logo->media_type, std::move(logo->bytes));
    if (!image) return std::unexpected(image.error());
    printed = Logo{.file_name = "company-logo." + image->extension,
                   .bytes = std::make_shared<const Bytes>(std::move(image->bytes))};
  }
  std::string name(text::trim_white_space(header.name));
  std::string tagline(text::trim_white_space(header.tagline));
  // A logo alone is enough for a company block. With nothing to print, `options_.company` keeps
  // the value it had.
  if (!name.empty() || !tagline.empty() || printed) {
    project.options_.company = PrintCompany{
        .name = std::move(name), .tagline = std::move(tagline), .logo = std::move(printed)};
  }
  return project;
}

std::expected<std::size_t, PdfError> Project::day_position(std::string_view shoot_day_id) const {
  // The days are ordered by number, not by id, so the lookup has to be a linear search.
  const auto found =
      std::ranges::find(days_, shoot_day_id, [](const auto& day) { return day.first; });
  if (found == days_.end())
    return std::unexpected(data_error(fmt::format("shoot day {} was not found", shoot_day_id)));
  return static_cast<std::size_t>(found - days_.begin());
}

std::optional<std::size_t> Project::scene_index(std::string_view scene_id) const {
  const auto found = scene_positions_.find(scene_id);
  // Omitted scenes keep their place in `scenes_` and are refused only here, so positions of active
  // scenes may have gaps.
  if (found == scene_positions_.end() || !scenes_[found->second].second->is_active())
    return std::nullopt;
  return found->second;
}

std::string Project::scene_number(std::size_t position) const {
  const auto& number = scenes_.at(position).second->script.number;
  // Omitted scenes count towards the fallback: position 1 gives "S2" whatever the status of the
  // scene before it.
  return number ? *number : fmt::format("S{}", position + 1);
}

std::span<const std::pair<std::string_view, const StripItem*>> Project::strips(
    std::string_view day_id) const {
  const auto found = day_strips_.find(day_id);
  if (found == day_strips_.end()) return {};
  return found->second;
}

reports::Revision Project::revision() const {
  const auto& active = snapshot_->project.active_revision;
  const ScriptRevision* revision =
      active ? json::find_keyed<ScriptRevision>(snapshot_->revisions, *active) : nullptr;
  // No active revision and an id that matches none both end here, with an empty label and the
  // blank strip colour.
  if (revision == nullptr) return {.label = {}, .color = std::string(reports::blank_strip_color)};
  return {.label = revision->label, .color = reports::sanitize_hex_color(revision->color)};
}

reports::SceneRow Project::scene_row(std::size_t position,
                                     std::optional<std::string_view> fallback_location) const {
  const auto& [id, scene] = scenes_.at(position);
  std::vector<std::uint32_t> numbers;
  if (const auto cast = scene_cast_.find(id); cast != scene_cast_.end()) {
    for (const std::string_view element_id : cast->second) {
      const Element* element = elements_.at(element_id);
      if (element->cast_num) numbers.push_back(*element->cast_num);
    }
  }
  // The cast set is ordered by element id, not number, and `unique` removes only neighbours, so
  // sorting comes first: 3, 1, 3 becomes "1, 3".
  std::ranges::sort(numbers);
  numbers.erase(std::ranges::unique(numbers).begin(), numbers.end());

  // Null stands for both a missing id and an id that names no location, so one test below triggers
  // the fallback in either case.
  const auto location_name =
      [&](std::optional<std::string_view> location_id) -> const std::string* {
    if (!location_id) return nullptr;
    const Location* location = json::find_keyed<Location>(snapshot_->locations, *location_id);
    return location ? &location->name : nullptr;
  };
  const std::string* location = location_name(snapshot_->scene_location_id(*scene, id));
  if (location == nullptr) location = location_name(fallback_location);
  const auto estimate = snapshot_->scene_estimates.find(std::string(id));

  return {
      .scene = scene_number(position),
      .int_ext = scene->script.int_ext,
      .set = scene->script.location,
      .synopsis = scene->synopsis,
      .time = scene->script.time_of_day,
      .pages = scene->script.length.eighths,
      .cast = fmt::format("{}", fmt::join(numbers, ", ")),
      .location = location ? *location : std::string(),
      .estimate = estimate != snapshot_->scene_estimates.end() ? minutes_text(estimate->second)
                                                               : std::string(),
  };
}

reports::ShootDay Project::schedule(std::size_t position) const {
  const auto& [day_id, day] = days_.at(position);
  reports::ShootDay out{.day = day->day_num,
                        .date = date(day->date),
                        .short_date = short_date(day->date),
                        .call = clock(day->general_call),
                        .wrap = clock(day->est_wrap),
                        .estimate = {},
                        .rows = {}};
  std::uint64_t minutes = 0;
  // Kept apart from the sum so that a day whose known durations add up to zero prints "0m", while
  // a day with none prints nothing.
  bool estimated = false;
  for (const auto& [strip_id, strip] : strips(day_id)) {
    if (const auto* scene = std::get_if<strip_kind::Scene>(&strip->kind)) {
      const auto position_of_scene = scene_index(scene->scene_id);
      // Skipping here also keeps the estimate of an omitted or unknown scene out of the day's
      // total.
      if (!position_of_scene) continue;
      out.rows.emplace_back(scene_row(*position_of_scene, day->location_id));
      if (const auto estimate = snapshot_->scene_estimates.find(scene->scene_id);
          estimate != snapshot_->scene_estimates.end()) {
        minutes += estimate->second;
        estimated = true;
      }
    } else if (const auto* banner = std::get_if<strip_kind::Banner>(&strip->kind)) {
      const auto duration = snapshot_->strip_duration_minutes(strip_id);
      out.rows.emplace_back(reports::BannerRow{
          .label = banner->label, .duration = duration ? minutes_text(*duration) : std::string()});
      if (duration) {
        minutes += *duration;
        estimated = true;
      }
    }
  }
  // Formatted directly because the sum is 64 bits wide and `minutes_text` takes 32.
  if (estimated) out.estimate = fmt::format("{}m", minutes);
  return out;
}

}  // namespace kelvo::pdf
