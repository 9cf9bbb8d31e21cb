// The pieces of whole-bundle copies: the link-refusing file walk, the
// template reset to a new project id, the registered asset digests, the
// Live detachment and the final no-clobber move. Every copy is built in a
// staging folder that its caller owns and removes on failure. Functions of
// their arguments, no threads, no locks.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::store::bundle::duplicate {

using Digests = std::set<std::string, std::less<>>;

// Copies the entries of `source` into `staging`, never following a link
// (a link anywhere copied fails with Io). Without digests (a duplicate):
// everything but temporaries (".tmp*" and the names TempFile and TempFolder
// give) at any depth and the database files at the top. With digests (a
// template): only "assets" and, inside it, the files those digests name. Devices, pipes and sockets
// fail with Io "Project files must be regular files or directories.". No copy is more open than
// its source (files::no_more_open_than).
[[nodiscard]] Status copy_files(const std::filesystem::path& source,
                                const std::filesystem::path& staging,
                                const std::optional<Digests>& digests);

// Moves the project of the database at `database` from `old_id` to
// `new_id` in every table whose project_id refers to projects, empties the
// undo history and the Live tables and stamps the project's times; all in
// one transaction whose deferred foreign keys are checked at commit.
[[nodiscard]] Status reset_template(const std::filesystem::path& database, std::string_view old_id,
                                    std::string_view new_id);

// Every sha256 of the database's `assets` table; Refusal::TemplateAssetDigest for any that is not
// one.
[[nodiscard]] Result<Digests> registered_assets(const std::filesystem::path& database);

// Detaches a copy from Live: empties the Live tables and drops undo rows
// of enrollment commands (schema 12 and later; older databases have none).
[[nodiscard]] Status reset_live_metadata(sqlite::Connection& connection);

}  // namespace kelvo::store::bundle::duplicate
