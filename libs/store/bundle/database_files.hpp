// The database file of a bundle folder and its SQLite side files, and the
// checks that keep links and other non-regular entries out of them.
// File-system reads only; safe from any thread.
#pragma once

#include "store/error.hpp"

#include <filesystem>
#include <string_view>

namespace kelvo::store::bundle {

inline constexpr std::string_view database_file = "project.sqlite";
inline constexpr std::string_view wal_file = "project.sqlite-wal";
inline constexpr std::string_view shm_file = "project.sqlite-shm";
inline constexpr std::string_view journal_file = "project.sqlite-journal";
inline constexpr std::string_view assets_folder = "assets";
inline constexpr std::string_view snapshots_folder = "snapshots";

// The folder's canonical path (Io when it cannot be resolved).
[[nodiscard]] Result<std::filesystem::path> canonical_folder(const std::filesystem::path& folder);

// `project.sqlite` in `folder`, examined without following a link: Io when
// missing, Refusal::DatabaseNotRegular when not regular.
[[nodiscard]] Status check_database_file(const std::filesystem::path& folder);

// The -wal and -shm side files, where present, must be regular files: SQLite writes through them,
// so a link would send its writes elsewhere. Refusal::DatabaseFilesNotRegular otherwise; Io when
// one cannot be examined for another reason than its absence.
[[nodiscard]] Status check_side_files(const std::filesystem::path& folder);

// The `snapshots` entry of the bundle `folder`: a link or anything but a
// folder is refused with Refusal::SnapshotsFolderNotDirectory, as assets/
// is, so no copy of the database is written outside the bundle; a missing
// one passes.
[[nodiscard]] Status check_snapshots_folder(const std::filesystem::path& folder);

}  // namespace kelvo::store::bundle
