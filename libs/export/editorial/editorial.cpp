#include "export/editorial/editorial.hpp"

#include "core/json/text_format.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/decimal.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "export/xlsx/csv.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>

namespace kelvo::exports::editorial {

namespace {

using Kind = EditorialError::Kind;

EditorialError error(Kind kind, std::string_view text) {
  return {.kind = kind, .text = std::string(text)};
}

bool is_cell_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

bool has_control(std::string_view text) {
  return !text::each_character(text, [](char32_t c) { return !is_cell_control(c); });
}

std::vector<TakeLogRow> log_of(const ProjectSnapshot& snapshot) {
  return take_log(snapshot.scenes, snapshot.shots, snapshot.takes);
}

std::string_view scene_number(const TakeLogRow& row) {
  const auto& number = row.scene.get().script.number;
  return number ? std::string_view(*number) : std::string_view();
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string json_string(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The prefix's segments after lexical clean-up, joined by `separator`.
std::string normalised(std::string prefix, std::string_view rest, char separator) {
  std::vector<std::string_view> kept;
  std::size_t at = 0;
  while (at <= rest.size()) {
    const std::size_t slash = std::min(rest.find('/', at), rest.size());
    const std::string_view segment = rest.substr(at, slash - at);
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!segment.empty() && segment != ".") {
      kept.push_back(segment);
    }
    at = slash + 1;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) prefix += separator;
    prefix += kept[i];
  }
  return prefix;
}

bool is_windows_path(std::string_view path) {
  const bool drive = path.size() >= 3 && is_ascii_letter(path[0]) && path[1] == ':' &&
                     (path[2] == '\\' || path[2] == '/');
  return drive || path.starts_with("\\\\");
}

// The last segment, after the final separator, is a file name.
bool names_a_file(std::string_view path) {
  const std::size_t cut = path.find_last_of(is_windows_path(path) ? "/\\" : "/");
  const std::string_view name =
      text::trim_white_space(cut == std::string_view::npos ? path : path.substr(cut + 1));
  return !name.empty() && name != "." && name != "..";
}

std::string duration_text(std::uint32_t frames, std::uint32_t timebase) {
  const std::uint32_t seconds = frames / timebase;
  return fmt::format("{:02}:{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60,
                     frames % timebase);
}

std::expected<void, EditorialError> check_marker(const ResolveMarkerSource& source,
                                                 std::string_view take_id) {
  const bool valid = !has_control(source.file_path) && path_key(source.file_path).has_value() &&
                     names_a_file(source.file_path) && source.duration_frames > 0 &&
                     std::uint64_t{source.frame_offset} + source.duration_frames <= 0xFFFFFFFFULL;
  if (!valid) return std::unexpected(error(Kind::InvalidMarkerSource, take_id));
  return {};
}

}  // namespace

std::string to_string(const EditorialError& e) {
  switch (e.kind) {
    case Kind::NoMappedTakes:
      return "Map at least one saved take to source media.";
    case Kind::TakeNotFound:
      return fmt::format("Take {} was not found in this project.", e.text);
    case Kind::InvalidMarkerSource:
      return fmt::format(
          "Take {} needs a source file path and a positive, in-range marker duration.", e.text);
    case Kind::DuplicateMarkerFrame:
      return fmt::format("Two markers target the same frame in {}.", e.text);
    case Kind::InvalidAleSource:
      return fmt::format("Take {} needs a clip name and valid, increasing source timecodes.",
                         e.text);
    case Kind::TimestampFormat:
      return fmt::format("The recording timestamp for take {} could not be formatted.", e.text);
  }
  return "The editorial file could not be written.";
}

std::optional<std::string> rfc3339_text(const OffsetDateTime& value) {
  const Date& date = value.date;
  const UtcOffset& offset = value.offset;
  if (date.year() < 0 || date.year() > 9999) return std::nullopt;
  if (std::abs(offset.hours()) > 23 || offset.seconds() != 0) return std::nullopt;
  std::string out =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.year(), date.month(), date.day(),
                  value.time.hour(), value.time.minute(), value.time.second());
  if (const std::uint32_t nanos = value.time.nanosecond(); nanos != 0) {
    std::string fraction = fmt::format("{:09}", nanos);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    out += '.' + fraction;
  }
  if (offset.hours() == 0 && offset.minutes() == 0) return out + 'Z';
  const bool negative = offset.hours() < 0 || offset.minutes() < 0;
  return out + fmt::format("{}{:02}:{:02}", negative ? '-' : '+', std::abs(offset.hours()),
                           std::abs(offset.minutes()));
}

Result<std::string> camera_log_csv(const ProjectSnapshot& snapshot) {
  std::string out;
  xlsx::csv::record(out, std::array<std::string_view, 12>{
                             "Take ID", "Scene", "Shot", "Take", "Print", "Camera roll",
                             "Sound roll", "Lens (mm)", "Duration (sec)", "Continuity notes",
                             "Continuity photo IDs", "Recorded at"});
  for (const TakeLogRow& row : log_of(snapshot)) {
    const Take& take = row.take;
    const auto recorded = rfc3339_text(take.recorded_at);
    if (!recorded) return std::unexpected(error(Kind::TimestampFormat, row.take_id.get()));
    const std::string take_num = std::to_string(take.take_num);
    const std::string lens = take.lens_mm ? text::shortest_decimal(*take.lens_mm) : std::string();
    const std::string duration = std::to_string(take.duration_sec);
    const std::string photos = joined(take.continuity_asset_ids, "; ");
    xlsx::csv::record(out, std::array<std::string_view, 12>{
                               row.take_id.get(), scene_number(row), row.shot.get().code, take_num,
                               take.circled ? "Circle" : "", take.camera_roll, take.sound_roll,
                               lens, duration, take.notes, photos, *recorded});
  }
  return out;
}

std::optional<std::uint32_t> timecode_frames(std::string_view timecode, std::uint32_t timebase) {
  if (timecode.size() != 11) return std::nullopt;
  std::array<std::uint32_t, 4> parts{};
  for (std::size_t i = 0; i < 4; ++i) {
    const char high = timecode[i * 3];
    const char low = timecode[i * 3 + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    if (i < 3 && timecode[i * 3 + 2] != ':') return std::nullopt;
    parts[i] = static_cast<std::uint32_t>((high - '0') * 10 + (low - '0'));
  }
  const auto [hours, minutes, seconds, frames] = parts;
  if (hours > 23 || minutes > 59 || seconds > 59 || frames >= timebase) return std::nullopt;
  return ((hours * 60 + minutes) * 60 + seconds) * timebase + frames;
}

std::string ale_cell(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  text::each_character(text, [&](char32_t c) {
    text::append_utf8(out, is_cell_control(c) ? U' ' : c);
    return true;
  });
  return out;
}

std::optional<std::string> path_key(std::string_view path) {
  if (is_windows_path(path)) {
    const bool drive = !path.starts_with("\\\\");
    std::string lower = text::to_lower(path);
    for (char& c : lower) {
      if (c == '\\') c = '/';
    }
    const std::string_view windows = lower;
    if (drive) return normalised(std::string(windows.substr(0, 2)) + '\\', windows.substr(3), '\\');
    const std::size_t server_end = windows.find('/', 2);
    if (server_end == std::string_view::npos) return std::nullopt;
    const std::size_t share_end = windows.find('/', server_end + 1);
    if (share_end == std::string_view::npos) return std::nullopt;
    const std::string_view server = windows.substr(2, server_end - 2);
    const std::string_view share = windows.substr(server_end + 1, share_end - server_end - 1);
    if (server.empty() || server == "." || server == "?" || server == "..") return std::nullopt;
    if (share.empty() || share == "." || share == "..") return std::nullopt;
    return normalised(fmt::format("\\\\{}\\{}\\", server, share), windows.substr(share_end + 1),
                      '\\');
  }
  if (!path.starts_with('/')) return std::nullopt;
  const bool double_slash = path.starts_with("//") && !path.starts_with("///");
  const std::size_t rest = path.find_first_not_of('/');
  return normalised(double_slash ? "//" : "/",
                    rest == std::string_view::npos ? std::string_view() : path.substr(rest), '/');
}

Result<std::string> resolve_markers_csv(const ProjectSnapshot& snapshot,
                                        const SourceMap<ResolveMarkerSource>& sources) {
  std::string out;
  xlsx::csv::record(
      out, std::array<std::string_view, 7>{"File Path", "Frame Offset", "Duration Frames", "Color",
                                           "Name", "Notes (JSON text)", "Marker ID (JSON text)"});
  const std::vector<TakeLogRow> log = log_of(snapshot);
  const auto pairs = mapped(log, sources);
  if (!pairs) return std::unexpected(pairs.error());
  std::set<std::pair<std::string, std::uint32_t>> seen;
  for (const auto& [row, source] : *pairs) {
    if (auto valid = check_marker(*source, row->take_id.get()); !valid) {
      return std::unexpected(valid.error());
    }
    if (!seen.emplace(*path_key(source->file_path), source->frame_offset).second) {
      return std::unexpected(error(Kind::DuplicateMarkerFrame, source->file_path));
    }
    const Take& take = row->take;
    const ScriptScene& script = row->scene.get().script;
    const std::string offset = std::to_string(source->frame_offset);
    const std::string duration = std::to_string(source->duration_frames);
    const std::string name =
        fmt::format("Scene {} / Shot {} / Take {}", script.number ? *script.number : script.heading,
                    row->shot.get().code, take.take_num);
    const std::string notes = json_string(take.notes);
    const std::string id =
        json_string(fmt::format("{}/{}", snapshot.project.id, row->take_id.get()));
    xlsx::csv::record(
        out, std::array<std::string_view, 7>{source->file_path, offset, duration,
                                             take.circled ? "Green" : "Blue", name, notes, id});
  }
  return out;
}

Result<std::string> ale(const ProjectSnapshot& snapshot, AleFrameRate rate,
                        const SourceMap<AleSource>& sources) {
  const std::vector<TakeLogRow> log = log_of(snapshot);
  const auto pairs = mapped(log, sources);
  if (!pairs) return std::unexpected(pairs.error());
  const AleRateInfo info = rate_info(rate);
  const std::uint32_t timebase = info.timecode_frames_per_second;
  std::string out = fmt::format(
      "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\t{}\r\nFPS\t{}\r\n\r\nColumn\r\n"
      "Name\tTracks\tStart\tEnd\tDuration\tTape\tCamroll\tSoundroll\tScene\tTake\tCOMMENTS\r\n"
      "\r\nData\r\n",
      info.video_format, info.fps_label);
  for (const auto& [row, source] : *pairs) {
    const auto start = timecode_frames(source->start, timebase);
    const auto end = timecode_frames(source->end, timebase);
    if (!start || !end || *end <= *start || text::trim_white_space(source->clip_name).empty() ||
        has_control(source->clip_name)) {
      return std::unexpected(error(Kind::InvalidAleSource, row->take_id.get()));
    }
    const Take& take = row->take;
    const std::string comment = take.circled ? "Circled. " + take.notes : take.notes;
    const std::array<std::string, 11> cells = {
        source->clip_name,
        "V",
        source->start,
        source->end,
        duration_text(*end - *start, timebase),
        take.camera_roll,
        take.camera_roll,
        take.sound_roll,
        std::string(scene_number(*row)),
        std::to_string(take.take_num),
        comment,
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += '\t';
      out += ale_cell(cells[i]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace kelvo::exports::editorial
