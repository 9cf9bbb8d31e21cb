/*
 * Builds the HTML call sheet by appending to one string from top to bottom. call_sheet_html fixes
 * the order: header opens the document, the section writers follow, the table-like sections come
 * from the rows namespace, and footer closes what header opened. The helpers share no state but
 * the output string and the borrowed page, so each must leave its own tags balanced, with header
 * and footer as the one matching pair.
 */
#include "export/html/call_sheet.hpp"

#include "core/reports/daylight.hpp"
#include "core/script/eighths.hpp"
#include "export/html/style.hpp"
#include "export/xlsx/cells.hpp"

#include <fmt/format.h>

namespace kelvo::exports::html {

namespace {

using reports::twelve_hour_time;
using ui::append_escaped;

constexpr std::string_view hospital_icon =
    "<rect x=\"3.5\" y=\"3.5\" width=\"17\" height=\"17\" rx=\"2\"/><path d=\"M12 8v8M8 12h8\"/>";
constexpr std::string_view warning_icon =
    "<path d=\"M12 3.5 2.5 20.5h19L12 3.5z\"/><path d=\"M12 10v4.5M12 17.5v.01\"/>";
// Starts with the remaining attributes of an svg tag that footer has left open and ends by closing
// the element, so it only works directly after that opening text.
constexpr std::string_view brand_mark =
    " viewBox=\"0 0 40 16\" fill=\"currentColor\"><rect x=\"0\" y=\"2\" width=\"3\" height=\"12\"/>"
    "<path d=\"M3 8 10 2h4L7 8l7 6h-4z\"/><rect x=\"17\" y=\"6\" width=\"23\" height=\"4\" "
    "rx=\"2\"/></svg>";
constexpr std::string_view brand_line = "kelvo.app";

// The total is dropped when it is below the day's number: day 3 of 10 gives "Day 3 of 10", but day
// 12 with a total of 10 gives "Day 12" rather than "Day 12 of 10". A unit other than the main one
// is added after a dot. The result holds raw project text, so the caller has to escape it.
std::string day_label(const CallSheetPage& page) {
  const ShootDay& day = *page.day;
  std::string label = page.total_days < day.day_num
                          ? fmt::format("Day {}", day.day_num)
                          : fmt::format("Day {} of {}", day.day_num, page.total_days);
  if (!is_main_unit(day.unit)) label += " \u00b7 " + day.unit;
  return label;
}

// Leaves body and main open for the sections that follow. The page's day is dereferenced here
// without a test, so it must be set before the page is written.
void header(std::string& out, const CallSheetPage& page) {
  out +=
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\"><title>";
  append_escaped(out, page.title);
  out += fmt::format(" \u00b7 Day {} call sheet</title><style>", page.day->day_num);
  out += base_style;
  out += "</style></head><body><main><header><div>";
  if (!page.company.empty()) ui::paragraph(out, "muted small", page.company);
  out += "<h1>";
  append_escaped(out, page.title);
  out += "</h1></div><p class=\"end\"><span class=\"muted small\">";
  out += fmt::format("{} {}", xlsx::short_date(page.day->date), page.day->date.year());
  out += "</span> <span class=\"strong\">";
  append_escaped(out, day_label(page));
  out += "</span></p></header>";
}

void general_call(std::string& out, const CallSheetPage& page) {
  out += "<section><p class=\"muted small\">General call</p><p class=\"big\">";
  out += page.day->general_call ? twelve_hour_time(*page.day->general_call) : "Pending";
  out += "</p><dl class=\"pairs\">";
  for (std::size_t i = 0; i < page.meals.size(); ++i) {
    const CallSheetMeal& meal = page.meals[i];
    // A single meal is labelled "Meal"; with two or more they are counted from one, as in "Meal 1"
    // and "Meal 2".
    ui::field(out, page.meals.size() == 1 ? std::string("Meal") : fmt::format("Meal {}", i + 1),
              twelve_hour_time(meal.start.time) + " \u2013 " + twelve_hour_time(meal.end.time));
  }
  if (page.day->est_wrap) ui::field(out, "Est. wrap", twelve_hour_time(*page.day->est_wrap));
  out += "</dl>";
  if (!page.conditions.empty()) {
    out += "<dl class=\"cond\">";
    for (const auto& [label, value] : page.conditions) ui::field(out, label, value);
    out += "</dl>";
  }
  out += "</section>";
}

void address_line(std::string& out, std::string_view address) {
  if (address.empty()) return;
  out += "<p class=\"\">";
  append_escaped(out, address);
  out += "</p>";
}

void locations(std::string& out, const CallSheetPage& page) {
  // The pointers are followed without a null test, so the list may hold only real locations.
  for (const Location* location : page.locations) {
    out +=
        "<section><div class=\"head\"><div><h2 class=\"muted small\">Location</h2><address>"
        "<p class=\"place\">";
    append_escaped(out, location->name);
    out += "</p>";
    address_line(out, location->address);
    out += "</address></div>";
    ui::map_link(out, page.map_host, location->address);
    out += "</div><dl class=\"stack\">";
    ui::field(out, "Basecamp", location->basecamp);
    ui::field(out, "Parking", location->parking_notes);
    ui::field(out, "Permits", location->permit_notes);
    out += "</dl></section>";
  }
}

void footer(std::string& out, const CallSheetPage& page) {
  out += "<footer><span class=\"brand\"><svg class=\"mark\" role=\"img\" aria-label=\"Kelvo\"";
  out += brand_mark;
  out += fmt::format("<span>{}</span></span><span class=\"rev\">", brand_line);
  if (page.revision_color) {
    // The swatch is written only when hex_color accepts the recorded text, and the style attribute
    // gets the value it returns, not the text itself. A color it rejects leaves the label and
    // version in place.
    if (const auto color = ui::hex_color(*page.revision_color)) {
      out += fmt::format(
          "<span class=\"swatch\" style=\"background:{}\" aria-hidden=\"true\"></span>", *color);
    }
  }
  if (page.revision_label) append_escaped(out, *page.revision_label);
  if (page.version) {
    // The dot belongs between two parts, so it needs a label before it: "Blue · Version 3" with
    // one, "Version 3" without.
    if (page.revision_label) out += " \u00b7 ";
    out += fmt::format("Version {}", *page.version);
  }
  out += "</span></footer></main></body></html>";
}

// Tests whether a value is recorded, not what it holds, so a drive time of 0 minutes counts. One
// recorded value is enough to replace the warning with the hospital's details.
bool has_hospital_value(const Location& location) {
  return location.hospital_name || location.hospital_address || location.hospital_phone ||
         location.hospital_hours || location.hospital_drive_minutes;
}

}  // namespace

void hospital(std::string& out, const ui::MapHost& host, const Location* location,
              std::optional<std::string_view> label) {
  out += "<section><div class=\"box\"><h2 class=\"label\">";
  ui::icon(out, hospital_icon);
  out += "Nearest hospital";
  if (label) {
    out += " \u00b7 ";
    append_escaped(out, *label);
  }
  out += "</h2>";
  // The null test must stay first, as the second test dereferences the pointer. This branch closes
  // the box and the section itself before it returns, so a change to the opening tags has to be
  // matched both here and at the end of the function.
  if (location == nullptr || !has_hospital_value(*location)) {
    out += "<p class=\"missing\">";
    ui::icon(out, warning_icon);
    out += "Hospital missing. Add one to the shoot location.</p></div></section>";
    return;
  }
  out += "<address>";
  if (location->hospital_name) {
    out += "<p class=\"place\">";
    append_escaped(out, *location->hospital_name);
    out += "</p>";
  }
  if (location->hospital_address) address_line(out, *location->hospital_address);
  // Drive time and hours share one line, with the dot only when both are there: 12 minutes and
  // hours of "24h" give "12 min drive · 24h", and either one alone stands without a dot.
  std::string detail;
  if (location->hospital_drive_minutes) {
    detail = fmt::format("{} min drive", *location->hospital_drive_minutes);
  }
  if (location->hospital_hours && !location->hospital_hours->empty()) {
    if (!detail.empty()) detail += " \u00b7 ";
    detail += *location->hospital_hours;
  }
  ui::paragraph(out, "muted small", detail);
  out += "<div class=\"actions\">";
  ui::phone_link(out, location->hospital_phone.value_or(""), "btn fill");
  ui::map_link(out, host, location->hospital_address.value_or(""));
  out += "</div></address></div></section>";
}

std::string call_sheet_html(const CallSheetPage& page) {
  std::string out;
  // Room for the style sheet plus 16 KiB of markup up front saves repeated regrowth while the
  // sections append; a longer page still grows as needed.
  out.reserve(base_style.size() + 16 * 1024);
  header(out, page);
  general_call(out, page);
  locations(out, page);
  // A day with no location also takes this branch and still gets a box, which shows the warning if
  // hospital_location is null. From two locations on, each has its own box headed with its name,
  // so the reader can tell which hospital belongs to which place.
  if (page.locations.size() <= 1) {
    hospital(out, page.map_host, page.hospital_location, std::nullopt);
  } else {
    for (const Location* location : page.locations) {
      hospital(out, page.map_host, location, location->name);
    }
  }
  rows::schedule(out, page.schedule);
  rows::cast(out, page);
  rows::crew(out, page);
  rows::notes(out, page);
  footer(out, page);
  return out;
}

}  // namespace kelvo::exports::html
