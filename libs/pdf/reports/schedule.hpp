// The schedule records the printed documents share: the active revision,
// a scene strip, a banner, a shoot day with its rows and a cast member's
// day-out-of-days line, each written into "input.json" by its Describe
// entry. Texts are finished for print (clock times, page lengths,
// durations); a missing value is the empty text.
// Plain values and pure functions; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/script/enums.hpp"
#include "pdf/engine/kind_tagged.hpp"
#include "pdf/engine/pdf_error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf::reports {

inline constexpr std::string_view blank_strip_color = "#ECE9E1";

struct Revision {
  std::string label = {};  // empty without an active revision
  std::string color = {};  // always "#" and six hex digits
  friend bool operator==(const Revision&, const Revision&) = default;
};

struct SceneRow {
  std::string scene = {};  // the number as printed, or "S" and the position from 1
  InteriorExterior int_ext = InteriorExterior::Unspecified;
  std::string set = {};
  std::string synopsis = {};
  TimeOfDay time = TimeOfDay::Unspecified;
  std::uint32_t pages = 0;  // eighths; written as page text
  std::string cast = {};    // cast numbers ascending, ", " between
  std::string location = {};
  std::string estimate = {};  // "45m", or empty
  friend bool operator==(const SceneRow&, const SceneRow&) = default;
};

struct BannerRow {
  std::string label = {};
  std::string duration = {};  // "30m", or empty
  friend bool operator==(const BannerRow&, const BannerRow&) = default;
};

// A day's row: written with "kind" "scene" or "banner" first.
using ScheduleRow = KindTagged<SceneRow, BannerRow>;

struct ShootDay {
  std::uint32_t day = 0;
  std::string date = {};        // "Monday, January 8, 2024"
  std::string short_date = {};  // "Jan 8"
  std::string call = {};        // "7:00 AM", or empty
  std::string wrap = {};
  std::string estimate = {};  // the rows' minutes and "m"; empty when no row has any
  std::vector<ScheduleRow> rows = {};
  friend bool operator==(const ShootDay&, const ShootDay&) = default;
};

struct DoodRow {
  std::string id = {};  // the cast number, or empty
  std::string character = {};
  std::string actor = {};
  std::vector<std::string> codes = {};  // one per shoot day; empty for no code
  std::uint32_t work = 0;
  std::uint32_t hold = 0;
  std::uint32_t total = 0;
  friend bool operator==(const DoodRow&, const DoodRow&) = default;
};

// The page text of a count of eighths ("0", "3/8", "2 1/8"). Data "total
// page count exceeds the supported range" above 4,294,967,295 eighths.
[[nodiscard]] std::expected<std::string, PdfError> display_pages(std::uint64_t eighths);

// `color` when it is "#" and six hex digits (case kept), else "#ECE9E1".
[[nodiscard]] std::string sanitize_hex_color(std::string_view color);

// The eighths of a day's scene rows; banners carry none.
[[nodiscard]] std::uint64_t scene_eighths(const ShootDay& day);

// `rows` with only the codes of days [first, last): a block of a
// day-out-of-days grid printed in a part of its own.
[[nodiscard]] std::vector<DoodRow> rows_for_days(const std::vector<DoodRow>& rows,
                                                 std::size_t first, std::size_t last);

// A scene row's page length as its page text.
struct PageTextCodec {
  static void write(std::uint32_t eighths, json::Sink& sink);
};

}  // namespace kelvo::pdf::reports

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Revision> {
  static constexpr std::string_view name = "Revision";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("label", &pdf::reports::Revision::label),
      field("color", &pdf::reports::Revision::color),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::SceneRow> {
  static constexpr std::string_view name = "SceneRow";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr std::string_view kind = "scene";
  static constexpr auto fields = std::tuple{
      field("scene", &pdf::reports::SceneRow::scene),
      field("int_ext", &pdf::reports::SceneRow::int_ext),
      field("set", &pdf::reports::SceneRow::set),
      field("synopsis", &pdf::reports::SceneRow::synopsis),
      field("time", &pdf::reports::SceneRow::time),
      field("pages", &pdf::reports::SceneRow::pages).with_codec<pdf::reports::PageTextCodec>(),
      field("cast", &pdf::reports::SceneRow::cast),
      field("location", &pdf::reports::SceneRow::location),
      field("estimate", &pdf::reports::SceneRow::estimate),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::BannerRow> {
  static constexpr std::string_view name = "BannerRow";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr std::string_view kind = "banner";
  static constexpr auto fields = std::tuple{
      field("label", &pdf::reports::BannerRow::label),
      field("duration", &pdf::reports::BannerRow::duration),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::ShootDay> {
  static constexpr std::string_view name = "ShootDay";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("day", &pdf::reports::ShootDay::day),
      field("date", &pdf::reports::ShootDay::date),
      field("short_date", &pdf::reports::ShootDay::short_date),
      field("call", &pdf::reports::ShootDay::call),
      field("wrap", &pdf::reports::ShootDay::wrap),
      field("estimate", &pdf::reports::ShootDay::estimate),
      field("rows", &pdf::reports::ShootDay::rows),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::DoodRow> {
  static constexpr std::string_view name = "DoodRow";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("id", &pdf::reports::DoodRow::id),
      field("character", &pdf::reports::DoodRow::character),
      field("actor", &pdf::reports::DoodRow::actor),
      field("codes", &pdf::reports::DoodRow::codes),
      field("work", &pdf::reports::DoodRow::work),
      field("hold", &pdf::reports::DoodRow::hold),
      field("total", &pdf::reports::DoodRow::total),
  };
};
