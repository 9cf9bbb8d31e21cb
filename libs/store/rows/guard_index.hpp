// The reference index behind the deletion guards over tables that grow with
// the project: which ids the rows of those tables name, so a guard looks an
// id up instead of reading every row. It lives in the connection's TEMP
// schema and TEMP triggers keep it, so it belongs to each transaction of the
// connection (a rollback takes back its entries with the writes) and follows
// every write the connection makes, whatever code makes it.
//
// Entries are (pass, id, row): the guard pass, the id as the JSON or the
// column holds it (kind kept: an array index is the integer 0, not the text
// '0'), and the id of the referencing row (not its rowid, which a VACUUM
// may renumber). A stale entry can only name a row that is gone, so lookups
// join the live row.
//
// One thread at a time, like the connection.
#pragma once

#include "store/sqlite/connection.hpp"
#include "store/sqlite/error.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::rows::guards {

// The TEMP table of entries, WITHOUT ROWID, keyed (pass, id, row).
inline constexpr std::string_view index_table = "guard_refs";

// One guard pass kept in the index.
struct IndexedPass {
  std::size_t pass = 0;                        // unique among the passes
  std::string_view table = {};                 // the referencing table, in "main"
  std::vector<std::string_view> columns = {};  // where its ids come from
  // Statements, each ending in ';', that insert the pass's entries (a
  // duplicate is ignored) for every row of `table`, and for the row NEW.
  std::string fill_every_row = {};
  std::string fill_new_row = {};
};

class ReferenceIndex {
 public:
  explicit ReferenceIndex(std::vector<IndexedPass> passes);

  // Makes the index current before a lookup: (re)builds it, triggers and
  // all, on its first use on the connection and whenever it cannot be
  // trusted: another connection committed since it was built, or a trigger
  // is gone. A rebuild runs in a savepoint of its own and either completes
  // or leaves nothing; the failure is SQLite's.
  [[nodiscard]] sqlite::Status make_current(sqlite::Connection& connection) const;

 private:
  std::string check_sql_;     // how many of our TEMP objects are present
  std::int64_t objects_ = 0;  // how many there are when all are
  std::string rebuild_sql_;
};

}  // namespace kelvo::store::rows::guards
