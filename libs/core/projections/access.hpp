// Who may receive which shoot day: resolving a recipient, admitting them to
// a day by role, the breakdown element that stands for an actor, the day's
// running order of scenes and a crew member's next day. A recipient is
// *called* on a day when the day's latest call sheet has a crew call for
// them, or when the day's date is one of their work days and no other shoot
// day (any unit) carries that date. All results borrow from the snapshot.
// Pure functions; safe from any thread while the snapshot is unchanged.
#pragma once

#include "core/projections/projection_error.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::projection {

struct DayRef {
  std::string_view id = {};
  const ShootDay* day = nullptr;
};

struct RecipientRef {
  std::string_view id = {};
  const Person* person = nullptr;
};

struct SceneRef {
  std::string_view id = {};
  const Scene* scene = nullptr;
  friend bool operator==(const SceneRef&, const SceneRef&) = default;
};

namespace access {

// The one directory person with this id. Refused (RecipientUnavailable) for
// an id that is empty, has white space at either end or any control
// character (C0, DEL, C1), or that no or several people carry.
[[nodiscard]] std::expected<RecipientRef, ProjectionError> recipient(
    const ProjectSnapshot& snapshot, std::string_view recipient_id);

// True when `person` is called on the day through a crew call or a work
// date that only this day carries.
[[nodiscard]] bool is_called(const ProjectSnapshot& snapshot, DayRef day,
                             std::string_view person_id, const Person& person);

// The same, through the work date only.
[[nodiscard]] bool is_called_by_work_date(const ProjectSnapshot& snapshot, DayRef day,
                                          const Person& person);

// True when a breakdown tag links the element to the scene.
[[nodiscard]] bool has_tag(const ProjectSnapshot& snapshot, std::string_view scene_id,
                           std::string_view element_id);

// Whether the role admits the recipient to the day: producers and clients
// always; department heads with a department, called on some day of the
// day's unit; crew with a department, called on the day; cast whose element
// has a cast call on the day's latest sheet or is tagged in one of its
// scenes.
[[nodiscard]] bool authorized(const ProjectSnapshot& snapshot, DayRef day, RolePreset role,
                              RecipientRef recipient);

// True for a person who plays a part (a cast element is linked) or whose
// preset, set or inferred from department and job title, is a cast or
// client preset: people whose details stay off lists sent to the unit.
[[nodiscard]] bool counts_as_cast_or_client(const Person& person);

// The person's cast element id when it names exactly one element that
// counts as cast (a cast number, or the category "cast" in any case).
[[nodiscard]] std::optional<std::string_view> cast_element(
    std::span<const std::pair<std::string, Element>> elements, const Person& person);

// The day's scenes in strip order (position, then strip id), each once, of
// the day's unit and not omitted.
[[nodiscard]] std::vector<SceneRef> scenes(const ProjectSnapshot& snapshot, DayRef day);

// The single shoot day of the same unit on the next calendar day on which
// the recipient is called; none when there is none or more than one.
[[nodiscard]] std::optional<DayRef> tomorrow(const ProjectSnapshot& snapshot, DayRef day,
                                             RecipientRef recipient);

}  // namespace access
}  // namespace kelvo::projection
