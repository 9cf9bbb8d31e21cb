// The hidden folder a disk sample is built in, beside its final place, and
// the clean-up of such folders that a killed build left behind.
//
// A build holds a shared lock (flock) on the parent folder from before its
// hidden folder exists until after it is removed; the clean-up takes the
// lock exclusively without waiting, so it runs only when no build in any
// process is under way, and otherwise leaves everything for a later start.
// The lock lives with the folder, not with the single-instance guard, which
// depends on the session's runtime folder and may be absent. One thread at
// a time per object.
#pragma once

#include "store/error.hpp"
#include "store/files/file_descriptor.hpp"

#include <filesystem>
#include <string_view>

namespace kelvo::store::sample {

// ".sample-" and six ASCII letters or digits: the only names ever removed.
[[nodiscard]] bool is_staging_name(std::string_view name);

// Removes every folder of `parent` with a staging name (a real folder, never
// a link or a file) when no build holds the parent's lock. Every failure is
// ignored: what cannot be removed now is tried again at the next start.
void remove_stale_staging(const std::filesystem::path& parent);

// A new hidden folder in `parent`, under the parent's shared lock; both are
// given up when the object is dropped, the folder removed with everything in
// it and errors of that removal ignored. A failure to make the folder (a
// missing parent among them) is Io.
class StagingFolder {
 public:
  [[nodiscard]] static Result<StagingFolder> create(const std::filesystem::path& parent);
  StagingFolder(StagingFolder&& other) noexcept;
  StagingFolder& operator=(StagingFolder&&) = delete;
  ~StagingFolder();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  StagingFolder(int lock, std::filesystem::path path);
  files::FileDescriptor lock_;  // the parent, held shared; released after the removal
  std::filesystem::path path_;
};

}  // namespace kelvo::store::sample
