/*
 * Records the SQL that a callback runs on a connection, then replays it as prepared statements and
 * times the replay. The capture hooks SQLite's statement trace, whose callback appends the text of
 * each kept statement in execution order. OwnWrites prepares those texts, and each timed run steps
 * them in that same order between a begin and a commit. The texts already carry their values, so
 * nothing is bound at replay.
 */
#include "own_writes.hpp"

#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace kelvo::bench {
namespace {

// The transaction's own statements: the bare run opens and commits its own.
bool controls_transaction(std::string_view sql) {
  for (const std::string_view keyword :
       {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
    if (sql.size() >= keyword.size() &&
        std::ranges::equal(sql.substr(0, keyword.size()), keyword, [](char a, char b) {
          // Only the statement's side is upper-cased, so the keywords above must stay in capitals;
          // "commit" then matches COMMIT.
          return std::toupper(static_cast<unsigned char>(a)) == b;
        })) {
      return true;
    }
  }
  return false;
}

struct Capture {
  Captured kept;
  std::vector<std::string> statements;
};

int on_statement(unsigned, void* context, void* statement, void* text) {
  auto* prepared = static_cast<sqlite3_stmt*>(statement);
  auto& capture = *static_cast<Capture*>(context);
  // A trigger's statements run inside the one that fired them.
  if (std::string_view(static_cast<const char*>(text)).starts_with("--") ||
      (capture.kept == Captured::Writes && sqlite3_stmt_readonly(prepared) != 0) ||
      controls_transaction(sqlite3_sql(prepared))) {
    return 0;
  }
  char* expanded = sqlite3_expanded_sql(prepared);
  // SQLite returns null when memory runs out or the text passes its length limit; a skipped
  // statement would make the replay too cheap.
  if (expanded == nullptr) std::abort();
  capture.statements.emplace_back(expanded);
  sqlite3_free(expanded);
  return 0;
}

}  // namespace

std::vector<std::string> captured_writes(store::sqlite::Connection& connection,
                                         const std::function<void()>& step, Captured kept) {
  Capture capture{.kept = kept, .statements = {}};
  sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_STMT, on_statement, &capture);
  step();
  // The hook points at the local capture, so it has to be off before this function returns.
  sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
  // A member of a local is not moved implicitly; without the move the vector would be copied.
  return std::move(capture.statements);
}

OwnWrites::OwnWrites(store::sqlite::Connection& connection,
                     const std::vector<std::string>& statements)
    : connection_(&connection) {
  for (const std::string& sql : statements) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) !=
        SQLITE_OK) {
      std::abort();
    }
    statements_.push_back(statement);
  }
}

OwnWrites::~OwnWrites() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
}

double OwnWrites::run_timed() {
  const auto start = std::chrono::steady_clock::now();
  auto began = store::sqlite::Transaction::begin(*connection_,
                                                 store::sqlite::Transaction::Behaviour::Immediate);
  if (!began) std::abort();
  for (sqlite3_stmt* statement : statements_) {
    // Starting from SQLITE_ROW enters the loop; rows are stepped over unread until the statement
    // finishes.
    int stepped = SQLITE_ROW;
    while (stepped == SQLITE_ROW) stepped = sqlite3_step(statement);
    if (stepped != SQLITE_DONE) std::abort();
    sqlite3_reset(statement);
  }
  if (!began->commit()) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kelvo::bench
