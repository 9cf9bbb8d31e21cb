/*
 * Writes the list and table sections of the HTML call sheet: schedule, cast, crew with office and
 * contacts, and notes. Each public function appends complete sections to the shared output string
 * and writes nothing for data that is absent, so they don't depend on one another. Totals and
 * column choices are worked out before any markup, because headings come ahead of the rows they
 * describe.
 */
#include "core/reports/daylight.hpp"
#include "core/script/eighths.hpp"
#include "core/text/white_space.hpp"
#include "export/html/call_sheet.hpp"
#include "export/xlsx/texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace kelvo::exports::html::rows {

namespace {

using reports::twelve_hour_time;
using ui::append_escaped;

// Returns six hex digits without the leading #, which scene_row adds. Dawn, dusk and magic hour
// share one color indoors and out; for the other times only Exterior counts as outside, and every
// other setting takes the interior color.
std::string_view strip_color(const ScriptScene& scene) {
  const bool exterior = scene.int_ext == InteriorExterior::Exterior;
  switch (scene.time_of_day) {
    case TimeOfDay::Night:
      return exterior ? "6E8DB1" : "7FA08A";
    case TimeOfDay::Dawn:
    case TimeOfDay::Dusk:
    case TimeOfDay::MagicHour:
      return "D8974C";
    case TimeOfDay::Day:
    case TimeOfDay::Unspecified:
      // Day and unspecified times leave the switch for the daytime colors below, so a scene with
      // no recorded time looks like a day scene.
      break;
  }
  return exterior ? "E2C55C" : "ECE9E1";
}

// Empty parts are skipped before the separator is added, so callers can pass an empty string for a
// missing value without causing a stray dot.
void joined_paragraph(std::string& out, const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += " \u00b7 ";
    text += part;
  }
  ui::paragraph(out, "muted small", text);
}

void scene_row(std::string& out, const xlsx::SceneRow& row) {
  const ScriptScene& scene = row.scene->script;
  out += fmt::format(
      "<li class=\"strip\"><span class=\"bar\" style=\"background:#{}\" "
      "aria-hidden=\"true\"></span><span class=\"num\">",
      strip_color(scene));
  append_escaped(out, scene.number.value_or(""));
  out += "</span><div><p class=\"slug\">";
  append_escaped(out, scene.heading);
  out += "</p>";
  ui::paragraph(out, "muted small", row.scene->synopsis);
  // Each missing value becomes an empty part. A scene with no cast, a location of "Studio B" and
  // an estimate of 45 minutes reads "Studio B · Est. 45 min".
  joined_paragraph(out, {row.cast.empty() ? std::string() : "Cast " + xlsx::cast_text(row.cast),
                         std::string(row.location.value_or("")),
                         row.estimate_minutes ? fmt::format("Est. {} min", *row.estimate_minutes)
                                              : std::string()});
  out += "</div><span class=\"pages\">" + text_form(scene.length) +
         "<span class=\"sr\"> pages</span></span></li>";
}

std::string optional_time(const std::optional<Time>& time) {
  return time ? twelve_hour_time(*time) : std::string();
}

}  // namespace

void schedule(std::string& out, const std::vector<xlsx::ScheduleRow>& rows) {
  if (rows.empty()) return;
  // The rows are walked twice because the page total stands in the heading, ahead of the list.
  // Only scenes add to it; banners have no length. The sum is 64 bits wide so that many scenes
  // can't overflow it.
  std::uint64_t eighths = 0;
  for (const xlsx::ScheduleRow& row : rows) {
    if (const auto* scene = std::get_if<xlsx::SceneRow>(&row)) {
      eighths += scene->scene->script.length.eighths;
    }
  }
  out += "<section><div class=\"title\"><h2>Schedule</h2><span class=\"muted\">" +
         page_text(eighths) + (eighths == eighths_per_page ? " page" : " pages") +
         "</span></div><ol class=\"strips\">";
  for (const xlsx::ScheduleRow& row : rows) {
    if (const auto* scene = std::get_if<xlsx::SceneRow>(&row)) {
      scene_row(out, *scene);
      continue;
    }
    // Anything that is not a scene is taken to be a banner. If the variant gained a third
    // alternative, std::get would throw for it, so a new row kind needs its own branch before this
    // line.
    const auto& banner = std::get<xlsx::BannerRow>(row);
    out += "<li class=\"move\"><span>";
    append_escaped(out, banner.label);
    out += "</span>";
    if (banner.duration_minutes)
      out += fmt::format("<span>{} min</span>", *banner.duration_minutes);
    out += "</li>";
  }
  out += "</ol></section>";
}

void cast(std::string& out, const CallSheetPage& page) {
  if (page.cast.empty() && page.background.empty()) return;
  // Takes a pointer to one of the time members and tells whether at least one cast call has that
  // time, which decides whether its column is worth showing.
  const auto any = [&](std::optional<Time> CastCall::*time) {
    return std::ranges::any_of(page.cast,
                               [&](const CastCall& call) { return (call.*time).has_value(); });
  };
  // One table column: its heading, the CastCall member it reads and whether it is shown. The
  // header row and the body rows both walk the same array and skip the same entries, which keeps
  // cells under their headings.
  struct Column {
    std::string_view label;
    std::optional<Time> CastCall::*time;
    bool shown;
  };
  // The on-set column is always shown, even when no call has the time, because its cells then say
  // "Pending". The other three disappear when nobody has a value.
  const std::array<Column, 4> columns = {{
      {"Pickup", &CastCall::pickup, any(&CastCall::pickup)},
      {"Makeup", &CastCall::makeup, any(&CastCall::makeup)},
      {"On set", &CastCall::on_set, true},
      {"Wrap", &CastCall::wrap, any(&CastCall::wrap)},
  }};
  out += "<section><h2 class=\"sr\">Cast</h2><table><thead><tr><th scope=\"col\">Cast</th>";
  std::size_t shown = 0;
  for (const Column& column : columns) {
    if (!column.shown) continue;
    out += fmt::format("<th scope=\"col\">{}</th>", column.label);
    ++shown;
  }
  out += "</tr></thead><tbody>";
  for (const CastCall& call : page.cast) {
    out += fmt::format("<tr><th scope=\"row\"><span class=\"name\">{} ", call.cast_num);
    append_escaped(out, call.name);
    out += "</span>";
    // The actor and the day code share the small line under the character's name. The dot is added
    // only after a recorded actor, so a code alone stands without one.
    std::string detail(call.actor);
    if (call.code) {
      if (!detail.empty()) detail += " \u00b7 ";
      detail += xlsx::code_label(*call.code);
    }
    if (!detail.empty()) {
      out += "<small>";
      append_escaped(out, detail);
      out += "</small>";
    }
    out += "</th>";
    for (const Column& column : columns) {
      if (!column.shown) continue;
      // Comparing member pointers identifies the column without relying on its label or position.
      // Only the on-set cell turns a missing time into "Pending"; in the other columns the cell
      // stays empty but is still written, or later cells would shift left.
      const bool on_set = column.time == &CastCall::on_set;
      const std::optional<Time>& time = call.*column.time;
      out += on_set ? "<td class=\"strong\">" : "<td>";
      out += on_set && !time ? std::string("Pending") : optional_time(time);
      out += "</td>";
    }
    out += "</tr>";
  }
  if (!page.background.empty()) {
    // The background row spans the whole table: the shown time columns plus the name column. With
    // pickup and wrap in use and no makeup, three columns are shown and the span is 4.
    out += fmt::format(
        "<tr><th scope=\"row\" colspan=\"{}\"><span class=\"name\">Background / "
        "extras</span><small>",
        shown + 1);
    append_escaped(out, page.background);
    out += "</small></th></tr>";
  }
  out += "</tbody></table></section>";
}

// Writes up to three separate sections: crew calls, production office and contacts. Each has its
// own test, so a day without crew can still show the office and the contacts.
void crew(std::string& out, const CallSheetPage& page) {
  if (!page.crew.empty()) {
    out += "<section><h2>Crew calls</h2><ul class=\"rows\">";
    for (const xlsx::CrewRow& row : page.crew) {
      out += "<li><div><span class=\"name\">";
      append_escaped(out, row.name);
      out += "</span> <small>";
      append_escaped(out, row.department);
      if (!row.position.empty()) {
        out += " \u00b7 ";
        append_escaped(out, row.position);
      }
      out += "</small>";
      ui::phone_link(out, row.phone, "tel");
      out += "</div><span class=\"strong\">" + twelve_hour_time(row.call) + "</span></li>";
    }
    out += "</ul></section>";
  }
  const OfficeContact& office = page.office;
  // Trimming makes an address and phone of nothing but white space count as missing, so the
  // section isn't opened for blanks. Either one alone is enough to show it.
  if (!text::trim_white_space(office.address).empty() ||
      !text::trim_white_space(office.phone).empty()) {
    out += "<section><div class=\"head\"><div><h2>Production office</h2><address>";
    if (!office.address.empty()) {
      out += "<p class=\"\">";
      append_escaped(out, office.address);
      out += "</p>";
    }
    ui::phone_link(out, office.phone, "tel");
    out += "</address></div>";
    ui::map_link(out, page.map_host, office.address);
    out += "</div></section>";
  }
  if (!page.contacts.empty()) {
    out += "<section><h2>Contacts</h2><ul class=\"rows\">";
    for (const Contact& contact : page.contacts) {
      out += "<li><div><span class=\"name\">";
      append_escaped(out, contact.name);
      out += "</span> <small>";
      append_escaped(out, contact.role);
      out += "</small></div>";
      ui::phone_link(out, contact.phone, "tel");
      out += "</li>";
    }
    out += "</ul></section>";
  }
}

void notes(std::string& out, const CallSheetPage& page) {
  if (page.safety_notes.empty() && page.department_notes.empty()) return;
  out += "<section><h2>Notes</h2><dl class=\"notes\">";
  // Safety notes come first and share one fixed label; department notes follow in their stored
  // order, each under its own label.
  for (const std::string_view note : page.safety_notes) ui::field(out, "Safety", note);
  for (const auto& [label, note] : page.department_notes) ui::field(out, label, note);
  out += "</dl></section>";
}

}  // namespace kelvo::exports::html::rows
