/*
 * Writes an XLSX file through libxlsxwriter and returns it as bytes. Workbook::create sets up the
 * folder and the writer, add_sheet and sheet hand out Sheet handles, and save closes the file,
 * reads it and removes the folder. A Sheet holds plain pointers to its Workbook and to the
 * writer's worksheet, so it must not be used once the workbook has been moved, saved or destroyed.
 * Sheets get their writer formats from the workbook's one cache.
 */
#include "export/xlsx/workbook.hpp"

#include "core/text/white_space.hpp"

#include <xlsxwriter.h>

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace kelvo::exports::xlsx {
namespace {

constexpr std::size_t max_string_characters = 32'767;
constexpr int first_excel_year = 1900;
constexpr int last_excel_year = 9999;

// Also serves calls that report failure only by a null pointer; there the caller picks the code
// that fits.
WorkbookError writer_error(lxw_error error) {
  return {.kind = WorkbookError::Kind::Writer, .message = lxw_strerror(error)};
}

Status checked(lxw_error error) {
  if (error != LXW_NO_ERROR) return std::unexpected(writer_error(error));
  return {};
}

// The two limits differ in kind: max_row is the last valid index, column_count is one past it.
// Column 16,383 passes and 16,384 fails. The check has to come before the cast to lxw_col_t, a
// 16-bit type in which column 65,536 would turn into column 0.
Status cell_in_sheet(std::uint32_t row, std::uint32_t column) {
  if (row > max_row || column >= column_count) return std::unexpected(limit_error());
  return {};
}

std::uint8_t border_style(Border border) {
  switch (border) {
    case Border::None:
      break;
    case Border::Thin:
      return LXW_BORDER_THIN;
    case Border::Medium:
      return LXW_BORDER_MEDIUM;
    case Border::Dashed:
      return LXW_BORDER_DASHED;
  }
  return LXW_BORDER_NONE;
}

std::uint8_t alignment(Align align) {
  switch (align) {
    case Align::General:
      break;
    case Align::Center:
      return LXW_ALIGN_CENTER;
    case Align::Right:
      return LXW_ALIGN_RIGHT;
  }
  return LXW_ALIGN_NONE;
}

}  // namespace

// Runs for a workbook dropped without save and frees it without writing a file.
void Workbook::Free::operator()(lxw_workbook* workbook) const noexcept {
  lxw_workbook_free(workbook);
}

Workbook::Workbook(store::files::TempFolder folder, lxw_workbook* workbook)
    : folder_(std::move(folder)), workbook_(workbook) {}

// The cached format pointers stay valid in the new object, because the writer's workbook they
// belong to does not move, only the pointer to it.
Workbook::Workbook(Workbook&& other) noexcept
    : folder_(std::move(other.folder_)),
      workbook_(std::move(other.workbook_)),
      formats_(std::move(other.formats_)) {
  // A moved-from optional still holds a value, so it is emptied by hand; the source then has no
  // folder left to remove.
  other.folder_.reset();
}

Workbook::~Workbook() {
  // The writer goes first because its temporary files live in the folder that is removed next.
  workbook_.reset();
  remove_folder();
}

// Does nothing when the folder is already gone, so the destructor can call it again after save.
void Workbook::remove_folder() noexcept { folder_.reset(); }

Result<Workbook> Workbook::create() {
  // Private: nobody else sees the workbook or the writer's temporary files.
  auto folder = store::files::TempFolder::create_private_in_system_temp();
  if (!folder) return std::unexpected(WorkbookError{.message = store::to_string(folder.error())});
  std::string tmpdir = folder->path().string();
  const std::string file = (folder->path() / "workbook.xlsx").string();
  // With constant_memory off the writer keeps the cells in memory, so they can be written in any
  // row order. The constant-memory mode would drop cells written to a row above the current one.
  lxw_workbook_options options{
      .constant_memory = LXW_FALSE, .tmpdir = tmpdir.data(), .use_zip64 = LXW_FALSE};
  lxw_workbook* raw = workbook_new_opt(file.c_str(), &options);
  // Takes over the folder and the pointer before the null check, so the failure path cleans up
  // through the same destructor.
  Workbook workbook(std::move(*folder), raw);
  if (raw == nullptr) return std::unexpected(writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED));
  return workbook;
}

Result<Sheet> Workbook::add_sheet(std::string_view name) {
  // A string_view need not end in a null character, which the writer's C functions rely on.
  const std::string owned(name);
  // Adding a sheet reports failure only as null. Validating first gives the caller the actual
  // reason, such as a name already in use, and leaves null below to mean lack of memory.
  if (const lxw_error error = workbook_validate_sheet_name(workbook_.get(), owned.c_str());
      error != LXW_NO_ERROR) {
    return std::unexpected(writer_error(error));
  }
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_.get(), owned.c_str());
  if (sheet == nullptr) return std::unexpected(writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED));
  return Sheet(*this, sheet);
}

Result<Sheet> Workbook::sheet(std::string_view name) {
  const std::string owned(name);
  lxw_worksheet* sheet = workbook_get_worksheet_by_name(workbook_.get(), owned.c_str());
  if (sheet == nullptr) return std::unexpected(writer_error(LXW_ERROR_PARAMETER_VALIDATION));
  return Sheet(*this, sheet);
}

Status Workbook::properties(const Properties& properties) {
  // The writer copies every text it is given.
  std::string title = properties.title.value_or("");
  std::string author = properties.author.value_or("");
  // Starts zeroed: a property left unset stays null or zero, which the writer takes as not given.
  // The strings above own the texts the struct points to and must live until the call returns.
  lxw_doc_properties values{};
  if (properties.title) values.title = title.data();
  if (properties.author) values.author = author.data();
  if (properties.created) values.created = *properties.created;
  return checked(workbook_set_properties(workbook_.get(), &values));
}

// Looks up the writer's format for a value and makes it on first use, so a thousand cells with
// equal formats share one. The map only borrows the pointers; the writer's workbook owns them.
lxw_format* Workbook::format(const Format& format) {
  // Null means the writer's default format, so plain cells add nothing to the cache.
  if (format == Format{}) return nullptr;
  if (const auto found = formats_.find(format); found != formats_.end()) return found->second;
  lxw_format* made = workbook_add_format(workbook_.get());
  if (!format.number_format.empty()) format_set_num_format(made, format.number_format.c_str());
  if (format.bold) format_set_bold(made);
  if (format.font_color) format_set_font_color(made, *format.font_color);
  if (format.fill) {
    format_set_pattern(made, LXW_PATTERN_SOLID);
    format_set_bg_color(made, *format.fill);
  }
  if (format.top != Border::None) format_set_top(made, border_style(format.top));
  if (format.bottom != Border::None) format_set_bottom(made, border_style(format.bottom));
  // The colour goes only to edges that have a line; without a top or bottom border it has no
  // effect.
  if (format.border_color) {
    if (format.top != Border::None) format_set_top_color(made, *format.border_color);
    if (format.bottom != Border::None) format_set_bottom_color(made, *format.border_color);
  }
  if (format.align != Align::General) format_set_align(made, alignment(format.align));
  formats_.emplace(format, made);
  return made;
}

// Can be called once: afterwards both the folder and the writer are gone, and the first line
// already needs the folder.
Result<std::vector<std::uint8_t>> Workbook::save() {
  const std::filesystem::path file = folder_->path() / "workbook.xlsx";
  // workbook_close frees the workbook whatever it returns.
  const lxw_error closed = workbook_close(workbook_.release());
  // The formats were freed together with the workbook, so the cached pointers are dead.
  formats_.clear();
  // Holds an error until the bytes are in; when closing succeeded, both branches below replace it.
  Result<std::vector<std::uint8_t>> result = std::unexpected(writer_error(closed));
  if (closed == LXW_NO_ERROR) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    // A file that could not be opened yields no bytes without setting bad(), so the test for empty
    // catches that case too.
    if (in.bad() || bytes.empty()) {
      result = std::unexpected(writer_error(LXW_ERROR_READING_TMPFILE));
    } else {
      result = std::move(bytes);
    }
  }
  // Comes after the block above, where the stream has been closed and the bytes copied out.
  remove_folder();
  return result;
}

lxw_format* Sheet::format(const Format& format) { return workbook_->format(format); }

Status Sheet::string(std::uint32_t row, std::uint32_t column, std::string_view value,
                     const Format& format) {
  if (auto in = cell_in_sheet(row, column); !in) return in;
  if (text::character_count(value) > max_string_characters) {
    return std::unexpected(WorkbookError{.kind = WorkbookError::Kind::StringLength});
  }
  // Stored as a blank cell and not as an empty text, since COUNTA counts an empty text as a value.
  // Without a format the writer stores no cell at all.
  if (value.empty()) return blank(row, column, format);
  const std::string owned(value);
  return checked(worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(column), owned.c_str(),
                                        this->format(format)));
}

Status Sheet::number(std::uint32_t row, std::uint32_t column, double value, const Format& format) {
  if (auto in = cell_in_sheet(row, column); !in) return in;
  return checked(worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(column), value,
                                        this->format(format)));
}

Status Sheet::boolean(std::uint32_t row, std::uint32_t column, bool value, const Format& format) {
  if (auto in = cell_in_sheet(row, column); !in) return in;
  return checked(worksheet_write_boolean(sheet_, row, static_cast<lxw_col_t>(column), value ? 1 : 0,
                                         this->format(format)));
}

Status Sheet::blank(std::uint32_t row, std::uint32_t column, const Format& format) {
  if (auto in = cell_in_sheet(row, column); !in) return in;
  return checked(
      worksheet_write_blank(sheet_, row, static_cast<lxw_col_t>(column), this->format(format)));
}

// Stores a whole day number with no time part: 14 March 2025 becomes 45730.
Status Sheet::date(std::uint32_t row, std::uint32_t column, Date value, const Format& format) {
  if (auto in = cell_in_sheet(row, column); !in) return in;
  if (value.year() < first_excel_year || value.year() > last_excel_year) {
    return std::unexpected(parameter_error("Shoot dates must be valid Excel dates"));
  }
  lxw_datetime datetime{.year = value.year(),
                        .month = static_cast<int>(value.month()),
                        .day = static_cast<int>(value.day()),
                        .hour = 0,
                        .min = 0,
                        .sec = 0};
  return checked(worksheet_write_datetime(sheet_, row, static_cast<lxw_col_t>(column), &datetime,
                                          this->format(format)));
}

// The writer calculates nothing, so the cached result is what a reader shows until it
// recalculates; the caller must keep it in step with the formula. The type of the cached value
// picks the call, and the character limit is applied to a text result, not to the formula's own
// text.
Status Sheet::formula(std::uint32_t row, std::uint32_t column, const Formula& value,
                      const Format& format) {
  if (auto in = cell_in_sheet(row, column); !in) return in;
  const lxw_col_t col = static_cast<lxw_col_t>(column);
  if (const auto* text = std::get_if<std::string>(&value.cached)) {
    if (text::character_count(*text) > max_string_characters) {
      return std::unexpected(WorkbookError{.kind = WorkbookError::Kind::StringLength});
    }
    return checked(worksheet_write_formula_str(sheet_, row, col, value.text.c_str(),
                                               this->format(format), text->c_str()));
  }
  return checked(worksheet_write_formula_num(sheet_, row, col, value.text.c_str(),
                                             this->format(format), std::get<double>(value.cached)));
}

Status Sheet::column_width(std::uint32_t column, double width) {
  // Row 0 is valid on any sheet, so this tests the column alone.
  if (auto in = cell_in_sheet(0, column); !in) return in;
  const lxw_col_t col = static_cast<lxw_col_t>(column);
  return checked(worksheet_set_column(sheet_, col, col, width, nullptr));
}

// Sets the default for cells of the row that are not written; a written cell uses the format
// passed with it. The height stays at the writer's default.
Status Sheet::row_format(std::uint32_t row, const Format& format) {
  if (auto in = cell_in_sheet(row, 0); !in) return in;
  return checked(worksheet_set_row(sheet_, row, LXW_DEF_ROW_HEIGHT, this->format(format)));
}

void Sheet::orientation(bool landscape) {
  if (landscape) {
    worksheet_set_landscape(sheet_);
  } else {
    worksheet_set_portrait(sheet_);
  }
}

void Sheet::paper(std::uint8_t size) { worksheet_set_paper(sheet_, size); }

void Sheet::margins(double left, double right, double top, double bottom, double header,
                    double footer) {
  worksheet_set_margins(sheet_, left, right, top, bottom);
  // The writer takes the header and footer margins with their texts.
  sheet_->margin_header = header;
  sheet_->margin_footer = footer;
}

// One page wide; 0 lets the height run to as many pages as the rows need.
void Sheet::fit_to_width() { worksheet_fit_to_pages(sheet_, 1, 0); }

// A fixed scale and fitting to pages exclude each other: setting the scale turns off an earlier
// fit_to_width.
void Sheet::print_scale(std::uint16_t scale) { worksheet_set_print_scale(sheet_, scale); }

Status Sheet::footer(const std::string& footer) {
  lxw_header_footer_options options{};
  // Hands the sheet's present footer margin back with the text, so a value set by margins is kept.
  options.margin = sheet_->margin_footer;
  return checked(worksheet_set_footer_opt(sheet_, footer.c_str(), &options));
}

Status Sheet::repeat_rows(std::uint32_t first, std::uint32_t last) {
  // Both ends are checked, as no order between them is assumed.
  if (first > max_row || last > max_row) return std::unexpected(limit_error());
  return checked(worksheet_repeat_rows(sheet_, first, last));
}

Status Sheet::repeat_columns(std::uint32_t first, std::uint32_t last) {
  if (first >= column_count || last >= column_count) return std::unexpected(limit_error());
  return checked(worksheet_repeat_columns(sheet_, static_cast<lxw_col_t>(first),
                                          static_cast<lxw_col_t>(last)));
}

// The area starts at A1 and includes both last indexes: row 3 and column 5 give A1:F4.
Status Sheet::print_area(std::uint32_t last_row, std::uint32_t last_column) {
  if (last_row > max_row || last_column >= column_count) return std::unexpected(limit_error());
  return checked(worksheet_print_area(sheet_, 0, 0, last_row, static_cast<lxw_col_t>(last_column)));
}

// Takes the first row and column that still scroll: row 1 with column 0 keeps just the header row
// in place. The writer's call returns nothing, so the limits are the only source of an error.
Status Sheet::freeze_panes(std::uint32_t row, std::uint32_t column) {
  if (row > max_row || column >= column_count) return std::unexpected(limit_error());
  worksheet_freeze_panes(sheet_, row, static_cast<lxw_col_t>(column));
  return {};
}

// The filter starts in column A, and first_row is the row that carries the filter buttons, so it
// should be the header row.
Status Sheet::autofilter(std::uint32_t first_row, std::uint32_t last_row,
                         std::uint32_t last_column) {
  if (first_row > max_row || last_row > max_row || last_column >= column_count) {
    return std::unexpected(limit_error());
  }
  return checked(
      worksheet_autofilter(sheet_, first_row, 0, last_row, static_cast<lxw_col_t>(last_column)));
}

}  // namespace kelvo::exports::xlsx
