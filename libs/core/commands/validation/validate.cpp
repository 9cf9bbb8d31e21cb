#include "core/commands/validation/validate.hpp"

#include "core/commands/validation/board_item.hpp"
#include "core/commands/validation/finance.hpp"
#include "core/commands/validation/records_internal.hpp"
#include "core/json/json.hpp"
#include "core/production_settings/planning/planning_settings.hpp"
#include "core/validation/identifier.hpp"

#include <cmath>
#include <optional>
#include <string_view>

namespace kelvo {
namespace validation {
namespace {

using records::is_angle;
using records::optional_label;
using records::record;
using records::shot_timer;
using records::take;
using records::within;

template <class Record>
[[nodiscard]] Validated rule(const command::SetRecord<Record>& c, std::uint8_t) {
  if (auto valid = identifier(c.id); !valid) return valid;
  return c.value ? record(c.id, *c.value) : Validated{};
}

[[nodiscard]] Validated rule(const command::SetSceneScheduling& c, std::uint8_t) {
  return in_order([&] { return identifier(c.scene_id); }, [&] { return schedule_label(c.unit); },
                  [&] { return optional_label(c.episode); });
}

[[nodiscard]] Validated rule(const command::SetShootDayUnit& c, std::uint8_t) {
  return in_order([&] { return identifier(c.shoot_day_id); },
                  [&] { return schedule_label(c.unit); });
}

[[nodiscard]] Validated rule(const command::RainSwapDay& c, std::uint8_t) {
  return in_order([&] { return identifier(c.shoot_day_id); },
                  [&]() -> Validated {
                    if (c.cover_scene_ids.empty()) return refuse(Refusal::NoCoverScene);
                    return {};
                  },
                  [&] { return unique_ids(c.cover_scene_ids, Refusal::RepeatedCoverScene); });
}

[[nodiscard]] Validated rule(const command::MoveStrip& c, std::uint8_t) {
  return in_order([&] { return identifier(c.id); }, [&] { return optional_id(c.to_day_id); });
}

[[nodiscard]] Validated rule(const command::TagElement& c, std::uint8_t) {
  return in_order([&] { return identifier(c.scene_id); }, [&] { return identifier(c.element_id); },
                  [&]() -> Validated {
                    if (!c.value) return {};
                    if (c.value->quantity == 0) return refuse(Refusal::TagQuantityZero);
                    if (c.value->span && c.value->span->start >= c.value->span->end) {
                      return refuse(Refusal::EmptyTagRange);
                    }
                    return {};
                  });
}

[[nodiscard]] Validated rule(const command::SetOverheadNorth& c, std::uint8_t) {
  return in_order([&] { return identifier(c.overhead_id); },
                  [&]() -> Validated {
                    if (c.north_angle_deg && !is_angle(*c.north_angle_deg)) {
                      return refuse(Refusal::OverheadNorthRange);
                    }
                    return {};
                  });
}

[[nodiscard]] Validated rule(const command::UpsertOverheadNode& c, std::uint8_t) {
  return in_order([&] { return identifier(c.overhead_id); }, [&] { return identifier(c.node_id); },
                  [&] { return c.value ? validate_node(*c.value) : Validated{}; });
}

[[nodiscard]] Validated rule(const command::SetActiveRevision& c, std::uint8_t) {
  return optional_id(c.id);
}

[[nodiscard]] Validated rule(const command::SetProjectDetails& c, std::uint8_t) {
  const ProjectDetails& d = c.value;
  return in_order([&] { return required_text(d.title); },
                  [&] { return required_text(d.region_preset); },
                  [&]() -> Validated {
                    if (!d.settings.is_object()) return refuse(Refusal::SettingsNotObject);
                    const auto planning = json::from_value<ProjectPlanningSettings>(d.settings);
                    if (!planning) {
                      return refuse(Refusal::ProjectDetailsSettings);
                    }
                    if (const auto valid = kelvo::validate(*planning); !valid) {
                      return refuse(to_string(valid.error()));
                    }
                    return {};
                  });
}

[[nodiscard]] Validated rule(const command::SetDepartmentNote& c, std::uint8_t) {
  return in_order(
      [&] { return identifier(c.shoot_day_id); }, [&] { return identifier(c.new_sheet_id); },
      [&] { return required_text(c.department); }, [&] { return required_text(c.note); });
}

[[nodiscard]] Validated rule(const command::PushGearToBudget& c, std::uint8_t) {
  return in_order([&] { return identifier(c.account_id); },
                  [&]() -> Validated {
                    if (c.gear_ids.empty()) return refuse(Refusal::NoGearItem);
                    return {};
                  },
                  [&] { return unique_ids(c.gear_ids, Refusal::RepeatedGearItem); });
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
  return in_order([&] { return identifier(c.shoot_day_id); }, [&] { return identifier(c.shot_id); },
                  [&]() -> Validated {
                    if constexpr (std::is_same_v<Value, std::uint32_t>) return shot_timer(c.value);
                    return {};  // statuses and capture instants are not examined
                  });
}

[[nodiscard]] Validated field_edit_rule(const field_edit::Shot& e) {
  return in_order([&] { return identifier(e.shoot_day_id); }, [&] { return identifier(e.shot_id); },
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
  return in_order([&] { return identifier(e.location_id); }, [&] { return identifier(e.asset_id); },
                  [&]() -> Validated {
                    if (!e.value) return {};
                    if (!within(e.value->latitude, -90, 90) ||
                        !within(e.value->longitude, -180, 180) ||
                        !is_angle(e.value->compass_heading)) {
                      return refuse(Refusal::ScoutReadingRange);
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
                    if (c.row_ids.empty()) return refuse(Refusal::EmptyAvRowOrder);
                    return {};
                  },
                  [&] { return unique_ids(c.row_ids, Refusal::RepeatedAvRow); });
}

[[nodiscard]] Validated rule(const command::CreateShotFromAvRow& c, std::uint8_t) {
  return in_order([&] { return identifier(c.row_id); }, [&] { return identifier(c.shot_id); });
}

[[nodiscard]] Validated rule(const command::SetLiveEnrollment& c, std::uint8_t depth) {
  if (const auto valid = validate_live_enrollment(c.value, depth); !valid) {
    return refuse(to_string(valid.error()));
  }
  return {};
}

[[nodiscard]] Validated rule(const command::Batch& c, std::uint8_t depth) {
  if (c.commands.empty()) return refuse(Refusal::EmptyBatch);
  if (depth > max_batch_depth) return refuse(Refusal::BatchTooDeep);
  for (const Command& member : c.commands) {
    if (auto valid = validate_at(member, static_cast<std::uint8_t>(depth + 1)); !valid) {
      return valid;
    }
  }
  return {};
}

}  // namespace

Validated validate_node(const OverheadNode& node) {
  if (auto valid = not_blank(node.kind, Refusal::BlankOverheadNodeKind); !valid) return valid;
  if (!std::isfinite(node.x) || !std::isfinite(node.y)) {
    return refuse(Refusal::OverheadCoordinatesNotFinite);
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
