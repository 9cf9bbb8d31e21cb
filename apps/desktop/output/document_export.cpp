/*
 * Carries an export from request to new file: check the target and take the snapshot, render all
 * bytes in memory, then save them. Each step returns its error at once, so a failed render never
 * reaches the save.
 */
#include "desktop/output/document_export.hpp"

#include "desktop/ipc/render_asset.hpp"
#include "desktop/output/export_file.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/output/render_source.hpp"
#include "pdf/project/dp/plan.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace kelvo::desktop {
namespace output {

std::expected<std::string, std::string> export_with_assets(const ProjectSnapshot& snapshot,
                                                           const ExportFormat& request,
                                                           store::bundle::SharedBundle& bundle) {
  // Holds the bundle by reference, so the reader is good only while the caller's bundle lives; the
  // job in export_document keeps it alive through the render.
  const exports::html::set_pack::AssetReader read_asset = [&bundle](std::string_view asset_id) {
    return read_render_asset(bundle, asset_id);
  };
  const exports::html::set_pack::PlanDrawer draw_plan =
      [](const Overhead& overhead,
         std::optional<double> north_angle) -> std::expected<std::string, std::string> {
    auto svg = pdf::dp::render_overhead_svg(overhead, north_angle);
    if (!svg) return std::unexpected(pdf::to_string(svg.error()));
    return std::move(*svg);
  };
  const exports::CallSheetCheck check_call_sheet = require_unit_call_sheet_hospitals;
  return exports::write_export(
      snapshot, request,
      {.read_asset = read_asset, .draw_plan = draw_plan, .check_call_sheet = check_call_sheet});
}

}  // namespace output

Answer<Null> export_document(App& app, output::ExportFormat format, std::string path) {
  auto job = output::export_job(app, path);
  if (!job) return std::unexpected(std::move(job.error()));
  auto bytes = output::export_with_assets(job->source.snapshot, format, *job->source.bundle);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // A file that appeared at the target during the render is refused here, not replaced, since
  // save_new moves its temporary file without overwriting.
  if (auto saved = output::save_new(job->target, *bytes); !saved)
    return std::unexpected(std::move(saved.error()));
  return Null{};
}

}  // namespace kelvo::desktop
