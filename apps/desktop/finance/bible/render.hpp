// The production bible: one zip archive of the whole production, built in
// memory from one snapshot. Members, in this order: the workbook
// "production.xlsx", the screenplay "script.fdx", the production-wide PDFs
// and CSV sheets, six members per shoot day under its day folder (both call
// sheets, sides, daily progress, the HTML call sheet, the day's crew CSV), a
// DP packet per printable overhead plan, "budget.pdf", a PDF per lookbook
// board, every receipt file, and the index "production.json" (boards, budget,
// daily records, days, project title and receipts, pretty-printed with its
// keys sorted at every depth).
//
// Members are produced side by side, as many at once as the typesetting
// engine compiles, and added in member order; the outcome is that of
// producing them one after another: the first failing member in that order
// is the error, and nothing past it is added. Nothing is written here.
// Safe from any thread; `documents` and `images` are shared by the members
// being produced, so both must be safe to use from several threads at once.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "pdf/project/project.hpp"
#include "store/bundle/receipt_assets.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace kelvo::desktop::finance::bible {

// Refuses unless every shoot day's call sheet could be exported on its own:
// first the days whose call sheet lacks a complete nearest hospital, named
// together in schedule order, then, day by day, a location of the day that
// lacks one (the sentences of the single call-sheet exports).
[[nodiscard]] std::expected<void, std::string> require_hospitals(const ProjectSnapshot& snapshot);

// The archive's bytes. `documents` is the document set over `snapshot`
// (with its company header); `receipts` are moved into the archive. Fails
// with require_hospitals' refusal before anything is produced, else with the
// first failing member's text: its writer's or document's error, an image
// read's, the archive's refusal of its path, or a panicked task.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> render(
    const ProjectSnapshot& snapshot, std::vector<store::bundle::ReceiptAsset> receipts,
    const pdf::Project& documents, const pdf::AssetReader& images);

// As render, with at most `width` members produced at once (at least one):
// render uses the engine's compile cap.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> render(
    const ProjectSnapshot& snapshot, std::vector<store::bundle::ReceiptAsset> receipts,
    const pdf::Project& documents, const pdf::AssetReader& images, std::size_t width);

}  // namespace kelvo::desktop::finance::bible
