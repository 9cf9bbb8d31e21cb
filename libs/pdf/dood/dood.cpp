#include "pdf/dood/dood.hpp"

#include <algorithm>

namespace kelvo::pdf::dood {

std::expected<Bytes, PdfError> render_dood_with_options(TemplateKind kind, const DoodReport& report,
                                                        const PrintOptions& options) {
  const bool one_code_per_day = std::ranges::all_of(report.rows, [&](const reports::DoodRow& row) {
    return row.codes.size() == report.days.size();
  });
  if (!one_code_per_day) {
    return std::unexpected(data_error("DOOD requires one code per scheduled day for every row"));
  }
  return compile(kind, report, options);
}

}  // namespace kelvo::pdf::dood
