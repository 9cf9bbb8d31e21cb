// The read an open of either scope makes before SQLite may write anything in
// the bundle folder: the production as the open would serve it, read through
// a private reader (Bundle::open_check_reader) that reads the files where
// they lie and keeps what SQLite writes in memory, so a refusal leaves every
// file of the folder as it was: no checkpoint, no log reset, no side file
// made, nothing in the temporary folder.
//
// A write-ahead log beside the database is trusted only as far as its
// contents can be checked. SQLite applies any log whose checksums hold,
// whichever database it was written for; nothing in the two files ties one to
// the other. So the log is judged by its outcome: with it, the copy must pass
// a full integrity check and have no row whose referenced row is missing.
// When it does not, or reads as damaged, while the database file alone passes
// all of this, the log is not the database's own and the open is refused
// with Refusal::LogOfAnotherDatabase. When the database alone fails too, the
// log is not what breaks it and the project is served or refused as it reads
// with the log, as before. Without a log, or beside a session that holds the
// log's index open (its log, judged when it opened), nothing is checked
// beyond what the open's callers read anyway. A log of a diverged copy of the same production
// whose pages happen to fit the database, or one written by a session killed
// before a restore that left only pages the log rewrites, cannot be told
// from the database's own and is accepted.
//
// File-system and SQLite reads only; one thread at a time, as the bundle.
#pragma once

#include "store/bundle/bundle.hpp"
#include "store/error.hpp"

#include <filesystem>

namespace kelvo::store::bundle {

// The production as the open will serve it, checked, when an open of
// `scope` may go on. Otherwise the errors of
// open_check_reader and checked_snapshot (damage, range, version, project
// count, a snapshots folder an upgrade cannot use) for the production with
// its log, or Refusal::LogOfAnotherDatabase as above. Other programs' opens,
// commits and closes are kept out of the read, or read through as SQLite
// shares them (memory::read_settled): Refusal::ProjectBusy when their locks
// outlast memory::settle_timeout, Refusal::ChangedDuringRecovery when the
// files still changed under every read in that time (something that keeps
// to no lock). `folder` is canonical and its database file checked.
[[nodiscard]] Result<ProjectSnapshot> check_before_writing(const std::filesystem::path& folder,
                                                           OpenScope scope);

}  // namespace kelvo::store::bundle
