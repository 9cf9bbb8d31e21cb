/*
 * Builds the page by appending to one string in document order: head, tab list, panels, then
 * scripts. The role picks a prefix of one fixed section table, and matching role tests in the
 * renderer decide which panels and scripts follow, so the two must stay in step. Helpers for the
 * day blocks and visuals write into the same string. The lookbook and the floor plans can fail;
 * either error ends the render and drops what was built.
 */
#include "export/html/set_pack/set_pack.hpp"

#include "export/html/set_pack/assets.hpp"
#include "export/html/set_pack/day.hpp"
#include "export/html/style.hpp"
#include "export/html/ui.hpp"
#include "export/xlsx/cells.hpp"

#include <fmt/format.h>

#include <array>
#include <span>

namespace kelvo::exports::html::set_pack {

namespace {

using ui::append_escaped;

constexpr std::string_view brand = "Verizo Rev Erir";

struct Section {
  std::string_view key;
  std::string_view label;
  std::string_view icon;
};

// The order matters: roles receive a prefix of this table and render() picks entries by index 0 to
// 3. Each key becomes the panel's id and, with "-tab" added, the button's id, as in "calls" and
// "calls-tab".
constexpr std::array<Section, 4> sections = {{
    {"calls", "Call sheet",
     "<rect x=\"5\" y=\"4.5\" width=\"14\" height=\"16.5\" rx=\"2\"/><path d=\"M9 3h6v3H9zM9 "
     "11h6M9 15h4\"/>"},
    {"sides", "Sides", "<path d=\"M6 3h8l4 4v14H6zM14 3v4h4M9 13h6M9 17h6\"/>"},
    {"shots", "Shots",
     "<rect x=\"2.5\" y=\"7\" width=\"13\" height=\"10\" rx=\"2\"/><path d=\"m15.5 11 "
     "6-3v8l-6-3\"/>"},
    {"plans", "Floor plans",
     "<rect x=\"3.5\" y=\"3.5\" width=\"17\" height=\"17\" rx=\"2\"/><path d=\"M3.5 13h8v7.5M11.5 "
     "9h9\"/>"},
}};

// The span points into the static table, so it stays valid after the return. A role value outside
// the enum also reaches the last line and gets the call sheet alone.
std::span<const Section> sections_of(RolePreset role) {
  switch (role) {
    case RolePreset::ProducerUpm:
    case RolePreset::AdDeptHead:
      return sections;
    case RolePreset::CrewDayScoped:
    case RolePreset::CastAgentIsolated:
      return std::span(sections).first(2);
    case RolePreset::ClientAgencyReadOnly:
      break;
  }
  return std::span(sections).first(1);
}

// Must name the same roles that get all four sections above; otherwise a tab would control a panel
// that render() does not write.
bool tracks_progress(RolePreset role) {
  return role == RolePreset::ProducerUpm || role == RolePreset::AdDeptHead;
}

std::string day_line(const projection::ProjectedDay& day) {
  return fmt::format("Day {} \u00b7 {}", day.day_number, xlsx::short_date(day.date));
}

// Leaves body and main open for render() to close. The policy stands before the style elements
// because a policy in a meta tag governs only what follows it.
void head(std::string& out, const projection::ProjectedPack& pack) {
  out +=
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\"><meta http-equiv=\"Content-Security-Policy\" "
      "content=\"default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
      "img-src data:; base-uri 'none'; form-action 'none'\"><title>";
  append_escaped(out, pack.project_title);
  out += fmt::format(" \u00b7 {}</title><style>", brand);
  out += base_style;
  out += "</style><style>";
  out += pack_style;
  out += "</style></head><body><main><header><div><h1>";
  append_escaped(out, pack.project_title);
  out += "</h1><p class=\"muted small\">" + day_line(pack.day) +
         fmt::format("</p></div><p class=\"muted small\">{}</p></header>", brand);
}

// The nav starts hidden and no tab is selected; the tab script has to reveal it. Without scripts
// the panels, which carry no hidden attribute, still read as one long page.
void tab_list(std::string& out, std::span<const Section> shown) {
  out += "<nav role=\"tablist\" aria-label=\"Pack sections\" hidden>";
  for (const Section& section : shown) {
    out += fmt::format(
        "<button id=\"{0}-tab\" type=\"button\" role=\"tab\" aria-controls=\"{0}\" "
        "aria-selected=\"false\">",
        section.key);
    ui::icon(out, section.icon);
    out += section.label;
    out += "</button>";
  }
  out += "</nav>";
}

}  // namespace

// Key and label are inserted unescaped, so pass fixed text, not project text. The section stays
// open and the caller appends its closing tag.
void panel(std::string& out, std::string_view key, std::string_view label) {
  out += fmt::format("<section id=\"{}\" data-pack-panel aria-label=\"{}\"><h2>{}</h2>", key, label,
                     label);
}

std::expected<std::string, std::string> render(const projection::ProjectedPack& pack,
                                               const AssetReader& read_asset,
                                               const PlanDrawer& draw_plan) {
  const std::span<const Section> shown = sections_of(pack.role);
  const bool client = pack.role == RolePreset::ClientAgencyReadOnly;
  std::string out;
  head(out, pack);
  if (!client) tab_list(out, shown);

  panel(out, sections[0].key, sections[0].label);
  day::call_sheet(out, pack.day, pack.role);
  if (pack.tomorrow) {
    out += "<h3>Tomorrow \u00b7 " + day_line(*pack.tomorrow) + "</h3>";
    day::call_sheet(out, *pack.tomorrow, pack.role);
  }
  // The lookbook sits inside the call sheet panel, so the client role, which gets no other panel,
  // sees it too.
  if (auto done = visuals::lookbook(out, pack.boards, read_asset); !done) {
    return std::unexpected(done.error());
  }
  out += "</section>";
  if (!client) {
    panel(out, sections[1].key, sections[1].label);
    day::sides(out, pack.day);
    out += "</section>";
    if (tracks_progress(pack.role)) {
      panel(out, sections[2].key, sections[2].label);
      shots(out, pack);
      out += "</section>";
      panel(out, sections[3].key, sections[3].label);
      if (auto done = visuals::floor_plans(out, pack.day.plans, draw_plan); !done) {
        return std::unexpected(done.error());
      }
      out += "</section>";
    }
    ui::paragraph(out, "pack-footer small muted", brand);
  }
  out += "</main>";
  if (!client) {
    out += "<script>";
    out += tab_script;
    out += "</script>";
  }
  // Follows the panels, so the seed and the check boxes written by shots() are already in the
  // document when this inline script runs.
  if (tracks_progress(pack.role)) {
    out += "<script>";
    out += progress_script;
    out += "</script>";
  }
  out += "</body></html>";
  return out;
}

}  // namespace kelvo::exports::html::set_pack
