// Budget tables from a workbook or CSV file: the preview reads the file and
// returns what the reader found, touching no project; the import takes the
// rows back (never the file) and files each under the account whose code
// has its key, or under a new one, reusing or creating fringes by rate, as
// one undoable batch that only adds records.
// Pure except the two interface commands; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"
#include "parsers/budget/budget_import.hpp"
#include "parsers/budget/row.hpp"
#include "store/executor/executor.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::imports {

using parsers::budget_import::BudgetColumnMapping;
using parsers::budget_import::BudgetImportRow;

inline constexpr std::size_t max_budget_bytes = 16'777'216;
inline constexpr std::size_t max_budget_rows = 20'000;

struct BudgetImportErrorRow {
  std::uint32_t row = 0;
  std::optional<std::string> sheet = {};
  std::string message = {};
  friend bool operator==(const BudgetImportErrorRow&, const BudgetImportErrorRow&) = default;
};

struct BudgetImportPreview {
  std::vector<BudgetImportRow> rows = {};
  std::vector<BudgetImportErrorRow> errors = {};
  std::vector<BudgetColumnMapping> mapping = {};
  std::vector<std::string> skipped_sheets = {};
  friend bool operator==(const BudgetImportPreview&, const BudgetImportPreview&) = default;
};

// The one batch of the import over `snapshot`: per row its new account (if
// any), its new fringe (if any), its main line and its flat fringe line.
// Refuses when a row's account key matches two existing accounts.
[[nodiscard]] std::expected<Command, std::string_view> budget_command(
    const ProjectSnapshot& snapshot, std::span<const BudgetImportRow> rows);

// Checks the row count, then applies budget_command as one "ui" edit.
[[nodiscard]] store::Result<Events> import_rows(store::executor::CommandExecutor& executor,
                                                std::span<const BudgetImportRow> rows);

[[nodiscard]] Answer<BudgetImportPreview> preview_budget_import(
    App& app, std::string path, std::optional<BudgetColumnMapping> mapping);
[[nodiscard]] Answer<Events> import_budget_rows(App& app, std::vector<BudgetImportRow> rows);

}  // namespace kelvo::desktop::imports

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::BudgetImportErrorRow> {
  using E = kelvo::desktop::imports::BudgetImportErrorRow;
  static constexpr std::string_view name = "BudgetImportErrorRow";
  static constexpr std::string_view module = "kelvo_desktop::budget_import_ipc";
  static constexpr auto fields = std::tuple{
      field("row", &E::row),
      field("sheet", &E::sheet),
      field("message", &E::message),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::BudgetImportPreview> {
  using P = kelvo::desktop::imports::BudgetImportPreview;
  static constexpr std::string_view name = "BudgetImportPreview";
  static constexpr std::string_view module = "kelvo_desktop::budget_import_ipc";
  static constexpr auto fields = std::tuple{
      field("rows", &P::rows),
      field("errors", &P::errors),
      field("mapping", &P::mapping),
      field("skipped_sheets", &P::skipped_sheets),
  };
};
