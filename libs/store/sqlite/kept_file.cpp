/*
 * Lends out descriptors by device, inode and open flags, and takes them back into one process-wide
 * pool guarded by its mutex. KeptFile::open looks for an idle descriptor before it asks the system
 * for a new one, and the destructor unlocks the descriptor and returns it, closing it only when
 * the file has no name left.
 */
#include "store/sqlite/kept_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace kelvo::store::sqlite {
namespace {

struct Pool {
  std::mutex mutex;
  std::map<KeptFile::Key, std::vector<int>> idle;
};

Pool& pool() {
  static Pool* kept = new Pool;  // never destroyed: descriptors outlive every static
  return *kept;
}

}  // namespace

std::expected<KeptFile, int> KeptFile::open(const std::filesystem::path& file, int flags) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::unexpected(errno);
  if (S_ISLNK(info.st_mode)) return std::unexpected(ELOOP);
  Key key{info.st_dev, info.st_ino, flags};
  {
    Pool& kept = pool();
    const std::lock_guard lock(kept.mutex);
    // An entry stays in the map after its last descriptor is lent, so an empty vector counts as a
    // miss.
    if (auto found = kept.idle.find(key); found != kept.idle.end() && !found->second.empty()) {
      const int descriptor = found->second.back();
      found->second.pop_back();
      return KeptFile(descriptor, key);
    }
  }
  const int descriptor = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::unexpected(errno);
  // The file at that name may have been replaced since: kept by what it is.
  if (::fstat(descriptor, &info) == 0) key = Key{info.st_dev, info.st_ino, flags};
  return KeptFile(descriptor, key);
}

KeptFile::~KeptFile() {
  if (descriptor_ < 0) return;
  struct flock all {};
  all.l_type = F_UNLCK;
  all.l_whence = SEEK_SET;
  // Start and length are zero, which means the whole file, so the next borrower inherits no lock.
  static_cast<void>(::fcntl(descriptor_, F_OFD_SETLK, &all));
  struct stat info {};
  if (::fstat(descriptor_, &info) == 0 && info.st_nlink == 0) {
    ::close(descriptor_);
    return;
  }
  Pool& kept = pool();
  const std::lock_guard lock(kept.mutex);
  kept.idle[key_].push_back(descriptor_);
}

}  // namespace kelvo::store::sqlite
