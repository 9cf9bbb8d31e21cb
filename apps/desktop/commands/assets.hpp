// Files into and out of the open project's content-addressed asset store:
// an import by path or of pasted Base64 bytes (a PDF, PNG, JPEG, GIF or WebP
// of 1 byte to 32 MiB, recognised by its content), and an asset's bytes as
// Base64. Importing the same bytes again returns the first id and changes
// nothing.
#pragma once

#include "desktop/ipc/command.hpp"

#include <string>

namespace kelvo::desktop {

// The asset id of the file at the absolute `path`; a link is not followed.
[[nodiscard]] Answer<std::string> import_asset(App& app, std::string path);

// The asset id of the pasted bytes, stored under the last component of
// `filename`; the text may be at most 45 MiB and must be canonical Base64.
[[nodiscard]] Answer<std::string> import_asset_bytes(App& app, std::string filename,
                                                     std::string data_base64);

// The bytes of asset `id` in standard Base64.
[[nodiscard]] Answer<std::string> read_asset(App& app, std::string id);

}  // namespace kelvo::desktop
