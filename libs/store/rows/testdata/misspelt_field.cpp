// Must not compile: the select names a field that no column of the undo
// history holds, so its read would never find it.
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"

namespace {
using kelvo::store::rows::described::Select;
using kelvo::store::rows::history::HistoryRow;

const Select<HistoryRow> misspelt({"seq", "comand_json"}, "WHERE project_id = ?1");
}  // namespace
