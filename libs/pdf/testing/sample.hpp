// Test support: the sample production as a first start writes it to disk,
// read back once for the whole test binary, and the reader of its pictures,
// which stays open until the binary exits. Read-only after the first call.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "pdf/project/document_kinds.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvo::pdf::testing {

struct SampleBundle {
  SampleBundle() {
    auto made = store::sample::open_or_create_sample(dir.path() / "sample.kelvo");
    if (!made) std::abort();
    auto read = made->project_snapshot();
    if (!read) std::abort();
    bundle.emplace(std::move(*made));
    snapshot = std::move(*read);
  }
  store::testing::TempDir dir;
  std::optional<store::bundle::Bundle> bundle;
  ProjectSnapshot snapshot;
  std::mutex reading;
};

inline SampleBundle& sample_bundle() {
  static SampleBundle sample;
  return sample;
}

inline const ProjectSnapshot& sample_snapshot() { return sample_bundle().snapshot; }

// The sample's pictures as the desktop reads them: one read at a time.
inline AssetReader sample_assets() {
  return [](std::string_view asset_id) -> std::expected<Bytes, std::string> {
    SampleBundle& sample = sample_bundle();
    const std::scoped_lock lock(sample.reading);
    auto bytes = sample.bundle->read_asset(asset_id);
    if (!bytes) return std::unexpected(store::to_string(bytes.error()));
    return std::move(*bytes);
  };
}

}  // namespace kelvo::pdf::testing
