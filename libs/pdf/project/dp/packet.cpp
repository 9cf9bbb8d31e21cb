/*
 * Builds the PDF for one overhead plan of a scene, or for the plans scheduled on a shoot day, from
 * a project snapshot. packet does the core work: it checks that scene and plan belong together,
 * picks a shoot day, gathers shots, power, underlay, drawing and compass, and hands them to the
 * template compiler. day_packet runs it once per plan and joined merges the results through qpdf.
 * The builders at the end unpack a request and call one or the other. Failures come back as
 * PdfError values, and the first one stops the work.
 */
#include "pdf/project/dp/packet.hpp"

#include "core/rules/solar/position.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/decimal.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/dp/packet_document.hpp"
#include "pdf/project/dp/plan.hpp"
#include "pdf/project/lookbook/pictures.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace kelvo::pdf {
namespace dp {
namespace {

// "2025-03-04 7:05 AM UTC": the capture instant in UTC.
std::string utc_text(const OffsetDateTime& at) {
  using namespace std::chrono;
  const sys_seconds moment = instant(at).seconds;
  // floor, unlike a truncating cast, rounds toward the past, so the time of day stays non-negative
  // before 1970 too: one second before the epoch gives the previous day and 23:59:59. Seconds are
  // then dropped, not rounded.
  const auto day = floor<days>(moment);
  const year_month_day date(day);
  const hh_mm_ss time(moment - day);
  const auto clock_time =
      Time::from_hms_nano(static_cast<std::uint32_t>(time.hours().count()),
                          static_cast<std::uint32_t>(time.minutes().count()), 0, 0);
  return fmt::format("{:04}-{:02}-{:02} {} UTC", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock(clock_time ? std::optional<Time>(*clock_time) : std::nullopt));
}

// Non-empty text in the details wins over the shot's own fields: subject over notes, lens_text
// over lens_mm. details may be null, and the lens stays empty when neither source has one.
reports::Shot shot_row(const Shot& shot, const ShotDetails* details) {
  std::string lens;
  if (details != nullptr && !details->lens_text.empty()) {
    lens = details->lens_text;
  } else if (shot.lens_mm) {
    lens = text::shortest_decimal(*shot.lens_mm) + "mm";
  }
  return {
      .id = shot.code,
      .subject = details != nullptr && !details->subject.empty() ? details->subject : shot.notes,
      .framing = shot.framing,
      .lens = std::move(lens),
      .movement = shot.movement,
      .camera = shot.camera_label,
      .setup_minutes = shot.setup_minutes,
      .captured_at = shot.captured_at ? utc_text(*shot.captured_at) : std::string()};
}

// Sorts pointers into the snapshot rather than copies of the shots; rows are built only once the
// order is settled.
std::vector<reports::Shot> shots_of(const ProjectSnapshot& snapshot, std::string_view scene_id) {
  std::vector<std::pair<const std::string*, const Shot*>> shots;
  for (const auto& [id, shot] : snapshot.shots) {
    if (shot.scene_id == scene_id) shots.emplace_back(&id, &shot);
  }
  // The id breaks ties, so shots sharing a sort_key still print in the same order every time.
  std::ranges::sort(shots, [](const auto& a, const auto& b) {
    return std::tie(a.second->sort_key, *a.first) < std::tie(b.second->sort_key, *b.first);
  });
  std::vector<reports::Shot> out;
  for (const auto& [id, shot] : shots) {
    const auto details = snapshot.shot_details.find(*id);
    out.push_back(
        shot_row(*shot, details != snapshot.shot_details.end() ? &details->second : nullptr));
  }
  return out;
}

// The first match in the order of snapshot.people wins. The whole trimmed role must match, so "
// Gaffer " counts but "Gaffer / Grip" does not; with no match the name is empty.
std::string gaffer_of(const ProjectSnapshot& snapshot) {
  for (const auto& [id, person] : snapshot.people) {
    if (text::equals_ignoring_ascii_case(text::trim_white_space(person.role), "gaffer"))
      return person.name;
  }
  return {};
}

// The first day in day order, or the given day, holding a strip of the scene.
std::optional<std::pair<std::string_view, const ShootDay*>> packet_day(
    const Project& project, std::string_view scene_id, std::optional<std::string_view> day_id) {
  for (const auto& [id, day] : project.days()) {
    // A given day is a filter, not a preference: if it holds no strip of the scene, the result is
    // empty and no other day is tried.
    if (day_id && id != *day_id) continue;
    const auto strips = project.strips(id);
    const bool holds_scene = std::ranges::any_of(strips, [&](const auto& strip) {
      const auto* scene = std::get_if<strip_kind::Scene>(&strip.second->kind);
      return scene != nullptr && scene->scene_id == scene_id;
    });
    if (holds_scene) return std::pair(id, day);
  }
  return std::nullopt;
}

std::expected<std::optional<reports::Underlay>, PdfError> underlay_of(
    const ProjectSnapshot& snapshot, const Overhead& overhead, const AssetReader& assets) {
  // Having no underlay is a success with an empty optional; an underlay id that resolves to no
  // asset is an error.
  if (!overhead.underlay_asset_id) return std::nullopt;
  const std::string& asset_id = *overhead.underlay_asset_id;
  const ProjectAsset* asset = json::find_keyed<ProjectAsset>(snapshot.assets, asset_id);
  if (asset == nullptr)
    return std::unexpected(data_error(fmt::format("overhead underlay {} was not found", asset_id)));
  auto printed =
      board::read_picture(assets, asset_id, *asset, "overhead underlay " + asset->filename);
  if (!printed) return std::unexpected(printed.error());
  return reports::Underlay{.extension = printed->extension, .bytes = std::move(printed->bytes)};
}

// Null stands for both a missing id and an id that is not found, so a caller can try the next
// location with one check.
const Location* location_named(const ProjectSnapshot& snapshot,
                               std::optional<std::string_view> id) {
  return id ? json::find_keyed<Location>(snapshot.locations, *id) : nullptr;
}

}  // namespace

std::optional<overhead_svg::Sun> sun_direction(const Project& project, std::string_view scene_id,
                                               std::string_view shoot_day_id, double north_deg) {
  const ProjectSnapshot& snapshot = project.snapshot();
  const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, shoot_day_id);
  if (day == nullptr) return std::nullopt;
  const Location* location = location_named(snapshot, snapshot.scene_location_id(scene_id));
  // The day's location steps in only when the scene's does not resolve. A scene location that
  // exists but lacks coordinates ends the search with no sun.
  if (location == nullptr) location = location_named(snapshot, day->location_id);
  if (location == nullptr || !location->lat || !location->lng) return std::nullopt;

  Time time = Time::from_hms_nano(12, 0, 0, 0).value_or(Time{});
  std::string label = "Sun · mean noon";
  std::int16_t offset = 0;
  // Call times are clock times, so they are used only when the location's UTC offset is known.
  // With an offset but no call time, noon on that clock remains.
  if (location->utc_offset_minutes) {
    const CallSheet* sheet = snapshot.latest_call_sheet(shoot_day_id);
    if (sheet != nullptr && sheet->first_shot) {
      time = *sheet->first_shot;
    } else if (day->general_call) {
      time = *day->general_call;
    }
    label = "Sun " + clock(time);
    offset = *location->utc_offset_minutes;
  } else {
    // Local mean time: four minutes per degree east.
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    // Longitude -118.25 gives 4 * -118.25 = -473 minutes. Longitudes within 180 degrees stay
    // within 720 minutes; the clamp keeps larger values inside the 16-bit range, where the cast is
    // defined.
    offset = static_cast<std::int16_t>(std::clamp(std::round(4 * *location->lng), lowest, highest));
  }
  const auto position =
      solar::solar_position(day->date, time, offset, *location->lat, *location->lng);
  if (!position) return std::nullopt;
  // fmod keeps the sign of its first argument, hence the correction below: north 350 plus azimuth
  // 30 gives 380, then 20, while north -90 plus azimuth 45 gives -45, then 315.
  double bearing = std::fmod(north_deg + position->azimuth_deg, 360.0);
  if (bearing < 0) bearing += 360;
  if (!position->is_daylight) label = "Sun below horizon";
  return overhead_svg::Sun{
      .label = std::move(label), .bearing_deg = bearing, .above_horizon = position->is_daylight};
}

std::expected<Bytes, PdfError> packet(const Project& project, std::string_view scene_id,
                                      std::string_view overhead_id,
                                      std::optional<std::string_view> shoot_day_id,
                                      const AssetReader& assets, TemplateKind kind) {
  const ProjectSnapshot& snapshot = project.snapshot();
  const auto position = project.scene_index(scene_id);
  if (!position) {
    return std::unexpected(
        data_error(fmt::format("scene {} was not found or is omitted", scene_id)));
  }
  const Overhead* overhead = json::find_keyed<Overhead>(snapshot.overheads, overhead_id);
  if (overhead == nullptr)
    return std::unexpected(data_error(fmt::format("overhead {} was not found", overhead_id)));
  if (overhead->scene_id != scene_id) {
    return std::unexpected(
        data_error(fmt::format("overhead {} does not belong to scene {}", overhead_id, scene_id)));
  }
  // May be empty even when shoot_day_id is given. The packet is still made, with an empty date,
  // day number 0 and no sun.
  const auto day = packet_day(project, scene_id, shoot_day_id);

  std::optional<overhead_svg::Compass> compass;
  // The sun is placed relative to the plan's north, so without a north angle there is neither
  // compass nor sun.
  if (const auto north = snapshot.overhead_north_angle(overhead_id)) {
    compass = overhead_svg::Compass{
        .north_deg = *north,
        .sun = day ? sun_direction(project, scene_id, day->first, *north) : std::nullopt};
  }
  auto plan_power = power(snapshot, overhead_id, *overhead);
  if (!plan_power) return std::unexpected(plan_power.error());
  auto underlay = underlay_of(snapshot, *overhead, assets);
  if (!underlay) return std::unexpected(underlay.error());
  auto drawing = diagram(*overhead);
  if (!drawing) return std::unexpected(drawing.error());

  // Borrows the location id held by the snapshot, which outlives this call.
  std::optional<std::string_view> fallback;
  if (day && day->second->location_id) fallback = *day->second->location_id;
  const reports::DpPacket record{
      .production = snapshot.project.title,
      .revision = project.revision(),
      .date = day ? date(day->second->date) : std::string(),
      .scene = project.scene_row(*position, fallback),
      .shots = shots_of(snapshot, scene_id),
      .diagram = std::move(*drawing),
      .circuits = std::move(plan_power->circuits),
      .gaffer = gaffer_of(snapshot),
      .day = day ? day->second->day_num : 0,
      .high_voltage = plan_power->high_voltage,
  };
  // Only circuits was moved out of plan_power above, so unassigned is still intact here.
  return reports::compile_dp_packet(kind, record, plan_power->unassigned, std::move(*underlay),
                                    compass, project.options());
}

std::expected<Bytes, PdfError> day_packet(const Project& project, std::string_view shoot_day_id,
                                          const AssetReader& assets, TemplateKind kind) {
  const ProjectSnapshot& snapshot = project.snapshot();
  // A scene can have several strips on one day; strips A, B, A must yield the plans of A once,
  // ahead of those of B.
  std::set<std::string_view> seen;
  std::vector<Bytes> packets;
  for (const auto& [strip_id, strip] : project.strips(shoot_day_id)) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip->kind);
    if (scene == nullptr || !seen.insert(scene->scene_id).second) continue;
    // packet would return an error for a scene without an index, which would end the whole day;
    // such scenes are passed over instead.
    if (!project.scene_index(scene->scene_id)) continue;
    for (const auto& [overhead_id, overhead] : snapshot.overheads) {
      if (overhead.scene_id != scene->scene_id) continue;
      // Passing the day on ties date and sun to it; otherwise a scene spread over several days
      // would show its first.
      auto pdf = packet(project, scene->scene_id, overhead_id, shoot_day_id, assets, kind);
      if (!pdf) return std::unexpected(pdf.error());
      packets.push_back(std::move(*pdf));
    }
  }
  if (packets.empty())
    return std::unexpected(data_error("No overhead plans are scheduled on this day."));
  // A single packet is returned byte for byte, without going through qpdf.
  if (packets.size() == 1) return std::move(packets.front());
  return joined(packets);
}

// Needs at least one document, since the first serves as the destination; day_packet returns
// before calling this when it has none.
std::expected<Bytes, PdfError> joined(const std::vector<Bytes>& documents) {
  try {
    // Every source stays open until the write is done: qpdf reads from the caller's memory without
    // copying it, and appended pages may still draw stream data from their own document.
    std::vector<std::unique_ptr<QPDF>> read;
    for (std::size_t i = 0; i < documents.size(); ++i) {
      auto pdf = std::make_unique<QPDF>();
      pdf->setSuppressWarnings(true);
      // The name serves qpdf's error messages, counting from 1, so a failure tells which packet
      // did not read.
      pdf->processMemoryFile(fmt::format("packet-{}.pdf", i + 1).c_str(),
                             reinterpret_cast<const char*>(documents[i].data()),
                             documents[i].size());
      read.push_back(std::move(pdf));
    }
    QPDFPageDocumentHelper pages(*read.front());
    for (std::size_t i = 1; i < read.size(); ++i) {
      // The false argument appends at the end; true would put each page at the front and reverse
      // the order.
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*read[i]).getAllPages())
        pages.addPage(page, false);
    }
    QPDFWriter writer(*read.front());
    // Output target and identifier mode have to be set before write, and the buffer can be fetched
    // only after it.
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const std::exception& error) {
    // qpdf reports failures by throwing; they are turned into a PdfError here so callers see a
    // single error path.
    return std::unexpected(
        render_error(fmt::format("could not join the packets: {}", error.what())));
  }
}

}  // namespace dp

namespace builders {

std::expected<Bytes, PdfError> dp_day_packet(const Project& project,
                                             const request::DpDayPacket& request,
                                             const Printing& printing) {
  return dp::day_packet(project, request.shoot_day_id, printing.assets, printing.kind);
}

// The request carries no day, so nullopt lets packet settle on the first day holding the scene.
std::expected<Bytes, PdfError> dp_packet(const Project& project, const request::DpPacket& request,
                                         const Printing& printing) {
  return dp::packet(project, request.scene_id, request.overhead_id, std::nullopt, printing.assets,
                    printing.kind);
}

}  // namespace builders
}  // namespace kelvo::pdf
