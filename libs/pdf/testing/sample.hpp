// Test support: the sample production as a first start writes it to disk,
// read back once for the whole test binary. Read-only after the first call.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <cstdlib>
#include <utility>

namespace kelvo::pdf::testing {

inline const ProjectSnapshot& sample_snapshot() {
  static const ProjectSnapshot snapshot = [] {
    const store::testing::TempDir dir;
    auto bundle = store::sample::open_or_create_sample(dir.path() / "sample.kelvo");
    if (!bundle) std::abort();
    auto read = bundle->project_snapshot();
    if (!read) std::abort();
    return std::move(*read);
  }();
  return snapshot;
}

}  // namespace kelvo::pdf::testing
