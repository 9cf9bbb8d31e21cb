/*
 * Builds the interface's view of the open project. The data folder comes from the preferences; the
 * path, the unsaved state and the start refusal are read under one session lock, so they describe
 * the same project.
 */
#include "desktop/commands/desktop_info.hpp"

#include "core/text/utf8.hpp"
#include "desktop/app/app.hpp"
#include "desktop/preferences/preferences.hpp"

#include <filesystem>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view offered_pdf_name = "call-sheet.pdf";

// Native path bytes need not be valid UTF-8, while these strings go out as JSON.
std::string path_text(const fs::path& path) { return text::to_valid_utf8(path.native()); }

}  // namespace

Answer<DesktopInfo> desktop_info(App& app) {
  // Read before the session lock: the preferences lock is the innermost.
  const fs::path data_folder = app.services().preferences.path().parent_path();
  auto session = app.lock_session();
  const fs::path& open = session->path();
  auto discard = session->web_discard_required(std::nullopt);
  if (!discard) return std::unexpected(std::move(discard.error()));
  // With /work/Night.kelvo open the offer is /work/call-sheet.pdf.
  const fs::path offer =
      open.empty() ? data_folder / offered_pdf_name : open.parent_path() / offered_pdf_name;
  return DesktopInfo{.app_name = "Kelvo",
                     .bundle_path = path_text(open),
                     .offer_pdf_path = path_text(offer),
                     .smoke_mode = false,
                     .unsaved_changes = discard->has_value(),
                     .start_refusal = session->start_refusal()};
}

}  // namespace kelvo::desktop
