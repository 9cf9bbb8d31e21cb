#include "store/sqlite/backup.hpp"

#include <sqlite3.h>

namespace kelvo::store::sqlite {

void Backup::Finish::operator()(sqlite3_backup* backup) const noexcept {
  sqlite3_backup_finish(backup);
}

Result<Backup> Backup::start(Connection& target, Connection& source) {
  sqlite3_backup* raw = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
  if (raw == nullptr)
    return std::unexpected(target.last_error(sqlite3_extended_errcode(target.handle())));
  return Backup(target, raw);
}

Result<Backup::Progress> Backup::step(int pages) {
  const int code = sqlite3_backup_step(backup_.get(), pages);
  switch (code & 0xFF) {
    case SQLITE_OK:
      return Progress::More;
    case SQLITE_DONE:
      return Progress::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Progress::Busy;
    default:
      return std::unexpected(Error{code, sqlite3_errstr(code)});
  }
}

Status Backup::finish() {
  const int code = sqlite3_backup_finish(backup_.release());
  if (code != SQLITE_OK) return std::unexpected(target_->last_error(code));
  return {};
}

}  // namespace kelvo::store::sqlite
