// A project bundle, open: one production's folder (or in-memory stand-in),
// its database connection and where its asset contents live.
//
// On disk a bundle is a folder holding `project.sqlite` (with SQLite's -wal
// and -shm side files while in use), `assets/` (files named by the SHA-256 of
// their bytes) and `snapshots/` (pre-migration backups and named snapshots).
// The database file and its side files must be regular files, never links.
//
// A Bundle owns its one connection for its whole life and is movable, not
// copyable. It serves one thread at a time: callers hold it behind a mutex.
// A writable one on disk also keeps a thread that copies a full write-ahead
// log into the database after the commit that filled it (log_checkpoint.hpp).
// Several programs may open the same folder; SQLite's file locks with a
// 2-second busy timeout are the only coordination between them.
//
// Every failure is a store Error: file-system failures as Io and SQLite
// failures as Sql without a message of the bundle's own; the sentences the
// bundle adds are named at each operation.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/assets/content.hpp"
#include "store/assets/palette.hpp"
#include "store/bundle/log_checkpoint.hpp"
#include "store/bundle/receipt_assets.hpp"
#include "store/bytes.hpp"
#include "store/error.hpp"
#include "store/executor/executor.hpp"
#include "store/live/status.hpp"
#include "store/snapshot/summary.hpp"
#include "store/sqlite/connection.hpp"
#include "store/sqlite/private_view.hpp"
#include "store/sqlite/shared_hold.hpp"
#include "sync/bootstrap.hpp"
#include "sync/operation.hpp"
#include "sync/sync_page.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::store::bundle {

namespace memory {
enum class ReaderUse : std::uint8_t;  // memory.hpp
}  // namespace memory

using store::Bytes;

// Where a bundle's asset contents live.
struct Disk {
  // Canonical for opened bundles; as given by the caller for created ones.
  std::filesystem::path folder = {};
  friend bool operator==(const Disk&, const Disk&) = default;
};
struct Memory {
  // Asset bytes by their 64-character lowercase hexadecimal SHA-256.
  std::map<std::string, Bytes, std::less<>> assets = {};
  friend bool operator==(const Memory&, const Memory&) = default;
};
using BundleFiles = std::variant<Disk, Memory>;

// The longest compact JSON a Live sync request may have.
inline constexpr std::size_t max_live_request_bytes = 50'331'648;

// A bundle's database file, its log and the log's index as they stood at one
// moment (bundle.cpp).
struct LogStamps {
  sqlite::FileStamp database;
  sqlite::FileStamp log;
  sqlite::FileStamp index;
};

// What an open of a bundle folder may do: write (the window, the MCP edit
// scope) or only read (the MCP read-only scope).
enum class OpenScope : std::uint8_t { Edit, ReadOnly };

struct HistoryDepths {
  std::uint32_t undo = 0;  // history rows in effect
  std::uint32_t redo = 0;  // history rows undone
  friend bool operator==(const HistoryDepths&, const HistoryDepths&) = default;
};

class Bundle {
 public:
  // Makes the folder `folder` (not its parents) holding a new project, and
  // returns it open. The whole bundle is built in a temporary folder beside
  // `folder` and moved into place by one rename that never replaces, so a
  // failure leaves nothing behind. Validation / BlankTitle (validate_project)
  // before anything is made; Io when `folder` exists or its parent is missing.
  [[nodiscard]] static Result<Bundle> create(const std::filesystem::path& folder,
                                             std::string_view project_id, std::string_view title);

  // A new project held wholly in memory; no file is ever touched.
  [[nodiscard]] static Result<Bundle> create_in_memory(std::string_view project_id,
                                                       std::string_view title);

  // Opens for reading and writing. A database older than the current schema
  // is upgraded in one IMMEDIATE transaction after a verified backup
  // "snapshots/pre-migration-v<version>-<nanoseconds>.sqlite"; a failed
  // upgrade rolls back completely (the backup stays); a "snapshots" entry
  // that is a link or not a folder refuses the upgrade with
  // Refusal::SnapshotsFolderNotDirectory. Missing speed indexes are then
  // added and missing asset sizes filled from the stored files.
  // Refusal::DatabaseNotRegular; for a
  // -wal or -shm side file that is a link, folder or other non-regular
  // entry, Refusal::DatabaseFilesNotRegular;
  // SchemaVersion for what readable_version() refuses (schema.hpp),
  // ProjectCount, a production that reads as damaged or out of range
  // (checked_snapshot.hpp) and a write-ahead log that is not the database's
  // own (open_check.hpp) are all refused from a private copy, before SQLite
  // opens the folder's files: every file in the folder stays byte for byte as
  // it was. A refusal after that (another program holding the write lock
  // through the busy wait) closes without folding the log into the database.
  [[nodiscard]] static Result<Bundle> open(const std::filesystem::path& folder);

  // Opens for reading only (query_only: no write goes through it); nothing
  // is configured, migrated or filled in. Like any SQLite connection, when it
  // is the last one to close it folds the log into the database and removes
  // the side files, so a read-only session leaves none behind. As open, and ReadOnlyUpgrade for any
  // readable version but the current one; every refusal of open's check, from the same private
  // read, leaves every file of the folder as it was. Where SQLite cannot make the side files a
  // shared read needs (read-only media), the bundle is the private copy of open_reader instead:
  // readable wherever the files are, without later changes.
  [[nodiscard]] static Result<Bundle> open_read_only(const std::filesystem::path& folder);

  // A private read-only copy of the bundle's database in memory, upgraded in
  // memory when older and given the speed indexes; no lock on the bundle's files is kept and
  // nothing on disk changes (memory::private_reader). Defined in read_copy.cpp, as is
  // open_check_reader.
  [[nodiscard]] static Result<Bundle> open_reader(const std::filesystem::path& folder);

  // As open_reader, for one read now (the check an open makes before SQLite may write): the
  // files may be read where they lie instead of copied, so the caller asks
  // memory::still_as_read of its connection once done. With ViewFiles::DatabaseAlone,
  // `project.sqlite` alone: a log or journal beside it is neither read nor touched, as a restore
  // of that one file would leave it. An older version is upgraded in memory for OpenScope::Edit,
  // once the snapshots folder the open's upgrade backs up into passes
  // (Refusal::SnapshotsFolderNotDirectory), and refused with ReadOnlyUpgrade for
  // OpenScope::ReadOnly.
  // The caller holds a sqlite::SharedHold of the database that found `index`
  // (memory::private_reader).
  [[nodiscard]] static Result<Bundle> open_check_reader(const std::filesystem::path& folder,
                                                        sqlite::ViewFiles files, OpenScope scope,
                                                        sqlite::IndexUse index);

  Bundle(Bundle&&) noexcept = default;
  Bundle& operator=(Bundle&&) = delete;
  // Saves, ignoring any failure, unless close() ran.
  ~Bundle();

  // Empties the write-ahead log into `project.sqlite`; read-only and
  // in-memory bundles do nothing. Waits for the bundle's own checkpoint
  // thread; BusyCheckpoint when another connection kept the log from being
  // emptied (nothing is lost; retry later).
  [[nodiscard]] Status save();

  // Saves and closes; the bundle is gone either way, the save's outcome is
  // returned.
  [[nodiscard]] Status close() &&;

  // Writes a named copy of the database to "snapshots/<name>" and returns its path. Checks in
  // order: Refusal::BundleReadOnly, Refusal::SandboxSnapshot, then SnapshotName unless `name` is
  // one plain file name that does not begin with "." (names beginning with a dot are hidden and
  // collide with the store's temporary files). A missing "snapshots" folder is made; one that is
  // a link or not a folder is Refusal::SnapshotsFolderNotDirectory. Saves first; an existing file
  // of that name fails with Io and stays unchanged.
  [[nodiscard]] Result<std::filesystem::path> snapshot(std::string_view name);

  // The whole production, read in one deferred transaction of its own so
  // that a commit by another program never shows half. Defined in
  // bundle_snapshot.cpp, as is summary.
  [[nodiscard]] Result<ProjectSnapshot> project_snapshot();
  // The project's header row alone, as project_snapshot gives it.
  [[nodiscard]] Result<ProjectInfo> project_info();
  // The project's counts for the recent-projects list, read the same way.
  [[nodiscard]] Result<kelvo::store::summary::BundleSummary> summary();

  // Copies the bundle folder `source` to `destination` as a whole, built in a staging folder beside
  // the destination and moved into place by one rename that never replaces; on failure nothing is
  // left. With a new id the copy is a template: that project id everywhere, no undo history, an
  // empty "snapshots" and only the asset files its database lists. Without one it is a duplicate:
  // everything but the database's side files and files written part-way. Either way it is detached
  // from Live. Refusals, in order: Refusal::SourceNotProject, Refusal::NoDestination,
  // Refusal::CopyInsideSource (canonical paths compared component by component), Io "The
  // destination already exists.", Refusal::DatabaseFilesNotRegular; links inside the source fail
  // with Io. Returns the copy's summary.
  [[nodiscard]] static Result<kelvo::store::summary::BundleSummary> copy_package(
      const std::filesystem::path& source, const std::filesystem::path& destination,
      std::optional<std::string_view> new_project_id);
  [[nodiscard]] static Result<kelvo::store::summary::BundleSummary> duplicate(
      const std::filesystem::path& source, const std::filesystem::path& destination);
  // Validation for an id validation::identifier refuses, before anything.
  [[nodiscard]] static Result<kelvo::store::summary::BundleSummary> duplicate_as_template(
      const std::filesystem::path& source, const std::filesystem::path& destination,
      std::string_view new_project_id);
  // A template of this bundle; an in-memory one is published to a private
  // temporary folder first. The bundle itself is left as it was.
  [[nodiscard]] Result<kelvo::store::summary::BundleSummary> save_template(
      const std::filesystem::path& destination, std::string_view new_project_id);
  // Writes an in-memory bundle out as a new bundle folder at `destination` (never replacing
  // anything there); the bundle stays in memory. Refusal::NotSandbox on disk.
  [[nodiscard]] Status publish_memory(const std::filesystem::path& destination);

  // PRAGMA data_version: changes when another connection commits.
  [[nodiscard]] Result<std::uint32_t> data_version();
  [[nodiscard]] Result<HistoryDepths> history_depths();
  // The newest history sequence number in effect; none when nothing is.
  [[nodiscard]] Result<std::optional<std::int64_t>> applied_history_head();

  // The folder name for a project: the title with its extension set to
  // "kelvo" (text after a full stop in the title counts as an extension and
  // is replaced). Path separators and NUL in the title become "-", so the
  // name is always one ordinary component, never "." or "..".
  [[nodiscard]] static std::filesystem::path default_folder_name(std::string_view title);

  // Checks and stores new content under its digest and returns what the content decides of its
  // record (no row is written). In memory the first bytes stored under a digest stay; on disk the
  // file is written to a temporary name, flushed and moved into place without replacing. A file
  // already there is verified and kept; one whose bytes no longer match its digest is replaced by
  // the new, verified bytes. Refusals, in order: Refusal::BundleReadOnly, Refusal::AssetEmpty,
  // Refusal::AssetTooLarge, Refusal::AssetFilename, those of assets::describe, then with
  // `image_only` Refusal::LogoNotImage, each after "Invalid command: ".
  [[nodiscard]] Result<ProjectAsset> store_asset_bytes(std::string_view name,
                                                       std::span<const std::uint8_t> bytes,
                                                       bool image_only);

  // The bytes of the record's content, for the asset `asset_id` (named only
  // in errors). Refusal::AssetDigest unless its
  // sha256 is 64 lowercase hex characters; in memory, Missing "Asset
  // content"; on disk, the errors of assets::asset_directory and
  // assets::verify (every read re-reads the file and re-computes its digest).
  [[nodiscard]] Result<Bytes> read_asset_bytes(std::string_view asset_id,
                                               const ProjectAsset& asset) const;

  // The bytes of the project's asset `asset_id`: Missing "Asset" without
  // its row, then as read_asset_bytes.
  [[nodiscard]] Result<Bytes> read_asset(std::string_view asset_id);

  // The palette of the named assets taken together, as
  // assets::combine_image_palettes reading each through read_asset.
  [[nodiscard]] Result<assets::CombinedPalette> combined_image_palette(
      std::span<const std::string> asset_ids);

  // Importing content as a project asset: the bytes are stored (as store_asset_bytes, whose
  // refusals pass through), stamped with the UTC time of the import as RFC 3339 text ending in "Z"
  // (Refusal::ImportTimeUnrecorded when it cannot be written), and registered as one undoable edit
  // (CommandExecutor::register_asset). Returns the asset id and the change events; content the
  // project already holds returns the existing id with no events and no history entry. Defined in
  // bundle_import.cpp.
  [[nodiscard]] Result<std::pair<std::string, executor::Events>> register_asset_bytes(
      std::string_view name, std::span<const std::uint8_t> bytes, executor::HistorySource source,
      bool image_only);
  // Imports the user's file at `path` (links followed) under its last path component. In order:
  // Refusal::BundleReadOnly; Io when it cannot be examined; Refusal::AssetNotRegularFile; Io when
  // it cannot be opened or read; Refusal::StoredAssetTooLarge; Refusal::AssetFilename; then as
  // register_asset_bytes.
  [[nodiscard]] Result<std::pair<std::string, executor::Events>> import_asset_file(
      const std::filesystem::path& path, executor::HistorySource source, bool image_only);
  // Any supported asset.
  [[nodiscard]] Result<std::pair<std::string, executor::Events>> import_asset(
      const std::filesystem::path& path, executor::HistorySource source);
  // Images only: the company header logo.
  [[nodiscard]] Result<std::pair<std::string, executor::Events>> import_image_asset(
      const std::filesystem::path& path, executor::HistorySource source);
  // Bytes dropped or pasted into the interface under their file name.
  [[nodiscard]] Result<std::pair<std::string, executor::Events>> import_asset_bytes(
      std::string_view name, std::span<const std::uint8_t> bytes, executor::HistorySource source);

  // The project's attached Live enrollment with the operation counts of every client; none
  // when it has none. Defined in bundle_live.cpp, as are attach_live and archive_live.
  [[nodiscard]] Result<std::optional<live::LiveStatus>> live_status();
  // Attaches the project to the Live project `live_id` as one undoable edit (source "ui"); with
  // `seed` the project as it stands becomes the baseline to publish. In order:
  // Refusal::BundleReadOnly; for `live_id`, then `client_id`, the Validation error of a
  // non-identifier and "Live ID is too long." past 128 bytes; nothing to do when the same three
  // ids are attached and not archived; Refusal::OtherLiveEnrollment for any other attached
  // enrollment; then the executor's refusals (other ids on a detached row among them).
  [[nodiscard]] Status attach_live(std::string_view live_id, std::string_view endpoint,
                                   std::string_view client_id, bool seed);
  // Archives the attached enrollment as one undoable edit (source "ui"): Refusal::BundleReadOnly,
  // Refusal::NotAttachedToLive; nothing to do when already archived.
  [[nodiscard]] Status archive_live();

  // The store side of a Live sync exchange, defined in bundle_sync.cpp. Every one but
  // acknowledge_live_bootstrap, conflicts and receipts refuses a project without an attached,
  // unarchived enrollment with Refusal::NoActiveLiveEnrollment.
  //
  // The request of one sync page: `known` holds each client's highest acknowledged time; with
  // `include_local` it carries the first unacknowledged operations in Live order (at most
  // log::unacknowledged_page) while its compact JSON stays within max_live_request_bytes, the
  // rest waiting for a later request. Refusal::CommandTooLargeToSync when the first operation
  // alone would pass the limit.
  [[nodiscard]] Result<sync::SyncRequest> make_live_request(bool include_local);
  // The request of a flush, carrying local operations.
  [[nodiscard]] Result<sync::SyncRequest> live_request();
  // A request without operations: a pull, or a probe of the download cursor.
  [[nodiscard]] Result<sync::SyncRequest> live_pull_request();
  // Merges one reply in one IMMEDIATE transaction: its operations (live::log::merge, whose
  // refusals pass through), then its receipts into the confirmation cache, in order; each
  // receipt's day and recipient must be identifiers (Validation), and one repeating a cached
  // key with another timestamp text is Refusal::LiveConfirmationTimestamp. A failure leaves the
  // log and the cache as they were. Refusal::BundleReadOnly first.
  [[nodiscard]] Status merge_live_response(const sync::SyncResponse& response);
  // Operations of any client without inverse, in Live operation order.
  [[nodiscard]] Result<std::vector<live::LiveConflict>> live_conflicts();
  // The cached receipts by day, recipient and version; Json when a stored time does not read.
  [[nodiscard]] Result<std::vector<sync::ConfirmationReceipt>> confirmation_receipts();
  // The baseline still to publish, with no inline assets; none without one or without an
  // active enrollment.
  [[nodiscard]] Result<std::optional<sync::Bootstrap>> pending_live_manifest();
  // Clears the pending baseline, whatever the enrollment's state. Refusal::BundleReadOnly.
  [[nodiscard]] Status acknowledge_live_bootstrap();
  // One receipt per distinct asset id that `budget`'s payments name, in ascending byte order of
  // the id, each with its bytes; defined in receipt_assets.cpp. Missing "Receipt asset" for an id
  // without its asset row, then the errors of read_asset_bytes; the first failure ends the call.
  // Nothing is written.
  [[nodiscard]] Result<std::vector<ReceiptAsset>> receipt_assets(const Budget& budget);
  // Asset content to and from Live; defined in bundle_live_assets.cpp. Every sentence is a
  // Refusal.
  //
  // The stored bytes of a project asset for upload: read_asset_bytes.
  [[nodiscard]] Result<Bytes> live_asset_bytes(std::string_view asset_id,
                                               const ProjectAsset& asset) const;
  // Stores received content after checking it against the record that declares it; writes no
  // asset row (that comes with its SetAsset command). Refusal::LiveAssetIdentity past 32 MiB or
  // when `asset_id` is not the declared digest, then as assets::validate_live_blob, then as
  // store_asset_bytes under the declared file name.
  [[nodiscard]] Status stage_live_asset_bytes(std::string_view asset_id,
                                              const ProjectAsset& declared, Bytes bytes);
  // Stages every Base64 payload in ascending id order, then requires every declared asset's
  // content, staged now or held before (the first read error is returned). Per payload:
  // Refusal::LiveAssetUnreferenced for an undeclared id; Refusal::LivePayloadTooLarge once the
  // payloads together pass 50,331,648 characters; Refusal::LiveAssetIdentity past 44,739,244
  // characters or for a declared record of another digest; Refusal::LiveAssetEncoding for
  // anything but canonical padded Base64; then as stage_live_asset_bytes. What was staged before
  // a failure stays.
  [[nodiscard]] Status stage_live_blobs(sync::DeclaredAssets declared,
                                        const sync::InlineAssets& payloads);

  // A new in-memory bundle holding a Live baseline, restored as live::bootstrap::restore does;
  // defined in live_bootstrap/. The bundle is created with the snapshot's id and title (its
  // refusals first); with the baseline's payloads staged against the snapshot's assets.
  [[nodiscard]] static Result<Bundle> from_live_bootstrap(const sync::Bootstrap& bootstrap);
  // The same from downloaded raw bytes by asset id: each asset of the snapshot, in list order,
  // takes its own (Refusal::LiveBaselineAssetMissing without one) and is staged; any left over is
  // Refusal::LiveAssetUnreferenced.
  [[nodiscard]] static Result<Bundle> from_live_bootstrap_blobs(const ProjectSnapshot& snapshot,
                                                                std::map<std::string, Bytes> blobs);

  // A command executor over this bundle, for one call.
  [[nodiscard]] executor::CommandExecutor executor() {
    return executor::CommandExecutor(connection_, project_id_, read_only_, &budget_check_);
  }

  // The production as the check of open or open_read_only read it, once, while no program has
  // written to the database since; none otherwise, when it is to be read again. So the caller's
  // checked_snapshot does not read the whole production a second time.
  [[nodiscard]] std::optional<ProjectSnapshot> take_read_at_open();

  [[nodiscard]] const BundleFiles& files() const { return files_; }
  [[nodiscard]] BundleFiles& files() { return files_; }
  [[nodiscard]] const std::string& project_id() const { return project_id_; }
  [[nodiscard]] bool read_only() const { return read_only_; }
  [[nodiscard]] sqlite::Connection& connection() { return connection_; }

 private:
  // open, but for the sentence of another program's lock.
  [[nodiscard]] static Result<Bundle> open_writable(const std::filesystem::path& folder);

  // What a private copy does with an older version.
  enum class OlderVersion : std::uint8_t { Upgrade, UpgradeWithBackupFolder, Refuse };
  [[nodiscard]] static Result<Bundle> read_copy(const std::filesystem::path& folder,
                                                sqlite::ViewFiles files, memory::ReaderUse use,
                                                OlderVersion older, sqlite::IndexUse index);

  Bundle(BundleFiles files, std::string project_id, sqlite::Connection connection, bool read_only)
      : files_(std::move(files)),
        project_id_(std::move(project_id)),
        connection_(std::move(connection)),
        read_only_(read_only),
        log_checkpoint_(checkpoint_off_thread()
                            ? std::make_unique<LogCheckpoint>(connection_.handle())
                            : nullptr) {}

  // On disk and writable: the log is checkpointed off the writing thread.
  [[nodiscard]] bool checkpoint_off_thread() const {
    return !read_only_ && std::holds_alternative<Disk>(files_);
  }

  // Keeps `snapshot`, read by the open's check, unless a program committed to
  // the database since its files stood as `before`.
  void keep_read_at_open(ProjectSnapshot snapshot, const LogStamps& before);

  struct ReadAtOpen {
    ProjectSnapshot snapshot;
    std::int64_t data_version = 0;  // this connection's, when kept
  };

  BundleFiles files_;
  std::optional<ReadAtOpen> read_at_open_;
  std::string project_id_;  // the one `projects` row
  sqlite::Connection connection_;
  bool read_only_ = false;                      // no write may go through this bundle
  executor::finance::CheckState budget_check_;  // the budget check's inputs between edits
  bool closed_ = false;                         // close() ran: dropping must not save again
  // Declared after connection_, so it stops before the connection closes.
  std::unique_ptr<LogCheckpoint> log_checkpoint_;
};

}  // namespace kelvo::store::bundle
