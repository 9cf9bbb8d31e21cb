/*
 * Reads and writes a project's finance row, which holds two JSON documents, the budget and the
 * daily records. A full read fetches both texts and decodes them in a second step that also
 * assigns the budget's groups, while narrower reads decode one document or a single budget entry
 * and leave the groups as stored. A project whose documents are both empty keeps no row, so reads
 * treat a missing row as empty documents. Writes go through write_raw for the whole row, or
 * through write_changed, which rewrites one document where that is enough.
 */
#include "store/rows/finance.hpp"

#include "core/budget/groups/groups.hpp"
#include "core/json/json.hpp"
#include "store/rows/codec.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace kelvo::store::rows::finance {

// write_raw drops the row on the strength of this test, so a member of Budget left out of it would
// be lost whenever all the others are empty. The same holds for DailyRecords below.
bool is_empty(const Budget& budget) {
  return budget.accounts.empty() && budget.lines.empty() && budget.variables.empty() &&
         budget.fringes.empty() && budget.purchase_orders.empty() && budget.payments.empty() &&
         budget.groups.empty() && !budget.template_;
}

bool is_empty(const DailyRecords& daily) {
  return daily.actuals.empty() && daily.shot_statuses.empty() && daily.shot_captures.empty() &&
         daily.shot_elapsed_seconds.empty();
}

namespace {

std::string_view column_of(std::string_view field) {
  // The result is dereferenced at once, so `field` must be one of finance_columns.
  return std::ranges::find(finance_columns, field, &Column::field)->column;
}

// The update of one document's column of the stored row: ?1 the project
// id, ?2 the document's JSON text.
std::string update_of(std::string_view field) {
  // SQL parameters can stand for values only, so the table and column names are formatted in from
  // the description.
  return fmt::format("UPDATE {} SET {} = ?2 WHERE {} = ?1", finance_table.name, column_of(field),
                     finance_table.project);
}

// The select of the stored row's columns `columns`: ?1 the project id.
std::string select_of(std::string_view columns) {
  return fmt::format("SELECT {} FROM {} WHERE {} = ?1", columns, finance_table.name,
                     finance_table.project);
}

}  // namespace

Result<Stored> read_stored(sqlite::Connection& connection, std::string_view project_id) {
  auto found = finance_rows().get(connection, project_id);
  if (!found) return std::unexpected(found.error());
  // No row is no error: the caller gets empty documents, and the row flag tells write_changed that
  // there is nothing to update yet.
  if (!*found) return Stored{};
  return Stored{.finance = std::move(**found), .row = true};
}

// The documents as they are stored, without the group assignment that decode adds.
Result<Finance> read_raw(sqlite::Connection& connection, std::string_view project_id) {
  auto stored = read_stored(connection, project_id);
  if (!stored) return std::unexpected(stored.error());
  return std::move(stored->finance);
}

Result<Finance> read(sqlite::Connection& connection, std::string_view project_id) {
  auto texts = read_texts(connection, project_id);
  if (!texts) return std::unexpected(texts.error());
  return decode(*texts);
}

Result<std::optional<Texts>> read_texts(sqlite::Connection& connection,
                                        std::string_view project_id) {
  // The order of the columns here fixes the indexes used below: 0 is the budget, 1 the daily
  // records.
  static const std::string sql =
      select_of(fmt::format("{}, {}", column_of("budget"), column_of("daily")));
  return first(
      connection, sql,
      [](const sqlite::Statement& row) -> Result<Texts> {
        Texts texts;
        if (auto budget = row.text_into(0, texts.budget); !budget) {
          return std::unexpected(budget.error());
        }
        if (auto daily = row.text_into(1, texts.daily); !daily) {
          return std::unexpected(daily.error());
        }
        return texts;
      },
      project_id);
}

Result<Finance> decode(const std::optional<Texts>& texts) {
  Finance finance;
  if (texts) {
    auto budget = json::from_text<Budget>(texts->budget);
    if (!budget) return std::unexpected(budget.error());
    auto daily = json::from_text<DailyRecords>(texts->daily);
    if (!daily) return std::unexpected(daily.error());
    finance = Finance{.budget = std::move(*budget), .daily = std::move(*daily)};
  }
  // Done for a missing row as well, so an empty budget passes through the same assignment as a
  // stored one.
  assign_groups(finance.budget);
  return finance;
}

namespace {

// One document of the row, the other left unread; empty without the row.
template <class Document>
Result<Document> read_document(sqlite::Connection& connection, std::string_view project_id,
                               std::string_view field) {
  // Built once for each Document type, from the field of the first call. Each type must therefore
  // keep to one field, as Budget does with "budget" and DailyRecords with "daily".
  static const std::string sql = select_of(column_of(field));
  auto found = first(
      connection, sql,
      [](const sqlite::Statement& row) { return detail::decode_column<Document>(row, 0); },
      project_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return Document{};
  return std::move(**found);
}

}  // namespace

Result<Budget> read_budget(sqlite::Connection& connection, std::string_view project_id) {
  return read_document<Budget>(connection, project_id, "budget");
}

namespace {

// The entry under `id` of the budget's map at `path`.
template <class T>
Result<std::optional<T>> read_budget_entry(sqlite::Connection& connection,
                                           std::string_view project_id, std::string_view path,
                                           std::string_view id) {
  // json_each yields one row for each member of the object at the path, and the key condition
  // keeps one of them. For the path "$.lines" and the id "a", only the line stored under "a" is
  // returned and decoded, not the whole budget. The path is bound as ?3, so this text does not
  // depend on it.
  static const std::string sql = fmt::format(
      "SELECT entry.value FROM {0}, json_each({0}.{1}, ?3) AS entry "
      "WHERE {0}.{2} = ?1 AND entry.key = ?2",
      finance_table.name, column_of("budget"), finance_table.project);
  // None when the project has no row and also when the map has no such key. The arguments follow
  // the parameter numbers: project, id, path.
  return first(
      connection, sql,
      [](const sqlite::Statement& row) { return detail::decode_column<T>(row, 0); }, project_id, id,
      path);
}

}  // namespace

Result<std::optional<BudgetLine>> read_line(sqlite::Connection& connection,
                                            std::string_view project_id, std::string_view id) {
  return read_budget_entry<BudgetLine>(connection, project_id, "$.lines", id);
}

Result<std::optional<PurchaseOrder>> read_purchase_order(sqlite::Connection& connection,
                                                         std::string_view project_id,
                                                         std::string_view id) {
  return read_budget_entry<PurchaseOrder>(connection, project_id, "$.purchase_orders", id);
}

Result<DailyRecords> read_daily(sqlite::Connection& connection, std::string_view project_id) {
  return read_document<DailyRecords>(connection, project_id, "daily");
}

Status write_raw(sqlite::Connection& connection, std::string_view project_id, const Budget& budget,
                 const DailyRecords& daily) {
  // Both must be empty: the row holds both documents, so dropping it for an empty budget alone
  // would lose the daily records.
  if (is_empty(budget) && is_empty(daily)) {
    return finance_rows().put(connection, project_id, std::nullopt);
  }
  return finance_rows().put(connection, project_id, Finance{.budget = budget, .daily = daily});
}

Status write_changed(sqlite::Connection& connection, std::string_view project_id, Stored& stored,
                     Changed changed) {
  const Finance& finance = stored.finance;
  Status written;
  const bool empty = is_empty(finance.budget) && is_empty(finance.daily);
  // A one-column update needs a row to act on; without one it would match nothing and still
  // succeed, losing the change. So a missing row is written whole even if only the budget changed,
  // and an emptied one goes to write_raw to be dropped. With both documents changed, one whole
  // write replaces two updates.
  if (!stored.row || empty || (changed.budget && changed.daily)) {
    written = write_raw(connection, project_id, finance.budget, finance.daily);
  } else if (changed.budget) {
    static const std::string update = update_of("budget");
    written = execute(connection, update, project_id, json::to_text(finance.budget));
  } else if (changed.daily) {
    static const std::string update = update_of("daily");
    written = execute(connection, update, project_id, json::to_text(finance.daily));
  }
  // Set only on success, so after a failed write the flag still describes the row as it was
  // before. If nothing changed in a stored row that is not empty, no statement runs and the flag
  // stays true.
  if (written) stored.row = !empty;
  return written;
}

}  // namespace kelvo::store::rows::finance
