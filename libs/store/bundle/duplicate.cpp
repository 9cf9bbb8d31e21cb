/*
 * This code copies a bundle's files into a staging folder and rewrites a copied database so that
 * it stands on its own. The file walk leaves the top-level database files out, so the database has
 * to reach the staging folder by another way. For a template, registered_assets supplies the
 * digests that copy_files uses as its filter, and reset_template then gives the copied database
 * its new project id. Errors are returned at once and nothing is cleaned up here, so a failed call
 * can leave a partial staging folder to its caller.
 */
#include "store/bundle/duplicate.hpp"

#include "core/assets/project_asset.hpp"
#include "store/files/file_descriptor.hpp"
#include "store/files/temp_file.hpp"
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"
#include "store/sqlite/transaction.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace kelvo::store::bundle::duplicate {

namespace fs = std::filesystem;

namespace {

using CloseFd = files::FileDescriptor;

struct CloseDir {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

// Files written part-way: the program's own temporaries, and the ".tmp"
// names earlier versions gave them.
bool is_temporary(std::string_view name) {
  return name.starts_with(".tmp") || files::is_temp_name(name, files::TempKind::File) ||
         files::is_temp_name(name, files::TempKind::Folder);
}

bool is_database_file(std::string_view name) {
  return name == "project.sqlite" || name == "project.sqlite-wal" || name == "project.sqlite-shm" ||
         name == "project.sqlite-journal";
}

Status copy_content(int from, mode_t from_mode, const fs::path& target) {
  // O_EXCL makes an existing target, even a link, an error instead of something to overwrite. The
  // mode is limited at creation, so the copy is never briefly more open than its source.
  CloseFd to{::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                    files::no_more_open_than(0666, from_mode))};
  if (to.fd < 0) return std::unexpected(last_io_error());
  std::array<char, 65536> buffer{};
  while (true) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_io_error());
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      // A write may take less than it was given. If 65536 bytes were read and 4096 written, the
      // next turn starts at offset 4096 with 61440 left.
      const ssize_t put =
          ::write(to.fd, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(last_io_error());
      }
      done += put;
    }
  }
  // Waits for the content to reach the disk, and catches write errors that only surface at that
  // point.
  if (::fsync(to.fd) != 0) return std::unexpected(last_io_error());
  return {};
}

// Walks the open folder `folder` into `target`, which exists.
Status walk(int folder, const fs::path& target, const std::optional<Digests>& digests, bool top) {
  // The directory stream takes over the descriptor it is given and closes it at the end. The
  // duplicate keeps `folder` itself open, as the openat calls below need it and the caller closes
  // it.
  const int listed = ::dup(folder);
  if (listed < 0) return std::unexpected(last_io_error());
  std::unique_ptr<DIR, CloseDir> dir(::fdopendir(listed));
  if (!dir) {
    ::close(listed);
    return std::unexpected(last_io_error());
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error, and only errno, cleared beforehand,
  // tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) names.emplace_back(entry->d_name);
  if (errno != 0) return std::unexpected(last_io_error());

  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    if (digests) {
      // With digests {d}, the top level skips notes.txt and enters assets, and in there a file is
      // copied only if its name is d. An empty set is still a filter and copies no asset, unlike
      // an absent one, which copies everything but leftovers and database files.
      if (top ? name != "assets" : !digests->contains(name)) continue;
    } else if (is_temporary(name) || (top && is_database_file(name))) {
      continue;
    }
    // Opening relative to the held folder and asking the descriptor for its type means that the
    // entry examined is the one copied, even if the name is replaced meanwhile. A link fails here
    // with ELOOP.
    CloseFd entry{::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    if (entry.fd < 0) return std::unexpected(last_io_error());
    struct stat info {};
    if (::fstat(entry.fd, &info) != 0) return std::unexpected(last_io_error());
    const fs::path to = target / name;
    if (S_ISREG(info.st_mode)) {
      // The opening was non-blocking only so that a FIFO could not hang it.
      const int flags = ::fcntl(entry.fd, F_GETFL);
      if (flags < 0 || ::fcntl(entry.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return std::unexpected(last_io_error());
      }
      if (auto copied = copy_content(entry.fd, info.st_mode, to); !copied) return copied;
    } else if (S_ISDIR(info.st_mode)) {
      if (::mkdir(to.c_str(), files::no_more_open_than(0777, info.st_mode)) != 0)
        return std::unexpected(last_io_error());
      // Passing false for `top` means that a file called project.sqlite in a subfolder of a
      // duplicate is copied like any other.
      if (auto walked = walk(entry.fd, to, digests, false); !walked) return walked;
    } else {
      return std::unexpected(IoError{std::make_error_code(std::errc::invalid_argument),
                                     "Project files must be regular files or directories."});
    }
  }
  return {};
}

Result<sqlite::Connection> open_database(const fs::path& database, int flags) {
  auto connection = sqlite::Connection::open(database.string(), flags);
  if (!connection) return std::unexpected(connection.error());
  return std::move(*connection);
}

Status run(sqlite::Connection& connection, std::string_view sql) {
  if (auto ran = connection.execute_batch(sql); !ran) return std::unexpected(ran.error());
  return {};
}

// Doubles inner quotes as SQL requires, so a"b becomes "a""b".
std::string quoted_identifier(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace

Status copy_files(const fs::path& source, const fs::path& staging,
                  const std::optional<Digests>& digests) {
  // The staging folder must already exist, since the walk creates only what goes inside it.
  CloseFd folder{::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (folder.fd < 0) return std::unexpected(last_io_error());
  return walk(folder.fd, staging, digests, true);
}

Status reset_live_metadata(sqlite::Connection& connection) {
  auto version = connection.query_integer("PRAGMA user_version");
  if (!version) return std::unexpected(version.error());
  // Version 11 stops here and 12 goes on. The DELETE statements would fail on a database without
  // these tables.
  if (*version <= 11) return {};
  if (auto emptied =
          run(connection,
              "DELETE FROM confirmation_receipts; DELETE FROM op_log; DELETE FROM sync_state;");
      !emptied) {
    return emptied;
  }
  // json_type gives SQL NULL when the key is absent, so {"SetLiveEnrollment":{}} matches and
  // {"DeleteTake":{"id":"t"}} stays.
  static const rows::described::Delete enrollments(
      rows::history::history_table, "json_type(command_json, '$.SetLiveEnrollment') IS NOT NULL");
  return enrollments.run(connection);
}

Status reset_template(const fs::path& database, std::string_view old_id, std::string_view new_id) {
  auto connection =
      open_database(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
  if (!connection) return std::unexpected(connection.error());
  if (auto on = run(*connection, "PRAGMA foreign_keys = ON"); !on) return on;
  {
    auto transaction =
        sqlite::Transaction::begin(*connection, sqlite::Transaction::Behaviour::Deferred);
    if (!transaction) return std::unexpected(transaction.error());
    // Rows are moved to the new id before the project itself has it, so they briefly refer to a
    // project that does not exist. SQLite clears this setting at every commit, so it is set inside
    // the transaction.
    if (auto deferred = run(*connection, "PRAGMA defer_foreign_keys = ON"); !deferred)
      return deferred;
    static const rows::described::Delete whole_history(rows::history::history_table, {});
    if (auto emptied = whole_history.run(*connection); !emptied) return emptied;
    if (auto detached = reset_live_metadata(*connection); !detached) return detached;
    // The tables are found through their foreign keys, so a new table is moved too if its
    // project_id refers to projects. DISTINCT keeps a table with several such keys from being
    // listed twice. The names are gathered first, so no table is updated while the query is still
    // running.
    auto tables = connection->prepare(
        "SELECT DISTINCT schema.name FROM sqlite_schema schema\n"
        "JOIN pragma_foreign_key_list(schema.name) fk\n"
        "WHERE schema.type = 'table' AND fk.\"table\" = 'projects' AND fk.\"from\" = 'project_id'");
    if (!tables) return std::unexpected(tables.error());
    std::vector<std::string> names;
    while (true) {
      auto row = tables->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
      auto name = tables->text(0);
      if (!name) return std::unexpected(name.error());
      names.push_back(std::move(*name));
    }
    for (const std::string& table : names) {
      // The name comes from the database's own schema; identifiers cannot be bound.
      const std::string sql =
          "UPDATE " + quoted_identifier(table) + " SET project_id = ?2 WHERE project_id = ?1";
      if (auto moved = connection->execute(sql, old_id, new_id); !moved) {
        return std::unexpected(moved.error());
      }
    }
    if (auto renamed = connection->execute(
            "UPDATE projects SET id = ?2, created_at = CURRENT_TIMESTAMP, updated_at = "
            "CURRENT_TIMESTAMP WHERE id = ?1",
            old_id, new_id);
        !renamed) {
      return std::unexpected(renamed.error());
    }
    if (auto committed = transaction->commit(); !committed)
      return std::unexpected(committed.error());
  }
  // VACUUM cannot run inside a transaction, hence the block above that ends it first. It rebuilds
  // the file, so the deleted history does not linger in unused pages.
  return run(*connection, "VACUUM");
}

Result<Digests> registered_assets(const fs::path& database) {
  auto connection = open_database(database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
  if (!connection) return std::unexpected(connection.error());
  auto statement = connection->prepare("SELECT sha256 FROM assets");
  if (!statement) return std::unexpected(statement.error());
  Digests out;
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return out;
    auto digest = statement->text(0);
    if (!digest) return std::unexpected(digest.error());
    // The digests go on to be matched against file names, so one malformed value refuses the whole
    // template. Several rows with the same digest become a single entry of the set.
    if (!ProjectAsset::valid_digest(*digest)) return refuse(Refusal::TemplateAssetDigest);
    out.insert(std::move(*digest));
  }
}

}  // namespace kelvo::store::bundle::duplicate
