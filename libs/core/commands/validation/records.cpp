/*
 * Checks single records against the rules they must meet on their own and answers with success or
 * a Refusal. The overload of record is chosen by the value's type, and the id argument is used
 * only for a StripItem. Most overloads hand their rules to in_order as lambdas, so a rule is
 * evaluated only when in_order calls it; the draft stripboard and the board return at the first
 * failure by hand. Each function sees one record and no collection to look others up in, so ids
 * that point to other records are checked as ids, not for whether their target exists.
 */
#include "core/boards/board_links.hpp"
#include "core/commands/validation/board_item.hpp"
#include "core/commands/validation/records_internal.hpp"
#include "core/commands/validation/validate.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <cmath>
#include <map>
#include <set>
#include <span>
#include <unordered_set>
#include <utility>

namespace kelvo::validation::records {
namespace {

// Multipliers are counted in ten-thousandths: 10,000 is ×1 and 15,000 is ×1.5.
constexpr std::uint32_t one_times_basis_points = 10'000;
// 23 hours and 59 minutes, one minute short of a full day.
constexpr std::int16_t max_utc_offset_minutes = 1'439;

// Looks at the keys alone and returns the refusal of the first bad one in key order. An empty map
// passes.
template <class Value>
[[nodiscard]] Validated keys_are_ids(const std::map<std::string, Value>& map) {
  for (const auto& [key, value] : map) {
    if (auto valid = identifier(key); !valid) return valid;
  }
  return {};
}

// Tiers must be stored with strictly rising thresholds, as nothing is sorted here. Thresholds of
// 480 and 720 minutes pass, while 480 followed by 480 is refused, and so is any multiplier of
// 9,999 or less. The first tier has no predecessor, so only its multiplier is checked. A person
// without tiers passes.
[[nodiscard]] Validated overtime_tiers(std::span<const Tier> tiers) {
  const Tier* previous = nullptr;
  for (const Tier& tier : tiers) {
    if ((previous != nullptr &&
         tier.starts_after_worked_minutes <= previous->starts_after_worked_minutes) ||
        tier.multiplier_basis_points < one_times_basis_points) {
      return refuse(Refusal::OvertimeTiers);
    }
    previous = &tier;
  }
  return {};
}

// Meals must be listed in time order without overlap. Comparing neighbours is enough, because no
// meal may end before it starts. A meal from 12:00 to 12:30 may be followed by one that starts at
// 12:30, but not by one that starts at 12:29. A meal of zero length passes.
[[nodiscard]] Validated call_sheet_meals(std::span<const CallSheetMeal> meals) {
  const CallSheetMeal* previous = nullptr;
  for (const CallSheetMeal& meal : meals) {
    if (meal.end < meal.start || (previous != nullptr && meal.start < previous->end)) {
      return refuse(Refusal::CallSheetMealOrder);
    }
    previous = &meal;
  }
  return {};
}

}  // namespace

Validated record(std::string_view, const Scene& s) {
  return in_order([&] { return schedule_label(s.unit); }, [&] { return optional_label(s.episode); },
                  [&] { return optional_id(s.location_id); },
                  [&]() -> Validated {
                    // The script flag and the status record the same fact twice, so they are
                    // refused whenever they disagree, whichever of the two says omitted.
                    if (s.script.omitted != (s.status == SceneStatus::Omitted)) {
                      return refuse(Refusal::SceneOmissionStatus);
                    }
                    return {};
                  },
                  [&]() -> Validated {
                    if (s.script.length.eighths == 0) return refuse(Refusal::SceneLengthTooShort);
                    return {};
                  },
                  [&] { return not_blank(s.script.heading, Refusal::BlankSceneHeading); });
}

Validated record(std::string_view, const Element& e) {
  return in_order([&] { return not_blank(e.name, Refusal::BlankElementName); },
                  [&] { return not_blank(e.category, Refusal::BlankElementCategory); },
                  [&]() -> Validated {
                    if (e.cast_num == 0u) return refuse(Refusal::CastNumberZero);
                    return {};
                  });
}

// The weather is not looked at here; the integers in it are bounded by the range checks.
Validated record(std::string_view, const ShootDay& d) {
  return in_order([&] { return schedule_label(d.unit); },
                  [&]() -> Validated {
                    if (d.day_num == 0) return refuse(Refusal::ShootDayNumberZero);
                    return {};
                  },
                  [&] { return optional_id(d.location_id); });
}

// The rules live in validate_strip because the strips of a draft stripboard go through it too.
Validated record(std::string_view id, const StripItem& strip) { return validate_strip(id, strip); }

Validated record(std::string_view, const Shot& s) {
  // A shot must name its scene, whereas the storyboard image may be absent.
  return in_order([&] { return identifier(s.scene_id); },
                  [&] { return optional_id(s.storyboard_asset_id); },
                  [&] { return not_blank(s.code, Refusal::BlankShotCode); },
                  [&] { return optional_lens(s.lens_mm); });
}

Validated record(std::string_view, const Overhead& o) {
  return in_order([&] { return identifier(o.scene_id); },
                  [&] { return optional_id(o.underlay_asset_id); },
                  [&] { return not_blank(o.name, Refusal::BlankOverheadName); },
                  [&] { return finite_positive(o.px_per_foot); },
                  [&] { return finite_positive(o.grid_width_feet); },
                  [&] { return finite_positive(o.grid_height_feet); },
                  [&]() -> Validated {
                    // Nodes are taken one by one, id before content, and the first failure ends
                    // the rule.
                    for (const auto& [node_id, node] : o.nodes) {
                      if (auto valid = identifier(node_id); !valid) return valid;
                      if (auto valid = validate_node(node); !valid) return valid;
                    }
                    return {};
                  });
}

Validated record(std::string_view, const ScriptRevision& r) {
  return in_order([&] { return not_blank(r.label, Refusal::BlankRevisionLabel); },
                  [&] { return not_blank(r.color, Refusal::BlankRevisionColor); });
}

Validated record(std::string_view, const Person& p) {
  return in_order([&] { return required_text(p.name); }, [&] { return optional_id(p.ot_rule_id); },
                  [&] { return optional_id(p.cast_element_id); },
                  [&] { return overtime_tiers(p.overtime); },
                  [&]() -> Validated {
                    // The sign is decided here because the range checks accept negative rates down
                    // to their lower bound. An absent rate and a rate of 0 both pass.
                    if (p.rate_cents && *p.rate_cents < 0) return refuse(Refusal::NegativeRate);
                    return {};
                  });
}

Validated record(std::string_view, const Location& l) {
  return in_order(
      [&]() -> Validated {
        // Both ends are allowed: 1,439 and -1,439 pass, 1,440 and -1,440 are refused. A location
        // without an offset passes.
        if (l.utc_offset_minutes && (*l.utc_offset_minutes > max_utc_offset_minutes ||
                                     *l.utc_offset_minutes < -max_utc_offset_minutes)) {
          return refuse(Refusal::UtcOffsetRange);
        }
        return {};
      },
      [&] { return unique_ids(l.scout_asset_ids, Refusal::RepeatedScoutPhoto); },
      [&] { return required_text(l.name); },
      [&]() -> Validated {
        // Latitude and longitude are judged separately, so a location that has only one of them
        // can pass.
        if ((l.lat && !within(*l.lat, -90, 90)) || (l.lng && !within(*l.lng, -180, 180))) {
          return refuse(Refusal::LocationCoordinates);
        }
        return {};
      });
}

Validated record(std::string_view, const CallSheet& s) {
  return in_order([&] { return identifier(s.shoot_day_id); },
                  [&]() -> Validated {
                    if (s.version == 0) return refuse(Refusal::CallSheetVersionZero);
                    return {};
                  },
                  [&]() -> Validated {
                    // Compared only when the weather and both temperatures are present, since each
                    // is dereferenced here. Equal values pass: a low of 60 with a high of 60 is
                    // accepted, a low of 61 is refused.
                    if (s.weather && s.weather->high_f && s.weather->low_f &&
                        *s.weather->low_f > *s.weather->high_f) {
                      return refuse(Refusal::WeatherLowAboveHigh);
                    }
                    return {};
                  },
                  [&] { return keys_are_ids(s.cast_calls); },
                  [&] { return keys_are_ids(s.crew_calls); },
                  [&] { return keys_are_ids(s.background_calls); },
                  [&] { return optional_id(s.second_location_id); },
                  [&]() -> Validated {
                    // The keys are department names and not ids, so they are held to the rule for
                    // text, as are the notes themselves.
                    for (const auto& [department, note] : s.department_notes) {
                      if (auto valid = required_text(department); !valid) return valid;
                      if (auto valid = required_text(note); !valid) return valid;
                    }
                    return {};
                  },
                  [&] { return call_sheet_meals(s.meals); });
}

Validated record(std::string_view, const std::uint32_t&) {
  return {};  // a scene's time estimate is any number of minutes
}

Validated record(std::string_view, const ShotDetails&) { return {}; }

// The overload is found by the bare type, so any std::string passed as a record is treated as an
// actor's name. Another kind of record stored as a plain string would fall under this rule too.
Validated record(std::string_view, const std::string& actor_name) {
  return required_text(actor_name);
}

// Beyond the rules for each strip, ids must be unique within the draft, and so must each pair of
// day and position. A strip is validated before it is compared with earlier ones, so a strip that
// is both invalid and repeated gets the refusal from validate_strip.
Validated record(std::string_view, const AlternateStripboard& board) {
  if (auto valid = required_text(board.name); !valid) return valid;
  // This set and the next hold views into the board's own strings, which stay unchanged for as
  // long as the sets exist.
  std::unordered_set<std::string_view> ids;
  // Strips without a day share a group of their own: two of them at position 3 clash, but one
  // without a day and one on day d1 may both be at position 3.
  std::set<std::pair<std::optional<std::string_view>, std::uint32_t>> places;
  for (const auto& [id, strip] : board.strips) {
    if (auto valid = validate_strip(id, strip); !valid) return valid;
    if (!ids.insert(id).second) return refuse(Refusal::RepeatedDraftStripId);
    // The type is spelled out so that both arms agree and the view refers to the strip's own day
    // id, not to a temporary copy.
    const std::optional<std::string_view> day =
        strip.day_id ? std::optional<std::string_view>(*strip.day_id) : std::nullopt;
    if (!places.emplace(day, strip.position).second) {
      return refuse(Refusal::RepeatedDraftStripPosition);
    }
  }
  return {};
}

Validated record(std::string_view, const ProjectAsset& a) {
  return in_order(
      [&]() -> Validated {
        if (!ProjectAsset::valid_digest(a.sha256)) return refuse(Refusal::AssetDigest);
        return {};
      },
      [&] { return required_text(a.mime); }, [&] { return required_text(a.filename); },
      [&]() -> Validated {
        // One side of zero is enough to refuse the asset.
        if (a.width == 0u || a.height == 0u) return refuse(Refusal::AssetDimensions);
        return {};
      });
}

Validated record(std::string_view, const Board& b) {
  if (auto valid = required_text(b.name); !valid) return valid;
  for (const auto& [item_id, item] : b.items) {
    if (auto valid = validate_board_item(item_id, item); !valid) return valid;
  }
  // Links come last, so validate_links receives a board whose items have each passed.
  return validate_links(b);
}

// Not an overload of record, and it checks the take's own id as its first rule. Take numbers start
// at 1.
Validated take(std::string_view id, const Take& t) {
  return in_order(
      [&] { return identifier(id); }, [&] { return identifier(t.shot_id); },
      [&]() -> Validated {
        if (t.take_num == 0) return refuse(Refusal::TakeNumberZero);
        return {};
      },
      [&] { return optional_lens(t.lens_mm); },
      [&] { return unique_ids(t.continuity_asset_ids, Refusal::RepeatedContinuityPhoto); });
}

}  // namespace kelvo::validation::records
