// The store's writing transactions: each takes the database's write lock as
// it begins ("BEGIN IMMEDIATE"), so no write can find the project changed
// under a read it made first, and waits for it in turn with other
// connections as sqlite::Connection::begin_immediate does. One thread at a
// time, as the connection.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"
#include "store/sqlite/transaction.hpp"

namespace kelvo::store {

// Refusal::ProjectBusy when another connection still holds the write lock
// at the end of the busy wait (nothing was changed; the write may simply be
// tried again); any other failure as the Sql error.
[[nodiscard]] Result<sqlite::Transaction> begin_write(sqlite::Connection& connection);

}  // namespace kelvo::store
