/*
 * Reads and writes take rows and lists A/V rows, working through the shared row helpers
 * take_rows() and av_rows(). The take writers read the stored state before they change it, because
 * that state is what the inverse command is built from. A failed read or write returns its error
 * before any event is pushed. No state is kept here between calls.
 */
#include "store/rows/takes.hpp"

#include "core/json/json.hpp"
#include "core/json/keyed_positions.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/listing_order.hpp"

#include <fmt/format.h>

#include <optional>
#include <tuple>
#include <utility>

namespace kelvo::store::rows {

namespace takes {

namespace {

Result<json::Keyed<Take>> of_shot(sqlite::Connection& connection, std::string_view project_id,
                                  std::string_view shot_id) {
  // The scope condition uses ?1 for the project, so the shot id must be bound second. The ordering
  // also fixes the order of the inverses in remove_for_shot.
  const auto sql =
      fmt::format("SELECT id, {} FROM takes WHERE {} AND shot_id = ?2 ORDER BY take_num, id",
                  take_rows().columns(), take_rows().scope());
  return take_rows().select(connection, sql, project_id, shot_id);
}

}  // namespace

Result<json::Keyed<Take>> all(sqlite::Connection& connection, const json::Keyed<Shot>& shots) {
  auto listed = take_rows().list_every_row(connection);
  if (!listed) return listed;
  // Positions and ranks are both indexed by place in `shots`: a shot found at place 3 has its rank
  // in shot_ranks[3]. `shots` must therefore stay unchanged until the sort is done.
  const json::KeyedPositions shot_places(shots);
  // A shot's rank stands for the (scene id, sort key, id) its takes sort by.
  const auto shot_ranks = ranks_by_key(shots, [](const std::pair<std::string, Shot>& shot) {
    return std::tuple(BinaryText(shot.second.scene_id), shot.second.sort_key,
                      BinaryText(shot.first));
  });
  // A take of a shot outside the project is not listed.
  keep_in_owner_order(
      *listed, shots.size(),
      [&](const std::pair<std::string, Take>& take) {
        const auto place = shot_places.of(take.second.shot_id);
        return place ? std::optional(shot_ranks[*place]) : std::nullopt;
      },
      [](const std::pair<std::string, Take>& take) {
        // Orders takes within one shot: (2, "a"), (1, "b"), (1, "a") become (1, "a"), (1, "b"),
        // (2, "a").
        return std::pair(take.second.take_num, BinaryText(take.first));
      });
  return listed;
}

Result<Change> upsert(sqlite::Connection& connection, std::string_view project_id,
                      std::string_view take_id, const Take& take,
                      std::vector<DomainEvent>& events) {
  auto previous = take_rows().get(connection, project_id, take_id);
  if (!previous) return std::unexpected(previous.error());
  if (auto written = take_rows().put(connection, project_id, take_id, *previous, take); !written) {
    return std::unexpected(written.error());
  }
  Change change{.event = domain_event::TakeChanged{take.shot_id}};
  // With no earlier row, undoing the write means deleting the take.
  if (!*previous) {
    change.inverse = command::DeleteTake{std::string(take_id)};
    return change;
  }
  // Moving a take from shot A to shot B returns the event for B and pushes one for A, since both
  // shots' takes changed. This comparison must come before the stored take is moved into the
  // inverse.
  if ((*previous)->shot_id != take.shot_id) {
    events.emplace_back(domain_event::TakeChanged{(*previous)->shot_id});
  }
  change.inverse = command::UpsertTake{std::string(take_id), std::move(**previous)};
  return change;
}

Result<Change> remove(sqlite::Connection& connection, std::string_view project_id,
                      std::string_view take_id) {
  auto previous = take_rows().get(connection, project_id, take_id);
  if (!previous) return std::unexpected(previous.error());
  if (!*previous) return std::unexpected(Error{Error::Missing{"Take", std::string(take_id)}});
  if (auto ran = take_rows().put(connection, project_id, take_id, std::nullopt); !ran) {
    return std::unexpected(ran.error());
  }
  // The event copies the shot id first, as the next statement moves the whole take away.
  Change change{.event = domain_event::TakeChanged{(*previous)->shot_id}};
  change.inverse = command::UpsertTake{std::string(take_id), std::move(**previous)};
  return change;
}

Result<std::vector<Command>> remove_for_shot(sqlite::Connection& connection,
                                             std::string_view project_id, std::string_view shot_id,
                                             std::vector<DomainEvent>& events) {
  auto listed = of_shot(connection, project_id, shot_id);
  if (!listed) return std::unexpected(listed.error());
  std::vector<Command> inverses;
  // Stopping here also covers a shot outside the project: the DELETE below filters by shot alone,
  // so the scoped listing is what ties it to the project.
  if (listed->empty()) return inverses;
  if (auto ran = rows::execute(connection, "DELETE FROM takes WHERE shot_id = ?1", shot_id); !ran) {
    return std::unexpected(ran.error());
  }
  events.emplace_back(domain_event::TakeChanged{std::string(shot_id)});
  for (auto& [id, take] : *listed) {
    inverses.emplace_back(command::UpsertTake{std::move(id), std::move(take)});
  }
  return inverses;
}

}  // namespace takes

namespace av {

Result<json::Keyed<AvRow>> list(sqlite::Connection& connection, std::string_view project_id,
                                std::optional<std::string_view> scene_id,
                                std::optional<std::string_view> shot_id) {
  // An absent filter is bound as NULL, which makes its condition true for each row; with both
  // given, a row must match both.
  const auto sql = fmt::format(
      "SELECT id, {} FROM av_rows WHERE {} AND (?2 IS NULL OR scene_id = ?2) "
      "AND (?3 IS NULL OR shot_id = ?3) ORDER BY {}",
      av_rows().columns(), av_rows().scope(), av_rows().order());
  return av_rows().select(connection, sql, project_id, scene_id, shot_id);
}

}  // namespace av

}  // namespace kelvo::store::rows
