// The table of a row type that the statements of rows/described.hpp read
// and write, declared beside that table's description, so a statement needs
// no table argument and its fields are checked against the right columns.
#pragma once

namespace kelvo::store::rows {

struct Table;

// None for a type that is no described row.
template <class Row>
inline constexpr const Table* described_table = nullptr;

}  // namespace kelvo::store::rows
