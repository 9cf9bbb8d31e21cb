// The editorial files for the cutting room, all from the take log: the
// camera log CSV of every take, a Resolve marker CSV and an Avid Log
// Exchange (ALE) text of the takes mapped to source media. Each returns the
// whole file or the first failure; no partial text.
//
// CSVs use the one record writer (every field quoted, formula guard,
// CR LF). Pure functions over a borrowed snapshot; safe from any thread
// while it is unchanged.
#pragma once

#include "core/slate/take.hpp"
#include "core/slate/take_log.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::exports::editorial {

struct EditorialError {
  enum class Kind : std::uint8_t {
    NoMappedTakes,
    TakeNotFound,          // `text` is the take id
    InvalidMarkerSource,   // `text` is the take id
    DuplicateMarkerFrame,  // `text` is the file path
    InvalidAleSource,      // `text` is the take id
    TimestampFormat,       // `text` is the take id
  };
  Kind kind = Kind::NoMappedTakes;
  std::string text = {};
  friend bool operator==(const EditorialError&, const EditorialError&) = default;
};

// "Map at least one saved take to source media.", "Take {} was not found in
// this project.", "Take {} needs a source file path and a positive, in-range
// marker duration.", "Two markers target the same frame in {}.", "Take {}
// needs a clip name and valid, increasing source timecodes." or "The
// recording timestamp for take {} could not be formatted."
[[nodiscard]] std::string to_string(const EditorialError& error);

template <class T>
using Result = std::expected<T, EditorialError>;

template <class Source>
using SourceMap = std::map<std::string, Source, std::less<>>;

// Every take: id, scene number, shot, take, print, rolls, lens, duration,
// notes, photo ids and recording time (RFC 3339). TimestampFormat for a
// time RFC 3339 cannot write.
[[nodiscard]] Result<std::string> camera_log_csv(const ProjectSnapshot& snapshot);

// One marker per mapped take. Paths must be absolute (drive, UNC or POSIX)
// and name a file; two markers at one frame of the same file (Windows paths
// compared without case, separator or "." and ".." differences) collide.
[[nodiscard]] Result<std::string> resolve_markers_csv(
    const ProjectSnapshot& snapshot, const SourceMap<ResolveMarkerSource>& sources);

// The ALE heading for `rate`, then one clip per mapped take.
[[nodiscard]] Result<std::string> ale(const ProjectSnapshot& snapshot, AleFrameRate rate,
                                      const SourceMap<AleSource>& sources);

// Frames of a non-drop "HH:MM:SS:FF" timecode; none for any other form,
// hours past 23, minutes or seconds past 59 or frames not below `timebase`.
[[nodiscard]] std::optional<std::uint32_t> timecode_frames(std::string_view timecode,
                                                           std::uint32_t timebase);

// The mapped takes in take-log order. NoMappedTakes for an empty map;
// TakeNotFound with the smallest key the log does not hold.
template <class Source>
[[nodiscard]] Result<std::vector<std::pair<const TakeLogRow*, const Source*>>> mapped(
    const std::vector<TakeLogRow>& log, const SourceMap<Source>& sources) {
  if (sources.empty()) return std::unexpected(EditorialError{});
  std::set<std::string_view> unmatched;
  for (const auto& [id, source] : sources) unmatched.insert(id);
  std::vector<std::pair<const TakeLogRow*, const Source*>> pairs;
  for (const TakeLogRow& row : log) {
    const auto found = sources.find(row.take_id.get());
    if (found == sources.end()) continue;
    unmatched.erase(found->first);
    pairs.emplace_back(&row, &found->second);
  }
  if (!unmatched.empty()) {
    return std::unexpected(EditorialError{.kind = EditorialError::Kind::TakeNotFound,
                                          .text = std::string(*unmatched.begin())});
  }
  return pairs;
}

// `text` with every character below U+0020 and from U+007F to U+009F
// replaced by a blank.
[[nodiscard]] std::string ale_cell(std::string_view text);

// The collision key of an absolute source path, or none when the path is
// not absolute or a UNC path lacks a server, share or the slash after it.
[[nodiscard]] std::optional<std::string> path_key(std::string_view path);

// `value` as RFC 3339 ("2026-10-01T07:30:00.5+02:00", "Z" for UTC); none
// for a year outside 0 to 9999, an offset past 23 hours or with seconds.
[[nodiscard]] std::optional<std::string> rfc3339_text(const OffsetDateTime& value);

}  // namespace kelvo::exports::editorial
