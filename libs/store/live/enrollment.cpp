/*
 * Keeps a project's enrollment row. read sees the row only while it is attached; set calls read
 * first to have its return value, then detaches, re-attaches or inserts. Before attaching, it
 * looks for the row again without the attached condition, so a detached row is found and reused
 * instead of inserted a second time. No transaction is opened here, so set relies on its caller's
 * to make its reads and its write one step.
 */
#include "store/live/enrollment.hpp"

#include "core/json/json.hpp"
#include "core/validation/identifier.hpp"
#include "store/live/tables.hpp"
#include "store/rows/described.hpp"
#include "store/snapshot/snapshot.hpp"

#include <array>
#include <string>

namespace kelvo::store::live::enrollment {

namespace {

// The row's ids, whether attached or not.
Result<std::optional<tables::EnrollmentRow>> stored_ids(sqlite::Connection& connection,
                                                        std::string_view project_id) {
  static const rows::described::Select<tables::EnrollmentRow> select(
      {"live_id", "endpoint", "client_id"}, "WHERE project_id=?1");
  return select.first(connection, project_id);
}

// The endpoint counts too: the same Live and client ids at another endpoint make set refuse the
// row.
bool same_ids(const tables::EnrollmentRow& row, const LiveEnrollment& value) {
  return row.live_id == value.live_id && row.endpoint == value.endpoint &&
         row.client_id == value.client_id;
}

Result<std::optional<std::string>> bootstrap(sqlite::Connection& connection,
                                             std::string_view project_id, bool seed) {
  // Without a seed the project is not read and the new row holds no baseline.
  if (!seed) return std::optional<std::string>{};
  auto project = snapshot::read(connection, project_id);
  if (!project) return std::unexpected(project.error());
  std::string text = json::to_text(*project);
  // The limit counts bytes of JSON, not characters: 50,331,584 bytes pass and 50,331,585 are
  // refused.
  if (text.size() > max_bootstrap_bytes) {
    return refuse(Refusal::LiveMetadataTooLarge);
  }
  return std::optional<std::string>{std::move(text)};
}

}  // namespace

Status check_ids(std::string_view live_id, std::string_view client_id) {
  // live_id goes through both checks before client_id, so when both are bad the error is the one
  // for live_id.
  for (const std::string_view id : std::array{live_id, client_id}) {
    if (auto valid = validation::identifier(id); !valid) return std::unexpected(valid.error());
    // An id of exactly max_live_id_bytes passes; the length is in bytes.
    if (id.size() > max_live_id_bytes) return refuse(to_string(LiveEnrollmentError::IdTooLong));
  }
  return {};
}

Result<std::optional<LiveEnrollment>> read(sqlite::Connection& connection,
                                           std::string_view project_id) {
  static const rows::described::Select<tables::EnrollmentRow> select(
      {"live_id", "endpoint", "client_id", "archived", "bootstrap_waiting"},
      "WHERE project_id=?1 AND attached=1");
  auto row = select.first(connection, project_id);
  if (!row) return std::unexpected(row.error());
  // An empty optional is a normal answer, kept apart from the error of a failed query above.
  if (!*row) return std::optional<LiveEnrollment>{};
  return std::optional<LiveEnrollment>{LiveEnrollment{.live_id = std::move((*row)->live_id),
                                                      .endpoint = std::move((*row)->endpoint),
                                                      .client_id = std::move((*row)->client_id),
                                                      .archive_local = (*row)->archived,
                                                      .seed = (*row)->bootstrap_waiting}};
}

Result<std::optional<LiveEnrollment>> set(sqlite::Connection& connection,
                                          std::string_view project_id,
                                          const std::optional<LiveEnrollment>& value) {
  // Read before any write, because each successful path returns the state from before the change.
  // It is empty when the project was detached or had no row.
  auto previous = read(connection, project_id);
  if (!previous) return previous;
  if (!value) {
    // Only the named column is written, so the default values of the other fields in the row
    // passed to run do not overwrite the stored ids, clock or baseline.
    static const rows::described::Update<tables::EnrollmentRow> detach({"attached"},
                                                                       "project_id=?1", 1);
    if (auto detached =
            detach.run(connection, tables::EnrollmentRow{.attached = false}, project_id);
        !detached) {
      return std::unexpected(detached.error());
    }
    return previous;
  }
  auto ids = stored_ids(connection, project_id);
  if (!ids) return std::unexpected(ids.error());
  if (*ids) {
    if (!same_ids(**ids, *value)) return refuse(Refusal::OtherLiveEnrollment);
    // An already attached row takes this path as well, which is how its archived flag changes. The
    // value's seed is not looked at: re-attaching neither stores a new baseline nor drops the one
    // in the row.
    static const rows::described::Update<tables::EnrollmentRow> reattach({"attached", "archived"},
                                                                         "project_id=?1", 1);
    if (auto attached = reattach.run(
            connection, tables::EnrollmentRow{.archived = value->archive_local, .attached = true},
            project_id);
        !attached) {
      return std::unexpected(attached.error());
    }
    return previous;
  }
  // Made before the insert, so a project whose JSON is too large is refused with no row written.
  auto baseline = bootstrap(connection, project_id, value->seed);
  if (!baseline) return std::unexpected(baseline.error());
  static const rows::described::Insert<tables::EnrollmentRow> insert;
  if (auto inserted = insert.run(connection, project_id,
                                 tables::EnrollmentRow{.live_id = value->live_id,
                                                       .endpoint = value->endpoint,
                                                       .client_id = value->client_id,
                                                       .lamport = 0,
                                                       .archived = value->archive_local,
                                                       .attached = true,
                                                       .bootstrap_json = std::move(*baseline)});
      !inserted) {
    return std::unexpected(inserted.error());
  }
  return previous;
}

}  // namespace kelvo::store::live::enrollment
