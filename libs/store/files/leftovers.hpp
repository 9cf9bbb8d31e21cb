// Clearing away the temporaries of a process that was killed or crashed
// while it wrote: a half-written export, an asset import or a backup cut
// short, the staging folder of a download or a copy, the scratch folder of
// a compile.
//
// Safe from any thread and any process at once: a temporary still being
// written holds its lock (see temp_file.hpp) and is never touched; a folder
// of an earlier version, which had no lock, goes only once it is too old
// to be in use.
#pragma once

#include <filesystem>

namespace kelvo::store::files {

// Removes from `folder` (not below it) every entry that is the program's
// own abandoned temporary: named as TempFile or TempFolder names them, a
// regular file for a file name or a folder for a folder name (a link is
// never followed or removed), owned by this user, and not locked by a live
// TempFile or TempFolder. A staging folder goes with everything in it.
// SQLite's side files of a temporary file (its name followed by "-journal",
// "-wal" or "-shm", left by a backup cut short) go too once that file is
// gone or unlocked. Anything else is left as it is. Best effort: a folder
// that cannot be read or an entry that cannot be removed is passed over
// silently, since the work that follows does not depend on it.
void remove_leftovers(const std::filesystem::path& folder);

// remove_leftovers on the system's temporary folder, where compiles,
// workbooks and copies of a sandbox keep their work while they run. There it
// also removes the compile and workbook folders earlier versions left:
// "kelvo-typeset-" or "kelvo-workbook-" followed by 6 ASCII letters or
// digits, a folder (not a link) of this user untouched for over an hour.
// And remove_leftovers on /dev/shm, where scratch folders go to stay off
// the disk (temp_file.hpp).
void remove_system_temp_leftovers();

}  // namespace kelvo::store::files
