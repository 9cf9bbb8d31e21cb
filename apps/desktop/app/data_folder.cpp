#include "desktop/app/data_folder.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "store/files/temp_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace kelvo::desktop {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms owner_only_folder = fs::perms::owner_all;
constexpr fs::perms owner_only_file = fs::perms::owner_read | fs::perms::owner_write;

std::string errno_text() { return system_text(std::error_code(errno, std::generic_category())); }

}  // namespace

std::expected<fs::path, std::string> data_folder_path(std::string_view identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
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
  if (!fs::is_directory(folder, error)) {
    return std::unexpected(
        system_text(error ? error : std::make_error_code(std::errc::not_a_directory)));
  }
  fs::permissions(folder, owner_only_folder, fs::perm_options::replace, error);
  if (error) return std::unexpected(system_text(error));
  return {};
}

std::expected<void, std::string> write_private_file(const fs::path& file, std::string_view text) {
  auto temporary = store::files::TempFile::create(file.parent_path());
  if (!temporary) return std::unexpected(store::to_string(temporary.error()));
  std::error_code error;
  // Narrowed before a byte of the secret is written.
  fs::permissions(temporary->path(), owner_only_file, fs::perm_options::replace, error);
  if (error) return std::unexpected(system_text(error));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto written = temporary->write_all(std::span(bytes, text.size())); !written) {
    return std::unexpected(store::to_string(written.error()));
  }
  if (auto synced = temporary->sync(); !synced)
    return std::unexpected(store::to_string(synced.error()));
  if (auto moved = temporary->persist_replacing(file); !moved)
    return std::unexpected(store::to_string(moved.error()));
  return {};
}

}  // namespace kelvo::desktop
