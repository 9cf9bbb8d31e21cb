/*
 * Turns a project snapshot and a report request into PDF bytes, then writes them to a new file or
 * hands them to the viewer. Both commands go through the local render, which finds the company
 * header and calls output::pdf; the export puts the target and hospital checks before it and
 * save_new after it. Each step returns its failure as text, and the first failure ends the
 * command. The snapshot is taken once at the start, so checks and rendering see the same state.
 */
#include "desktop/output/pdf_export.hpp"

#include "core/reports/call_sheet_content.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/ipc/render_asset.hpp"
#include "desktop/output/export_file.hpp"
#include "desktop/output/render_source.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <vector>

namespace kelvo::desktop {
namespace output {

namespace {

// Without a header the plain project is returned. Otherwise the project is moved into
// with_company_header, so a header that fails leaves no project to fall back on, only the error's
// text.
std::expected<pdf::Project, std::string> headed_project(
    const ProjectSnapshot& snapshot,
    const std::optional<preferences::company::PrintHeader>& header) {
  pdf::Project project = pdf::Project::make(snapshot);
  if (!header) return project;
  auto headed = pdf::Project::with_company_header(std::move(project), header->header, header->logo);
  if (!headed) return std::unexpected(pdf::to_string(headed.error()));
  return std::move(*headed);
}

}  // namespace

std::expected<pdf::Bytes, std::string> pdf(
    const ProjectSnapshot& snapshot, const PdfReport& report, const pdf::AssetReader& assets,
    const std::optional<preferences::company::PrintHeader>& header) {
  auto project = headed_project(snapshot, header);
  if (!project) return std::unexpected(std::move(project.error()));
  auto bytes = project->render(report, assets);
  if (!bytes) return std::unexpected(pdf::to_string(bytes.error()));
  return std::move(*bytes);
}

std::expected<pdf::Project, std::string> project_pdf(const ProjectSnapshot& snapshot,
                                                     const preferences::Preferences& preferences,
                                                     const pdf::AssetReader& assets) {
  auto header = preferences::company::print_header(snapshot, preferences, assets);
  if (!header) return std::unexpected(std::move(header.error()));
  // Two layers: the outer one held a failure, handled above; the inner optional may still be
  // empty, which means a project without a header.
  return headed_project(snapshot, *header);
}

// Collects every day at fault instead of stopping at the first, so one refusal can read "days 2,
// 3, 4". An id that matches no day leaves the list empty and is accepted here; the unit check
// below refuses it through the projection.
std::expected<void, std::string> require_call_sheet_hospitals(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> shoot_day_id) {
  std::vector<std::string> missing;
  for (const auto& [id, day] : snapshot.ordered_shoot_days()) {
    if (shoot_day_id && id != *shoot_day_id) continue;
    if (reports::call_sheet_missing_hospital(snapshot, id))
      missing.push_back(std::to_string(day->day_num));
  }
  if (missing.empty()) return {};
  const std::string days = missing.size() == 1 ? fmt::format("day {}", missing.front())
                                               : fmt::format("days {}", fmt::join(missing, ", "));
  return refuse(NamedRefusal::DaysWithoutHospital, days);
}

std::expected<void, std::string> require_unit_call_sheet_hospitals(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const scheduling::ScheduleFilter& filter) {
  const auto projection = scheduling::call_sheet_projection(snapshot, shoot_day_id, filter);
  if (!projection) return refuse(NamedRefusal::ShootDayNotInSchedule, shoot_day_id);
  const ProjectSnapshot& narrowed = projection->snapshot();
  // The day is judged before its locations, so when both lack a hospital the refusal gives the
  // day's number, not a location's name.
  if (auto refused = require_call_sheet_hospitals(narrowed, shoot_day_id); !refused) return refused;
  // Stops at the first location at fault, unlike the days, which are listed together.
  for (const Location* location : narrowed.shoot_day_locations(shoot_day_id)) {
    if (reports::location_missing_hospital(*location)) {
      return refuse(NamedRefusal::LocationWithoutHospital, location->name);
    }
  }
  return {};
}

}  // namespace output

namespace {

using output::RenderSource;

// The document's bytes under the company header that applies; a fault that
// stops the render is its text, as a failed blocking task reports it.
Answer<pdf::Bytes> render(const RenderSource& source, const output::PdfReport& report,
                          const preferences::Preferences& preferences) {
  const pdf::AssetReader assets = [bundle = source.bundle](std::string_view asset_id) {
    return read_render_asset(*bundle, asset_id);
  };
  // The same reader serves the header here and the document's images below.
  auto header = preferences::company::print_header(source.snapshot, preferences, assets);
  if (!header) return std::unexpected(std::move(header.error()));
  try {
    return output::pdf(source.snapshot, report, assets, *header);
  } catch (const std::exception& failure) {
    return std::unexpected(std::string(failure.what()));
  }
}

}  // namespace

Answer<Null> export_pdf(App& app, output::PdfReport report, std::string path) {
  // The job comes before the day is looked up: with unknown day d9 and a missing folder, the
  // caller hears about the folder.
  auto job = output::export_job(app, path);
  if (!job) return std::unexpected(std::move(job.error()));
  const RenderSource& source = job->source;
  // Starts as success, so a report that is neither kind of call sheet passes without a check.
  std::expected<void, std::string> hospitals;
  if (const auto* sheet = std::get_if<pdf::request::CallSheet>(&report)) {
    hospitals = output::require_unit_call_sheet_hospitals(source.snapshot, sheet->shoot_day_id, {});
  } else if (const auto* filtered = std::get_if<pdf::request::FilteredCallSheet>(&report)) {
    hospitals = output::require_unit_call_sheet_hospitals(source.snapshot, filtered->shoot_day_id,
                                                          filtered->filter);
  }
  if (!hospitals) return std::unexpected(std::move(hospitals.error()));
  auto bytes = render(source, report, app.services().preferences);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // A view, not a copy: `bytes` has to live until save_new returns.
  const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (auto saved = output::save_new(job->target, data); !saved)
    return std::unexpected(std::move(saved.error()));
  return Null{};
}

Answer<BinaryResponse> render_pdf_preview(App& app, output::PdfReport report) {
  // The session guard is a temporary that ends with this statement; kept in a named variable, it
  // would hold the lock through the whole render.
  auto source = output::render_source(*app.lock_session());
  if (!source) return std::unexpected(std::move(source.error()));
  auto bytes = render(*source, report, app.services().preferences);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return BinaryResponse{.bytes = std::move(*bytes)};
}

}  // namespace kelvo::desktop
