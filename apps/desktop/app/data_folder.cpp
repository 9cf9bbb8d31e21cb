/*
 * Locates the per-user data folder, makes it private and replaces files in it so that a reader
 * finds either the old text or the new. ensure_data_folder also clears temporaries that an
 * interrupted replace_private_file left behind. Failures travel back as text, and only the
 * replacing write also tells whether the rename was the step that failed.
 */
#include "desktop/app/data_folder.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "store/files/file_descriptor.hpp"
#include "store/files/leftovers.hpp"
#include "store/files/temp_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace kelvo::desktop {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms owner_only_folder = fs::perms::owner_all;

// Reads errno, so it must run before another system call can overwrite it.
std::string errno_text() { return system_text(std::error_code(errno, std::generic_category())); }

}  // namespace

std::expected<fs::path, std::string> data_folder_path(std::string_view identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An empty or relative value is passed over, not reported: with "relative/home" here and
  // HOME=/home/ana the result lies under /home/ana/.local/share.
  if (data_home != nullptr && data_home[0] == '/') return fs::path(data_home) / identifier;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return refuse(Refusal::NoHome);
  return fs::path(home) / ".local" / "share" / identifier;
}

std::expected<void, std::string> ensure_data_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder.parent_path(), error);
  if (error) return std::unexpected(system_text(error));
  // Created owner-only from the start: there is no moment in which another
  // user could open it.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno_text());
  // EEXIST was let through above, and it is also what mkdir gives when the name belongs to a file.
  // In that case is_directory is false without an error of its own, so one is supplied.
  if (!fs::is_directory(folder, error)) {
    return std::unexpected(
        system_text(error ? error : std::make_error_code(std::errc::not_a_directory)));
  }
  // mkdir leaves an existing folder's mode alone and lets the umask take bits from a new one, so
  // the mode is set outright in both cases.
  fs::permissions(folder, owner_only_folder, fs::perm_options::replace, error);
  if (error) return std::unexpected(system_text(error));
  store::files::remove_leftovers(folder);
  return {};
}

std::expected<void, PrivateWriteError> replace_private_file(const fs::path& file,
                                                            std::string_view text) {
  const auto fail = [](const store::Error& error, bool persisting = false) {
    return std::unexpected(PrivateWriteError{persisting, store::to_string(error)});
  };
  // Created in the target's own folder because a rename cannot cross file systems.
  auto temporary = store::files::TempFile::create_private(file.parent_path());
  if (!temporary) return fail(temporary.error());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto written = temporary->write_all(std::span(bytes, text.size())); !written) {
    return fail(written.error());
  }
  // Flushed before the rename; otherwise a crash could leave the final name on a file whose
  // content never reached the disk.
  if (auto synced = temporary->sync(); !synced) return fail(synced.error());
  if (auto moved = temporary->persist_replacing(file); !moved) return fail(moved.error(), true);
  const store::files::FileDescriptor folder(
      ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new text is already in place by now, so a failure here does not mean the old content was
  // kept. When open fails, fsync is skipped and errno still holds the reason.
  if (folder.fd < 0 || ::fsync(folder.fd) != 0) {
    return std::unexpected(PrivateWriteError{.text = errno_text()});
  }
  return {};
}

std::expected<void, std::string> write_private_file(const fs::path& file, std::string_view text) {
  auto replaced = replace_private_file(file, text);
  if (!replaced) return std::unexpected(std::move(replaced.error().text));
  return {};
}

}  // namespace kelvo::desktop
