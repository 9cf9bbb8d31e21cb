// A transaction on one connection that rolls back when it is dropped unless
// commit() succeeded. The connection must outlive it; one thread at a time.
#pragma once

#include "store/sqlite/connection.hpp"
#include "store/sqlite/error.hpp"

#include <cstdint>

namespace kelvo::store::sqlite {

class Transaction {
 public:
  enum class Behaviour : std::uint8_t {
    Deferred,   // "BEGIN DEFERRED": locks on first read or write
    Immediate,  // "BEGIN IMMEDIATE": takes the write lock now
  };

  [[nodiscard]] static Result<Transaction> begin(Connection& connection, Behaviour behaviour);

  Transaction(Transaction&& other) noexcept : connection_(other.connection_), open_(other.open_) {
    other.open_ = false;
  }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // "COMMIT". After a failed commit the destructor still rolls back.
  [[nodiscard]] Status commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}
  Connection* connection_;  // not owned
  bool open_ = true;
};

}  // namespace kelvo::store::sqlite
