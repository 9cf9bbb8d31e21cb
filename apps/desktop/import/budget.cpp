/*
 * Imports a budget from a spreadsheet in two separate steps. The preview reads a CSV or XLSX file
 * into rows and reports problems without touching the project. The import takes rows back from the
 * caller, and turns them into one batch of edits built against the snapshot the executor supplies,
 * reusing accounts and fringes that already match. Since everything goes into a single command, a
 * refused row means that no row is imported.
 */
#include "desktop/import/budget.hpp"

#include "core/budget/unique_key.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "desktop/commands/edit_road.hpp"
#include "desktop/import/script.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <utility>

namespace kelvo::desktop::imports {
namespace {

// Rows with a blank account are gathered under this code.
constexpr std::string_view import_code = "IMPORT";
constexpr std::string_view import_name = "Imported budget";
// In hundredths, so this is a quantity of one.
constexpr std::uint32_t flat_quantity = 100;

enum class BudgetFile : std::uint8_t { Csv, Xlsx };

std::optional<BudgetFile> budget_file(std::string_view path) {
  // Works on the last path component, so a dot in a folder name is never taken for an extension.
  // The last dot decides: "plan.v2.XLSX" is a workbook, while "budget.csv.txt" is refused.
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || !text::is_valid_utf8(name)) return std::nullopt;
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  if (text::equals_ignoring_ascii_case(extension, "csv")) return BudgetFile::Csv;
  if (text::equals_ignoring_ascii_case(extension, "xlsx")) return BudgetFile::Xlsx;
  return std::nullopt;
}

Command edit(BudgetEdit value) { return Command{command::EditBudget{.edit = std::move(value)}}; }

// The line's fringe switch follows from the id: with one the line lists it and is enabled, without
// one the list stays unset.
BudgetLine line(const std::string& account_id, std::string description, std::int64_t rate,
                std::uint32_t quantity, std::optional<BudgetUnit> unit,
                const std::optional<std::string>& fringe_id) {
  return BudgetLine{.account_id = account_id,
                    .description = std::move(description),
                    .quantity_hundredths = quantity,
                    .rate_cents = rate,
                    .fringe_ids = fringe_id ? std::optional(std::vector{*fringe_id}) : std::nullopt,
                    .fringe_enabled = fringe_id.has_value(),
                    .unit = unit};
}

}  // namespace

// Returns either the complete batch or a refusal; commands gathered before a refused row are
// dropped with it.
std::expected<Command, std::string_view> budget_command(const ProjectSnapshot& snapshot,
                                                        std::span<const BudgetImportRow> rows) {
  // Key -> account id; none marks a key two existing accounts share.
  std::map<std::string, std::optional<std::string>, std::less<>> accounts;
  for (const auto& [id, account] : snapshot.budget.accounts) {
    // A second account with the same key clears the id but keeps the entry. The clash is refused
    // only if an imported row uses that key, so other rows can still be imported.
    auto [entry, added] = accounts.try_emplace(budget::unique_key(account.code), id);
    if (!added) entry->second.reset();
  }
  std::map<std::uint32_t, std::string> fringes;
  // When several fringes share a rate, the first one in the budget's own order is used.
  for (const auto& [id, fringe] : snapshot.budget.fringes)
    fringes.try_emplace(fringe.basis_points, id);

  command::Batch batch;
  for (const BudgetImportRow& row : rows) {
    const std::string_view trimmed = text::trim_white_space(row.account);
    const std::string code(trimmed.empty() ? import_code : trimmed);
    // A key seen for the first time also starts without an id, so an empty id means an ambiguous
    // account only when the entry was there before. Filling the id in below lets later rows with
    // the same key share the new account.
    auto [account, created] = accounts.try_emplace(budget::unique_key(code));
    if (!created && !account->second)
      return std::unexpected(to_string(Refusal::BudgetAccountAmbiguous));
    if (created) {
      account->second = new_id();
      // Queued ahead of the line that refers to it. A named account uses its code as its name too:
      // "2100" becomes code "2100", name "2100".
      batch.commands.push_back(edit(budget_edit::Account{
          {.id = *account->second,
           .value = BudgetAccount{
               .code = code, .name = code == import_code ? std::string(import_name) : code}}}));
    }
    std::optional<std::string> fringe_id;
    if (row.fringe_basis_points) {
      const std::uint32_t rate = *row.fringe_basis_points;
      auto [fringe, fresh] = fringes.try_emplace(rate);
      if (fresh) {
        fringe->second = new_id();
        // The remainder is padded to two digits: 1850 basis points give "18.50%" and 1805 give
        // "18.05%".
        batch.commands.push_back(edit(budget_edit::Fringe{
            {.id = fringe->second,
             .value = BudgetFringe{
                 .name = fmt::format("Imported fringe {}.{:02}%", rate / 100, rate % 100),
                 .basis_points = rate}}}));
      }
      fringe_id = fringe->second;
    }
    batch.commands.push_back(
        edit(budget_edit::Line{{.id = new_id(),
                                .value = line(*account->second, row.description, row.rate_cents,
                                              row.quantity_hundredths, row.unit, fringe_id)}}));
    // Fringes known only as an amount cannot become a rate, so they get a flat line of their own
    // on the same account: 12,500 cents on "Camera" become "Camera (fringes)" at 12,500 times one.
    // A row with a rate skips this, as its fringe already covers the cost and would otherwise be
    // counted twice.
    if (row.fringe_cents != 0 && !row.fringe_basis_points) {
      batch.commands.push_back(edit(budget_edit::Line{
          {.id = new_id(),
           .value = line(*account->second, fmt::format("{} (fringes)", row.description),
                         row.fringe_cents, flat_quantity, BudgetUnit::Flat, std::nullopt)}}));
    }
  }
  return Command{std::move(batch)};
}

store::Result<Events> import_rows(store::executor::CommandExecutor& executor,
                                  std::span<const BudgetImportRow> rows) {
  // Checked before the executor is involved, so an empty or oversized import never starts an edit.
  if (rows.empty() || rows.size() > max_budget_rows)
    return store::refuse(to_string(Refusal::BudgetRowCount));
  return executor.apply_from_snapshot(
      store::executor::HistorySource::Ui,
      [rows](const ProjectSnapshot& snapshot) { return budget_command(snapshot, rows); });
}

Answer<BudgetImportPreview> preview_budget_import(App&, std::string path,
                                                  std::optional<BudgetColumnMapping> mapping) {
  // The result is used only as a check; the path itself is read as it was given. This and the file
  // name are tested first, so an unsuitable path is refused without opening the file.
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  const auto kind = budget_file(path);
  if (!kind) return refuse(Refusal::BudgetFileName);
  auto bytes = intake::read_import(path, max_budget_bytes, Refusal::BudgetFileNotRegular);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  namespace reader = parsers::budget_import;
  auto read =
      *kind == BudgetFile::Csv
          ? reader::parse_csv(*bytes, mapping)
          : reader::parse_xlsx(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                mapping);
  if (!read) return std::unexpected(reader::to_string(read.error()));
  BudgetImportPreview preview{.rows = std::move(read->rows),
                              .mapping = std::move(read->mapping),
                              .skipped_sheets = std::move(read->skipped_sheets)};
  // Problems with single rows travel beside the rows that could be read; only a file that cannot
  // be read as a whole is refused above.
  for (auto& error : read->errors) {
    preview.errors.push_back(
        {.row = error.row, .sheet = std::move(error.sheet), .message = std::move(error.message)});
  }
  return preview;
}

Answer<Events> import_budget_rows(App& app, std::vector<BudgetImportRow> rows) {
  // The rows are captured by reference and stay alive as this function's parameter until the edit
  // has returned.
  return run_edit(app, [&rows](store::executor::CommandExecutor& executor) {
    return import_rows(executor, rows);
  });
}

}  // namespace kelvo::desktop::imports
