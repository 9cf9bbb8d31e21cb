// An edit's own row writes: every statement that writes (or every one it
// runs, reads too), captured with its values inlined while the executor
// runs a step, then run again bare in a transaction of its own. The time
// of that bare run is the floor under the step, SQLite's own cost for the
// rows the edit changes, with nothing of the executor's reading, checking
// or encoding. Not thread safe: one capture per connection at a time.
#pragma once

#include "store/sqlite/connection.hpp"

#include <functional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace kelvo::bench {

// Which of a step's statements a capture keeps.
enum class Captured { Writes, Every };

// The writing statements `step` runs on `connection` (or all of them), in
// order; a transaction's own statements are left out either way.
[[nodiscard]] std::vector<std::string> captured_writes(store::sqlite::Connection& connection,
                                                       const std::function<void()>& step,
                                                       Captured kept = Captured::Writes);

// The statements of one step, prepared once, as the executor caches its own.
class OwnWrites {
 public:
  OwnWrites(store::sqlite::Connection& connection, const std::vector<std::string>& statements);
  ~OwnWrites();
  OwnWrites(const OwnWrites&) = delete;
  OwnWrites& operator=(const OwnWrites&) = delete;

  // Runs every statement in one immediate transaction, committed; the
  // seconds it took. Aborts on any failure.
  [[nodiscard]] double run_timed();

  [[nodiscard]] std::size_t size() const { return statements_.size(); }

 private:
  store::sqlite::Connection* connection_;
  std::vector<sqlite3_stmt*> statements_;
};

}  // namespace kelvo::bench
