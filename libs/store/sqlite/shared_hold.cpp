#include "store/sqlite/shared_hold.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace kelvo::store::sqlite {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The bytes SQLite's Unix file layer locks (os_unix.c): on the database
// file, the pending byte a reader takes for a moment and a writer keeps
// before the exclusive lock, then the range every reader holds; on the
// index, the byte every connection using it holds.
constexpr off_t pending_byte = 0x40000000;
constexpr off_t shared_first = pending_byte + 2;
constexpr off_t shared_size = 510;
constexpr off_t index_in_use_byte = 128;

constexpr std::chrono::microseconds pause{500};

// An open-file-description lock, so it is this hold's own, never merged
// with the locks SQLite takes in this program.
bool set_lock(int descriptor, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

bool held_elsewhere() { return errno == EAGAIN || errno == EACCES; }

Error system_error(int code, const fs::path& file, int failure) {
  return Error{code, "Could not lock " + file.string() + ": " + std::strerror(failure)};
}

// The shared lock as a reader takes it: the pending byte first, so a
// writer waiting for the exclusive lock is not starved; none while a writer
// holds or waits for it.
Result<bool> take_shared(int database, const fs::path& file) {
  if (!set_lock(database, F_RDLCK, pending_byte, 1)) {
    if (held_elsewhere()) return false;
    return std::unexpected(system_error(SQLITE_IOERR_LOCK, file, errno));
  }
  const bool shared = set_lock(database, F_RDLCK, shared_first, shared_size);
  const int failure = errno;
  static_cast<void>(set_lock(database, F_UNLCK, pending_byte, 1));
  if (shared) return true;
  errno = failure;
  if (held_elsewhere()) return false;
  return std::unexpected(system_error(SQLITE_IOERR_LOCK, file, errno));
}

struct IndexHold {
  std::optional<KeptFile> file;
  IndexUse use = IndexUse::Unused;
};

// Without write access no session can be kept out; one that has the index
// open is kept in, one that starts meanwhile shows in the index's stamp.
Result<std::optional<IndexHold>> share_index(const fs::path& file) {
  auto index = KeptFile::open(file, O_RDONLY);
  if (!index && index.error() == ENOENT) return IndexHold{};
  if (!index) return std::unexpected(system_error(SQLITE_CANTOPEN, file, index.error()));
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = index_in_use_byte;
  probe.l_len = 1;
  if (::fcntl(index->get(), F_OFD_GETLK, &probe) != 0)
    return std::unexpected(system_error(SQLITE_IOERR_LOCK, file, errno));
  if (probe.l_type == F_UNLCK) return IndexHold{};
  if (set_lock(index->get(), F_RDLCK, index_in_use_byte, 1))
    return IndexHold{std::move(*index), IndexUse::InUse};
  if (held_elsewhere()) return std::nullopt;
  return std::unexpected(system_error(SQLITE_IOERR_LOCK, file, errno));
}

// What the index's byte tells, with the lock that keeps it so; none while
// a connection holds it alone (setting the index up).
Result<std::optional<IndexHold>> take_index(const fs::path& file) {
  auto index = KeptFile::open(file, O_RDWR);
  if (!index && index.error() == ENOENT) return IndexHold{};
  if (!index && (index.error() == EACCES || index.error() == EROFS)) return share_index(file);
  if (!index) return std::unexpected(system_error(SQLITE_CANTOPEN, file, index.error()));
  if (set_lock(index->get(), F_WRLCK, index_in_use_byte, 1))
    return IndexHold{std::move(*index), IndexUse::Kept};
  if (!held_elsewhere()) return std::unexpected(system_error(SQLITE_IOERR_LOCK, file, errno));
  if (set_lock(index->get(), F_RDLCK, index_in_use_byte, 1))
    return IndexHold{std::move(*index), IndexUse::InUse};
  if (held_elsewhere()) return std::nullopt;
  return std::unexpected(system_error(SQLITE_IOERR_LOCK, file, errno));
}

}  // namespace

Result<SharedHold> SharedHold::take(const fs::path& database, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const fs::path index_file(database.native() + "-shm");
  for (;;) {
    auto file = KeptFile::open(database, O_RDONLY);
    if (!file) return std::unexpected(system_error(SQLITE_CANTOPEN, database, file.error()));
    const auto shared = take_shared(file->get(), database);
    if (!shared) return std::unexpected(shared.error());
    if (*shared) {
      auto index = take_index(index_file);
      if (!index) return std::unexpected(index.error());
      if (*index) return SharedHold(std::move(*file), std::move((*index)->file), (*index)->use);
    }
    if (Clock::now() >= deadline) return std::unexpected(Error{SQLITE_BUSY, "database is locked"});
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace kelvo::store::sqlite
