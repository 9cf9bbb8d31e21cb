// One XLSX workbook being written, over libxlsxwriter. The writer has no
// memory output: the workbook lives in a private folder (mode 0700, also
// the writer's folder for its temporary files), and `save` reads the file
// back. The folder goes on every path, saved or dropped; the one a killed
// program left goes with the next files::remove_system_temp_leftovers.
//
// Every cell operation checks the sheet limits (1,048,576 rows, 16,384
// columns) and the cell text limit (32,767 characters) before the writer
// sees the value, so the error is ours; texts always go into string cells,
// never through a call that reads "=" as the start of a formula. Formats
// are values (format.hpp), turned into one writer format each, once per
// workbook. A Workbook and its Sheets are used from one thread.
#pragma once

#include "core/time/date_time.hpp"
#include "export/xlsx/format.hpp"
#include "export/xlsx/workbook_error.hpp"
#include "store/files/temp_file.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace kelvo::exports::xlsx {

inline constexpr std::uint32_t max_row = 1'048'575;    // the last row index
inline constexpr std::uint32_t column_count = 16'384;  // columns of a sheet

// A formula without its leading "=" and the result stored beside it: a
// number, or a text stored as a text result.
struct Formula {
  std::string text = {};
  std::variant<double, std::string> cached = 0.0;
  friend bool operator==(const Formula&, const Formula&) = default;
};

// Document properties; what is left unset keeps the writer's default.
struct Properties {
  std::optional<std::string> title = {};
  std::optional<std::string> author = {};
  std::optional<std::time_t> created = {};  // none: the time of saving
};

class Workbook;

// One worksheet of a Workbook; valid while the workbook is.
class Sheet {
 public:
  [[nodiscard]] Status string(std::uint32_t row, std::uint32_t column, std::string_view value,
                              const Format& format = {});
  [[nodiscard]] Status number(std::uint32_t row, std::uint32_t column, double value,
                              const Format& format = {});
  [[nodiscard]] Status boolean(std::uint32_t row, std::uint32_t column, bool value,
                               const Format& format = {});
  [[nodiscard]] Status blank(std::uint32_t row, std::uint32_t column, const Format& format);
  // A date cell. Years outside 1900 ..= 9999 are refused: the writer would
  // store a serial no spreadsheet reads as that date.
  [[nodiscard]] Status date(std::uint32_t row, std::uint32_t column, Date value,
                            const Format& format);
  [[nodiscard]] Status formula(std::uint32_t row, std::uint32_t column, const Formula& value,
                               const Format& format = {});

  [[nodiscard]] Status column_width(std::uint32_t column, double width);
  [[nodiscard]] Status row_format(std::uint32_t row, const Format& format);

  // Page setup, each as the writer takes it; rows and columns checked.
  void orientation(bool landscape);
  void paper(std::uint8_t size);
  void margins(double left, double right, double top, double bottom, double header, double footer);
  void fit_to_width();
  void print_scale(std::uint16_t scale);
  [[nodiscard]] Status footer(const std::string& footer);
  [[nodiscard]] Status repeat_rows(std::uint32_t first, std::uint32_t last);
  [[nodiscard]] Status repeat_columns(std::uint32_t first, std::uint32_t last);
  [[nodiscard]] Status print_area(std::uint32_t last_row, std::uint32_t last_column);
  [[nodiscard]] Status freeze_panes(std::uint32_t row, std::uint32_t column);
  [[nodiscard]] Status autofilter(std::uint32_t first_row, std::uint32_t last_row,
                                  std::uint32_t last_column);

 private:
  friend class Workbook;
  Sheet(Workbook& workbook, lxw_worksheet* sheet) : workbook_(&workbook), sheet_(sheet) {}
  [[nodiscard]] lxw_format* format(const Format& format);

  Workbook* workbook_;
  lxw_worksheet* sheet_;
};

class Workbook {
 public:
  // A new empty workbook in its own private folder. Fails when the folder
  // or the writer cannot be made.
  [[nodiscard]] static Result<Workbook> create();

  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) = delete;
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  ~Workbook();

  // Adds a sheet at the end. Fails for a name the writer refuses (too long,
  // a character it forbids, already in use).
  [[nodiscard]] Result<Sheet> add_sheet(std::string_view name);
  // A sheet added earlier, by its name; the writer's error when none has it.
  [[nodiscard]] Result<Sheet> sheet(std::string_view name);

  [[nodiscard]] Status properties(const Properties& properties);

  // Writes the file and returns its bytes; the workbook is spent after it.
  [[nodiscard]] Result<std::vector<std::uint8_t>> save();

 private:
  friend class Sheet;
  struct Free {
    void operator()(lxw_workbook* workbook) const noexcept;
  };
  Workbook(store::files::TempFolder folder, lxw_workbook* workbook);
  [[nodiscard]] lxw_format* format(const Format& format);
  void remove_folder() noexcept;

  std::optional<store::files::TempFolder> folder_;  // none once removed
  std::unique_ptr<lxw_workbook, Free> workbook_;
  std::map<Format, lxw_format*> formats_ = {};
};

}  // namespace kelvo::exports::xlsx
