// The document builder over one project snapshot. `Project::make` orders
// and indexes the snapshot once (scenes by sort key then id, shoot days by
// number, date and id, each day's strips by position then id, the element
// lookup and each scene's cast); the documents are built from that, and
// `render` dispatches a document request to its row of the document kinds.
//
// A Project borrows its snapshot, which must outlive it and stay unchanged.
// Read-only after construction: safe to render from several threads.
#pragma once

#include "core/production_settings/company_header.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "pdf/dood/dood.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/project/document_kinds.hpp"
#include "pdf/reports/call_sheet.hpp"
#include "pdf/reports/schedule.hpp"
#include "pdf/reports/stripboard.hpp"

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::pdf {

struct LogoPicture {
  Bytes bytes = {};
  std::string media_type = {};
};

// A location's nearest-hospital fields as printed; every text empty without
// a location.
[[nodiscard]] reports::Hospital to_hospital(const Location* location);

class Project {
 public:
  [[nodiscard]] static Project make(const ProjectSnapshot& snapshot);

  // The header checked, trimmed and attached to every document; a logo goes
  // through `board::print_image` as "Company logo" and is served as
  // "company-logo.{extension}". A blank name and tagline without a logo
  // leave the documents without a company block. Data: the header's
  // refusal sentence, or the logo's failure.
  [[nodiscard]] static std::expected<Project, PdfError> with_company_header(
      Project project, const CompanyHeader& header, std::optional<LogoPicture> logo);

  // The PDF of `report`, printed by its kind's builder with its template.
  [[nodiscard]] std::expected<Bytes, PdfError> render(const Report& report,
                                                      const AssetReader& assets) const;

  [[nodiscard]] const ProjectSnapshot& snapshot() const { return *snapshot_; }
  // Every scene with its id, in scene order (sort key, then id).
  [[nodiscard]] std::span<const std::pair<std::string_view, const Scene*>> scenes() const {
    return scenes_;
  }
  // The shoot days of every unit by number, date and id.
  [[nodiscard]] std::span<const std::pair<std::string_view, const ShootDay*>> days() const {
    return days_;
  }
  // The position of the day among `days()`. Data "shoot day {id} was not
  // found".
  [[nodiscard]] std::expected<std::size_t, PdfError> day_position(
      std::string_view shoot_day_id) const;

  // The position in scene order; none for an unknown or omitted scene.
  [[nodiscard]] std::optional<std::size_t> scene_index(std::string_view scene_id) const;
  // The script's number, else "S" and the position plus one.
  [[nodiscard]] std::string scene_number(std::size_t position) const;
  // The day's strips in board order; empty for an unknown day.
  [[nodiscard]] std::span<const std::pair<std::string_view, const StripItem*>> strips(
      std::string_view day_id) const;
  [[nodiscard]] reports::Revision revision() const;
  // The day at `position` of the ordered shoot days, with its rows.
  [[nodiscard]] reports::ShootDay schedule(std::size_t position) const;
  [[nodiscard]] reports::SceneRow scene_row(
      std::size_t position, std::optional<std::string_view> fallback_location) const;

  // The day-out-of-days rows of the cast, by cast number (none last), name,
  // element id.
  [[nodiscard]] std::vector<kelvo::reports::DoodRow> cast_dood() const;
  // The stripboard and day-out-of-days records of this schedule. `filter`:
  // what this project's schedule was narrowed to, printed in the title
  // block; one that names a unit or an episode also drops the cast who do
  // not work in it. The empty filter prints the whole schedule.
  [[nodiscard]] reports::Stripboard stripboard_input(
      const scheduling::ScheduleFilter& filter) const;
  [[nodiscard]] dood::DoodReport dood_input(const scheduling::ScheduleFilter& filter) const;
  // The same records of the schedule narrowed to `filter`'s unit and
  // episode.
  [[nodiscard]] reports::Stripboard filtered_stripboard_input(
      const scheduling::ScheduleFilter& filter) const;
  [[nodiscard]] dood::DoodReport filtered_dood_input(
      const scheduling::ScheduleFilter& filter) const;

  // The call sheet of the day among this project's shoot days. Data "shoot
  // day {id} was not found".
  [[nodiscard]] std::expected<reports::CallSheet, PdfError> call_sheet_input_for_day(
      std::string_view shoot_day_id) const;
  // The sheet built from the day's call-sheet projection under `filter`:
  // the day's unit (and the filter's episode) and the people called there.
  // Data "shoot day {id} was not found in this schedule" when the
  // projection leaves the day out.
  [[nodiscard]] std::expected<reports::CallSheet, PdfError> filtered_call_sheet_input(
      std::string_view shoot_day_id, const scheduling::ScheduleFilter& filter) const;
  [[nodiscard]] const PrintOptions& options() const { return options_; }

 private:
  explicit Project(const ProjectSnapshot& snapshot) : snapshot_(&snapshot) {}

  [[nodiscard]] std::vector<reports::DoodRow> printed_dood(bool filtered) const;
  template <class Input>
  [[nodiscard]] Input narrowed(const scheduling::ScheduleFilter& filter,
                               Input (Project::*input)(const scheduling::ScheduleFilter&)
                                   const) const;

  const ProjectSnapshot* snapshot_;
  std::vector<std::pair<std::string_view, const Scene*>> scenes_ = {};
  std::vector<std::pair<std::string_view, const ShootDay*>> days_ = {};
  PrintOptions options_ = {};
  std::map<std::string_view, std::size_t, std::less<>> scene_positions_ = {};
  std::map<std::string_view, const Element*, std::less<>> elements_ = {};
  std::map<std::string_view, std::set<std::string_view>, std::less<>> scene_cast_ = {};
  std::map<std::string_view, std::vector<std::pair<std::string_view, const StripItem*>>,
           std::less<>>
      day_strips_ = {};
};

}  // namespace kelvo::pdf
