// SQLite's online backup from one connection's "main" database into
// another's, step by step. The backup object must be finished (or dropped)
// before either connection is closed; one thread at a time.
#pragma once

#include "store/sqlite/connection.hpp"
#include "store/sqlite/error.hpp"

#include <cstdint>
#include <memory>

struct sqlite3_backup;

namespace kelvo::store::sqlite {

class Backup {
 public:
  enum class Progress : std::uint8_t { More, Done, Busy };

  [[nodiscard]] static Result<Backup> start(Connection& target, Connection& source);

  // Copies up to `pages` pages. Busy: the source or target was busy or locked
  // for this step; the backup may be stepped again.
  [[nodiscard]] Result<Progress> step(int pages);

  // Releases the backup and reports any error it ended with.
  [[nodiscard]] Status finish();

 private:
  struct Finish {
    void operator()(sqlite3_backup* backup) const noexcept;
  };
  Backup(Connection& target, sqlite3_backup* backup) : target_(&target), backup_(backup) {}
  Connection* target_;  // not owned
  std::unique_ptr<sqlite3_backup, Finish> backup_;
};

}  // namespace kelvo::store::sqlite
