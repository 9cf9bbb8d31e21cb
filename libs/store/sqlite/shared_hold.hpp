// A hold on a database in the kernel, taken with the locks SQLite's Unix
// file layer uses but without SQLite, so it writes, creates and removes
// nothing: the database file's shared lock, as every reader takes it, and a
// lock on the byte of the log's index (-shm) that every connection using the
// index holds a read lock on while it is open.
//
// While held, no program can write the database file in rollback-journal
// mode, roll back a journal, or fold and remove the log at its close (each
// needs the exclusive lock); and by what the hold found of the index:
//   - IndexUse::InUse: a session has the index open; the hold keeps it open,
//     so it is never remade from the log meanwhile, and SQLite's own shared
//     read through it is consistent;
//   - IndexUse::Kept: an index nobody had open; the hold keeps every session
//     from opening it (SQLite's own opens wait and try again), so the
//     database and its log stay as they are;
//   - IndexUse::Unused: no index, or one this program may not lock; a session
//     may start meanwhile and make or open it, which the index's stamp shows.
// The locks go with the hold, or with the program when it is killed. One
// thread at a time per hold.
#pragma once

#include "store/sqlite/error.hpp"
#include "store/sqlite/kept_file.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace kelvo::store::sqlite {

enum class IndexUse : std::uint8_t { Unused, InUse, Kept };

class SharedHold {
 public:
  // Waits up to `timeout` while a writer holds or is about to take the
  // exclusive lock, or a connection sets up the index: SQLITE_BUSY past it.
  // SQLITE_CANTOPEN with the system's text when the database cannot be
  // opened for reading.
  [[nodiscard]] static Result<SharedHold> take(const std::filesystem::path& database,
                                               std::chrono::milliseconds timeout);

  [[nodiscard]] IndexUse index() const { return index_; }

 private:
  SharedHold(KeptFile database, std::optional<KeptFile> index, IndexUse use)
      : database_(std::move(database)), index_file_(std::move(index)), index_(use) {}

  KeptFile database_;
  std::optional<KeptFile> index_file_;  // none without an index
  IndexUse index_ = IndexUse::Unused;
};

}  // namespace kelvo::store::sqlite
