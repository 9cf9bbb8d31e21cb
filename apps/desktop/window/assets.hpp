// The interface's built pages, scripts, style sheet and fonts, compiled into
// the program when it is built (one Brotli stream each, with the sorted
// hash sources of the scripts). Immutable; safe from any thread.
#pragma once

#include "desktop/webview/serve.hpp"

namespace kelvo::desktop::webview {

[[nodiscard]] AssetTable embedded_assets();

}  // namespace kelvo::desktop::webview
