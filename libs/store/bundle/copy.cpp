/*
 * Copies a project folder to a new place, as a duplicate that keeps its project id or as a
 * template with a new one, and writes an in-memory bundle out as a folder. Both kinds of copy go
 * through copy_package: it checks the paths, backs up the database, rewrites the copy's records,
 * counts them and copies the other files. The work happens in a staging folder beside the
 * destination, and moving that into place is the last step, so the target name appears with a
 * finished project or not at all. An in-memory bundle is published to a scratch folder first and
 * copied as a template from there.
 */
#include "core/validation/identifier.hpp"
#include "store/bundle/backup.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/duplicate.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/files/file_descriptor.hpp"
#include "store/files/leftovers.hpp"
#include "store/files/temp_file.hpp"
#include "store/sqlite/transaction.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kelvo::store::bundle {

namespace fs = std::filesystem;

namespace {

using summary::BundleSummary;
// The database and the side files SQLite may keep beside it. Committed rows can still sit in the
// -wal file, so these names matter as much as the first.
constexpr std::string_view database_files[] = {"project.sqlite", "project.sqlite-wal",
                                               "project.sqlite-shm", "project.sqlite-journal"};

// True when `inner` is `outer` or lies below it, by whole components.
bool within(const fs::path& inner, const fs::path& outer) {
  // Outer contains inner when the comparison uses up all of outer. For outer /a/b, /a/b/c matches
  // and /a/bc does not. The paths must be canonical, as a link or ".." would defeat a comparison
  // by name.
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// Looks at the entry itself and does not follow a link, so callers see a link as a link. When
// missing_is_error is false, a missing entry comes back as a status of type not_found.
Result<fs::file_status> status_of(const fs::path& path, bool missing_is_error) {
  std::error_code code;
  const auto status = fs::symlink_status(path, code);
  if (code && (missing_is_error || code != std::errc::no_such_file_or_directory)) {
    return std::unexpected(io_error(code));
  }
  return status;
}

// The main database must exist, while its side files may be missing. Whatever exists must be a
// regular file.
Status check_source_database(const fs::path& source) {
  for (const std::string_view name : database_files) {
    auto status = status_of(source / name, name == "project.sqlite");
    if (!status) return std::unexpected(status.error());
    if (status->type() == fs::file_type::not_found) continue;
    if (status->type() != fs::file_type::regular) {
      return refuse(Refusal::DatabaseFilesNotRegular);
    }
  }
  return {};
}

// The destination's parent as given ("." for a bare name); none for a root
// or an empty path.
std::optional<fs::path> parent_of(const fs::path& destination) {
  if (destination.empty() || destination == destination.root_path()) return std::nullopt;
  fs::path parent = destination.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Reads the counts in one transaction so that they agree with each other. The id must be the one
// the copy has by then, after any rewriting.
Result<BundleSummary> summarise(const fs::path& database, const std::string& project_id) {
  auto connection =
      sqlite::Connection::open(database.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
  if (!connection) return std::unexpected(connection.error());
  auto transaction =
      sqlite::Transaction::begin(*connection, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(transaction.error());
  auto counted = summary::read(*connection, project_id);
  if (!counted) return counted;
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return counted;
}

// Backs the source database up into the staging folder from one read
// transaction; returns its project id.
Result<std::string> copy_database(const fs::path& source, const fs::path& staging) {
  auto connection = sqlite::Connection::open((source / "project.sqlite").string(),
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
  if (!connection) return std::unexpected(connection.error());
  if (auto timeout = connection->set_busy_timeout(busy_timeout); !timeout) {
    return std::unexpected(timeout.error());
  }
  // The first read fixes the state this transaction sees, so the version, the project id and the
  // backup all describe the same moment even if another connection writes meanwhile.
  auto transaction =
      sqlite::Transaction::begin(*connection, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(transaction.error());
  // Refuses an unreadable version before any copying starts.
  if (auto version = readable_version(*connection); !version) {
    return std::unexpected(version.error());
  }
  auto project_id = find_project(*connection);
  if (!project_id) return project_id;
  if (auto copied = backup(*connection, staging / "project.sqlite", IntegrityCheck::Run); !copied) {
    return std::unexpected(copied.error());
  }
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return project_id;
}

// Meant for the staged copy: it opens its database for writing, while the source is opened
// read-only.
Status detach_from_live(const fs::path& database) {
  auto connection =
      sqlite::Connection::open(database.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
  if (!connection) return std::unexpected(connection.error());
  return duplicate::reset_live_metadata(*connection);
}

constexpr mode_t open_folder = 0777;  // before the umask

Status make_folder(const fs::path& folder, mode_t mode) {
  if (::mkdir(folder.c_str(), mode) != 0) return std::unexpected(last_io_error());
  return {};
}

// The folder may already exist from the file copy, hence EEXIST is accepted; a project without
// assets still gets one. A registered asset that is missing or is not a regular file fails the
// template.
Status check_template_assets(const fs::path& assets, const duplicate::Digests& digests,
                             mode_t mode) {
  if (::mkdir(assets.c_str(), mode) != 0 && errno != EEXIST)
    return std::unexpected(last_io_error());
  for (const std::string& digest : digests) {
    auto status = status_of(assets / digest, true);
    if (!status) return std::unexpected(status.error());
    if (status->type() != fs::file_type::regular) {
      return refuse(Refusal::TemplateAssetNotRegular);
    }
  }
  return {};
}

Status write_new_file(const fs::path& file, const Bytes& bytes) {
  // O_EXCL fails if the name exists, even as a link, so nothing is overwritten.
  const files::FileDescriptor file_fd{
      ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
  if (file_fd.fd < 0) return std::unexpected(last_io_error());
  // One write may take fewer bytes than asked. If 6 of 10 are taken, the next round starts at byte
  // 6. An interrupted call changes nothing and is tried again.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(file_fd.fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno != EINTR) return std::unexpected(last_io_error());
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  if (::fsync(file_fd.fd) != 0) return std::unexpected(last_io_error());
  return {};
}

}  // namespace

Result<BundleSummary> Bundle::copy_package(const fs::path& source, const fs::path& destination,
                                           std::optional<std::string_view> new_project_id) {
  // The source is checked without following a link, so a link to a project folder is refused too.
  auto source_status = status_of(source, true);
  if (!source_status) return std::unexpected(source_status.error());
  if (source_status->type() != fs::file_type::directory) {
    return refuse(Refusal::SourceNotProject);
  }
  std::error_code code;
  const fs::path canonical_source = fs::canonical(source, code);
  if (code) return std::unexpected(io_error(code));
  const auto parent = parent_of(destination);
  if (!parent) return refuse(Refusal::NoDestination);
  const fs::path canonical_parent = fs::canonical(*parent, code);
  if (code) return std::unexpected(io_error(code));
  // A destination with a trailing slash has an empty filename, and ".." would name a folder above
  // the parent.
  const fs::path name = destination.filename();
  if (name.empty() || name == "..") return refuse(Refusal::NoDestination);
  const fs::path target = canonical_parent / name;
  // Refuses both directions: a copy placed inside its source would become part of what is being
  // copied, and a source below the target is refused likewise. Equal paths count as within.
  if (within(target, canonical_source) || within(canonical_source, target)) {
    return refuse(Refusal::CopyInsideSource);
  }
  // Gives an early, clear answer before the long work. The name may still be taken later, which is
  // why the final move must not replace anything either.
  auto target_status = status_of(target, false);
  if (!target_status) return std::unexpected(target_status.error());
  if (target_status->type() != fs::file_type::not_found) {
    return std::unexpected(
        IoError{std::make_error_code(std::errc::file_exists), "The destination already exists."});
  }
  if (auto checked = check_source_database(canonical_source); !checked) {
    return std::unexpected(checked.error());
  }

  files::remove_leftovers(canonical_parent);
  auto staging = files::TempFolder::create(canonical_parent);
  if (!staging) return std::unexpected(staging.error());
  // The copy is never more open than the source's folder, nor is a folder
  // the source lacks.
  const mode_t copy_folder_mode =
      files::no_more_open_than(open_folder, static_cast<mode_t>(source_status->permissions()));
  staging->narrow_to(copy_folder_mode);
  const fs::path database = staging->path() / "project.sqlite";
  auto old_id = copy_database(canonical_source, staging->path());
  if (!old_id) return std::unexpected(old_id.error());
  const std::string project_id = new_project_id ? std::string(*new_project_id) : *old_id;
  // A template gets its new id and an empty snapshots folder. A plain duplicate keeps its id and
  // has its live metadata reset instead.
  if (new_project_id) {
    if (auto reset = duplicate::reset_template(database, *old_id, project_id); !reset) {
      return std::unexpected(reset.error());
    }
    if (auto made = make_folder(staging->path() / "snapshots", copy_folder_mode); !made) {
      return std::unexpected(made.error());
    }
  } else if (auto detached = detach_from_live(database); !detached) {
    return std::unexpected(detached.error());
  }
  // Has to follow the rewriting above, since it looks the project up by its final id.
  auto counted = summarise(database, project_id);
  if (!counted) return counted;

  // No value means a plain duplicate. An empty set is different: a template whose project has no
  // registered assets, which still gets its assets folder.
  std::optional<duplicate::Digests> digests;
  if (new_project_id) {
    auto registered = duplicate::registered_assets(database);
    if (!registered) return std::unexpected(registered.error());
    digests = std::move(*registered);
  }
  if (auto copied = duplicate::copy_files(canonical_source, staging->path(), digests); !copied) {
    return std::unexpected(copied.error());
  }
  if (digests) {
    if (auto checked =
            check_template_assets(staging->path() / "assets", *digests, copy_folder_mode);
        !checked) {
      return std::unexpected(checked.error());
    }
  }
  // Nothing after this step can fail, because the counts to return were read beforehand.
  if (auto moved = staging->persist_no_replace(target); !moved)
    return std::unexpected(moved.error());
  return counted;
}

Result<BundleSummary> Bundle::duplicate(const fs::path& source, const fs::path& destination) {
  return copy_package(source, destination, std::nullopt);
}

Result<BundleSummary> Bundle::duplicate_as_template(const fs::path& source,
                                                    const fs::path& destination,
                                                    std::string_view new_project_id) {
  // Checks the id before anything is read or created.
  if (auto valid = validation::identifier(new_project_id); !valid) {
    return std::unexpected(valid.error());
  }
  return copy_package(source, destination, new_project_id);
}

Result<BundleSummary> Bundle::save_template(const fs::path& destination,
                                            std::string_view new_project_id) {
  // The copy opens its own connection to the folder, so it contains what has been committed and
  // not a transaction still open here.
  if (const auto* disk = std::get_if<Disk>(&files_)) {
    return duplicate_as_template(disk->folder, destination, new_project_id);
  }
  auto scratch = files::TempFolder::create_in_system_temp();
  if (!scratch) return std::unexpected(scratch.error());
  // Publishing needs a name that does not exist yet, and the scratch folder itself does. The
  // scratch object must stay alive until the copy below has returned.
  const fs::path published = scratch->path() / "project";
  if (auto written = publish_memory(published); !written) return std::unexpected(written.error());
  return duplicate_as_template(published, destination, new_project_id);
}

// Works for an in-memory bundle and refuses one on disk. The staging folder receives the same
// three entries as a new bundle: assets, snapshots and the database.
Status Bundle::publish_memory(const fs::path& destination) {
  const auto* memory = std::get_if<Memory>(&files_);
  if (memory == nullptr) return refuse(Refusal::NotSandbox);
  const auto parent = parent_of(destination);
  if (!parent) return refuse(Refusal::NoDestination);
  files::remove_leftovers(*parent);
  auto staging = files::TempFolder::create(*parent);
  if (!staging) return std::unexpected(staging.error());
  for (const std::string_view folder : {"assets", "snapshots"}) {
    if (auto made = make_folder(staging->path() / folder, open_folder); !made) return made;
  }
  if (auto copied = backup(connection_, staging->path() / "project.sqlite", IntegrityCheck::Run);
      !copied) {
    return copied;
  }
  // Each asset becomes a file named by its digest, the form in which check_template_assets looks
  // for it later.
  for (const auto& [digest, bytes] : memory->assets) {
    if (auto written = write_new_file(staging->path() / "assets" / digest, bytes); !written) {
      return written;
    }
  }
  return staging->persist_no_replace(destination);
}

}  // namespace kelvo::store::bundle
