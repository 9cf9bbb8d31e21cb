// The database schema of a project bundle and its migrations.
//
// The schema version is SQLite's `PRAGMA user_version` and equals the number
// of migration scripts applied; script N takes a database from version N - 1
// to N and ends by setting the version, inside the caller's transaction, so
// the version commits or rolls back with the change. A database created
// fresh and one migrated from any older version end with the same tables,
// columns in the same order, constraints and indexes.
//
// Indexes that only speed a query, and the elements' match keys, are no part
// of the version: they are added after the migrations wherever the database
// is written, so readers of version 12 open the file unchanged, and every
// query stays correct on a database without them. One earlier build of this
// program wrote the indexes as a version 13 instead; that exact shape is read
// as version 12 and taken back to it by migrate(). Any other database at 13
// belongs to a newer format.
//
// All functions run on the one connection given and start no threads.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <string_view>

namespace kelvo::store::bundle {

inline constexpr std::int64_t schema_version = 12;

// Version 12 with the speed indexes, as one earlier build wrote it.
inline constexpr std::int64_t index_only_version = 13;

// The text of migration script `version` (1 to schema_version).
[[nodiscard]] std::string_view migration_script(std::int64_t version);

// Fills a new, empty database: runs every script in one transaction and adds
// the one `projects` row with `project_id` and `title` (every other column
// at its default), with the speed indexes. On failure the transaction is rolled back and the first
// error returned, so the database holds either the whole schema with its
// project, or nothing.
[[nodiscard]] Status initialize(sqlite::Connection& connection, std::string_view project_id,
                                std::string_view title);

// Adds the one `projects` row with `project_id` and `title` (every other
// column at its default) to a database that holds the whole schema.
[[nodiscard]] Status add_project(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view title);

// Runs scripts current + 1 to schema_version in order; stops at the first
// failure. From index_only_version it only sets the version back to
// schema_version. The caller supplies the transaction and refuses what
// readable_version() refuses first (0 would run every script).
[[nodiscard]] Status migrate(sqlite::Connection& connection, std::int64_t current);

// The database's version when this program can read it: 1 to
// schema_version, or index_only_version when the schema is exactly that
// shape. Otherwise Error::SchemaVersion with the version found.
[[nodiscard]] Result<std::int64_t> readable_version(sqlite::Connection& connection);

// Creates the speed indexes that are missing. Run after the migrations on a
// writable database.
[[nodiscard]] Status add_speed_indexes(sqlite::Connection& connection);

// Creates what is missing of the elements' match keys (the table
// `element_keys`, its indexes and the triggers on `elements` that mark keys
// pending), marking every stored element pending when the table is new. Like
// the speed indexes no part of the version, and not in the shape that
// index_only_version names: run after add_speed_indexes on a database that
// edits may write. A failure leaves none of it.
[[nodiscard]] Status add_element_keys(sqlite::Connection& connection);

}  // namespace kelvo::store::bundle
