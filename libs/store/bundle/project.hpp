// The checks and lookups shared by every way of making or opening a bundle:
// the rules for a new project's id and title, the one project row a database
// must hold, and the connection settings of an on-disk bundle.
// Functions of one connection, no threads, no locks.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace kelvo::store::bundle {

// The id must pass validation::identifier (Validation), then the title,
// trimmed of white space, must not be empty (BlankTitle).
[[nodiscard]] Status validate_project(std::string_view id, std::string_view title);

// The id of the database's one `projects` row; none or several: ProjectCount.
[[nodiscard]] Result<std::string> find_project(sqlite::Connection& connection);

// For every connection of an on-disk bundle that may write, in this order:
// a 2-second busy timeout, foreign keys on, write-ahead logging (persistent
// in the file), synchronous NORMAL, temporary storage in memory and a page
// cache of 16,000 KiB. The first failure is returned.
[[nodiscard]] Status configure(sqlite::Connection& connection);

// The busy timeout every file connection of a bundle waits for a lock.
inline constexpr std::chrono::milliseconds busy_timeout{2000};

}  // namespace kelvo::store::bundle
