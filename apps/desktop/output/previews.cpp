/*
 * Renders two HTML pages as text. Each render function locks the session just long enough to take
 * a snapshot, then works on that copy, so a long render does not keep the session locked. Failures
 * are passed on as the sentences the caller shows.
 */
#include "desktop/output/previews.hpp"

#include "core/text/utf8.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/output/document_export.hpp"
#include "desktop/output/render_source.hpp"
#include "export/project/call_sheet.hpp"

#include <utility>

namespace kelvo::desktop {

Answer<std::string> output::page_text(std::string bytes) {
  if (const auto bad = text::invalid_utf8_at(bytes))
    return refuse(NamedRefusal::PageNotUtf8, std::to_string(*bad));
  return bytes;
}

Answer<std::string> render_set_pack_preview(App& app, std::string shoot_day_id,
                                            RolePreset role_preset,
                                            std::optional<std::string> recipient_id) {
  // The lock is a temporary that ends at this semicolon; giving it a name would hold it through
  // the whole render.
  auto source = output::render_source(*app.lock_session());
  if (!source) return std::unexpected(std::move(source.error()));
  const output::ExportFormat request = exports::format::OnSetPackHtml{
      .shoot_day_id = std::move(shoot_day_id),
      .role_preset = role_preset,
      .recipient_id = std::move(recipient_id),
  };
  // Images are read from the bundle here, after the lock is gone; the shared pointer in source
  // keeps it alive.
  auto bytes = output::export_with_assets(source->snapshot, request, *source->bundle);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return output::page_text(std::move(*bytes));
}

Answer<std::string> render_crew_page_preview(App& app, std::string shoot_day_id) {
  Answer<ProjectSnapshot> snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  auto page = exports::project::call_sheet::export_call_sheet(*snapshot, shoot_day_id);
  if (!page) return std::unexpected(exports::project::to_string(page.error()));
  return std::move(*page);
}

}  // namespace kelvo::desktop
