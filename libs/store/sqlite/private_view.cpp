/*
 * Serves SQLite through a VFS of its own, whose files are overlays: reads come from a read-only
 * descriptor with the written blocks laid over it, and writes change memory alone. Opening a view
 * stamps the files, opens them, lists the view in a registry under a made-up name and has SQLite
 * open that name; the VFS finds the view again by that name and the suffix after it. Once the
 * connection is returned, its open files own the view and the registry holds a weak pointer, so
 * the last close frees it. The change check stamps the same files again and compares.
 */
#include "store/sqlite/private_view.hpp"

#include "store/sqlite/kept_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kelvo::store::sqlite {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view vfs_name = "kelvo-private-view";
constexpr std::string_view name_suffix = ".sqlite";
constexpr std::string_view log_file = "-wal";
constexpr std::array<std::string_view, 2> read_side_files = {log_file, "-journal"};
// Stamped for view_unchanged but not read into the view: the connection builds its own index from
// the log.
constexpr std::string_view index_file = "-shm";

// One file as the view holds it: the bytes of a file on disk, read in place,
// under the blocks SQLite wrote; without a file on disk, memory alone.
class Overlay {
 public:
  Overlay() = default;
  // Relies on file_ being declared before base_: the descriptor is read from the member already
  // filled, not from the emptied parameter.
  Overlay(KeptFile file, sqlite3_int64 size)
      : file_(std::move(file)), base_(file_->get()), base_size_(size), size_(size) {}
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  ~Overlay() = default;

  // Goes block by block, a written block taking precedence over the disk. In a file long enough,
  // 100 bytes at offset 4090 are 6 bytes from block 0 and 94 from block 1, and each part may come
  // from a different source.
  int read(unsigned char* out, sqlite3_int64 amount, sqlite3_int64 offset) const {
    // An offset past the end makes the difference negative; the clamp turns it into 0, so nothing
    // is copied and the whole buffer is zeroed below.
    const sqlite3_int64 available = std::clamp<sqlite3_int64>(size_ - offset, 0, amount);
    for (sqlite3_int64 done = 0; done < available;) {
      const sqlite3_int64 at = offset + done;
      const sqlite3_int64 index = at / block_size;
      const sqlite3_int64 within = at % block_size;
      const sqlite3_int64 length = std::min(available - done, block_size - within);
      if (const auto found = blocks_.find(index); found != blocks_.end()) {
        std::memcpy(out + done, found->second->data() + within, length);
      } else if (!read_base(out + done, length, at)) {
        return SQLITE_IOERR_READ;
      }
      done += length;
    }
    if (available == amount) return SQLITE_OK;
    // SQLite requires the unread rest of the buffer to be zeroed when a short read is reported.
    std::memset(out + available, 0, amount - available);
    return SQLITE_IOERR_SHORT_READ;
  }

  int write(const unsigned char* in, sqlite3_int64 amount, sqlite3_int64 offset) {
    for (sqlite3_int64 done = 0; done < amount;) {
      const sqlite3_int64 at = offset + done;
      const sqlite3_int64 within = at % block_size;
      const sqlite3_int64 length = std::min(amount - done, block_size - within);
      Block* block = writable_block(at / block_size);
      if (block == nullptr) return SQLITE_IOERR_WRITE;
      std::memcpy(block->data() + within, in + done, length);
      done += length;
    }
    // A write inside the file leaves the size alone. One that starts past the end leaves a gap
    // that reads as zeros, because read_base fills with zeros whatever lies beyond base_size_.
    size_ = std::max(size_, offset + amount);
    return SQLITE_OK;
  }

  void truncate(sqlite3_int64 size) {
    // Only shrinks the file; a size at or past the end changes nothing.
    if (size >= size_) return;
    size_ = size;
    // Keeps cut-off disk bytes from coming back when the file grows again. After a cut from 12288
    // to 4096 and a write at 8192, block 1 reads as zeros, not as what the disk still holds there.
    base_size_ = std::min(base_size_, size);
    // Drops the blocks that start at or after the new end. With a size of 5000, block 2 (from
    // 8192) goes and block 1 (from 4096) stays, with its bytes from 904 on zeroed below. A size on
    // a block edge leaves no partial block to clear.
    std::erase_if(blocks_, [&](const auto& entry) { return entry.first * block_size >= size; });
    if (const auto last = blocks_.find(size / block_size); last != blocks_.end()) {
      const sqlite3_int64 within = size % block_size;
      std::memset(last->second->data() + within, 0, block_size - within);
    }
  }

  [[nodiscard]] sqlite3_int64 size() const { return size_; }

 private:
  static constexpr sqlite3_int64 block_size = 4096;
  using Block = std::array<unsigned char, block_size>;

  // The file on disk where the view has not written; nothing past its end.
  bool read_base(unsigned char* out, sqlite3_int64 amount, sqlite3_int64 offset) const {
    const sqlite3_int64 stored = std::clamp<sqlite3_int64>(base_size_ - offset, 0, amount);
    sqlite3_int64 done = 0;
    while (done < stored) {
      // May return fewer bytes than asked, hence the loop; an interrupted call is simply tried
      // again.
      const ssize_t got = ::pread(base_, out + done, stored - done, offset + done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;  // shortened meanwhile: view_unchanged tells
      done += got;
    }
    std::memset(out + done, 0, amount - done);
    return true;
  }

  // Copies a block from disk on its first write, so that a write of part of it keeps the rest. Ten
  // bytes written at 4100 load block 1 and replace its bytes 4 to 13.
  Block* writable_block(sqlite3_int64 index) {
    auto& slot = blocks_[index];
    if (slot) return slot.get();
    slot = std::make_unique<Block>();
    if (!read_base(slot->data(), block_size, index * block_size)) {
      // The empty slot must not stay behind, as read follows the pointer of every block it finds.
      blocks_.erase(index);
      return nullptr;
    }
    return slot.get();
  }

  // Keeps the descriptor borrowed for as long as base_ is used. Without a file base_size_ stays 0,
  // so read_base never reaches pread.
  std::optional<KeptFile> file_;
  int base_ = -1;
  sqlite3_int64 base_size_ = 0;  // the bytes of the file on disk still in view
  sqlite3_int64 size_ = 0;
  std::unordered_map<sqlite3_int64, std::unique_ptr<Block>> blocks_;
};

// The files of one view: the database and the side files SQLite made or
// found, by the suffix SQLite adds to the database's name.
struct View {
  std::string name;
  // Each path with its kind and its first stamp; filled by make_view before the view is shared and
  // only read afterwards.
  std::map<fs::path, std::pair<StampedFile, FileStamp>> stamps;
  std::shared_ptr<Overlay> database;
  std::map<std::string, std::shared_ptr<Overlay>, std::less<>> side_files;
  ~View();
};

// Views by the name SQLite opens them under, while they are open.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, std::weak_ptr<View>> views;
  // Counted outside the mutex, hence atomic; every view takes its own number, so two views do not
  // share a name.
  std::atomic<std::uint64_t> next{0};
};

Registry& registry() {
  static Registry views;
  return views;
}

View::~View() {
  Registry& all = registry();
  // The mutex is not recursive, so the last shared pointer to a View must not be dropped while it
  // is held.
  const std::lock_guard lock(all.mutex);
  all.views.erase(name);
}

// The view `path` belongs to and the suffix after the database's name
// ("" for the database itself).
std::pair<std::shared_ptr<View>, std::string> find_view(const char* path) {
  if (path == nullptr) return {};
  const std::string_view name(path);
  const std::size_t end = name.find(name_suffix);
  if (end == std::string_view::npos) return {};
  // Splits "/kelvo-private-view-3.sqlite-wal" into the registered name
  // "/kelvo-private-view-3.sqlite" and the suffix "-wal".
  const std::size_t cut = end + name_suffix.size();
  Registry& all = registry();
  const std::lock_guard lock(all.mutex);
  const auto found = all.views.find(std::string(name.substr(0, cut)));
  if (found == all.views.end()) return {};
  // The pointer is null when the View is just being destroyed and its entry still waits for
  // removal, so callers test the view before they use the suffix.
  return {found->second.lock(), std::string(name.substr(cut))};
}

// What SQLite holds for an open file: the sqlite3_file header first.
struct ViewFile {
  sqlite3_file header;
  struct Open {
    std::shared_ptr<View> view;
    std::shared_ptr<Overlay> file;
  } * open;
};

// The cast holds because header is the first member: the address SQLite passes is that of the
// ViewFile itself.
Overlay& overlay_of(sqlite3_file* file) { return *reinterpret_cast<ViewFile*>(file)->open->file; }

int close_file(sqlite3_file* file) {
  auto* opened = reinterpret_cast<ViewFile*>(file);
  // Releases this file's share of the view; the last one to go returns the descriptors to the pool
  // and removes the registry entry.
  delete opened->open;
  opened->open = nullptr;
  return SQLITE_OK;
}

int read_file(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  return overlay_of(file).read(static_cast<unsigned char*>(out), amount, offset);
}

int write_file(sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset) {
  return overlay_of(file).write(static_cast<const unsigned char*>(in), amount, offset);
}

int truncate_file(sqlite3_file* file, sqlite3_int64 size) {
  overlay_of(file).truncate(size);
  return SQLITE_OK;
}

// Written blocks exist in memory alone, so there is nothing to flush.
int sync_file(sqlite3_file*, int) { return SQLITE_OK; }

int file_size(sqlite3_file* file, sqlite3_int64* size) {
  *size = overlay_of(file).size();
  return SQLITE_OK;
}

// The view is this connection's alone: every lock is granted at once.
int lock_file(sqlite3_file*, int) { return SQLITE_OK; }

int check_reserved_lock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}

// Tells SQLite that no operation is handled here. The file pointer view_unchanged asks for is
// answered by SQLite itself before it gets this far.
int file_control(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }

int sector_size(sqlite3_file*) { return 4096; }

int device_characteristics(sqlite3_file*) { return 0; }

// Version 1: no shared-memory index, so SQLite keeps a log's index in the
// connection's own memory (exclusive locking mode).
constexpr sqlite3_io_methods view_methods = {
    .iVersion = 1,
    .xClose = &close_file,
    .xRead = &read_file,
    .xWrite = &write_file,
    .xTruncate = &truncate_file,
    .xSync = &sync_file,
    .xFileSize = &file_size,
    .xLock = &lock_file,
    .xUnlock = &lock_file,
    .xCheckReservedLock = &check_reserved_lock,
    .xFileControl = &file_control,
    .xSectorSize = &sector_size,
    .xDeviceCharacteristics = &device_characteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

// The default VFS. This one is registered as not the default, so the functions that forward to it
// do not end up calling themselves.
sqlite3_vfs* system_vfs() { return sqlite3_vfs_find(nullptr); }

int open_file(sqlite3_vfs*, sqlite3_filename path, sqlite3_file* file, int flags, int* out_flags) {
  // SQLite calls xClose after a failed open only if the methods are set, so they stay null until
  // the file is complete.
  file->pMethods = nullptr;
  auto [view, suffix] = find_view(path);
  std::shared_ptr<Overlay> overlay;
  if (view && suffix.empty()) {
    overlay = view->database;
  } else if (view) {
    auto& slot = view->side_files[suffix];
    if (!slot && (flags & SQLITE_OPEN_CREATE) != 0) slot = std::make_shared<Overlay>();
    overlay = slot;
  } else if (path == nullptr) {
    overlay = std::make_shared<Overlay>();  // a temporary file, in memory as well
  }
  if (!overlay) return SQLITE_CANTOPEN;
  auto* opened = reinterpret_cast<ViewFile*>(file);
  opened->open = new (std::nothrow) ViewFile::Open{std::move(view), std::move(overlay)};
  if (opened->open == nullptr) return SQLITE_NOMEM;
  file->pMethods = &view_methods;
  // Reports the access SQLite asked for, so it treats the file as writable although the descriptor
  // beneath is read-only.
  if (out_flags != nullptr) *out_flags = flags;
  return SQLITE_OK;
}

int delete_file(sqlite3_vfs*, const char* path, int) {
  auto [view, suffix] = find_view(path);
  // Takes the file out of the view's list only; a handle still open keeps its overlay through its
  // own shared pointer, as with an unlinked file. The database itself is never removed.
  if (view && !suffix.empty()) view->side_files.erase(suffix);
  return SQLITE_OK;
}

int access_file(sqlite3_vfs*, const char* path, int, int* result) {
  const auto [view, suffix] = find_view(path);
  *result = view && (suffix.empty() || view->side_files.contains(suffix)) ? 1 : 0;
  return SQLITE_OK;
}

int full_pathname(sqlite3_vfs*, const char* path, int size, char* out) {
  // The longest name that fits has size - 1 characters, leaving room for the terminating zero.
  if (std::strlen(path) >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::strcpy(out, path);  // NOLINT: the length is checked above
  return SQLITE_OK;
}

// Passes the system's VFS in place of the argument, as its functions may look up their own data in
// the structure they are given.
void* dl_open(sqlite3_vfs*, const char* path) { return system_vfs()->xDlOpen(system_vfs(), path); }
void dl_error(sqlite3_vfs*, int size, char* out) {
  system_vfs()->xDlError(system_vfs(), size, out);
}
void (*dl_sym(sqlite3_vfs*, void* handle, const char* symbol))() {
  return system_vfs()->xDlSym(system_vfs(), handle, symbol);
}
void dl_close(sqlite3_vfs*, void* handle) { system_vfs()->xDlClose(system_vfs(), handle); }
int randomness(sqlite3_vfs*, int size, char* out) {
  return system_vfs()->xRandomness(system_vfs(), size, out);
}
int sleep_for(sqlite3_vfs*, int microseconds) {
  return system_vfs()->xSleep(system_vfs(), microseconds);
}
int current_time(sqlite3_vfs*, double* now) {
  return system_vfs()->xCurrentTime(system_vfs(), now);
}
int last_error(sqlite3_vfs*, int size, char* out) {
  return system_vfs()->xGetLastError(system_vfs(), size, out);
}
int current_time_int64(sqlite3_vfs*, sqlite3_int64* now) {
  return system_vfs()->xCurrentTimeInt64(system_vfs(), now);
}

// The function's statics make the registration happen once, even with several threads calling, and
// keep the structure alive, since SQLite holds on to its address.
const char* registered_vfs() {
  static sqlite3_vfs vfs = {
      .iVersion = 2,
      .szOsFile = sizeof(ViewFile),
      .mxPathname = 512,
      .pNext = nullptr,
      .zName = vfs_name.data(),
      .pAppData = nullptr,
      .xOpen = &open_file,
      .xDelete = &delete_file,
      .xAccess = &access_file,
      .xFullPathname = &full_pathname,
      .xDlOpen = &dl_open,
      .xDlError = &dl_error,
      .xDlSym = &dl_sym,
      .xDlClose = &dl_close,
      .xRandomness = &randomness,
      .xSleep = &sleep_for,
      .xCurrentTime = &current_time,
      .xGetLastError = &last_error,
      .xCurrentTimeInt64 = &current_time_int64,
      .xSetSystemCall = nullptr,
      .xGetSystemCall = nullptr,
      .xNextSystemCall = nullptr,
  };
  static const int registered = sqlite3_vfs_register(&vfs, 0);
  return registered == SQLITE_OK ? vfs.zName : nullptr;
}

Error system_error(const fs::path& file, int failure) {
  return Error{SQLITE_CANTOPEN, "Could not read " + file.string() + ": " + std::strerror(failure)};
}

// The file on disk opened for reading; none when `optional` and it is absent.
Result<std::shared_ptr<Overlay>> open_overlay(const fs::path& file, bool optional) {
  auto opened = KeptFile::open(file, O_RDONLY);
  // A null overlay means the file is absent, which make_view tells from an error by testing the
  // result first and the pointer second.
  if (!opened && optional && opened.error() == ENOENT) return std::shared_ptr<Overlay>{};
  if (!opened) return std::unexpected(system_error(file, opened.error()));
  struct stat info {};
  // Asks the descriptor, not the path, so the size belongs to the file actually opened. It is
  // fixed here: bytes appended on disk later stay out of view.
  if (::fstat(opened->get(), &info) != 0) return std::unexpected(system_error(file, errno));
  return std::make_shared<Overlay>(std::move(*opened), info.st_size);
}

fs::path beside(const fs::path& database, std::string_view suffix) {
  // Joins the strings, as the path's own / operator would put a separator before the suffix.
  return fs::path(database.native() + std::string(suffix));
}

Result<std::shared_ptr<View>> make_view(const fs::path& database, ViewFiles files) {
  auto view = std::make_shared<View>();
  // Stamps are taken before the files are opened. A change in between then shows as a difference
  // in view_unchanged; in the other order the stamp would already include it and hide it.
  view->stamps[database] = {StampedFile::Database, file_stamp(database, StampedFile::Database)};
  if (files == ViewFiles::WithSideFiles) {
    for (const auto& [suffix, kind] :
         {std::pair{log_file, StampedFile::Log}, std::pair{index_file, StampedFile::Index}}) {
      const fs::path file = beside(database, suffix);
      view->stamps[file] = {kind, file_stamp(file, kind)};
    }
  }
  auto main = open_overlay(database, false);
  if (!main) return std::unexpected(main.error());
  view->database = std::move(*main);
  if (files == ViewFiles::WithSideFiles) {
    for (const std::string_view suffix : read_side_files) {
      auto side = open_overlay(beside(database, suffix), true);
      if (!side) return std::unexpected(side.error());
      if (*side) view->side_files.emplace(suffix, std::move(*side));
    }
  }
  Registry& all = registry();
  view->name =
      "/" + std::string(vfs_name) + "-" + std::to_string(all.next++) + std::string(name_suffix);
  const std::lock_guard lock(all.mutex);
  // Stores a weak pointer, so the caller must hold the returned one until SQLite has opened the
  // database file and taken its own share.
  all.views[view->name] = view;
  return view;
}

}  // namespace

FileStamp file_stamp(const fs::path& file, StampedFile kind) {
  // The database header; the log's, up to its checksum; the index's
  // count of frames, the database's size in pages, the last frame's
  // checksum and the log's salts (the counter of changes before them, and
  // the header's checksum over it, move whenever a program sets the index
  // up anew).
  const auto [offset, length] = kind == StampedFile::Database ? std::pair{0, 100}
                                : kind == StampedFile::Log    ? std::pair{0, 32}
                                                              : std::pair{16, 24};
  const auto opened = KeptFile::open(file, O_RDONLY);
  // Any failed open gives the same stamp as an absent file, a symbolic link included, as KeptFile
  // refuses those.
  if (!opened) return {};
  struct stat info {};
  if (::fstat(opened->get(), &info) != 0) return {};
  FileStamp stamp{true, info.st_dev, info.st_ino, info.st_size, std::string(length, '\0')};
  const ssize_t got = ::pread(opened->get(), stamp.header.data(), length, offset);
  // Cuts the header to the bytes really read. A log emptied to 0 bytes is present with an empty
  // header, and so still differs from an absent one.
  stamp.header.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return stamp;
}

Result<Connection> open_private_view(const fs::path& database, ViewFiles files) {
  const char* vfs = registered_vfs();
  if (vfs == nullptr)
    return std::unexpected(Error{SQLITE_ERROR, "The private view is unavailable."});
  auto view = make_view(database, files);
  if (!view) return std::unexpected(view.error());
  // The connection's database file holds the view from here on.
  auto connection = Connection::open((*view)->name, SQLITE_OPEN_READWRITE, vfs);
  if (!connection) return connection;
  // A checkpoint would only copy the log into memory a second time.
  if (auto exclusive = connection->execute_batch(
          "PRAGMA locking_mode = EXCLUSIVE; PRAGMA wal_autocheckpoint = 0");
      !exclusive)
    return std::unexpected(exclusive.error());
  // Folding the log in at close would only fill memory that is about to be freed.
  if (auto kept = connection->set_log_at_close(Connection::LogAtClose::Keep); !kept)
    return std::unexpected(kept.error());
  return connection;
}

bool view_unchanged(Connection& connection) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(connection.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
          SQLITE_OK ||
      file == nullptr || file->pMethods != &view_methods) {
    return true;
  }
  // The cast is valid only after the method table has been checked: another VFS keeps a different
  // structure behind its file pointer.
  const View& view = *reinterpret_cast<ViewFile*>(file)->open->view;
  return std::ranges::all_of(view.stamps, [](const auto& entry) {
    return file_stamp(entry.first, entry.second.first) == entry.second.second;
  });
}

}  // namespace kelvo::store::sqlite
