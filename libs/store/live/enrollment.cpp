#include "store/live/enrollment.hpp"

#include "core/json/json.hpp"
#include "core/validation/identifier.hpp"
#include "store/rows/codec.hpp"
#include "store/snapshot/snapshot.hpp"

#include <array>
#include <string>
#include <tuple>

namespace kelvo::store::live::enrollment {

namespace {

using Ids = std::tuple<std::string, std::string, std::string>;

Result<std::optional<Ids>> stored_ids(sqlite::Connection& connection, std::string_view project_id) {
  return rows::first(
      connection, "SELECT live_id, endpoint, client_id FROM sync_state WHERE project_id = ?1",
      [](const sqlite::Statement& row) -> Result<Ids> {
        Ids ids;
        Status status;
        rows::detail::take(status, row.text(0), std::get<0>(ids));
        rows::detail::take(status, row.text(1), std::get<1>(ids));
        rows::detail::take(status, row.text(2), std::get<2>(ids));
        if (!status) return std::unexpected(status.error());
        return ids;
      },
      project_id);
}

Result<std::optional<std::string>> bootstrap(sqlite::Connection& connection,
                                             std::string_view project_id, bool seed) {
  if (!seed) return std::optional<std::string>{};
  auto project = snapshot::read(connection, project_id);
  if (!project) return std::unexpected(project.error());
  std::string text = json::to_text(*project);
  if (text.size() > max_bootstrap_bytes) {
    return refuse(Refusal::LiveMetadataTooLarge);
  }
  return std::optional<std::string>{std::move(text)};
}

}  // namespace

Status check_ids(std::string_view live_id, std::string_view client_id) {
  for (const std::string_view id : std::array{live_id, client_id}) {
    if (auto valid = validation::identifier(id); !valid) return std::unexpected(valid.error());
    if (id.size() > max_live_id_bytes) return refuse(to_string(LiveEnrollmentError::IdTooLong));
  }
  return {};
}

Result<std::optional<LiveEnrollment>> read(sqlite::Connection& connection,
                                           std::string_view project_id) {
  return rows::first(
      connection,
      "SELECT live_id, endpoint, client_id, archived, bootstrap_json IS NOT NULL FROM sync_state "
      "WHERE project_id = ?1 AND attached = 1",
      [](const sqlite::Statement& row) -> Result<LiveEnrollment> {
        LiveEnrollment out;
        std::int64_t archived = 0;
        std::int64_t seed = 0;
        Status status;
        rows::detail::take(status, row.text(0), out.live_id);
        rows::detail::take(status, row.text(1), out.endpoint);
        rows::detail::take(status, row.text(2), out.client_id);
        rows::detail::take(status, row.integer(3), archived);
        rows::detail::take(status, row.integer(4), seed);
        if (!status) return std::unexpected(status.error());
        out.archive_local = archived != 0;
        out.seed = seed != 0;
        return out;
      },
      project_id);
}

Result<std::optional<LiveEnrollment>> set(sqlite::Connection& connection,
                                          std::string_view project_id,
                                          const std::optional<LiveEnrollment>& value) {
  auto previous = read(connection, project_id);
  if (!previous) return previous;
  if (!value) {
    if (auto detached = rows::execute(
            connection, "UPDATE sync_state SET attached=0 WHERE project_id=?1", project_id);
        !detached) {
      return std::unexpected(detached.error());
    }
    return previous;
  }
  auto ids = stored_ids(connection, project_id);
  if (!ids) return std::unexpected(ids.error());
  if (*ids) {
    if (**ids != Ids{value->live_id, value->endpoint, value->client_id}) {
      return refuse(Refusal::OtherLiveEnrollment);
    }
    if (auto attached = rows::execute(
            connection, "UPDATE sync_state SET attached=1,archived=?2 WHERE project_id=?1",
            project_id, value->archive_local ? 1 : 0);
        !attached) {
      return std::unexpected(attached.error());
    }
    return previous;
  }
  auto baseline = bootstrap(connection, project_id, value->seed);
  if (!baseline) return std::unexpected(baseline.error());
  if (auto inserted = rows::execute(
          connection,
          "INSERT INTO sync_state (project_id, live_id, endpoint, client_id, archived, "
          "bootstrap_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
          project_id, value->live_id, value->endpoint, value->client_id,
          value->archive_local ? 1 : 0, *baseline);
      !inserted) {
    return std::unexpected(inserted.error());
  }
  return previous;
}

}  // namespace kelvo::store::live::enrollment
