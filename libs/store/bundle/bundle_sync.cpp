// The bundle's side of a Live sync exchange: the request it posts, the
// merge of each reply with its confirmations, the conflicts and cached
// confirmations it reports, and the pending baseline.
#include "core/json/json.hpp"
#include "core/validation/identifier.hpp"
#include "store/bundle/bundle.hpp"
#include "store/live/log.hpp"
#include "store/live/tables.hpp"
#include "store/live_merge/merge.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/described.hpp"
#include "store/write_transaction.hpp"

#include <sqlite3.h>

#include <array>
#include <limits>
#include <string>
#include <utility>

namespace kelvo::store::bundle {

namespace {

// The client id of the attached, unarchived enrollment.
Result<std::string> active_client(Result<std::optional<live::LiveStatus>> status) {
  // An empty status and an archived enrollment give the same refusal; a failure to read the status
  // is passed on as it is.
  if (!status) return std::unexpected(status.error());
  if (!*status || (*status)->archived) return refuse(Refusal::NoActiveLiveEnrollment);
  return std::move((*status)->client_id);
}

// Maps each client to the newest lamport held from it, counting acknowledged rows only. After
// merging b at 3, a at 5 and b at 4 the result is a=5, b=4. A local edit that is still pending is
// left out, since reporting it as known would claim an exchange that has not happened.
Result<std::map<std::string, std::uint64_t>> known_times(sqlite::Connection& connection,
                                                         std::string_view project_id) {
  static const rows::described::Select<live::tables::LogRow> select(
      {"client_id", "newest_lamport"}, "WHERE project_id=?1 AND acknowledged=1 GROUP BY client_id");
  auto known = select.all(connection, project_id);
  if (!known) return std::unexpected(known.error());
  std::map<std::string, std::uint64_t> out;
  for (live::tables::LogRow& row : *known)
    out.emplace(std::move(row.client_id), row.newest_lamport);
  return out;
}

std::size_t saturating_add(std::size_t a, std::size_t b) {
  constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
  // Compares before adding, because an unsigned sum that wrapped round would look small and pass
  // the size limit.
  return a > most - b ? most : a + b;
}

// Stores one confirmation, or accepts an exact repeat of a stored one. It opens no transaction
// itself: the caller's transaction is what undoes earlier writes when a receipt is refused.
Status cache_receipt(sqlite::Connection& connection, std::string_view project_id,
                     const sync::ConfirmationReceipt& receipt) {
  for (const std::string_view id :
       std::array<std::string_view, 2>{receipt.shoot_day_id, receipt.recipient_id}) {
    // Only the two ids are checked here; a publication version of 0 is left to the table's own
    // CHECK constraint.
    if (auto valid = validation::identifier(id); !valid) return std::unexpected(valid.error());
  }
  // A repeat rewrites the row only where the stored time is the same text, so a receipt
  // that changed its time changes no row.
  if (auto written = rows::execute(
          connection,
          "INSERT INTO confirmation_receipts(project_id,shoot_day_id,recipient_id,"
          "publication_version,confirmed_at_json) VALUES(?1,?2,?3,?4,?5) "
          "ON CONFLICT(project_id,shoot_day_id,recipient_id,publication_version) DO UPDATE SET "
          "confirmed_at_json=excluded.confirmed_at_json "
          "WHERE confirmed_at_json=excluded.confirmed_at_json",
          project_id, receipt.shoot_day_id, receipt.recipient_id,
          static_cast<std::int64_t>(receipt.publication_version),
          json::to_text(receipt.confirmed_at));
      !written) {
    return written;
  }
  // An exact repeat still counts as one changed row, because the upsert rewrites it with the same
  // text; zero therefore means that a different time is stored. DO NOTHING would give zero in both
  // cases. The count belongs to the latest write on this connection, so no other statement may run
  // between the insert and this line.
  if (sqlite3_changes64(connection.handle()) == 0) {
    return refuse(Refusal::LiveConfirmationTimestamp);
  }
  return {};
}

}  // namespace

// Builds the request for both kinds of exchange. Without include_local the list of operations
// stays empty, but the known times are still sent. Nothing is marked as sent here, so operations
// that do not fit remain pending for a later request.
Result<sync::SyncRequest> Bundle::make_live_request(bool include_local) {
  auto client = active_client(live_status());
  if (!client) return std::unexpected(client.error());
  std::vector<live::log::Stored> pending;
  if (include_local) {
    auto read = live::log::operations(connection_, project_id_, true, std::nullopt);
    if (!read) return std::unexpected(read.error());
    pending = std::move(*read);
  }
  auto known = known_times(connection_, project_id_);
  if (!known) return std::unexpected(known.error());
  sync::SyncRequest request{.project_id = project_id_,
                            .client_id = std::move(*client),
                            .operations = {},
                            .known = std::move(*known),
                            .assets = {}};
  // Room for every row first: an Operation is large and copied, not moved, when the list
  // grows.
  request.operations.reserve(pending.size());
  // Each operation adds its own JSON to the list, and a comma after the first.
  std::size_t size = json::to_text(request).size();
  // The size starts as that of the request with an empty list and grows with it, which avoids
  // serializing the whole request again for each row. With a start of 100 bytes and operations of
  // 200 and 300, it goes to 300 and then to 601, the last byte being the comma.
  for (live::log::Stored& row : pending) {
    const std::size_t comma = request.operations.empty() ? 0 : 1;
    const std::size_t grown =
        saturating_add(size, saturating_add(json::to_text(row.operation).size(), comma));
    if (grown > max_live_request_bytes) {
      // A first operation that does not fit alone would not fit next time either, and an empty
      // request would hide that, so it is refused. A later one ends the list instead. Smaller
      // operations behind it are not pulled forward, so what is sent is an unbroken run from the
      // start of the pending list.
      if (request.operations.empty()) return refuse(Refusal::CommandTooLargeToSync);
      break;
    }
    size = grown;
    request.operations.push_back(std::move(row.operation));
  }
  return request;
}

Result<sync::SyncRequest> Bundle::live_request() { return make_live_request(true); }

Result<sync::SyncRequest> Bundle::live_pull_request() { return make_live_request(false); }

// Takes in a reply as a unit: its operations and receipts are committed together or not at all.
// The read-only and enrollment checks come first, so a refused call stages no content either.
Status Bundle::merge_live_response(const sync::SyncResponse& response) {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  if (auto client = active_client(live_status()); !client) {
    return std::unexpected(client.error());
  }
  // Content staged here stays even when the merge below fails: it is keyed by its digest.
  if (auto staged = stage_live_blobs(sync::referenced_assets(response.operations), response.assets);
      !staged) {
    return staged;
  }
  // From here each early return drops the transaction without a commit, which rolls back
  // everything written since.
  auto transaction = begin_write(connection_);
  if (!transaction) return std::unexpected(transaction.error());
  if (auto merged = live::log::merge(connection_, project_id_, response.operations); !merged) {
    return merged;
  }
  for (const sync::ConfirmationReceipt& receipt : response.receipts) {
    // One refused receipt fails the whole reply, including the operations merged just above.
    if (auto cached = cache_receipt(connection_, project_id_, receipt); !cached) return cached;
  }
  if (auto committed = transaction->commit(); !committed) {
    return std::unexpected(committed.error());
  }
  return {};
}

// A log row without an inverse is a conflicted operation, whether or not it is acknowledged.
// Ordering by client id after the lamport keeps the list stable when two clients used the same
// lamport.
Result<std::vector<live::LiveConflict>> Bundle::live_conflicts() {
  static const rows::described::Select<live::tables::LogRow> select(
      {"client_id", "lamport"},
      "WHERE project_id=?1 AND inverse_json IS NULL ORDER BY lamport,client_id");
  auto conflicted = select.all(connection_, project_id_);
  if (!conflicted) return std::unexpected(conflicted.error());
  std::vector<live::LiveConflict> out;
  out.reserve(conflicted->size());
  for (live::tables::LogRow& row : *conflicted) {
    out.push_back(
        live::LiveConflict{.client_id = std::move(row.client_id), .lamport = row.lamport});
  }
  return out;
}

Result<std::vector<sync::ConfirmationReceipt>> Bundle::confirmation_receipts() {
  return rows::collect(
      connection_,
      "SELECT shoot_day_id,recipient_id,publication_version,confirmed_at_json FROM "
      "confirmation_receipts WHERE project_id=?1 "
      "ORDER BY shoot_day_id,recipient_id,publication_version",
      [](const sqlite::Statement& row) -> Result<sync::ConfirmationReceipt> {
        sync::ConfirmationReceipt out;
        std::string confirmed_at;
        Status status;
        rows::detail::take(status, row.text(0), out.shoot_day_id);
        rows::detail::take(status, row.text(1), out.recipient_id);
        rows::detail::take(status, row.unsigned32(2), out.publication_version);
        rows::detail::take(status, row.text(3), confirmed_at);
        // Checked once for all four columns, and before the time is parsed, so that a column that
        // could not be read is reported as such and not as bad JSON.
        if (!status) return std::unexpected(status.error());
        auto read = json::from_text<OffsetDateTime>(confirmed_at);
        if (!read) return std::unexpected(read.error());
        out.confirmed_at = *read;
        return out;
      },
      project_id_);
}

// Keeps three results apart: an error, nothing to offer, and a baseline. A detached or archived
// row may still hold its baseline, but the filter on both flags keeps it from being offered.
Result<std::optional<sync::Bootstrap>> Bundle::pending_live_manifest() {
  static const rows::described::Select<live::tables::EnrollmentRow> select(
      {"bootstrap_json"}, "WHERE project_id=?1 AND attached=1 AND archived=0");
  auto row = select.first(connection_, project_id_);
  if (!row) return std::unexpected(row.error());
  // No matching row and a row whose baseline is already cleared both mean that nothing is pending.
  if (!*row || !(*row)->bootstrap_json) return std::optional<sync::Bootstrap>{};
  auto snapshot = json::from_text<ProjectSnapshot>(*(*row)->bootstrap_json);
  if (!snapshot) return std::unexpected(snapshot.error());
  return std::optional<sync::Bootstrap>{
      sync::Bootstrap{.snapshot = std::move(*snapshot), .assets = {}}};
}

// Clears the baseline so that it is not offered again. The row is found by project id alone,
// whatever its flags, and having no row at all still counts as success.
Status Bundle::acknowledge_live_bootstrap() {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  static const rows::described::Update<live::tables::EnrollmentRow> clear({"bootstrap_json"},
                                                                          "project_id=?1", 1);
  return clear.run(connection_, live::tables::EnrollmentRow{.bootstrap_json = std::nullopt},
                   project_id_);
}

}  // namespace kelvo::store::bundle
