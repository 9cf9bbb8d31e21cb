/*
 * Runs each saved-session operation as one transaction under the file lock: load and parse the
 * file, drop what has expired, let a small lambda edit the sessions in memory, then store them if
 * anything changed. The public operations differ in that lambda, which returns a changed flag
 * paired with a result; transact owns the locking and the decision to write. Nothing is cached
 * between calls, so the file is the state the operations share. A failed load or store ends the
 * operation with its error text.
 */
#include "desktop/live/saved.hpp"

#include "desktop/app/data_folder.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/live/saved_internal.hpp"
#include "store/files/file_descriptor.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>
#include <system_error>
#include <utility>

namespace kelvo::desktop::live::saved {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view persist_failure = "failed to persist temporary file: ";

// Reads errno as it stands, so call it directly after the failing system call, before another call
// can overwrite it.
std::string errno_text() { return system_text(std::error_code(errno, std::generic_category())); }

// The file's bytes; none when it does not exist.
std::expected<std::optional<std::string>, std::string> read_file(const fs::path& file) {
  const store::files::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0) {
    // A missing file is a normal state, kept apart from an empty one: that gives an empty string,
    // which load still hands to the JSON reader.
    if (errno == ENOENT) return std::nullopt;
    return std::unexpected(errno_text());
  }
  std::string text;
  std::array<char, 16'384> chunk{};
  while (true) {
    const ssize_t got = ::read(fd.fd, chunk.data(), chunk.size());
    if (got < 0) {
      // A signal interrupted the read before it returned data; the text gathered so far is intact,
      // so try again.
      if (errno == EINTR) continue;
      return std::unexpected(errno_text());
    }
    if (got == 0) return text;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

// The sessions still live at `now`, and whether any were dropped.
struct Loaded {
  Sessions sessions = {};
  bool dropped = false;
};

std::expected<Loaded, std::string> load(const fs::path& file, std::int64_t now) {
  auto text = read_file(file);
  if (!text) return std::unexpected(std::move(text.error()));
  Loaded loaded;
  if (*text) {
    auto read = json::from_text<Sessions>(**text);
    if (!read) return std::unexpected(json::to_string(read.error()));
    loaded.sessions = std::move(*read);
  }
  const std::size_t before = loaded.sessions.editors.size();
  // With now at 1000, an entry expiring at 1000 goes and one expiring at 1001 stays. The change in
  // size tells transact that the file is out of date.
  std::erase_if(loaded.sessions.editors,
                [now](const auto& entry) { return entry.second.session.expires_at <= now; });
  loaded.dropped = loaded.sessions.editors.size() != before;
  if (loaded.sessions.company && loaded.sessions.company->session.expires_at <= now) {
    loaded.sessions.company.reset();
    loaded.dropped = true;
  }
  return loaded;
}

std::expected<void, std::string> store(const fs::path& folder, const Sessions& sessions) {
  if (auto made = ensure_data_folder(folder); !made) return made;
  auto written = replace_private_file(folder / file_name, json::to_text(sessions));
  if (!written) {
    PrivateWriteError& error = written.error();
    // The prefix is added just for failures flagged as persisting; other write errors keep their
    // own text.
    if (error.persisting) error.text.insert(0, persist_failure);
    return std::unexpected(std::move(error.text));
  }
  return {};
}

// One operation: `change` edits the live sessions and answers whether it
// changed them, with what the operation returns.
template <class T, class Change>
std::expected<T, std::string> transact(const fs::path& folder, std::int64_t now, Change change) {
  // The lock spans load, change and store. Otherwise two threads could start from the same old
  // sessions and the later write would undo the earlier one. The mutex is not recursive, so a
  // change must not call another saved-session operation.
  return with_file_lock([&]() -> std::expected<T, std::string> {
    auto loaded = load(folder / file_name, now);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    auto [changed, result] = change(loaded->sessions);
    // A lookup reports no change, yet still writes when load dropped something. If that write
    // fails, the lookup fails too and its result is discarded.
    if (changed || loaded->dropped) {
      if (auto stored = store(folder, loaded->sessions); !stored) {
        return std::unexpected(std::move(stored.error()));
      }
    }
    // A structured binding is not moved implicitly on return, so without std::move the result
    // would be copied.
    return std::move(result);
  });
}

// Stands in for void, which std::pair cannot hold; without_value turns it back into void for the
// caller.
struct Nothing {};

std::expected<void, std::string> without_value(std::expected<Nothing, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return {};
}

}  // namespace

FileLock& file_lock() {
  static FileLock lock;
  return lock;
}

std::expected<void, std::string> save_editor(const fs::path& folder,
                                             const LiveEditorSession& session, std::int64_t now) {
  return without_value(transact<Nothing>(folder, now, [&](Sessions& sessions) {
    // The expiry pass has already run, so a session that is expired on arrival is stored here and
    // stays until a later operation drops it.
    sessions.editors.insert_or_assign(session.project_id, SavedLiveSession{session});
    return std::pair{true, Nothing{}};
  }));
}

std::expected<void, std::string> save_company(const fs::path& folder,
                                              const DesktopCompanySession& session,
                                              std::int64_t now) {
  return without_value(transact<Nothing>(folder, now, [&](Sessions& sessions) {
    sessions.company = SavedCompanySession{session};
    return std::pair{true, Nothing{}};
  }));
}

std::expected<std::optional<SavedLiveSession>, std::string> get_saved_live_session(
    const fs::path& folder, std::string_view live_id, std::int64_t now) {
  return transact<std::optional<SavedLiveSession>>(folder, now, [&](Sessions& sessions) {
    const auto found = sessions.editors.find(std::string(live_id));
    std::optional<SavedLiveSession> copy;
    // Copied out because the map belongs to transact's loaded state, which is gone once the
    // operation returns.
    if (found != sessions.editors.end()) copy = found->second;
    return std::pair{false, std::move(copy)};
  });
}

std::expected<void, std::string> clear_saved_live_session(const fs::path& folder,
                                                          std::string_view live_id,
                                                          std::int64_t now) {
  return without_value(transact<Nothing>(folder, now, [&](Sessions& sessions) {
    const bool removed = sessions.editors.erase(std::string(live_id)) > 0;
    return std::pair{removed, Nothing{}};
  }));
}

std::expected<std::optional<SavedCompanySession>, std::string> get_saved_company_session(
    const fs::path& folder, std::int64_t now) {
  return transact<std::optional<SavedCompanySession>>(folder, now, [&](Sessions& sessions) {
    return std::pair{false, sessions.company};
  });
}

std::expected<void, std::string> clear_saved_company_session(const fs::path& folder,
                                                             std::int64_t now) {
  return without_value(transact<Nothing>(folder, now, [&](Sessions& sessions) {
    // Taken before the reset, since afterwards it would be false and the removal would not be
    // written.
    const bool had = sessions.company.has_value();
    sessions.company.reset();
    return std::pair{had, Nothing{}};
  }));
}

}  // namespace kelvo::desktop::live::saved
