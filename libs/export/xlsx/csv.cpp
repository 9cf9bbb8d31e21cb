/*
 * Turns the project rows into CSV text, one function for each sheet, with the sheet chosen by
 * export_csv. Each sheet function appends its header and then its rows through record, which
 * passes every value to field for quoting and the formula guard, so no sheet function escapes
 * anything itself. Texts are built in a local string and returned whole; only the DOOD sheet can
 * fail, and then its partial text is dropped.
 */
#include "export/xlsx/csv.hpp"

#include "core/script/eighths.hpp"
#include "core/script/time_of_day.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "export/xlsx/cells.hpp"
#include "export/xlsx/texts.hpp"

#include <fmt/format.h>

#include <vector>

namespace kelvo::exports::xlsx::csv {
namespace {

bool starts_formula(char32_t c) {
  return c == U'=' || c == U'+' || c == U'-' || c == U'@' || c == U'\uFF1D' || c == U'\uFF0B' ||
         c == U'\uFF0D' || c == U'\uFF20';
}

// Decides on the first character that is not white space. For "  -5" the loop skips two blanks and
// stops at the minus, so the field is guarded; "a-b" stops at the letter, and a field of blanks
// runs to the end and is not.
bool needs_guard(std::string_view field) {
  if (field.empty()) return false;
  // Tested before the loop, which would skip these as white space and judge "\tx" by its x.
  if (field.front() == '\n' || field.front() == '\t' || field.front() == '\r') return true;
  for (std::size_t at = 0; at < field.size();) {
    const text::Decoded decoded = text::decode_at(field, at);
    if (!text::is_white_space(decoded.character)) return starts_formula(decoded.character);
    // Advances by the decoded length, not by one byte, so that a blank of several bytes such as
    // U+3000 is skipped whole.
    at += decoded.length;
  }
  return false;
}

void field(std::string& out, std::string_view value) {
  out += '"';
  // The guard is judged on the whole value, before the loop below cuts pieces off its front.
  if (needs_guard(value)) out += '\'';
  // Each round copies up to and including a quote, adds the second quote and drops that part from
  // the view. For a"b it appends a" and then ", and the b left over follows after the loop.
  for (std::size_t quote = value.find('"'); quote != std::string_view::npos;
       quote = value.find('"')) {
    out.append(value.substr(0, quote + 1));
    out += '"';
    value.remove_prefix(quote + 1);
  }
  out.append(value);
  out += '"';
}

// A record of texts the sheet writer made itself.
void owned_record(std::string& out, const std::vector<std::string>& fields) {
  // The views point into `fields`, which outlives the call to record.
  const std::vector<std::string_view> views(fields.begin(), fields.end());
  record(out, views);
}

std::string stripboard(const ProjectRows& rows) {
  std::string out;
  record(out, std::array<std::string_view, 11>{"Day", "Sc", "I/E", "Set", "Synopsis", "D/N",
                                               "Pages", "Cast", "Est", "Strip", "Location"});
  for (const ScheduleDay& day : rows.schedule) {
    const std::string day_num = std::to_string(day.day->day_num);
    for (const ScheduleRow& row : day.rows) {
      if (const auto* scene = std::get_if<SceneRow>(&row)) {
        const ScriptScene& script = scene->scene->script;
        // The array passed to record holds only views, so the composed texts are kept in named
        // strings until the record is written.
        const std::string pages = text_form(script.length);
        const std::string cast = cast_text(scene->cast);
        const std::string estimate =
            scene->estimate_minutes ? hours_minutes(*scene->estimate_minutes) : std::string();
        const std::string strip = strip_label(script.int_ext, script.time_of_day);
        record(out, std::array<std::string_view, 11>{
                        day_num, script.number.value_or(""), int_ext_text(script.int_ext),
                        script.location, scene->scene->synopsis, heading_word(script.time_of_day),
                        pages, cast, estimate, strip, scene->location.value_or("")});
        continue;
      }
      // A row that is not a scene must be a banner; std::get throws for anything else. The
      // banner's label goes into the Set column and its duration into Est.
      const auto& banner = std::get<BannerRow>(row);
      const std::string duration =
          banner.duration_minutes ? hours_minutes(*banner.duration_minutes) : std::string();
      record(out, std::array<std::string_view, 11>{day_num, "", "", banner.label, "", "", "", "",
                                                   duration, "Move", ""});
    }
  }
  return out;
}

std::string shot_list(const ProjectRows& rows) {
  std::string out;
  record(out, std::array<std::string_view, 10>{"Day", "Sc", "Shot", "Subject", "Framing", "Lens",
                                               "Movement", "Cam", "Setup min", "Captured at"});
  for (const ShotRow& row : rows.shots) {
    const Shot& shot = *row.shot;
    owned_record(out, {row.day ? std::to_string(*row.day) : std::string(),
                       row.scene->script.number.value_or(""), shot.code, std::string(row.subject),
                       shot.framing, lens_text(row.lens, shot), shot.movement, shot.camera_label,
                       std::to_string(shot.setup_minutes),
                       shot.captured_at ? captured_text(*shot.captured_at) : std::string()});
  }
  return out;
}

Result<std::string> dood(const ProjectRows& rows) {
  std::vector<std::string> header{"Id", "Character", "Actor"};
  for (const ScheduleDay& day : rows.schedule) {
    // The day number and date together make the heading, such as "2 (6/14)" for day 2 on June 14.
    header.push_back(
        fmt::format("{} ({}/{})", day.day->day_num, day.day->date.month(), day.day->date.day()));
  }
  for (const char* title : {"Work", "Hold", "Total"}) header.emplace_back(title);
  std::string out;
  owned_record(out, header);
  for (const DoodRow& row : rows.dood) {
    // The header has one column for each schedule day, so a row with more or fewer codes would
    // shift its Work, Hold and Total under the wrong headings.
    if (row.codes.size() != rows.schedule.size()) {
      return std::unexpected(
          parameter_error("Each DOOD row must have one cell for each shoot day"));
    }
    std::vector<std::string> fields{std::to_string(row.cast_num), std::string(row.character),
                                    std::string(row.actor)};
    std::size_t work = 0;
    std::size_t hold = 0;
    std::size_t total = 0;
    for (const auto& code : row.codes) {
      // A day without a code still gets an empty field, which keeps the later columns in place,
      // but it adds to no count.
      fields.emplace_back(code ? code_label(*code) : "");
      if (!code) continue;
      ++total;
      // A code that is neither work nor H counts in the total alone, so the total can exceed work
      // plus hold.
      if (is_work(*code)) ++work;
      if (*code == DoodCode::H) ++hold;
    }
    for (const std::size_t count : {work, hold, total}) fields.push_back(std::to_string(count));
    owned_record(out, fields);
  }
  return out;
}

std::string crew(const ProjectRows& rows) {
  const std::string call_title =
      rows.crew_day ? fmt::format("Day {} call", rows.crew_day->day_num) : "Call";
  std::string out;
  record(out, std::array<std::string_view, 6>{"Department", "Position", "Name", "Phone", call_title,
                                              "Work dates"});
  for (const CrewRow& row : rows.crew) {
    const std::string call = clock(row.call);
    const std::string dates = work_dates(row.work_dates);
    record(out, std::array<std::string_view, 6>{row.department, row.position, row.name, row.phone,
                                                call, dates});
  }
  return out;
}

}  // namespace

void record(std::string& out, std::span<const std::string_view> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    field(out, fields[i]);
  }
  out += "\r\n";
}

Result<std::string> export_csv(const ProjectRows& rows, Worksheet sheet) {
  switch (sheet) {
    case Worksheet::Stripboard:
      return stripboard(rows);
    case Worksheet::ShotList:
      return shot_list(rows);
    case Worksheet::Dood:
      return dood(rows);
    // Crew leaves the switch for the return below it, so every path through the function ends in a
    // return.
    case Worksheet::Crew:
      break;
  }
  return crew(rows);
}

}  // namespace kelvo::exports::xlsx::csv
