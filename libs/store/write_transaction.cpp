#include "store/write_transaction.hpp"

#include <sqlite3.h>

namespace kelvo::store {

Result<sqlite::Transaction> begin_write(sqlite::Connection& connection) {
  auto begun = sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
  if (begun) return std::move(*begun);
  if ((begun.error().code & 0xFF) == SQLITE_BUSY) return refuse(Refusal::ProjectBusy);
  return std::unexpected(begun.error());
}

}  // namespace kelvo::store
