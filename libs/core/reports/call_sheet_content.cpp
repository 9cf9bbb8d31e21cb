/*
 * Gathers the free text of one day's call sheet and finds the location whose hospital the sheet
 * shows. Tags in the day's scheduled scenes come first, sorted by their element's category into
 * background counts and safety notes. The latest call sheet then adds its own texts, and its
 * department notes go through the same sorting. The hospital checks stand apart from this: they
 * pick a location and test its three hospital fields.
 */
#include "core/reports/call_sheet_content.hpp"

#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace kelvo::reports {
namespace {

enum class Section { Background, Safety, Other };

constexpr std::array<std::string_view, 4> background_words = {
    "extras", "background", "background/extras", "background / extras"};
constexpr std::array<std::string_view, 5> safety_words = {"safety", "notes_safety", "notes/safety",
                                                          "safety/stunts", "notes / safety"};

// Serves element categories and department names alike, ignoring outer white space and ASCII case:
// "  Extras " is Background. The whole name must match, so "extras bus" is Other.
Section section_of(std::string_view name) {
  const std::string_view trimmed = text::trim_white_space(name);
  const auto is = [trimmed](std::string_view word) {
    return text::equals_ignoring_ascii_case(trimmed, word);
  };
  if (std::ranges::any_of(background_words, is)) return Section::Background;
  if (std::ranges::any_of(safety_words, is)) return Section::Safety;
  return Section::Other;
}

// Returns a trimmed view into the chosen text, or an empty view when each one is blank.
std::string_view first_filled(std::initializer_list<std::string_view> texts) {
  for (const std::string_view t : texts) {
    if (!text::is_blank(t)) return text::trim_white_space(t);
  }
  return {};
}

bool filled(const std::optional<std::string>& value) { return value && !text::is_blank(*value); }

}  // namespace

CallSheetContent call_sheet_content(const ProjectSnapshot& snapshot,
                                    std::string_view shoot_day_id) {
  const std::set<std::string_view> scenes = scheduled_scene_ids(snapshot, shoot_day_id);
  std::unordered_map<std::string_view, const Element*> elements;
  for (const auto& [id, element] : snapshot.elements) elements.try_emplace(id, &element);

  // The id in the key keeps two elements of the same name apart, while the name before it sorts
  // the entries.
  std::map<std::pair<std::string_view, std::string_view>, std::uint32_t>
      extras;  // (name, id) to quantity
  // Equal texts from different sources collapse into one, and the set's order becomes the order of
  // the result.
  std::set<std::string_view> safety;
  for (const SceneTag& tag : snapshot.tags) {
    if (!scenes.contains(tag.scene_id)) continue;
    const auto found = elements.find(tag.element_id);
    if (found == elements.end() || text::is_blank(found->second->category)) continue;
    const Element& element = *found->second;
    switch (section_of(element.category)) {
      case Section::Background: {
        auto [at, added] = extras.try_emplace({element.name, tag.element_id}, tag.tag.quantity);
        // An element tagged in several scenes counts once, at its largest quantity: 12 and 20 give
        // 20, not 32.
        if (!added) at->second = std::max(at->second, tag.tag.quantity);
        break;
      }
      case Section::Safety:
        // The tag's note is the most specific, so it wins over the element's notes; the name is
        // the last resort.
        if (const auto note = first_filled({tag.tag.notes, element.notes, element.name});
            !note.empty()) {
          safety.insert(note);
        }
        break;
      case Section::Other:
        break;
    }
  }

  std::vector<std::string> entries;
  for (const auto& [key, quantity] : extras)
    entries.push_back(std::to_string(quantity) + " \u00D7 " + std::string(key.first));

  CallSheetContent content;
  if (const CallSheet* sheet = snapshot.latest_call_sheet(shoot_day_id)) {
    // A text of the sheet's own displaces department notes of the same section, but not what the
    // tags gave. Displaced notes are dropped, not moved to department_notes.
    const bool own_background = !text::is_blank(sheet->background);
    const bool own_safety = !text::is_blank(sheet->safety_note);
    if (own_background) entries.emplace_back(text::trim_white_space(sheet->background));
    if (own_safety) safety.insert(text::trim_white_space(sheet->safety_note));
    // By reference, because the result keeps views of the names; a copied pair would leave them
    // dangling.
    for (const auto& [department, note] : sheet->department_notes) {  // std::map: ascending names
      if (text::is_blank(note)) continue;
      const std::string_view trimmed = text::trim_white_space(note);
      switch (section_of(department)) {
        case Section::Background:
          if (!own_background) entries.emplace_back(trimmed);
          break;
        case Section::Safety:
          if (!own_safety) safety.insert(trimmed);
          break;
        case Section::Other:
          content.department_notes.emplace_back(department, trimmed);
          break;
      }
    }
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) content.background += " \u00B7 ";
    content.background += entries[i];
  }
  content.safety_notes.assign(safety.begin(), safety.end());
  return content;
}

bool location_missing_hospital(const Location& location) {
  return !(filled(location.hospital_name) && filled(location.hospital_address) &&
           filled(location.hospital_phone));
}

const Location* call_sheet_hospital_location(const ProjectSnapshot& snapshot,
                                             std::string_view shoot_day_id) {
  const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, shoot_day_id);
  if (day == nullptr) return nullptr;
  // An id that matches no location falls through to the locations the day uses.
  if (day->location_id) {
    if (const Location* own = json::find_keyed<Location>(snapshot.locations, *day->location_id))
      return own;
  }
  const std::vector<const Location*> used = snapshot.shoot_day_locations(shoot_day_id);
  // With two or more there is no telling which hospital applies, so none is chosen.
  return used.size() == 1 ? used.front() : nullptr;
}

bool call_sheet_missing_hospital(const ProjectSnapshot& snapshot, std::string_view shoot_day_id) {
  const Location* location = call_sheet_hospital_location(snapshot, shoot_day_id);
  return location == nullptr || location_missing_hospital(*location);
}

}  // namespace kelvo::reports
