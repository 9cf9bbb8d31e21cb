/*
 * Turns projected floor plans, power circuits and Lookbook boards into HTML appended to the
 * caller's string. Plans arrive as SVG text from the draw callback and get ids of their own before
 * they join the page; board images arrive as bytes from the read callback, become PNG data and are
 * charged to one allowance per lookbook call. Project text is escaped through the ui writers,
 * while palette colours must pass ui::hex_color. An error returns at once and leaves in the string
 * what was appended before it, so the string is a finished block only on success.
 */
#include "export/html/set_pack/visuals.hpp"

#include "core/text/base64.hpp"
#include "export/html/ui.hpp"
#include "store/assets/lookbook.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelvo::exports::html::set_pack::visuals {

namespace {

using ui::append_escaped;

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again: "a" to "aa" turns "aba" into "aabaa" and stops. The searched text must not be
// empty, since an empty one is found at every position.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

// Fixed decimals, ties to even as the printf family rounds binary values.
std::string fixed(double value, int decimals) { return fmt::format("{:.{}f}", value, decimals); }

// A breaker of 0 A would mean a division by zero, so it counts as fully loaded. The clamp keeps
// the bar inside its track: 15 A on 20 A gives 75, while 25 A on 20 A gives 125 and is cut to 100.
double load_share(const projection::ProjectedCircuit& circuit) {
  if (circuit.breaker_amps == 0) return 100;
  return std::clamp(circuit.amps / circuit.breaker_amps * 100, 0.0, 100.0);
}

// Whole per cent for the CSS width. In the default rounding mode ties go to the even neighbour, so
// 12.5 gives 12 and 37.5 gives 38.
std::string rounded_share(double share) {
  return fmt::format("{}", static_cast<long long>(std::nearbyint(share)));
}

std::expected<void, std::string> image(std::string& out,
                                       const projection::board_content::Image& item,
                                       const AssetReader& read, std::uint64_t& allowance) {
  const auto bytes = read(item.asset_id);
  if (!bytes) return std::unexpected(bytes.error());
  const auto png = store::assets::lookbook::public_lookbook_png(*bytes);
  if (!png) return std::unexpected(store::to_string(png.error()));
  // Compared before subtracting, because the unsigned allowance would otherwise wrap to a huge
  // value. It counts PNG bytes, not the base64 text, which is about a third longer; an asset
  // placed twice is charged twice.
  if (png->size() > allowance) {
    return std::unexpected(
        std::string("The approved Lookbook images exceed 48 MiB when prepared for sharing."));
  }
  allowance -= png->size();
  out += "<figure><img src=\"data:image/png;base64,";
  out += text::encode_base64(*png);
  out += "\" alt=\"";
  append_escaped(out, item.caption);
  out += "\">";
  if (!item.caption.empty()) {
    out += "<figcaption>";
    append_escaped(out, item.caption);
    out += "</figcaption>";
  }
  out += "</figure>";
  return {};
}

}  // namespace

std::expected<void, std::string> floor_plans(std::string& out,
                                             std::span<const projection::ProjectedPlan> plans,
                                             const PlanDrawer& draw) {
  if (plans.empty()) {
    ui::paragraph(out, "muted", "No floor plans for this day");
    return {};
  }
  if (plans.size() > 1) {
    out += "<nav class=\"jump\" aria-label=\"Floor plans\">";
    // The index forms the anchor, so two plans of the same name keep separate targets. It must
    // match the article id written in the loop below.
    for (std::size_t n = 0; n < plans.size(); ++n) {
      out += fmt::format("<a href=\"#plan-{}\">", n);
      append_escaped(out, plans[n].name);
      out += "</a>";
    }
    out += "</nav>";
  }
  for (std::size_t n = 0; n < plans.size(); ++n) {
    const projection::ProjectedPlan& plan = plans[n];
    out += fmt::format("<article class=\"card\" id=\"plan-{}\"><h3>", n);
    append_escaped(out, plan.name);
    out += "</h3><figure class=\"sheet plan\">";
    auto svg = draw(plan.as_overhead(), plan.north_angle);
    if (!svg) return std::unexpected(svg.error());
    // Ids are shared by the whole HTML document, so a second plan's url(#arrow) would otherwise
    // resolve to the first plan's marker. Each id and its reference must change together: for n =
    // 1, "arrow" becomes "plan-1-arrow" in both. The match is on exact text, quotes included,
    // which ties these lines to how the drawer spells its attributes.
    replace_all(*svg, "id=\"arrow\"", fmt::format("id=\"plan-{}-arrow\"", n));
    replace_all(*svg, "marker-end=\"url(#arrow)\"",
                fmt::format("marker-end=\"url(#plan-{}-arrow)\"", n));
    replace_all(*svg, "id=\"diagram\"", fmt::format("id=\"plan-{}-diagram\"", n));
    replace_all(*svg, "clip-path=\"url(#diagram)\"",
                fmt::format("clip-path=\"url(#plan-{}-diagram)\"", n));
    out += *svg;
    out += "</figure>";
    if (plan.power) power_rows(out, *plan.power);
    out += "</article>";
  }
  return {};
}

void power_rows(std::string& out, const projection::ProjectedPower& power) {
  out += fmt::format(
      "<div class=\"title group\"><h4>Power</h4><span class=\"muted small\">{} V</span></div><ul "
      "class=\"circuits\">",
      power.voltage);
  // The watt total starts with the unassigned load, but the amp total sums circuits only. Amps are
  // added unrounded, so two circuits of 4.04 A each show 4.0 and the total shows 8.1.
  std::uint64_t watts = power.unassigned_watts;
  double amps = 0;
  for (const projection::ProjectedCircuit& circuit : power.circuits) {
    watts += circuit.watts;
    amps += circuit.amps;
    // The class and the sentence below follow the projection's own overloaded flag; load_share
    // sets only the width of the bar.
    out += fmt::format("<li class=\"{}\"><div class=\"title\"><strong>",
                       circuit.overloaded ? "over" : "");
    append_escaped(out, circuit.id);
    out += fmt::format(
        "</strong><span><b>{} W</b><b class=\"amps\">{} A</b></span></div><div "
        "class=\"load\"><span "
        "style=\"width:{}%\"></span></div><p class=\"small muted\">{}</p></li>",
        circuit.watts, fixed(circuit.amps, 1), rounded_share(load_share(circuit)),
        circuit.overloaded ? fmt::format("Over {} A", circuit.breaker_amps)
                           : fmt::format("OK \u00b7 {} A breaker", circuit.breaker_amps));
  }
  if (power.unassigned_watts != 0) {
    out += fmt::format(
        "<li><div class=\"title\"><span class=\"muted\">Unassigned</span><b>{} W</b></div></li>",
        power.unassigned_watts);
  }
  out += fmt::format(
      "<li><div class=\"title\"><strong>Total</strong><span><b>{} W</b><b>{} "
      "A</b></span></div></li>"
      "</ul>",
      watts, fixed(amps, 1));
}

std::expected<void, std::string> lookbook(std::string& out,
                                          std::span<const projection::ProjectedBoard> boards,
                                          const AssetReader& read) {
  if (boards.empty()) return {};
  out += "<h3>Lookbook</h3>";
  // Declared outside the loop so that all boards draw on the same allowance.
  std::uint64_t allowance = max_embedded_png_bytes;
  for (const projection::ProjectedBoard& board : boards) {
    out += "<article class=\"card\"><h4>";
    append_escaped(out, board.name);
    out += "</h4>";
    std::vector<const projection::ProjectedBoardItem*> items;
    for (const auto& item : board.items) items.push_back(&item);
    // Reading order is top to bottom, then left to right: (5,0), (1,2), (3,0) as (x,y) become
    // (3,0), (5,0), (1,2). std::strong_order is total even for a floating-point NaN, which keeps
    // the comparison valid for sorting, and the stable sort leaves items at the same spot in board
    // order.
    std::ranges::stable_sort(items, [](const auto* a, const auto* b) {
      if (const auto y = std::strong_order(a->y, b->y); y != 0) return y < 0;
      return std::strong_order(a->x, b->x) < 0;
    });
    for (const auto* item : items) {
      if (const auto* picture = std::get_if<projection::board_content::Image>(&item->content)) {
        if (auto done = image(out, *picture, read, allowance); !done) return done;
      } else if (const auto* text = std::get_if<projection::board_content::Text>(&item->content)) {
        ui::paragraph(out, "", text->text);
      } else if (const auto* palette =
                     std::get_if<projection::board_content::Palette>(&item->content)) {
        out += "<div class=\"pack-palette\">";
        for (const std::string& color : palette->colors) {
          // The colour goes into a style attribute unescaped, so this check stands in for
          // escaping; a colour that fails it is left out and the rest of the palette still shows.
          if (const auto accepted = ui::hex_color(color)) {
            out += fmt::format("<span style=\"--swatch:{0}\">{0}</span>", *accepted);
          }
        }
        out += "</div>";
      }
    }
    out += "</article>";
  }
  return {};
}

}  // namespace kelvo::exports::html::set_pack::visuals
