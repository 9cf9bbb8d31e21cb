/*
 * Writes the schedule twice: as a stripboard, where a banner row per day is followed by its scenes
 * and moves, and as a grid of cast members against shoot days. Both writers fill the sheet cell by
 * cell, add up the same figures in C++ as they go, and store them as the cached results of live
 * formulas, so the two ways of counting must agree. Rows and columns passed to the sheet are
 * zero-based, while the row numbers inside formula text are one-based. The first failing write
 * ends the export and its error is returned unchanged.
 */
#include "export/xlsx/schedule.hpp"

#include "core/script/time_of_day.hpp"
#include "export/xlsx/cells.hpp"
#include "export/xlsx/texts.hpp"

#include <fmt/format.h>

#include <array>

namespace kelvo::exports::xlsx::schedule {
namespace {

constexpr std::uint32_t banner_ink = 0xF6F3EC;
// Shows a page count in eighths: 0.375 appears as 3/8.
constexpr std::string_view pages_format = "# ?/8";
// The brackets keep hours from wrapping at a full day: 1500 minutes shows as 25:00, not 1:00.
constexpr std::string_view duration_format = "[h]:mm";
// Three columns before the days (Id, Character, Actor) and three after them (Work, Hold, Total).
constexpr std::uint32_t dood_fixed_columns = 6;
// The largest number of days still printed fitted to the page; from 32 on the grid prints at full
// scale.
constexpr std::uint32_t dood_fit_days = 31;

// Dividing by 8.0 keeps the fraction, and eighths are exact in binary, so adding up pages brings
// in no rounding error.
double pages(const Scene& scene) { return scene.script.length.eighths / 8.0; }

// Call and wrap are added only when the day has them, so a day with a call but no wrap reads like
// "Day 2 · Tue Mar 4 · Call 12:00 PM".
std::string banner_text(const ShootDay& day) {
  std::string text = fmt::format("Day {} \u00B7 {}", day.day_num, short_date(day.date));
  if (day.general_call) text += " \u00B7 Call " + clock(*day.general_call);
  if (day.est_wrap) text += " \u00B7 Wrap " + clock(*day.est_wrap);
  return text;
}

struct StripFormats {
  Format banner = {.bold = true, .font_color = banner_ink, .fill = ink};
  Format move = {.bottom = Border::Dashed};
};

// Fills one strip. The day number is repeated on each strip and move as well as on the banner, so
// that filtering the Day column keeps a whole day together.
Status scene_row(Sheet& sheet, std::uint32_t row, const ShootDay& day, const SceneRow& scene) {
  const ScriptScene& script = scene.scene->script;
  // Each cell format in the row is derived from this one, which gives bold and numeric cells the
  // same fill as their neighbours; the row format carries the fill into cells that are never
  // written.
  Format strip = text();
  strip.font_color = ink;
  strip.fill = strip_fill(script.int_ext, script.time_of_day);
  if (auto done = sheet.row_format(row, strip); !done) return done;
  if (auto done = sheet.number(row, 0, day.day_num, with_number_format(strip, "0")); !done) {
    return done;
  }
  // The cast and label texts are named locals because the table below keeps only views of them
  // until its loop has run.
  const std::string cast = cast_text(scene.cast);
  const std::string label = strip_label(script.int_ext, script.time_of_day);
  const std::array<std::pair<std::uint32_t, std::string_view>, 7> texts{{
      {1, script.number.value_or("")},
      {2, int_ext_text(script.int_ext)},
      {4, scene.scene->synopsis},
      {5, heading_word(script.time_of_day)},
      {7, cast},
      {9, label},
      {10, scene.location.value_or("")},
  }};
  for (const auto& [column, value] : texts) {
    if (column == 10 && !scene.location) continue;
    if (auto done = sheet.string(row, column, value, strip); !done) return done;
  }
  if (auto done = sheet.string(row, 3, script.location, made_bold(strip)); !done) return done;
  if (auto done =
          sheet.number(row, 6, pages(*scene.scene), with_number_format(strip, pages_format));
      !done) {
    return done;
  }
  // A scene without an estimate gets no time cell at all, and write_strips likewise adds nothing
  // for it to the cached time.
  if (!scene.estimate_minutes) return {};
  return sheet.number(row, 8, day_fraction(*scene.estimate_minutes),
                      with_number_format(strip, duration_format));
}

// Uses the scene columns for its own data: the label goes under Set and the duration under Est,
// where the day's time subtotal picks it up. There is no page figure, and the Strip column reads
// "Move" whatever the label says.
Status banner_row(Sheet& sheet, std::uint32_t row, const ShootDay& day, const BannerRow& banner,
                  const Format& move) {
  if (auto done = sheet.row_format(row, move); !done) return done;
  if (auto done = sheet.number(row, 0, day.day_num, move); !done) return done;
  if (auto done = sheet.string(row, 3, banner.label, made_bold(move)); !done) return done;
  if (banner.duration_minutes) {
    if (auto done = sheet.number(row, 8, day_fraction(*banner.duration_minutes),
                                 with_number_format(move, duration_format));
        !done) {
      return done;
    }
  }
  return sheet.string(row, 9, "Move", move);
}

// Page and time totals of rows first..last (one-based), or SUM(0) without rows.
Status totals(Sheet& sheet, std::uint32_t row, std::uint32_t first, std::uint32_t last,
              double page_sum, double time_sum, const Format& format) {
  // An empty range must not reach the formula. For a banner in row 6 with no strips the bounds are
  // 7 and 6, and spreadsheets read G7:G6 as G6:G7, which would make the banner's cell refer to
  // itself.
  const auto make = [&](std::string_view column, double value) {
    return last < first ? formula("SUM(0)", 0.0) : subtotal(column, first, last, value);
  };
  if (auto done =
          sheet.formula(row, 6, make("G", page_sum), with_number_format(format, pages_format));
      !done) {
    return done;
  }
  return sheet.formula(row, 8, make("I", time_sum), with_number_format(format, duration_format));
}

// Builds a header of two rows: titles and day numbers in bold above, dates below in the ruled
// header format. The blanks in the second row carry that format under the titles that have no
// date.
Status dood_header(Sheet& sheet, std::span<const ScheduleDay> days) {
  static constexpr std::array<Column, 3> fixed{{{"Id", 4}, {"Character", 13}, {"Actor", 13}}};
  if (auto done = headers(sheet, fixed); !done) return done;
  const Format bold{.bold = true};
  const Format rule = header();
  if (auto done = sheet.row_format(0, bold); !done) return done;
  if (auto done = sheet.row_format(1, rule); !done) return done;
  for (std::uint32_t c = 0; c < fixed.size(); ++c) {
    if (auto done = sheet.string(0, c, fixed[c].title, bold); !done) return done;
    if (auto done = sheet.blank(1, c, rule); !done) return done;
  }
  const Format day_number = aligned(bold, Align::Center);
  const Format day_date = aligned(with_number_format(rule, "m/d"), Align::Center);
  for (std::uint32_t i = 0; i < days.size(); ++i) {
    const std::uint32_t column = 3 + i;
    if (auto done = sheet.column_width(column, 6); !done) return done;
    if (auto done = sheet.number(0, column, days[i].day->day_num, day_number); !done) return done;
    // Dates are written as real date cells, so a year that spreadsheets cannot represent is
    // refused here, even when the grid has no cast rows.
    if (auto done = sheet.date(1, column, days[i].day->date, day_date); !done) return done;
  }
  const auto m = static_cast<std::uint32_t>(days.size());
  const std::array<Column, 3> counts{{{"Work", 6}, {"Hold", 6}, {"Total", 7}}};
  for (std::uint32_t k = 0; k < counts.size(); ++k) {
    // The count columns follow the last day: with 31 days they start at zero-based column 34,
    // which is AI.
    if (auto done = sheet.column_width(m + 3 + k, counts[k].width); !done) return done;
    if (auto done = sheet.string(0, m + 3 + k, counts[k].title, bold); !done) return done;
    if (auto done = sheet.blank(1, m + 3 + k, rule); !done) return done;
  }
  return {};
}

}  // namespace

// Function 9 sums while skipping other SUBTOTAL cells in its range and rows hidden by a filter.
// The stripboard's grand total relies on this: its range runs across the day banners without
// counting their subtotals again.
Formula subtotal(std::string_view column, std::uint32_t first, std::uint32_t last, double value) {
  return formula(fmt::format("SUBTOTAL(9,{0}{1}:{0}{2})", column, first, last), value);
}

// The code goes into the formula as it is, so wildcards work and a double quote in it would end
// the string early.
Formula count_if(std::string_view first, std::string_view last, std::string_view code,
                 std::size_t value) {
  return formula(fmt::format("COUNTIF({}:{},\"{}\")", first, last, code), value);
}

// A label containing W is matched by the first pattern and the bare "P" by the second, so no cell
// counts twice. The patterns must accept the same labels as is_work, which supplies the cached
// value; otherwise the figure would change on recalculation.
Formula count_work(std::string_view first, std::string_view last, std::size_t value) {
  return formula(fmt::format("COUNTIF({0}:{1},\"*W*\")+COUNTIF({0}:{1},\"P\")", first, last),
                 value);
}

Status write_strips(Workbook& workbook, std::span<const ScheduleDay> days) {
  auto added = workbook.add_sheet("Stripboard");
  if (!added) return std::unexpected(added.error());
  Sheet& sheet = *added;
  static constexpr std::array<Column, 11> columns{{{"Day", 5},
                                                   {"Sc", 5},
                                                   {"I/E", 5},
                                                   {"Set", 20},
                                                   {"Synopsis", 42},
                                                   {"D/N", 7},
                                                   {"Pages", 7},
                                                   {"Cast", 9},
                                                   {"Est", 7},
                                                   {"Strip", 10},
                                                   {"Location", 20}}};
  if (auto done = headers(sheet, columns); !done) return done;
  const StripFormats formats;
  // Stays at least 1, since row 0 is the header. A day with three rows and its banner in row 1
  // puts the next banner in row 5.
  std::uint32_t banner = 1;  // zero-based row of the next day banner
  double all_pages = 0;
  double all_time = 0;
  for (const ScheduleDay& day : days) {
    if (auto done = sheet.row_format(banner, formats.banner); !done) return done;
    if (auto done = sheet.number(banner, 0, day.day->day_num, formats.banner); !done) return done;
    if (auto done = sheet.string(banner, 1, banner_text(*day.day), formats.banner); !done) {
      return done;
    }
    double day_pages = 0;
    double day_time = 0;
    std::uint32_t row = banner;
    for (const ScheduleRow& item : day.rows) {
      ++row;
      if (const auto* scene = std::get_if<SceneRow>(&item)) {
        if (auto done = scene_row(sheet, row, *day.day, *scene); !done) return done;
        day_pages += pages(*scene->scene);
        if (scene->estimate_minutes) day_time += day_fraction(*scene->estimate_minutes);
      } else {
        const auto& move = std::get<BannerRow>(item);
        if (auto done = banner_row(sheet, row, *day.day, move, formats.move); !done) return done;
        if (move.duration_minutes) day_time += day_fraction(*move.duration_minutes);
      }
    }
    // Written after the strips because the cached sums are known only now, so the sheet must
    // accept cells for a row above the last one written. With banner 1 and last strip 4, both
    // zero-based, the range is rows 3 to 5.
    if (auto done = totals(sheet, banner, banner + 2, row + 1, day_pages, day_time, formats.banner);
        !done) {
      return done;
    }
    all_pages += day_pages;
    all_time += day_time;
    banner = row + 1;
  }
  // With no days this is row 1, directly under the header, and the range 2 to 1 below turns into
  // SUM(0).
  const std::uint32_t total_row = banner;
  const Format format = total();
  if (auto done = sheet.row_format(total_row, format); !done) return done;
  if (auto done = sheet.string(total_row, 5, "Total", format); !done) return done;
  if (auto done = totals(sheet, total_row, 2, total_row, all_pages, all_time, format); !done) {
    return done;
  }
  // The last argument is the final row of the filter, one above the total, so that sorting or
  // filtering leaves the total in place.
  return setup(sheet,
               {.header_row = 0,
                .frozen_columns = 2,
                .columns = 11,
                .last_row = total_row,
                .landscape = true},
               total_row == 0 ? 0 : total_row - 1);
}

Status write_dood(Workbook& workbook, std::span<const ScheduleDay> days,
                  std::span<const DoodRow> rows) {
  // Checked before the sheet is added. The loops below index codes by day without a bounds check,
  // and the column sums walk each row's codes in full, so both shorter and longer rows must be
  // refused.
  for (const DoodRow& row : rows) {
    if (row.codes.size() != days.size()) {
      return std::unexpected(
          parameter_error("Each DOOD row must have one cell for each shoot day"));
    }
  }
  // Comes before the day count is narrowed to 32 bits, and guarantees that the six fixed columns
  // still fit beside the days.
  if (days.size() > column_count - dood_fixed_columns) return std::unexpected(limit_error());
  auto added = workbook.add_sheet("DOOD");
  if (!added) return std::unexpected(added.error());
  Sheet& sheet = *added;
  if (auto done = dood_header(sheet, days); !done) return done;
  const auto m = static_cast<std::uint32_t>(days.size());
  // Days start at zero-based column 3, so the last one is m + 2: 31 days end at 33, which is AH.
  // Without days the name is empty and the counts use SUM(0) instead.
  const std::string last_day = m > 0 ? column_name(m + 2) : std::string();
  const Format code_format = aligned({}, Align::Center);
  const Format work_format = made_bold(code_format);
  const Format text_format = text();
  const Formula none = formula("SUM(0)", 0.0);
  for (std::uint32_t j = 0; j < rows.size(); ++j) {
    const DoodRow& row = rows[j];
    // Two header rows come first: cast row 0 is sheet index 2 and row 3 in formula text.
    const std::uint32_t index = j + 2;
    const std::uint32_t r = index + 1;
    if (auto done = sheet.number(index, 0, row.cast_num); !done) return done;
    if (auto done = sheet.string(index, 1, row.character, made_bold(text_format)); !done) {
      return done;
    }
    if (auto done = sheet.string(index, 2, row.actor, text_format); !done) return done;
    std::size_t work = 0;
    std::size_t hold = 0;
    std::size_t coded = 0;
    for (std::uint32_t i = 0; i < m; ++i) {
      const auto& code = row.codes[i];
      // A missing code leaves the cell unwritten, which keeps it out of the "?*" count of
      // non-empty texts. The codes Sw, H, W, T and Wf give 3 work, 1 hold and 5 in total.
      if (!code) continue;
      ++coded;
      if (is_work(*code)) ++work;
      if (*code == DoodCode::H) ++hold;
      if (auto done = sheet.string(index, 3 + i, code_label(*code),
                                   is_work(*code) ? work_format : code_format);
          !done) {
        return done;
      }
    }
    const std::string first = fmt::format("D{}", r);
    const std::string last = fmt::format("{}{}", last_day, r);
    const std::array<Formula, 3> counts =
        m == 0 ? std::array<Formula, 3>{none, none, none}
               : std::array<Formula, 3>{count_work(first, last, work),
                                        count_if(first, last, "H", hold),
                                        count_if(first, last, "?*", coded)};
    for (std::uint32_t k = 0; k < counts.size(); ++k) {
      if (auto done = sheet.formula(index, m + 3 + k, counts[k]); !done) return done;
    }
  }
  const auto n = static_cast<std::uint32_t>(rows.size());
  const std::uint32_t total_index = n + 2;
  const std::uint32_t t = total_index + 1;
  const Format format = total();
  if (auto done = sheet.row_format(total_index, format); !done) return done;
  if (auto done = sheet.string(total_index, 1, "Working", format); !done) return done;
  for (std::uint32_t i = 0; i < m; ++i) {
    std::size_t working = 0;
    for (const DoodRow& row : rows) working += row.codes[i] && is_work(*row.codes[i]) ? 1 : 0;
    const std::string c = column_name(3 + i);
    // With one cast row t is 4 and the range is D3:D3. With none, D3:D2 would take in the total's
    // own cell, hence the constant formula.
    const Formula day_count =
        n == 0 ? none : count_work(fmt::format("{}3", c), fmt::format("{}{}", c, t - 1), working);
    if (auto done = sheet.formula(total_index, 3 + i, day_count, format); !done) return done;
  }
  // Recounted over the codes by the same three tests as the row loop, so each cached sum equals
  // its column of row counts.
  std::array<std::size_t, 3> sums{};
  for (const DoodRow& row : rows) {
    for (const auto& code : row.codes) {
      if (!code) continue;
      sums[0] += is_work(*code) ? 1 : 0;
      sums[1] += *code == DoodCode::H ? 1 : 0;
      ++sums[2];
    }
  }
  for (std::uint32_t k = 0; k < sums.size(); ++k) {
    const Formula column_sum = sum(column_name(m + 3 + k), 3, t - 1, sums[k]);
    if (auto done = sheet.formula(total_index, m + 3 + k, column_sum, format); !done) return done;
  }
  if (auto done = setup(sheet,
                        {.header_row = 1,
                         .frozen_columns = 3,
                         .columns = m + dood_fixed_columns,
                         .last_row = total_index,
                         .landscape = true},
                        total_index - 1);
      !done) {
    return done;
  }
  // Repeats Id, Character and Actor on each printed page, so a grid split across pages still shows
  // whose row it is.
  if (auto done = sheet.repeat_columns(0, 2); !done) return done;
  // The writer keeps the last of fit-to-width and scale: a wide grid prints
  // at full size across several pages.
  if (m > dood_fit_days) sheet.print_scale(100);
  return {};
}

}  // namespace kelvo::exports::xlsx::schedule
