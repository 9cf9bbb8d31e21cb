// The embedded interface assets and the answer to every request a window's
// page makes through our URL scheme. Each asset is one Brotli stream,
// decompressed anew per request; nothing is cached. The table is immutable
// data, so any number of requests may be answered at once from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::webview {

struct Asset {
  std::string_view path = {};                 // "/" + path inside the built folder
  std::span<const std::uint8_t> brotli = {};  // the file's bytes, one Brotli stream
};

struct AssetTable {
  std::span<const Asset> assets = {};                    // sorted by path, byte order
  std::span<const std::string_view> script_hashes = {};  // sorted "'sha256-…'" sources
};

// The decompressed bytes of the asset at `path` ("/index.html"); nothing when
// the table holds no such path or its stream does not decompress.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> asset_bytes(const AssetTable& table,
                                                                   std::string_view path);

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers = {};  // in sending order
  std::vector<std::uint8_t> body = {};
  friend bool operator==(const Response&, const Response&) = default;
};

// Answers a request for `uri` (query and fragment ignored) from the window
// whose origin is `origin`. A path naming no asset falls back to
// "<path>.html", "<path>/index.html", then "index.html", so every address
// shows a page; HTML carries the composed "Content-Security-Policy"; every
// response carries "Access-Control-Allow-Origin: <origin>". Status 404 only
// when the table lacks a readable "index.html".
[[nodiscard]] Response serve(const AssetTable& table, std::string_view uri,
                             std::string_view origin);

}  // namespace kelvo::desktop::webview
