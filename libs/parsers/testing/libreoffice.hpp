// Test support: a CSV file saved as a workbook by LibreOffice headless, as
// a user's spreadsheet program would save it.
#pragma once

#include <filesystem>

namespace kelvo::parsers::testing {

// Runs soffice (libreoffice-calc-nogui) on `csv` with a private profile in
// `out_dir`, so it never touches or waits on another, reading the CSV as
// UTF-8 US English: "$12,500.00" and "18.5%" become numbers with currency
// and percentage formats. The workbook is `out_dir`/<stem>.xlsx. Returns
// soffice's exit status (127 when it could not be started), or -1 when it
// could not be run or did not end within two minutes (it is then killed).
[[nodiscard]] int libreoffice_to_xlsx(const std::filesystem::path& csv,
                                      const std::filesystem::path& out_dir);

}  // namespace kelvo::parsers::testing
