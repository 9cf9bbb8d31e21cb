/*
 * Exports the production bible in two phases. read_source checks the target and gathers all it
 * needs under the session lock, returning a Source that owns its data; export_production_bible
 * then renders from that Source without the lock and saves the finished bytes. Each step hands its
 * error straight back, so the first failure ends the export.
 */
#include "desktop/finance/bible/command.hpp"

#include "desktop/app/app.hpp"
#include "desktop/finance/bible/render.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/render_asset.hpp"
#include "desktop/output/export_file.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/runtime/task_failure.hpp"

#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::finance {
namespace {

// What the export owns once the locks are gone.
struct Source {
  std::filesystem::path target = {};
  ProjectSnapshot snapshot = {};
  std::vector<store::bundle::ReceiptAsset> receipts = {};
  // Shared ownership keeps the bundle alive for image reads after the session lock is released.
  std::shared_ptr<SharedBundle> bundle = {};
};

Answer<Source> read_source(App& app, std::string_view path) {
  auto session = app.lock_session();
  auto target = absolute_path(path);
  if (!target) return std::unexpected(std::move(target.error()));
  // The target is checked before the bundle is asked for, so a bad path is refused even when no
  // project is open.
  if (auto fresh = output::ensure_new_target(*target); !fresh)
    return std::unexpected(std::move(fresh.error()));
  auto bundle = session->bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  auto snapshot = (*bundle)->project_snapshot();
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  // Comes before save, so a project refused here is not saved by the attempt.
  if (auto checked = bible::require_hospitals(*snapshot); !checked)
    return std::unexpected(std::move(checked.error()));
  if (auto saved = (*bundle)->save(); !saved)
    return std::unexpected(store::to_string(saved.error()));
  auto receipts = (*bundle)->receipt_assets(snapshot->budget);
  if (!receipts) return std::unexpected(store::to_string(receipts.error()));
  return Source{.target = std::move(*target),
                .snapshot = std::move(*snapshot),
                .receipts = std::move(*receipts),
                .bundle = session->shared_bundle()};
}

}  // namespace

Answer<Null> export_production_bible(App& app, std::string path) {
  auto source = read_source(app, path);
  if (!source) return std::unexpected(std::move(source.error()));
  // The closure captures by reference and uses app and source, so both must outlive its run.
  return run_blocking([&]() -> Answer<Null> {
    const pdf::AssetReader images = [bundle = source->bundle](std::string_view asset_id) {
      return read_render_asset(*bundle, asset_id);
    };
    auto documents = output::project_pdf(source->snapshot, app.services().preferences, images);
    if (!documents) return std::unexpected(std::move(documents.error()));
    // The receipts are moved out and spent here; the snapshot is only lent.
    auto bytes = bible::render(source->snapshot, std::move(source->receipts), *documents, images);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    // A view without a copy: bytes must live until save_new returns.
    const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Nothing is written before this point, so a failed render never reaches the target.
    if (auto saved = output::save_new(source->target, data); !saved)
      return std::unexpected(std::move(saved.error()));
    return Null{};
  });
}

}  // namespace kelvo::desktop::finance
