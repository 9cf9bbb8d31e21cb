/*
 * Moves a strip by rebuilding the lists it touches in memory and writing back the rows that come
 * out different. move_strip reads the old list and, for a change of day, the new one, writes the
 * old list without the strip, then the new list with it. Both writes go through write_strips,
 * which compares with one shared picture of the stored rows and appends to one shared inverse, so
 * undo entries stand in write order. check_strip_unit runs before either list is read.
 */
#include "store/executor/strip_moves.hpp"

#include "core/commands/command.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/schedule.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::executor::mutation {

namespace {

std::optional<std::string> owned(std::optional<std::string_view> day) {
  if (!day) return std::nullopt;
  return std::string(*day);
}

}  // namespace

// Takes the list by value because positions are overwritten in place. `before.rows` must run
// parallel to `before.strips`: an index found in one is used in the other.
Status write_strips(sqlite::Connection& connection, std::string_view project_id,
                    json::Keyed<StripItem> strips, const rows::schedule::StoredStrips& before,
                    std::vector<Command>& inverse) {
  // 64 bits wide so that the test below can see an index past the 32-bit range; a 32-bit counter
  // would wrap to 0 and pass.
  std::uint64_t counter = 0;
  for (auto& [id, strip] : strips) {
    if (counter > std::numeric_limits<std::uint32_t>::max()) {
      return std::unexpected(Error{Error::StripPosition{}});
    }
    strip.position = static_cast<std::uint32_t>(counter++);
    const auto found =
        std::ranges::find(before.strips, id, &std::pair<std::string, StripItem>::first);
    const bool is_stored = found != before.strips.end();
    // The comparison covers the day as well as the position, so a strip going from d1 at 0 to d4
    // at 0 is still written.
    if (is_stored && found->second == strip) continue;
    auto old = is_stored ? std::optional{found->second} : std::nullopt;
    // Most strips of a list only move up or down one place.
    const bool renumbered = old && old->day_id == strip.day_id && old->kind == strip.kind;
    if (auto written =
            renumbered ? rows::schedule::set_strip_position(
                             connection, before.rows[found - before.strips.begin()], strip.position)
                       : rows::schedule::strip_rows().put(connection, project_id, id, old,
                                                          std::optional{strip});
        !written) {
      return written;
    }
    // Recorded after the write succeeded; a strip that had no row gets an entry without a value.
    inverse.emplace_back(command::SetStrip{.id = id, .value = std::move(old)});
  }
  return {};
}

Status check_strip_unit(sqlite::Connection& connection, std::string_view project_id,
                        const StripKind& kind, std::optional<std::string_view> shoot_day_id) {
  const auto* scene = std::get_if<strip_kind::Scene>(&kind);
  if (!shoot_day_id || scene == nullptr) return {};
  auto matches =
      rows::schedule::strip_unit_matches(connection, project_id, scene->scene_id, *shoot_day_id);
  if (!matches) return std::unexpected(matches.error());
  if (!*matches) return refuse(Refusal::SceneOffUnit);
  return {};
}

Result<Applied> move_strip(sqlite::Connection& connection, std::string_view project_id,
                           std::string_view strip_id, std::optional<std::string_view> to_day_id,
                           std::uint32_t position, MutationMode mode) {
  auto stored = rows::schedule::strip_rows().get(connection, project_id, strip_id);
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) return std::unexpected(Error{Error::Missing{"Strip", std::string(strip_id)}});
  StripItem moving = std::move(**stored);
  const std::optional<std::string> from_day = moving.day_id;
  const std::optional<std::string> to_day = owned(to_day_id);
  const bool same_list = from_day == to_day;

  if (mode == MutationMode::Edit && !same_list) {
    if (auto unit = check_strip_unit(connection, project_id, moving.kind, to_day_id); !unit) {
      return std::unexpected(unit.error());
    }
  }

  // Still holds the moving strip, so write_strips later finds its old row; only the copy in
  // `current` loses it.
  auto stored_lists = rows::schedule::strips(connection, project_id, from_day);
  if (!stored_lists) return std::unexpected(stored_lists.error());
  rows::schedule::StoredStrips& before = *stored_lists;
  json::Keyed<StripItem> current = before.strips;
  std::erase_if(current, [&](const auto& entry) { return entry.first == strip_id; });
  std::vector<std::optional<std::string>> affected{from_day};
  std::vector<Command> inverse;

  json::Keyed<StripItem> target;
  if (same_list) {
    target = std::move(current);
  } else {
    auto listed = rows::schedule::strips(connection, project_id, to_day);
    if (!listed) return std::unexpected(listed.error());
    target = listed->strips;
    // Appending strips and rows in the same order keeps their indexes equal: with a, b, c on the
    // old day and x on the new, x is entry 3 of both.
    before.strips.insert(before.strips.end(), std::make_move_iterator(listed->strips.begin()),
                         std::make_move_iterator(listed->strips.end()));
    before.rows.insert(before.rows.end(), listed->rows.begin(), listed->rows.end());
    if (auto written = write_strips(connection, project_id, std::move(current), before, inverse);
        !written) {
      return std::unexpected(written.error());
    }
    affected.push_back(to_day);
  }

  // Checked against the list without the strip, so a position equal to the size appends.
  if (position > target.size()) return std::unexpected(Error{Error::StripPosition{}});
  moving.day_id = to_day;
  target.insert(target.begin() + position, {std::string(strip_id), std::move(moving)});
  if (auto written = write_strips(connection, project_id, std::move(target), before, inverse);
      !written) {
    return std::unexpected(written.error());
  }
  return Applied{.inverse = command::Batch{std::move(inverse)},
                 .event = domain_event::ScheduleChanged{std::move(affected)}};
}

}  // namespace kelvo::store::executor::mutation
