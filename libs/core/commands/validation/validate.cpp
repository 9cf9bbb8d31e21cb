#include "core/commands/validation/validate.hpp"

#include "core/boards/board_links.hpp"
#include "core/commands/validation/board_item.hpp"
#include "core/commands/validation/finance.hpp"
#include "core/json/json.hpp"
#include "core/production_settings/planning/planning_settings.hpp"
#include "core/time/date_time_arithmetic.hpp"
#include "core/validation/identifier.hpp"

#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace kelvo {
namespace validation {
namespace {

constexpr std::uint32_t seconds_per_day = 86'400;
constexpr std::uint32_t one_times_basis_points = 10'000;
constexpr std::int16_t max_utc_offset_minutes = 1'439;

// Range tests written so that NaN fails them.
[[nodiscard]] bool within(double value, double low, double high) {
  return value >= low && value <= high;
}
[[nodiscard]] bool is_angle(double degrees) { return degrees >= 0 && degrees < 360; }

[[nodiscard]] Validated optional_label(const std::optional<std::string>& label) {
  return label ? schedule_label(*label) : Validated{};
}

[[nodiscard]] Validated shot_timer(const std::optional<std::uint32_t>& seconds) {
  if (seconds && *seconds > seconds_per_day) return refuse("Shot timer must fit within one day.");
  return {};
}

[[nodiscard]] Validated optional_lens(const std::optional<double>& lens_mm) {
  return lens_mm ? finite_positive(*lens_mm) : Validated{};
}

template <class Value>
[[nodiscard]] Validated keys_are_ids(const std::map<std::string, Value>& map) {
  for (const auto& [key, value] : map) {
    if (auto valid = identifier(key); !valid) return valid;
  }
  return {};
}

// ----- records carried by the set-or-delete commands ----------------------

[[nodiscard]] Validated record(std::string_view, const Scene& s) {
  return in_order(
      [&] { return schedule_label(s.unit); }, [&] { return optional_label(s.episode); },
      [&] { return optional_id(s.location_id); },
      [&]() -> Validated {
        if (s.script.omitted != (s.status == SceneStatus::Omitted)) {
          return refuse("Scene omission and status must agree.");
        }
        return {};
      },
      [&]() -> Validated {
        if (s.script.length.eighths == 0) return refuse("Scene length must be at least 1/8.");
        return {};
      },
      [&] { return not_blank(s.script.heading, "Scene heading cannot be blank."); });
}

[[nodiscard]] Validated record(std::string_view, const Element& e) {
  return in_order([&] { return not_blank(e.name, "Element name cannot be blank."); },
                  [&] { return not_blank(e.category, "Element category cannot be blank."); },
                  [&]() -> Validated {
                    if (e.cast_num == 0u) return refuse("Cast numbers start at one.");
                    return {};
                  });
}

[[nodiscard]] Validated record(std::string_view, const ShootDay& d) {
  return in_order([&] { return schedule_label(d.unit); },
                  [&]() -> Validated {
                    if (d.day_num == 0) return refuse("Shoot-day numbers start at one.");
                    return {};
                  },
                  [&] { return optional_id(d.location_id); });
}

[[nodiscard]] Validated record(std::string_view id, const StripItem& strip) {
  return validate_strip(id, strip);
}

[[nodiscard]] Validated record(std::string_view, const Shot& s) {
  return in_order([&] { return identifier(s.scene_id); },
                  [&] { return optional_id(s.storyboard_asset_id); },
                  [&] { return not_blank(s.code, "Shot code cannot be blank."); },
                  [&] { return optional_lens(s.lens_mm); });
}

[[nodiscard]] Validated record(std::string_view, const Overhead& o) {
  return in_order([&] { return identifier(o.scene_id); },
                  [&] { return optional_id(o.underlay_asset_id); },
                  [&] { return not_blank(o.name, "Overhead name cannot be blank."); },
                  [&] { return finite_positive(o.px_per_foot); },
                  [&] { return finite_positive(o.grid_width_feet); },
                  [&] { return finite_positive(o.grid_height_feet); },
                  [&]() -> Validated {
                    for (const auto& [node_id, node] : o.nodes) {
                      if (auto valid = identifier(node_id); !valid) return valid;
                      if (auto valid = validate_node(node); !valid) return valid;
                    }
                    return {};
                  });
}

[[nodiscard]] Validated record(std::string_view, const ScriptRevision& r) {
  return in_order([&] { return not_blank(r.label, "Revision label cannot be blank."); },
                  [&] { return not_blank(r.color, "Revision color cannot be blank."); });
}

[[nodiscard]] Validated overtime_tiers(std::span<const Tier> tiers) {
  const Tier* previous = nullptr;
  for (const Tier& tier : tiers) {
    if ((previous != nullptr &&
         tier.starts_after_worked_minutes <= previous->starts_after_worked_minutes) ||
        tier.multiplier_basis_points < one_times_basis_points) {
      return refuse("Overtime tiers must start later each time and pay at least 1x.");
    }
    previous = &tier;
  }
  return {};
}

[[nodiscard]] Validated record(std::string_view, const Person& p) {
  return in_order([&] { return required_text(p.name); },
                  [&] { return optional_id(p.ot_rule_id); },
                  [&] { return optional_id(p.cast_element_id); },
                  [&] { return overtime_tiers(p.overtime); },
                  [&]() -> Validated {
                    if (p.rate_cents && *p.rate_cents < 0) return refuse("Rate cannot be negative.");
                    return {};
                  });
}

[[nodiscard]] Validated record(std::string_view, const Location& l) {
  return in_order(
      [&]() -> Validated {
        if (l.utc_offset_minutes && (*l.utc_offset_minutes > max_utc_offset_minutes ||
                                     *l.utc_offset_minutes < -max_utc_offset_minutes)) {
          return refuse("UTC offset must be between -23:59 and +23:59.");
        }
        return {};
      },
      [&] { return unique_ids(l.scout_asset_ids, "Location scout photos cannot be listed twice."); },
      [&] { return required_text(l.name); },
      [&]() -> Validated {
        if ((l.lat && !within(*l.lat, -90, 90)) || (l.lng && !within(*l.lng, -180, 180))) {
          return refuse("Location coordinates are outside their bounds.");
        }
        return {};
      });
}

[[nodiscard]] bool before(const PrimitiveDateTime& a, const PrimitiveDateTime& b) {
  return compare(a, b) == std::strong_ordering::less;
}

[[nodiscard]] Validated call_sheet_meals(std::span<const CallSheetMeal> meals) {
  const CallSheetMeal* previous = nullptr;
  for (const CallSheetMeal& meal : meals) {
    if (before(meal.end, meal.start) || (previous != nullptr && before(meal.start, previous->end))) {
      return refuse("Call-sheet meals must be chronological.");
    }
    previous = &meal;
  }
  return {};
}

[[nodiscard]] Validated record(std::string_view, const CallSheet& s) {
  return in_order(
      [&] { return identifier(s.shoot_day_id); },
      [&]() -> Validated {
        if (s.version == 0) return refuse("Call-sheet versions start at one.");
        return {};
      },
      [&]() -> Validated {
        if (s.weather && s.weather->high_f && s.weather->low_f &&
            *s.weather->low_f > *s.weather->high_f) {
          return refuse("The weather low cannot exceed the high.");
        }
        return {};
      },
      [&] { return keys_are_ids(s.cast_calls); }, [&] { return keys_are_ids(s.crew_calls); },
      [&] { return keys_are_ids(s.background_calls); },
      [&] { return optional_id(s.second_location_id); },
      [&]() -> Validated {
        for (const auto& [department, note] : s.department_notes) {
          if (auto valid = required_text(department); !valid) return valid;
          if (auto valid = required_text(note); !valid) return valid;
        }
        return {};
      },
      [&] { return call_sheet_meals(s.meals); });
}

[[nodiscard]] Validated record(std::string_view, const std::uint32_t&) {
  return {};  // a scene's time estimate is any number of minutes
}

[[nodiscard]] Validated record(std::string_view, const ShotDetails&) { return {}; }

[[nodiscard]] Validated record(std::string_view, const std::string& actor_name) {
  return required_text(actor_name);
}

[[nodiscard]] Validated record(std::string_view, const AlternateStripboard& board) {
  if (auto valid = required_text(board.name); !valid) return valid;
  std::unordered_set<std::string_view> ids;
  std::set<std::pair<std::optional<std::string_view>, std::uint32_t>> places;
  for (const auto& [id, strip] : board.strips) {
    if (auto valid = validate_strip(id, strip); !valid) return valid;
    if (!ids.insert(id).second) return refuse("Draft strip IDs must be unique.");
    const std::optional<std::string_view> day =
        strip.day_id ? std::optional<std::string_view>(*strip.day_id) : std::nullopt;
    if (!places.emplace(day, strip.position).second) {
      return refuse("Draft strip positions must be unique within a day.");
    }
  }
  return {};
}

[[nodiscard]] Validated record(std::string_view, const ProjectAsset& a) {
  return in_order(
      [&]() -> Validated {
        if (!ProjectAsset::valid_digest(a.sha256)) return refuse("Expected an asset SHA-256 digest.");
        return {};
      },
      [&] { return required_text(a.mime); }, [&] { return required_text(a.filename); },
      [&]() -> Validated {
        if (a.width == 0u || a.height == 0u) return refuse("Asset dimensions must be positive.");
        return {};
      });
}

[[nodiscard]] Validated record(std::string_view, const Board& b) {
  if (auto valid = required_text(b.name); !valid) return valid;
  for (const auto& [item_id, item] : b.items) {
    if (auto valid = validate_board_item(item_id, item); !valid) return valid;
  }
  return validate_links(b);
}

// ----- the commands, in variant order --------------------------------------

[[nodiscard]] Validated take(std::string_view id, const Take& t) {
  return in_order([&] { return identifier(id); }, [&] { return identifier(t.shot_id); },
                  [&]() -> Validated {
                    if (t.take_num == 0) return refuse("Take numbers must be positive.");
                    return {};
                  },
                  [&] { return optional_lens(t.lens_mm); },
                  [&] {
                    return unique_ids(t.continuity_asset_ids, "Continuity photos must be unique.");
                  });
}

template <class Record>
[[nodiscard]] Validated rule(const command::SetRecord<Record>& c, std::uint8_t) {
  if (auto valid = identifier(c.id); !valid) return valid;
  return c.value ? record(c.id, *c.value) : Validated{};
}

[[nodiscard]] Validated rule(const command::SetSceneScheduling& c, std::uint8_t) {
  return in_order([&] { return identifier(c.scene_id); },
                  [&] { return schedule_label(c.unit); },
                  [&] { return optional_label(c.episode); });
}

[[nodiscard]] Validated rule(const command::SetShootDayUnit& c, std::uint8_t) {
  return in_order([&] { return identifier(c.shoot_day_id); },
                  [&] { return schedule_label(c.unit); });
}

[[nodiscard]] Validated rule(const command::RainSwapDay& c, std::uint8_t) {
  return in_order([&] { return identifier(c.shoot_day_id); },
                  [&]() -> Validated {
                    if (c.cover_scene_ids.empty()) return refuse("Select at least one cover scene.");
                    return {};
                  },
                  [&] {
                    return unique_ids(c.cover_scene_ids, "Each cover scene can be selected once.");
                  });
}

[[nodiscard]] Validated rule(const command::MoveStrip& c, std::uint8_t) {
  return in_order([&] { return identifier(c.id); }, [&] { return optional_id(c.to_day_id); });
}

[[nodiscard]] Validated rule(const command::TagElement& c, std::uint8_t) {
  return in_order([&] { return identifier(c.scene_id); },
                  [&] { return identifier(c.element_id); },
                  [&]() -> Validated {
                    if (!c.value) return {};
                    if (c.value->quantity == 0) return refuse("Tag quantity must be positive.");
                    if (c.value->span && c.value->span->start >= c.value->span->end) {
                      return refuse("Script tag range must be nonempty.");
                    }
                    return {};
                  });
}

[[nodiscard]] Validated rule(const command::SetOverheadNorth& c, std::uint8_t) {
  return in_order([&] { return identifier(c.overhead_id); },
                  [&]() -> Validated {
                    if (c.north_angle_deg && !is_angle(*c.north_angle_deg)) {
                      return refuse("Overhead north must be at least 0 and below 360 degrees.");
                    }
                    return {};
                  });
}

[[nodiscard]] Validated rule(const command::UpsertOverheadNode& c, std::uint8_t) {
  return in_order([&] { return identifier(c.overhead_id); },
                  [&] { return identifier(c.node_id); },
                  [&] { return c.value ? validate_node(*c.value) : Validated{}; });
}

[[nodiscard]] Validated rule(const command::SetActiveRevision& c, std::uint8_t) {
  return optional_id(c.id);
}

[[nodiscard]] Validated rule(const command::SetProjectDetails& c, std::uint8_t) {
  const ProjectDetails& d = c.value;
  return in_order(
      [&] { return required_text(d.title); }, [&] { return required_text(d.region_preset); },
      [&]() -> Validated {
        if (!d.settings.is_object()) return refuse("Project settings must be an object.");
        const auto planning = json::from_value<ProjectPlanningSettings>(d.settings);
        if (!planning) {
          return refuse("Invalid agreement preset, meal penalty rules, job number or PO number.");
        }
        if (const auto valid = kelvo::validate(*planning); !valid) {
          return refuse(to_string(valid.error()));
        }
        return {};
      });
}

[[nodiscard]] Validated rule(const command::SetDepartmentNote& c, std::uint8_t) {
  return in_order([&] { return identifier(c.shoot_day_id); },
                  [&] { return identifier(c.new_sheet_id); },
                  [&] { return required_text(c.department); },
                  [&] { return required_text(c.note); });
}

[[nodiscard]] Validated rule(const command::PushGearToBudget& c, std::uint8_t) {
  return in_order([&] { return identifier(c.account_id); },
                  [&]() -> Validated {
                    if (c.gear_ids.empty()) return refuse("Select at least one gear item.");
                    return {};
                  },
                  [&] { return unique_ids(c.gear_ids, "Select each gear item only once."); });
}

[[nodiscard]] Validated rule(const command::EditBudget& c, std::uint8_t) {
  return finance::budget(c.edit);
}

[[nodiscard]] Validated rule(const command::SetDailyActuals& c, std::uint8_t) {
  if (auto valid = identifier(c.shoot_day_id); !valid) return valid;
  return c.value ? finance::actuals(*c.value) : Validated{};
}

template <class Value>
[[nodiscard]] Validated rule(const command::SetDailyShot<Value>& c, std::uint8_t) {
  return in_order([&] { return identifier(c.shoot_day_id); },
                  [&] { return identifier(c.shot_id); },
                  [&]() -> Validated {
                    if constexpr (std::is_same_v<Value, std::uint32_t>) return shot_timer(c.value);
                    return {};  // statuses and capture instants are not examined
                  });
}

[[nodiscard]] Validated field_edit_rule(const field_edit::Shot& e) {
  return in_order([&] { return identifier(e.shoot_day_id); },
                  [&] { return identifier(e.shot_id); },
                  [&] { return shot_timer(e.elapsed_seconds); });
}

[[nodiscard]] Validated field_edit_rule(const field_edit::Take& e) {
  return in_order([&] { return identifier(e.shoot_day_id); },
                  [&] { return take(e.take_id, e.value); });
}

[[nodiscard]] Validated field_edit_rule(const field_edit::Dpr& e) {
  if (auto valid = identifier(e.shoot_day_id); !valid) return valid;
  for (const std::string& id : e.patch.pushed_scene_ids) {
    if (auto valid = identifier(id); !valid) return valid;
  }
  return {};
}

[[nodiscard]] Validated field_edit_rule(const field_edit::ScoutPhoto& e) {
  return in_order([&] { return identifier(e.location_id); },
                  [&] { return identifier(e.asset_id); },
                  [&]() -> Validated {
                    if (!e.value) return {};
                    if (!within(e.value->latitude, -90, 90) ||
                        !within(e.value->longitude, -180, 180) ||
                        !is_angle(e.value->compass_heading)) {
                      return refuse("Scout GPS or compass heading is out of range.");
                    }
                    return {};
                  });
}

[[nodiscard]] Validated rule(const command::ApplyFieldCapture& c, std::uint8_t) {
  return std::visit([](const auto& edit) { return field_edit_rule(edit); }, c.edit);
}

[[nodiscard]] Validated rule(const command::SetBoardItem& c, std::uint8_t) {
  return in_order([&] { return identifier(c.board_id); }, [&] { return identifier(c.item_id); },
                  [&] { return c.value ? validate_board_item(c.item_id, *c.value) : Validated{}; });
}

[[nodiscard]] Validated rule(const command::UpsertTake& c, std::uint8_t) {
  return take(c.id, c.take);
}

[[nodiscard]] Validated rule(const command::DeleteTake& c, std::uint8_t) {
  return identifier(c.id);
}

[[nodiscard]] Validated rule(const command::UpsertAvRow& c, std::uint8_t) {
  return in_order([&] { return identifier(c.id); }, [&] { return identifier(c.row.scene_id); },
                  [&] { return optional_id(c.row.shot_id); });
}

[[nodiscard]] Validated rule(const command::DeleteAvRow& c, std::uint8_t) {
  return identifier(c.id);
}

[[nodiscard]] Validated rule(const command::ReorderAvRows& c, std::uint8_t) {
  return in_order([&] { return identifier(c.scene_id); },
                  [&]() -> Validated {
                    if (c.row_ids.empty()) return refuse("AV row order is empty.");
                    return {};
                  },
                  [&] { return unique_ids(c.row_ids, "AV row order contains duplicates."); });
}

[[nodiscard]] Validated rule(const command::CreateShotFromAvRow& c, std::uint8_t) {
  return in_order([&] { return identifier(c.row_id); }, [&] { return identifier(c.shot_id); });
}

// The enrollment's own check also keeps both ids to URL-safe characters,
// since they become path segments of the service's URLs.
[[nodiscard]] Validated rule(const command::SetLiveEnrollment& c, std::uint8_t depth) {
  if (const auto valid = validate_live_enrollment(c.value, depth); !valid) {
    return refuse(to_string(valid.error()));
  }
  return {};
}

[[nodiscard]] Validated rule(const command::Batch& c, std::uint8_t depth) {
  if (c.commands.empty()) return refuse("A command batch cannot be empty.");
  if (depth > max_batch_depth) return refuse("Command batches are nested too deeply.");
  for (const Command& member : c.commands) {
    if (auto valid = validate_at(member, static_cast<std::uint8_t>(depth + 1)); !valid) {
      return valid;
    }
  }
  return {};
}

}  // namespace

Validated validate_node(const OverheadNode& node) {
  if (auto valid = not_blank(node.kind, "Overhead node needs a kind."); !valid) return valid;
  if (!std::isfinite(node.x) || !std::isfinite(node.y)) {
    return refuse("Overhead coordinates must be finite.");
  }
  return {};
}

Validated validate_strip(std::string_view id, const StripItem& strip) {
  return in_order([&] { return identifier(id); }, [&] { return optional_id(strip.day_id); },
                  [&] {
                    return std::visit(
                        [](const auto& kind) -> Validated {
                          using Kind = std::decay_t<decltype(kind)>;
                          if constexpr (std::is_same_v<Kind, strip_kind::Scene>) {
                            return identifier(kind.scene_id);
                          } else if constexpr (std::is_same_v<Kind, strip_kind::Banner>) {
                            return required_text(kind.label);
                          } else {
                            return {};
                          }
                        },
                        strip.kind);
                  });
}

}  // namespace validation

Validated validate(const Command& command) { return validate_at(command, 0); }

Validated validate_at(const Command& command, std::uint8_t depth) {
  return std::visit([depth](const auto& c) { return validation::rule(c, depth); },
                    static_cast<const CommandVariant&>(command));
}

}  // namespace kelvo
