/*
 * Writes the panels of the on-set pack for one projected day: the call sheet, the script sides and
 * the shot list with its progress form. The functions append HTML to a shared string and show just
 * what the projection contains; a missing part is mostly left out, and a few central ones get a
 * short placeholder. shots also embeds a JSON seed that names the project, day, role and
 * recipient. The ids and data attributes in the markup are how a script can find the elements, so
 * they must stay in step with it.
 */
#include "export/html/set_pack/day.hpp"

#include "core/json/json.hpp"
#include "core/json/text_format.hpp"
#include "core/reports/daylight.hpp"
#include "core/script/eighths.hpp"
#include "core/script/time_of_day.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/decimal.hpp"
#include "core/text/white_space.hpp"
#include "export/html/ui.hpp"
#include "export/xlsx/cells.hpp"

#include <fmt/format.h>

namespace kelvo::exports::html::set_pack {

namespace {

using ui::append_escaped;

constexpr std::string_view pin_icon =
    "<path d=\"M12 21s-7-6.1-7-11.5a7 7 0 0 1 14 0C19 14.9 12 21 12 21z\"/><circle cx=\"12\" "
    "cy=\"9.5\" r=\"2.5\"/>";
constexpr std::string_view hospital_icon =
    "<rect x=\"3.5\" y=\"3.5\" width=\"17\" height=\"17\" rx=\"2\"/><path d=\"M12 8v8M8 12h8\"/>";

// Joins the parts that aren't empty with dots. The result owns its text, so temporary strings may
// be passed as parts: they last until the end of the calling expression.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += " \u00b7 ";
    text += part;
  }
  return text;
}

// Chooses the one large time at the top. A cast call comes first, then "Pending" for the cast role
// without one, then the recipient's own crew call, and last the general call. With cast times for
// pickup and on set, pickup becomes the headline and on set moves to the pairs below.
void hero(std::string& out, const projection::ProjectedDay& day, RolePreset role) {
  const bool cast = role == RolePreset::CastAgentIsolated;
  std::string label = "General call";
  std::string text = day.general_call ? reports::twelve_hour_time(*day.general_call) : "Pending";
  // Points into the day's cast call rather than copying it, and stays null when there is none,
  // which later skips the list of further times.
  const std::vector<std::pair<std::string, Time>>* times = nullptr;
  if (day.cast_call) {
    times = &day.cast_call->times;
    label = times->empty() ? "Your call" : times->front().first;
    text = times->empty() ? "Pending" : reports::twelve_hour_time(times->front().second);
  } else if (cast) {
    // Overwrites the general call set above, so the cast role sees "Pending" instead of a time
    // that is not its own.
    label = "Your call";
    text = "Pending";
  } else if (day.own_call && day.own_call->call) {
    label = "Your call";
    text = reports::twelve_hour_time(*day.own_call->call);
  }
  out += "<div class=\"sheet hero\"><p class=\"muted small\">";
  out += label;
  out += "</p><p class=\"big\">" + text + "</p><dl class=\"pairs\">";
  // The cast role is not shown the general call here. For other roles the label test keeps it from
  // appearing twice when it is already the headline. The parameter named day doesn't hide the
  // namespace, since only namespaces and types are considered before ::.
  if (!cast && label != "General call") day::time(out, "General call", day.general_call);
  if (times != nullptr) {
    // Starts at 1 because entry 0 is the headline; an empty list or a single time adds nothing.
    for (std::size_t i = 1; i < times->size(); ++i) {
      day::time(out, (*times)[i].first, (*times)[i].second);
    }
  }
  day::time(out, "Est wrap", day.estimated_wrap);
  if (day.own_call) day::time(out, "Your wrap", day.own_call->wrap);
  out += "</dl></div>";
}

void travel(std::string& out, const projection::ProjectedTravel& travel) {
  out += "<h3>Travel and hotel</h3><dl class=\"stack\">";
  ui::field(out, "Hotel", travel.hotel_name.value_or(""));
  ui::field(out, "Hotel address", travel.hotel_address.value_or(""));
  ui::field(out, "Pickup address", travel.pickup_address.value_or(""));
  out += "</dl>";
  // The link leads to the pickup address, not to the hotel.
  ui::map_link(out, ui::MapHost::standard(), travel.pickup_address.value_or(""));
}

void location(std::string& out, const projection::ProjectedLocation& place) {
  out += "<article class=\"place-row\">";
  ui::icon(out, pin_icon);
  out += "<div><p class=\"strong\">";
  append_escaped(out, place.name);
  out += "</p>";
  ui::paragraph(out, "muted small", place.address);
  out += "</div>";
  // Coordinates are used only when both are present, joined as in "34.5,-118.25"; with just one of
  // them the link falls back to the address.
  ui::map_link(out, ui::MapHost::standard(),
               place.lat && place.lng
                   ? text::shortest_decimal(*place.lat) + "," + text::shortest_decimal(*place.lng)
                   : place.address);
  out += "</article>";
  if (!place.parking_notes.empty() || !place.basecamp.empty()) {
    out += "<dl class=\"stack\">";
    ui::field(out, "Parking", place.parking_notes);
    ui::field(out, "Basecamp", place.basecamp);
    out += "</dl>";
  }
  // A place without a hospital ends here with no box and no warning, so whatever should appear for
  // every place has to be written above this line.
  if (!place.hospital) return;
  const projection::ProjectedHospital& hospital = *place.hospital;
  out += "<div class=\"box\"><p class=\"label\">";
  ui::icon(out, hospital_icon);
  out += "Nearest hospital</p><p class=\"place\">";
  append_escaped(out, hospital.name);
  out += "</p>";
  ui::paragraph(out, "muted small", hospital.address);
  // Tests for a recorded value, so a drive of 0 minutes is still written, while a missing one
  // becomes an empty part that joined drops.
  const std::string drive =
      hospital.drive_minutes ? fmt::format("{} min drive", *hospital.drive_minutes) : std::string();
  ui::paragraph(out, "muted small", joined({drive, hospital.hours.value_or("")}));
  out += "<div class=\"actions\">";
  ui::phone_link(out, hospital.phone, "btn fill");
  ui::map_link(out, ui::MapHost::standard(), hospital.address);
  out += "</div></div>";
}

void schedule(std::string& out, const std::vector<projection::ProjectedScheduleScene>& scenes) {
  std::uint64_t eighths = 0;
  for (const auto& scene : scenes) eighths += scene.eighths;
  out += "<div class=\"title\"><h3>Schedule</h3><span class=\"muted small\">";
  out += scenes.size() == 1 ? std::string("1 scene") : fmt::format("{} scenes", scenes.size());
  // Eight eighths make one page, so scenes of 3 and 5 eighths total 8 and read "page"; a total of
  // 12 reads "pages".
  out += " \u00b7 " + page_text(eighths) + (eighths == 8 ? " page" : " pages");
  out += "</span></div><ol>";
  for (const auto& scene : scenes) {
    out += fmt::format("<li class=\"strip\"><span class=\"bar {}\"></span><span class=\"num\">",
                       day::strip(scene.heading));
    append_escaped(out, scene.number.value_or(""));
    out += "</span><span class=\"slug\">";
    append_escaped(out, scene.heading);
    out += "</span><span class=\"pages\">" + page_text(scene.eighths) + "</span></li>";
  }
  out += "</ol>";
}

void contacts(std::string& out, const std::vector<projection::ProjectedContact>& contacts) {
  out += "<h3>Key contacts</h3><ul class=\"rows\">";
  for (const auto& contact : contacts) {
    out += "<li><div><p class=\"strong\">";
    append_escaped(out, contact.name);
    out += "</p>";
    ui::paragraph(out, "muted small", joined({contact.role, contact.dept}));
    ui::paragraph(out, "muted small", contact.email.value_or(""));
    // The times belong to this contact, and the list is opened only when a call is recorded.
    // Either time in it may still be missing, in which case day::time leaves it out.
    if (contact.call) {
      out += "<dl class=\"pairs small\">";
      day::time(out, "Call", contact.call->call);
      day::time(out, "Wrap", contact.call->wrap);
      out += "</dl>";
    }
    out += "</div>";
    if (contact.phone) ui::phone_link(out, *contact.phone, "tel");
    out += "</li>";
  }
  out += "</ul>";
}

void progress(std::string& out, const projection::ProjectedProgress& progress) {
  // With all four counts at zero there is nothing to report, and returning now avoids a heading
  // over an empty list.
  if (progress.scheduled_scenes == 0 && progress.scheduled_shots == 0 &&
      progress.completed_scenes == 0 && progress.completed_shots == 0) {
    return;
  }
  out += "<h3>Set progress</h3><dl class=\"pairs\">";
  // Either count is enough to show the line, so setups completed on a day with none scheduled
  // still appear, for example as "3 of 0".
  if (progress.completed_shots != 0 || progress.scheduled_shots != 0) {
    ui::field(out, "Setups",
              fmt::format("{} of {}", progress.completed_shots, progress.scheduled_shots));
  }
  if (progress.completed_scenes != 0 || progress.scheduled_scenes != 0) {
    ui::field(out, "Scenes",
              fmt::format("{} of {}", progress.completed_scenes, progress.scheduled_scenes));
  }
  out += "</dl>";
}

// Maps a script block to the style class of its paragraph. Lyrics are set like dialogue, and kinds
// not listed get an empty class, that is, plain text.
std::string_view block_class(BlockKind kind) {
  switch (kind) {
    case BlockKind::Character:
      return "cue";
    case BlockKind::Dialogue:
    case BlockKind::Lyrics:
      return "dlg";
    case BlockKind::Parenthetical:
      return "paren";
    case BlockKind::Transition:
      return "trans";
    default:
      return "";
  }
}

// The checkbox carries setup plus shooting minutes, while the visible figure is the shooting time
// alone: 20 minutes of setup and 15 of shooting give data-minutes 35 and the text "15m".
void shot_row(std::string& out, const projection::ProjectedShot& shot) {
  // Planned minutes are summed in 64 bits: two 32-bit values can overflow.
  const std::uint64_t planned = std::uint64_t{shot.setup_minutes} + shot.shoot_minutes;
  out += "<li><label class=\"shot-check\"><input type=\"checkbox\" data-shot=\"";
  append_escaped(out, shot.shot_id);
  out += fmt::format("\" data-minutes=\"{}\"{}><span class=\"code\">", planned,
                     shot.status == DailyShotStatus::Shot ? " checked disabled" : "");
  append_escaped(out, shot.code);
  out += "</span><span class=\"what\"><strong>";
  const std::string lens =
      shot.lens_mm ? text::shortest_decimal(*shot.lens_mm) + "mm" : std::string();
  append_escaped(out, joined({shot.framing, lens, shot.movement}));
  out += "</strong><small>";
  append_escaped(out, shot.camera_label);
  out += fmt::format("</small></span><span class=\"mins\">{}m</span></label></li>",
                     shot.shoot_minutes);
}

// Opens a list that it does not close; shots closes it before the next heading or after the last
// row. The scene's title and color come from the first schedule entry with the same id, and a
// scene that isn't in the schedule keeps the defaults "Scene" and "int-day".
void group_heading(std::string& out, const projection::ProjectedDay& day,
                   std::string_view scene_id) {
  std::string title = "Scene";
  std::string_view bar = "int-day";
  for (const auto& scene : day.schedule) {
    if (scene.scene_id != scene_id) continue;
    title = joined({scene.number.value_or(""), scene.heading});
    bar = day::strip(scene.heading);
    break;
  }
  out += fmt::format("<div class=\"title group\"><h3><span class=\"bar {}\"></span>", bar);
  append_escaped(out, title);
  // The count is left empty here; the data attributes mark the places for it and for the group's
  // list.
  out +=
      "</h3><span class=\"muted small\" data-count></span></div><ul class=\"pack-list\" "
      "data-group>";
}

}  // namespace

namespace day {

// Lets callers pass optional times straight through: a missing one writes neither label nor value.
void time(std::string& out, std::string_view label, const std::optional<Time>& time) {
  if (time) ui::field(out, label, reports::twelve_hour_time(*time));
}

// Derives the style class of the color bar from the heading text alone. Dawn and dusk are tested
// first and win over inside, outside and night.
std::string_view strip(std::string_view heading) {
  const std::string upper = text::to_ascii_upper(heading);
  const auto has = [&upper](TimeOfDay time) {
    return upper.find(heading_word(time)) != std::string::npos;
  };
  if (has(TimeOfDay::Dawn) || has(TimeOfDay::Dusk)) {
    return "dusk";
  }
  // Leading white space is removed so that the prefix test works on the first word. "  ext. pier -
  // day" gives "ext-day", while "INT./EXT. CAR - DAY" starts with INT and gives "int-day". The
  // view refers to the upper-case copy, which must stay alive until the return.
  const std::string_view lead = text::trim_white_space(upper);
  const bool exterior = lead.size() >= 3 && lead.starts_with("EXT");
  const bool night = has(TimeOfDay::Night);
  if (exterior) return night ? "ext-night" : "ext-day";
  return night ? "int-night" : "int-day";
}

// Sections with no data are skipped along with their headings. Only the hero depends on the role;
// the rest relies on the projection having already chosen what this recipient gets.
void call_sheet(std::string& out, const projection::ProjectedDay& day, RolePreset role) {
  hero(out, day, role);
  if (day.travel) travel(out, *day.travel);
  if (!day.locations.empty()) {
    out += "<h3>Locations</h3>";
    for (const auto& place : day.locations) location(out, place);
  }
  if (!day.schedule.empty()) schedule(out, day.schedule);
  if (!day.contacts.empty()) contacts(out, day.contacts);
  if (!day.department_notes.empty()) {
    out += "<h3>Department notes</h3>";
    for (const std::string& note : day.department_notes) ui::paragraph(out, "note", note);
  }
  if (day.progress) progress(out, *day.progress);
}

void sides(std::string& out, const projection::ProjectedDay& day) {
  if (day.sides.empty()) {
    ui::paragraph(out, "muted", "No sides for this day");
    return;
  }
  // Links to jump between scenes are useful only from two sides on. They refer to sides by
  // position, and the articles below must build their ids from the same index or the links lead
  // nowhere.
  if (day.sides.size() > 1) {
    out += "<nav class=\"jump\" aria-label=\"Scenes\">";
    for (std::size_t i = 0; i < day.sides.size(); ++i) {
      const auto& side = day.sides[i];
      out += fmt::format("<a href=\"#side-{}\"><span class=\"bar {}\"></span>", i,
                         strip(side.heading));
      // A scene without a number is labelled with its heading, so the link never lacks a text for
      // want of a number.
      append_escaped(out, side.number.value_or(side.heading));
      out += "</a>";
    }
    out += "</nav>";
  }
  for (std::size_t i = 0; i < day.sides.size(); ++i) {
    const auto& side = day.sides[i];
    out += fmt::format("<article class=\"sheet script\" id=\"side-{}\"><h3>", i);
    append_escaped(out, side.number.value_or(""));
    out += ' ';
    append_escaped(out, side.heading);
    out += "</h3>";
    for (const auto& block : side.blocks) {
      // The heading already stands in the title above, so its block is left out to avoid showing
      // it twice.
      if (block.kind == BlockKind::Heading) continue;
      ui::paragraph(out, block_class(block.kind), block.text);
    }
    out += "</article>";
  }
}

}  // namespace day

// Builds the JSON by hand, with optional values written as null, and wraps it in a script element
// of a data type that browsers don't run. The ids go through append_quoted because they may hold
// characters that need escaping.
std::string progress_seed(const projection::ProjectedPack& pack) {
  const projection::ProjectedDay& today = pack.day;
  std::string json = "{\"call\":";
  if (today.general_call) {
    // Hours and minutes are padded to two digits, so 7:05 becomes T07:05:00 after the date. The
    // text carries no zone; the offset goes into its own field, where a known offset of 0 stays
    // distinct from null.
    json += fmt::format("\"{}T{:02}:{:02}:00\"", text_form(today.date), today.general_call->hour(),
                        today.general_call->minute());
  } else {
    json += "null";
  }
  json += ",\"offset_minutes\":";
  json += today.utc_offset_minutes ? std::to_string(*today.utc_offset_minutes) : "null";
  json += ",\"project_id\":";
  json::append_quoted(json, pack.project_id);
  json += ",\"recipient_id\":";
  if (pack.recipient_id) {
    json::append_quoted(json, *pack.recipient_id);
  } else {
    json += "null";
  }
  json += ",\"role_preset\":" + json::to_text(pack.role) + ",\"shoot_day_id\":";
  json::append_quoted(json, today.shoot_day_id);
  json += ",\"version\":1}";
  std::string out = "<script type=\"application/json\" id=\"pack-progress-data\">";
  // Script content is not decoded as HTML, so entities would not work here, and a closing script
  // tag inside a value would end the element early. JSON escapes solve both: these three
  // characters can occur only inside strings, where a parser turns the escape back into the same
  // character.
  for (const char c : json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  out += "</script>";
  return out;
}

void shots(std::string& out, const projection::ProjectedPack& pack) {
  const projection::ProjectedDay& today = pack.day;
  out +=
      "<div class=\"card pace-card\"><p id=\"pace\" class=\"pace-big\" role=\"status\"></p><div "
      "id=\"pace-bar\" class=\"segs\" aria-hidden=\"true\"></div><dl class=\"pairs\"><div><dt>"
      "Filmed</dt><dd id=\"pace-filmed\"></dd></div><div><dt>Planned minutes</dt><dd "
      "id=\"pace-minutes\"></dd></div></dl></div>";
  if (today.shots.empty()) {
    ui::paragraph(out, "muted", "No shots scheduled for this day");
  } else {
    // Remembers the scene of the open group, with null meaning that no list is open yet. It points
    // into the pack's own shots, which don't change during the loop.
    const std::string* scene = nullptr;
    for (const auto& shot : today.shots) {
      // A new group starts whenever the scene differs from the previous shot's. Shots must
      // therefore be ordered by scene: the sequence A, A, B, A would produce three groups, with A
      // headed twice.
      if (scene == nullptr || *scene != shot.scene_id) {
        // Closes the previous scene's list; the first group has none before it. The last list is
        // closed after the loop, which is sure to have opened one because the shot list isn't
        // empty.
        if (scene != nullptr) out += "</ul>";
        group_heading(out, today, shot.scene_id);
        scene = &shot.scene_id;
      }
      shot_row(out, shot);
    }
    out += "</ul>";
  }
  out +=
      "<label for=\"wrap-notes\">Wrap notes</label><textarea id=\"wrap-notes\" "
      "maxlength=\"4000\" rows=\"3\"></textarea><button type=\"button\" id=\"export-progress\" "
      "class=\"btn fill\">Export set progress JSON</button><p id=\"storage-status\" class=\"muted "
      "small\" role=\"status\"></p>";
  out += progress_seed(pack);
}

}  // namespace kelvo::exports::html::set_pack
