// Test support: a small production on disk that every read tool has
// something to say about. Project "p1" titled "Harbour Lights":
//   scenes s1 ("1", INT. FLAT - DAY, estimate 0) and s2 (no number,
//   EXT. ROOF - NIGHT, no estimate, status Added);
//   shoot days d1 (day 1) and d2 (day 2); strip st1 on d1 at position 5 and
//   boneyard strip st0 at position 0;
//   shots h1 (scene s1, with details) and h2 (scene s2);
//   call sheets c1 (d1, version 1) and c2 (d1, version 2); none for d2;
//   person pe1; shot h1 marked Shot on d1.
#pragma once

#include "mcp/server.hpp"
#include "store/bundle/bundle.hpp"

#include <filesystem>
#include <memory>

namespace kelvo::mcp::testing {

// Creates the bundle folder `folder` (its parent must exist) and closes it.
[[nodiscard]] store::Status write_fixture(const std::filesystem::path& folder);

// Writes the bundle as write_fixture does and opens a server on it.
[[nodiscard]] store::Result<McpServer> serve_fixture(const std::filesystem::path& folder,
                                                     McpScope scope);

// Writes the bundle as write_fixture does and opens it read-write behind a
// new shared lock.
[[nodiscard]] store::Result<std::shared_ptr<store::bundle::SharedBundle>> share_fixture(
    const std::filesystem::path& folder);

}  // namespace kelvo::mcp::testing
