#include "desktop/output/document_export.hpp"

#include "core/projections/project_day.hpp"
#include "desktop/ipc/render_asset.hpp"
#include "desktop/output/export_file.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/output/render_source.hpp"
#include "export/editorial/editorial.hpp"
#include "export/exchange/mms_sex.hpp"
#include "export/html/set_pack/set_pack.hpp"
#include "export/project/call_sheet.hpp"
#include "export/project/export.hpp"
#include "export/project/fdx.hpp"
#include "export/xlsx/rental.hpp"
#include "pdf/project/dp/plan.hpp"

#include <map>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::desktop {
namespace output {
namespace {

namespace format = export_format;
using Rendered = std::expected<std::string, std::string>;

std::optional<std::string_view> view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return *text;
}

// Every writer's result as bytes or its sentence, whatever its types.
template <class Bytes, class Error>
Rendered rendered(std::expected<Bytes, Error> result) {
  if (!result) {
    using exports::editorial::to_string;
    using exports::mms_sex::to_string;
    using exports::project::to_string;
    using exports::xlsx::to_string;
    if constexpr (std::is_same_v<Error, std::string>) {
      return std::unexpected(std::move(result.error()));
    } else {
      return std::unexpected(to_string(result.error()));
    }
  }
  if constexpr (std::is_same_v<Bytes, std::string>) {
    return std::move(*result);
  } else {
    return std::string(result->begin(), result->end());
  }
}

template <class Source>
exports::editorial::SourceMap<Source> source_map(const std::map<std::string, Source>& sources) {
  return {sources.begin(), sources.end()};
}

Rendered set_pack(const ProjectSnapshot& snapshot, const format::OnSetPackHtml& request,
                  store::bundle::SharedBundle& bundle) {
  auto pack = projection::project_day(snapshot, request.shoot_day_id, request.role_preset,
                                      request.recipient_id);
  if (!pack) return std::unexpected(projection::to_string(pack.error()));
  const exports::html::set_pack::AssetReader read_asset = [&bundle](std::string_view asset_id) {
    return read_render_asset(bundle, asset_id);
  };
  const exports::html::set_pack::PlanDrawer draw_plan =
      [](const Overhead& overhead, std::optional<double> north_angle) -> Rendered {
    auto svg = pdf::dp::render_overhead_svg(overhead, north_angle);
    if (!svg) return std::unexpected(pdf::to_string(svg.error()));
    return std::move(*svg);
  };
  return exports::html::set_pack::render(**pack, read_asset, draw_plan);
}

}  // namespace

std::expected<std::string, std::string> export_with_assets(const ProjectSnapshot& snapshot,
                                                           const ExportFormat& request,
                                                           store::bundle::SharedBundle& bundle) {
  namespace project = exports::project;
  return std::visit(
      [&](const auto& f) -> Rendered {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, format::Workbook>) {
          return rendered(project::export_workbook(snapshot, view(f.crew_day_id)));
        } else if constexpr (std::is_same_v<F, format::Csv>) {
          return rendered(project::export_csv(snapshot, view(f.crew_day_id), f.sheet));
        } else if constexpr (std::is_same_v<F, format::CallSheetHtml>) {
          if (auto refused = require_unit_call_sheet_hospitals(snapshot, f.shoot_day_id, {});
              !refused)
            return std::unexpected(std::move(refused.error()));
          return rendered(project::call_sheet::export_call_sheet(snapshot, f.shoot_day_id));
        } else if constexpr (std::is_same_v<F, format::FilteredCallSheetHtml>) {
          if (auto refused = require_unit_call_sheet_hospitals(snapshot, f.shoot_day_id, f.filter);
              !refused)
            return std::unexpected(std::move(refused.error()));
          return rendered(
              project::call_sheet::export_filtered_call_sheet(snapshot, f.shoot_day_id, f.filter));
        } else if constexpr (std::is_same_v<F, format::FinalDraft>) {
          return rendered(project::export_fdx(snapshot));
        } else if constexpr (std::is_same_v<F, format::RentalRfqXlsx>) {
          return rendered(exports::xlsx::rental::export_rental_rfq(snapshot, view(f.vendor),
                                                                   view(f.department)));
        } else if constexpr (std::is_same_v<F, format::MmsSex>) {
          return rendered(exports::mms_sex::export_exchange(snapshot));
        } else if constexpr (std::is_same_v<F, format::CameraLogCsv>) {
          return rendered(exports::editorial::camera_log_csv(snapshot));
        } else if constexpr (std::is_same_v<F, format::ResolveMarkersCsv>) {
          return rendered(exports::editorial::resolve_markers_csv(snapshot, source_map(f.sources)));
        } else if constexpr (std::is_same_v<F, format::Ale>) {
          return rendered(exports::editorial::ale(snapshot, f.frame_rate, source_map(f.sources)));
        } else {
          static_assert(std::is_same_v<F, format::OnSetPackHtml>);
          return set_pack(snapshot, f, bundle);
        }
      },
      request);
}

}  // namespace output

Answer<Null> export_document(App& app, output::ExportFormat format, std::string path) {
  auto job = output::export_job(app, path);
  if (!job) return std::unexpected(std::move(job.error()));
  auto bytes = output::export_with_assets(job->source.snapshot, format, *job->source.bundle);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (auto saved = output::save_new(job->target, *bytes); !saved)
    return std::unexpected(std::move(saved.error()));
  return Null{};
}

}  // namespace kelvo::desktop
