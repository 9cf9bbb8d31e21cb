/*
 * Turns the strips of an exchange into SetShootDay and SetStrip commands. With metadata, days are
 * matched by number first, since strips refer to them; the strips are then sorted by day and
 * position and offered one by one to a Board, which either absorbs an equal existing strip or
 * appends a new one. Without metadata, the Board only tells which scenes have no strip yet. A
 * refusal can leave commands already appended in the caller's vector.
 */
#include "desktop/import/mms_strips.hpp"

#include "desktop/import/script.hpp"
#include "desktop/ipc/refusal.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>

namespace kelvo::desktop::imports {
namespace {

using DayKey = std::optional<std::string>;  // none: the boneyard
constexpr std::uint32_t last_position = std::numeric_limits<std::uint32_t>::max();

// What the snapshot's strips leave for the import to place after them.
struct Board {
  // Next position per day. A day not yet in the map starts at 0, which is where the first strip of
  // a new day goes.
  std::map<DayKey, std::uint32_t> next;
  // Existing strips not yet matched by a strip of the file; absorb shrinks these lists.
  std::map<DayKey, std::vector<StripKind>> existing;
  std::set<std::string> placed;  // scenes with a strip anywhere

  explicit Board(const ProjectSnapshot& snapshot) {
    for (const auto& [id, strip] : snapshot.strips) {
      std::uint32_t& next_position = next[strip.day_id];
      // One past the strip, held at the maximum rather than wrapping to 0, so that a full day is
      // still seen as full by append.
      const std::uint32_t after =
          strip.position == last_position ? last_position : strip.position + 1;
      next_position = std::max(next_position, after);
      existing[strip.day_id].push_back(strip.kind);
      if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
        placed.insert(scene->scene_id);
      }
    }
  }

  // Takes the existing strip of `day` equal to `kind`, when there is one.
  bool absorb(const DayKey& day, const StripKind& kind) {
    auto found = existing.find(day);
    if (found == existing.end()) return false;
    auto equal = std::find(found->second.begin(), found->second.end(), kind);
    if (equal == found->second.end()) return false;
    // Erased so that it matches once: with one day break on the board and two in the file, the
    // first is absorbed and the second appended.
    found->second.erase(equal);
    return true;
  }

  std::expected<void, std::string_view> append(std::vector<Command>& strips, const DayKey& day,
                                               StripKind kind) {
    std::uint32_t& position = next[day];
    strips.push_back(Command{command::SetStrip{
        .id = new_id(),
        .value = StripItem{.day_id = day, .position = position, .kind = std::move(kind)}}});
    // The maximum itself is refused, as there is no position after it and the increment would wrap
    // to 0. The command pushed above stays in the vector.
    if (position == last_position) return std::unexpected(to_string(Refusal::StripOrderFull));
    ++position;
    return {};
  }
};

std::expected<StripKind, std::string_view> project_kind(const mms_exchange::MmsStripKind& kind,
                                                        const ImportedScenes& scenes) {
  return std::visit(
      [&](const auto& value) -> std::expected<StripKind, std::string_view> {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, mms_exchange::mms_strip_kind::Scene>) {
          // Exchange ids are translated to project ids here, so that absorb can compare the kind
          // with existing strips.
          const auto found = scenes.find(value.id);
          if (found == scenes.end())
            return std::unexpected(to_string(Refusal::ExchangeMissingScene));
          return strip_kind::Scene{.scene_id = found->second};
        } else if constexpr (std::is_same_v<T, mms_exchange::mms_strip_kind::DayBreak>) {
          return strip_kind::DayBreak{};
        } else {
          return strip_kind::Banner{.label = value.label,
                                    .duration_minutes = value.duration_minutes};
        }
      },
      kind);
}

struct KnownDay {
  std::string id;
  Date date;
};

std::expected<std::map<std::uint32_t, KnownDay>, std::string_view> match_days(
    const ProjectSnapshot& snapshot, const mms_exchange::MmsMetadata& metadata,
    std::vector<Command>& commands) {
  std::map<std::uint32_t, KnownDay> days;
  for (const auto& [id, day] : snapshot.shoot_days) {
    // Should two project days share a number, the later one in the snapshot is the one matched.
    days.insert_or_assign(day.day_num, KnownDay{id, day.date});
  }
  for (const mms_exchange::MmsDay& day : metadata.days) {
    if (const auto known = days.find(day.number); known != days.end()) {
      if (known->second.date != day.date)
        return std::unexpected(to_string(Refusal::ExchangeDayDate));
      continue;
    }
    std::string id = new_id();
    // Also entered in the map, so strips find the new day and a second entry with the same number
    // must carry the same date.
    days.emplace(day.number, KnownDay{id, day.date});
    commands.push_back(Command{command::SetShootDay{
        .id = std::move(id), .value = ShootDay{.day_num = day.number, .date = day.date}}});
  }
  return days;
}

std::expected<void, std::string_view> place_metadata_strips(
    const ProjectSnapshot& snapshot, const mms_exchange::MmsMetadata& metadata,
    const ImportedScenes& scenes, std::vector<Command>& commands) {
  auto days = match_days(snapshot, metadata, commands);
  if (!days) return std::unexpected(days.error());
  std::vector<const mms_exchange::MmsStrip*> order;
  for (const mms_exchange::MmsStrip& strip : metadata.strips) order.push_back(&strip);
  // An empty day sorts before any number, so boneyard strips come first. The stable sort keeps
  // file order where day and position are equal.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return std::pair(a->day, a->position) < std::pair(b->day, b->position);
  });
  Board board(snapshot);
  for (const mms_exchange::MmsStrip* strip : order) {
    DayKey day;
    if (strip->day) {
      const auto known = days->find(*strip->day);
      if (known == days->end()) return std::unexpected(to_string(Refusal::ExchangeMissingDay));
      day = known->second.id;
    }
    auto kind = project_kind(strip->kind, scenes);
    if (!kind) return std::unexpected(kind.error());
    // Tried before append, which makes a second import of the same file add no strips.
    if (board.absorb(day, *kind)) continue;
    if (auto appended = board.append(commands, day, std::move(*kind)); !appended) return appended;
  }
  return {};
}

}  // namespace

std::expected<void, std::string_view> import_strips(
    const ProjectSnapshot& snapshot, const std::optional<mms_exchange::MmsMetadata>& metadata,
    const ImportedScenes& scenes, std::vector<Command>& commands) {
  if (metadata) return place_metadata_strips(snapshot, *metadata, scenes, commands);
  Board board(snapshot);
  // The map runs in order of exchange scene id, and the boneyard positions follow that order.
  for (const auto& [exchange_id, scene_id] : scenes) {
    if (board.placed.contains(scene_id)) continue;
    if (auto appended = board.append(commands, std::nullopt, strip_kind::Scene{scene_id});
        !appended) {
      return appended;
    }
  }
  return {};
}

}  // namespace kelvo::desktop::imports
