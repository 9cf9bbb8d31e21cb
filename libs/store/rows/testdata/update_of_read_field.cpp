// Must not compile: the update writes a field whose column is computed on
// read (a count of rows), so there is nothing to write it to.
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"

namespace {
using kelvo::store::rows::described::Update;
using kelvo::store::rows::history::HistoryRow;

const Update<HistoryRow> counted({"applied"}, "seq = ?1", 1);
}  // namespace
