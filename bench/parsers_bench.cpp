// Reading the files a production office brings in: a 5,000-line budget as
// an XLSX workbook and as CSV, and a 2,000-person contact list.

#include "parsers/budget/budget_import.hpp"
#include "parsers/contacts/contacts.hpp"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The benchmark names spell these counts out and the result checks compare against them, so change
// them together.
constexpr int budget_lines = 5'000;
constexpr int contact_count = 2'000;

std::string budget_csv() {
  std::string csv = "Acct,Description,Qty,Units,X,Rate,Fringe %,Total\n";
  for (int i = 0; i < budget_lines; ++i) {
    csv += std::to_string(1100 + i % 90) + ",\"Line " + std::to_string(i) + ", crew\"," +
           std::to_string(1 + i % 5) + ",Weeks,1,\"$1,250.00\",12.5%,\n";
  }
  return csv;
}

// Builds the workbook as a temporary file, reads it back into memory and deletes it, so the
// benchmark parses bytes and not a path. The process id in the name keeps simultaneous runs apart.
std::vector<std::uint8_t> budget_workbook() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("kelvo-bench-" + std::to_string(::getpid()) + ".xlsx");
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Detail");
  lxw_format* percent = workbook_add_format(book);
  format_set_num_format_index(percent, 10);
  const char* headings[] = {"Acct", "Description", "Qty", "Units", "X", "Rate", "Fringe", "Total"};
  for (lxw_col_t c = 0; c < 8; ++c) worksheet_write_string(sheet, 0, c, headings[c], nullptr);
  for (int i = 0; i < budget_lines; ++i) {
    const auto r = static_cast<lxw_row_t>(i + 1);
    worksheet_write_number(sheet, r, 0, 1100 + i % 90, nullptr);
    worksheet_write_string(sheet, r, 1, ("Line " + std::to_string(i)).c_str(), nullptr);
    worksheet_write_number(sheet, r, 2, 1 + i % 5, nullptr);
    worksheet_write_string(sheet, r, 3, "Weeks", nullptr);
    worksheet_write_number(sheet, r, 4, 1, nullptr);
    worksheet_write_number(sheet, r, 5, 1250, nullptr);
    // The cell stores the fraction, where the CSV spells the same fringe as 12.5%.
    worksheet_write_number(sheet, r, 6, 0.125, percent);
    const std::string formula = "=C" + std::to_string(r + 1) + "*F" + std::to_string(r + 1) +
                                "*(1+G" + std::to_string(r + 1) + ")";
    worksheet_write_formula_num(sheet, r, 7, formula.c_str(), nullptr, (1 + i % 5) * 1250 * 1.125);
  }
  // Closing is what writes the file, and it also frees the book with its sheet and format, so the
  // read has to come after.
  if (workbook_close(book) != LXW_NO_ERROR) std::abort();
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses stop this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

// The quoted job title holds a comma. Names and e-mails differ for each person, while phone
// numbers repeat every 100: persons 7 and 107 both get 555-017.
std::string contacts_csv() {
  std::string csv = "First Name,Last Name,Department,Job Title,Mobile,E-mail,Dietary\n";
  for (int i = 0; i < contact_count; ++i) {
    csv += "Ana" + std::to_string(i) + ",Lopez,Camera,\"1st AC, B camera\",555-01" +
           std::to_string(i % 100) + ",ana" + std::to_string(i) + "@crew.example,Vegetarian\n";
  }
  return csv;
}

void BudgetCsv5000Lines(benchmark::State& state) {
  const std::string csv = budget_csv();
  for (auto _ : state) {
    auto read = kelvo::parsers::budget_import::parse_csv(csv, std::nullopt);
    // The heading line must not count as a row, and a lost or split line aborts the run instead of
    // giving a misleading time.
    if (!read || read->rows.size() != budget_lines) std::abort();
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BudgetCsv5000Lines)->Unit(benchmark::kMillisecond);

void BudgetWorkbook5000Lines(benchmark::State& state) {
  const std::vector<std::uint8_t> book = budget_workbook();
  for (auto _ : state) {
    auto read = kelvo::parsers::budget_import::parse_xlsx(book, std::nullopt);
    if (!read) std::abort();
    benchmark::DoNotOptimize(read);
  }
  // The size is that of the zipped workbook, so this byte rate does not compare directly with the
  // CSV one.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.size()));
}
BENCHMARK(BudgetWorkbook5000Lines)->Unit(benchmark::kMillisecond);

void Contacts2000People(benchmark::State& state) {
  // Built once outside the loop, so the time covers parsing alone.
  const std::string csv = contacts_csv();
  for (auto _ : state) {
    auto read = kelvo::parsers::contacts::parse(csv);
    if (!read || read->people.size() != contact_count) std::abort();
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(Contacts2000People)->Unit(benchmark::kMillisecond);

}  // namespace
