// The pictures of one document: each asset read once through the caller's
// reader, passed through `print_image` under "{word} {file name}" and
// served as "{prefix}{n}.{extension}", n counting the pictures registered
// before it from 0. An asset already registered keeps its name and is not
// read again.
// One registry per compile; not shared between threads.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/project/board/print_image.hpp"
#include "pdf/project/document_kinds.hpp"

#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace kelvo::pdf::board {

// The asset's bytes read through `assets` and prepared by `print_image`
// under `label`. Data "{label}: {reason}" when the reader fails (or there
// is no reader); `print_image`'s refusals unchanged.
[[nodiscard]] std::expected<PrintImage, PdfError> read_picture(const AssetReader& assets,
                                                               std::string_view asset_id,
                                                               const ProjectAsset& asset,
                                                               std::string_view label);

class Pictures {
 public:
  // `prefix` "lookbook-", `word` "board image".
  Pictures(const ProjectSnapshot& snapshot, const AssetReader& assets, std::string_view prefix,
           std::string_view word)
      : snapshot_(&snapshot), assets_(&assets), prefix_(prefix), word_(word) {}

  // The picture's file name. Data "{word} {asset id} was not found" for an
  // asset the snapshot lacks, "{word} {file name}: {reason}" when the reader
  // fails; `print_image`'s refusals unchanged.
  [[nodiscard]] std::expected<std::string, PdfError> add(const std::string& asset_id);

  // The pictures by file name, for the compile.
  [[nodiscard]] ImageFiles files() && { return std::move(files_); }

 private:
  const ProjectSnapshot* snapshot_;
  const AssetReader* assets_;
  std::string_view prefix_;
  std::string_view word_;
  std::map<std::string, std::string, std::less<>> names_ = {};  // by asset id
  ImageFiles files_ = {};
};

}  // namespace kelvo::pdf::board
