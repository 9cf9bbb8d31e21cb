/*
 * Exercises the budget import at two levels: budget_command directly on a hand-made snapshot, and
 * the preview and import commands through a TestApp, with JSON arguments and replies. row builds
 * the import rows, rows_args wraps them as arguments, and filed reduces a budget to sorted text so
 * that ids don't enter the comparison. The import tests also compare a whole snapshot or the
 * history depth, which shows whether an undo or a refusal left something behind.
 */
#include "desktop/import/budget.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;

Command account(std::string id, std::string code) {
  return Command{command::EditBudget{
      .edit = budget_edit::Account{
          {.id = std::move(id), .value = BudgetAccount{.code = code, .name = code}}}}};
}

// Each row is worth one unit (100 hundredths) at 10,000 cents; tests vary only the account, the
// description and the two forms of fringe, a rate in basis points or an amount in cents.
BudgetImportRow row(std::string account, std::string description,
                    std::optional<std::uint32_t> basis_points = std::nullopt,
                    std::int64_t fringe_cents = 0) {
  return BudgetImportRow{.row = 2,
                         .account = std::move(account),
                         .description = std::move(description),
                         .quantity_hundredths = 100,
                         .rate_cents = 10'000,
                         .fringe_cents = fringe_cents,
                         .fringe_basis_points = basis_points};
}

std::string rows_args(const std::vector<BudgetImportRow>& rows) {
  return fmt::format(R"({{"rows":{}}})", json::to_text(rows));
}

// "code (name): descriptions" per account, each sorted.
std::vector<std::string> filed(const Budget& budget) {
  // An account with no lines still gets an entry, ending at the colon, so a stray empty account
  // would fail the comparison.
  std::vector<std::string> out;
  for (const auto& [id, account] : budget.accounts) {
    std::vector<std::string> lines;
    for (const auto& [line_id, line] : budget.lines) {
      if (line.account_id == id) lines.push_back(line.description);
    }
    std::sort(lines.begin(), lines.end());
    std::string entry = account.code + " (" + account.name + "):";
    for (const std::string& line : lines) entry += " " + line;
    out.push_back(entry);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(BudgetCommand, FilesRowsUnderOneKeyPerAccountAndFringeRate) {
  // a2 and a3 share a key once trimmed, yet the cases that don't use it still succeed: the clash
  // is refused only when a row asks for that key.
  ProjectSnapshot snapshot;
  snapshot.budget.accounts = {{"a1", BudgetAccount{.code = " É100 ", .name = "Camera"}},
                              {"a2", BudgetAccount{.code = "1100", .name = "One"}},
                              {"a3", BudgetAccount{.code = " 1100 ", .name = "Two"}}};
  snapshot.budget.fringes = {{"f2", BudgetFringe{.name = "B", .basis_points = 1250}},
                             {"f1", BudgetFringe{.name = "A", .basis_points = 1250}}};
  struct Case {
    std::string_view fault;
    std::vector<BudgetImportRow> rows;
    // Either the size of the batch or the refusal. One new account and three lines make 4; a row
    // with a fringe amount on an existing account makes 2, its main line and the flat one.
    std::expected<std::size_t, std::string_view> commands;
  };
  const Case cases[] = {
      // Folded as evaluation folds for uniqueness: "é100" is the account "É100".
      {"Unicode case joins an existing account", {row("é100", "Lens")}, 1},
      {"a100, A100 and a padded a100 make one account",
       {row("a100", "A"), row("A100", "B"), row(" a100 ", "C")},
       4},
      {"an existing fringe rate is reused", {row("é100", "Grip", 1250)}, 1},
      {"an amount fringe adds a flat line", {row("é100", "Grip", std::nullopt, 5000)}, 2},
      {"an ambiguous code fails the whole import",
       {row("x", "Fine"), row("1100", "Dup")},
       std::unexpected(
           std::string_view("An imported account code matches multiple budget accounts."))},
  };
  for (const Case& c : cases) {
    auto built = budget_command(snapshot, c.rows);
    if (!c.commands) {
      EXPECT_EQ(built, std::unexpected(c.commands.error())) << c.fault;
      continue;
    }
    ASSERT_TRUE(built) << c.fault;
    EXPECT_EQ(std::get<command::Batch>(*built).commands.size(), *c.commands) << c.fault;
  }
  // Both fringes are at 1250 basis points; f1 is expected although f2 is listed first, so the
  // choice must not follow the order written above.
  const auto reused = budget_command(snapshot, std::vector{row("é100", "Grip", 1250)});
  const auto& edit =
      std::get<command::EditBudget>(std::get<command::Batch>(*reused).commands[0]).edit;
  const auto& line = *std::get<budget_edit::Line>(edit).value;
  EXPECT_EQ(line.account_id, "a1");
  EXPECT_EQ(line.fringe_ids, std::optional(std::vector<std::string>{"f1"}));
  EXPECT_TRUE(line.fringe_enabled);
}

TEST(ImportBudgetRows, AddsAccountsFringesAndLinesAsOneUndoStep) {
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(testing::seed(app, {account("a1", "1100")}), "");
  // Taken after the seed, so the comparison after undo expects the seeded account to stay.
  const std::string before = app.invoke("get_project_snapshot").json;
  const Reply reply =
      app.invoke("import_budget_rows",
                 rows_args({row("", "Catering", 1250), row(" 1100 ", "Camera", std::nullopt, 5000),
                            row("import", "Extras", 1250)}));
  ASSERT_TRUE(reply.ok) << reply.json;
  auto after = json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
  ASSERT_TRUE(after);
  // The blank account and "import" end under one IMPORT account, " 1100 " joins the seeded one,
  // and the 5,000 cents become a second line named after the first.
  EXPECT_EQ(filed(after->budget),
            (std::vector<std::string>{"1100 (1100): Camera Camera (fringes)",
                                      "IMPORT (Imported budget): Catering Extras"}));
  // Two rows at 1250 share one new fringe, named from the rate: 1250 basis points read 12.50%.
  ASSERT_EQ(after->budget.fringes.size(), 1u);
  EXPECT_EQ(after->budget.fringes.begin()->second,
            (BudgetFringe{.name = "Imported fringe 12.50%", .basis_points = 1250}));
  ASSERT_TRUE(app.invoke("undo").ok);
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
}

TEST(ImportBudgetRows, RefusalsChangeNothing) {
  struct Case {
    std::string_view fault;
    std::vector<BudgetImportRow> rows;
    std::string_view sentence;
  };
  const Case cases[] = {
      {"no rows", {}, "Invalid command: Select between 1 and 20,000 budget rows."},
      {"20,001 rows", std::vector(20'001, row("1", "A")),
       "Invalid command: Select between 1 and 20,000 budget rows."},
      {"fringe above 100%", {row("1", "A", 10'001)}, "A fringe rate must be between 0% and 100%."},
  };
  DiskProject project;
  TestApp app(project.folder, true);
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("import_budget_rows", rows_args(c.rows)),
              failure_reply(ErrorForm::Message, std::string(c.sentence)))
        << c.fault;
  }
  EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":0,"redo_depth":0})");
  // Exactly 20,000 rows are accepted. This runs after the history check, because it adds an undo
  // step itself.
  EXPECT_TRUE(app.invoke("import_budget_rows", rows_args(std::vector(20'000, row("1", "A")))).ok);
}

TEST(PreviewBudgetImport, ChecksTheNameAndFileThenReadsTheTable) {
  const store::testing::TempDir dir;
  testing::write(dir.path() / "budget.CSV", "Account,Description,Rate\n1100,Camera,100\n1100,,x\n");
  testing::write(dir.path() / "budget.txt", "");
  fs::create_directory(dir.path() / "folder.xlsx");
  TestApp app;
  const auto preview = [&](const fs::path& path) {
    return app.invoke("preview_budget_import",
                      fmt::format(R"({{"path":{},"mapping":null}})", json::to_text(path.string())));
  };
  // The name is judged before the file: "budget" doesn't exist, yet the reply is about the
  // extension. A folder with a good extension gets past that and is refused for its kind.
  EXPECT_EQ(preview(dir.path() / "budget.txt").json, R"("Choose a .csv or .xlsx budget file.")");
  EXPECT_EQ(preview(dir.path() / "budget").json, R"("Choose a .csv or .xlsx budget file.")");
  EXPECT_EQ(preview(dir.path() / "folder.xlsx").json, R"("Choose a regular budget file.")");
  const Reply read = preview(dir.path() / "budget.CSV");
  ASSERT_TRUE(read.ok) << read.json;
  auto result = json::from_text<BudgetImportPreview>(read.json);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->rows.size(), 1u);
  EXPECT_EQ(result->rows[0].description, "Camera");
  EXPECT_EQ(result->rows[0].rate_cents, 10'000);
  ASSERT_EQ(result->errors.size(), 1u);
  // Rows are counted from 1 with the header included, so the bad second data row is row 3. It
  // doesn't stop the good row from being returned.
  EXPECT_EQ(result->errors[0].row, 3u);
  EXPECT_EQ(result->mapping.size(), 1u);
}

}  // namespace
}  // namespace kelvo::desktop::imports
