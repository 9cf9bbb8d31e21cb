// A file descriptor for reading or locking a file that SQLite may lock in
// this program (a database, its log, the log's index), borrowed from a pool
// of this program's own instead of opened and closed: closing any
// descriptor of a file drops every record lock the program holds on it,
// SQLite's own among them, which would let another program take a database
// or remake an index that a connection of this one is using.
//
// A descriptor goes back to the pool when its KeptFile goes, with every
// open-file-description lock taken through it released; one of a file that
// was removed since is closed, as no connection uses that file any longer.
// Safe from any thread; each KeptFile one thread at a time.
#pragma once

#include "store/sqlite/error.hpp"

#include <sys/types.h>

#include <filesystem>
#include <utility>

namespace kelvo::store::sqlite {

class KeptFile {
 public:
  // `file` with `flags` (O_RDONLY or O_RDWR; links are never followed):
  // the errno of the failed open (ENOENT for a missing file) otherwise.
  [[nodiscard]] static std::expected<KeptFile, int> open(const std::filesystem::path& file,
                                                         int flags);

  KeptFile(KeptFile&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)), key_(other.key_) {}
  KeptFile& operator=(KeptFile&&) = delete;
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  ~KeptFile();

  [[nodiscard]] int get() const { return descriptor_; }

  // Which file, by device and inode, and how it was opened.
  struct Key {
    dev_t device = 0;
    ino_t inode = 0;
    int flags = 0;
    friend auto operator<=>(const Key&, const Key&) = default;
  };

 private:
  KeptFile(int descriptor, Key key) : descriptor_(descriptor), key_(key) {}

  int descriptor_ = -1;
  Key key_;
};

}  // namespace kelvo::store::sqlite
