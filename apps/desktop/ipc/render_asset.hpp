// Project images read for documents while they render, after the session
// lock is gone: each read locks the shared bundle for that read only, so the
// user and the MCP server keep working while a document compiles. Nothing is
// cached. Safe from any thread.
#pragma once

#include "store/bundle/shared_bundle.hpp"
#include "store/bytes.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::desktop {

// The answer of a bundle whose holder failed by throwing.
inline constexpr std::string_view poisoned_lock = "poisoned lock: another task failed inside";

// The bytes of the project asset `asset_id`: poisoned_lock when the bundle
// is unavailable, else the store error's sentence ("Asset {id} could not be
// found." for an unknown id, the digest check's for damaged content).
[[nodiscard]] std::expected<store::Bytes, std::string> read_render_asset(
    store::bundle::SharedBundle& bundle, std::string_view asset_id);

}  // namespace kelvo::desktop
