/*
 * Answers a request from the embedded asset table. `serve` reduces the address to a decoded path,
 * tries a few file names for it in order, and unpacks the first one found; HTML also passes
 * through `compose_policy`. An entry that fails to unpack counts as absent, so the search moves on
 * to the next name. Nothing is cached, so every request unpacks its asset again.
 */
#include "desktop/webview/serve.hpp"

#include "core/text/utf8.hpp"
#include "desktop/webview/policy.hpp"
#include "url/percent.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace kelvo::desktop::webview {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Unpacks in pieces of 4096 bytes, because the unpacked size is not known beforehand. The whole
// input is offered at once, so a decoder that asks for more input has met a cut-off stream, and
// that fails like any other error.
std::optional<Bytes> decompress(std::span<const std::uint8_t> stream) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  Bytes out;
  out.reserve(stream.size());
  std::array<std::uint8_t, 4096> chunk{};
  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  while (true) {
    // The output window starts afresh each round, while `next_in` and `available_in` live outside
    // the loop because the decoder advances them from round to round.
    std::uint8_t* next_out = chunk.data();
    std::size_t available_out = chunk.size();
    const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk.data(), next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is damaged.
      if (available_in != 0) return std::nullopt;
      return out;
    }
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

std::string lossy_utf8(std::span<const std::uint8_t> bytes) {
  return text::to_valid_utf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The path of `uri`: what follows the authority, up to the query or fragment.
std::string_view uri_path(std::string_view uri) {
  if (const auto scheme_end = uri.find("://"); scheme_end != std::string_view::npos) {
    const auto authority = uri.substr(scheme_end + 3);
    const auto slash = authority.find_first_of("/?#");
    uri = slash == std::string_view::npos || authority[slash] != '/' ? std::string_view{}
                                                                     : authority.substr(slash);
  }
  return uri.substr(0, uri.find_first_of("?#"));
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Looks only at the last segment, so "v1.2/readme" has no extension. Without a slash, `rfind`
// gives npos and adding 1 wraps to 0, which takes the whole path as the name.
std::string extension(std::string_view path) {
  const auto name = path.substr(path.rfind('/') + 1);
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string{} : lower(name.substr(dot + 1));
}

bool starts_with_bytes(const Bytes& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Skips a UTF-8 byte order mark and white space first. Sixteen bytes are enough, since the longer
// of the two openings has 14.
bool looks_like_html(const Bytes& bytes) {
  std::size_t at = starts_with_bytes(bytes, "\xEF\xBB\xBF") ? 3 : 0;
  while (at < bytes.size() && std::isspace(bytes[at]) != 0) ++at;
  const auto head = lower(std::string_view(reinterpret_cast<const char*>(bytes.data()) + at,
                                           std::min<std::size_t>(bytes.size() - at, 16)));
  return head.starts_with("<!doctype html") || head.starts_with("<html");
}

// The extension comes from the requested name, not from the file found. A request for "settings"
// that ends at index.html has none, so the content decides.
std::string content_type(std::string_view requested, const Bytes& body) {
  const auto ext = extension(requested);
  if (ext == "html") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (starts_with_bytes(body, "wOFF") || starts_with_bytes(body, "wOF2")) {
    return "application/font-woff";
  }
  if (looks_like_html(body)) return "text/html";
  return "application/octet-stream";
}

}  // namespace

std::optional<Bytes> asset_bytes(const AssetTable& table, std::string_view path) {
  // Gives the first path not less than `path`, so equality still has to be checked. The table must
  // be sorted by path for this to work.
  const auto found = std::ranges::lower_bound(table.assets, path, {}, &Asset::path);
  if (found == table.assets.end() || found->path != path) return std::nullopt;
  return decompress(found->brotli);
}

Response serve(const AssetTable& table, std::string_view uri, std::string_view origin) {
  std::string_view raw = uri_path(uri);
  // Makes "/about/" the same as "/about", and "/" empty, which then stands for index.html.
  if (raw.ends_with('/')) raw.remove_suffix(1);
  // Decoding comes after the query was cut off, so an encoded "?" cannot end the path early.
  const std::string decoded = text::to_valid_utf8(url::percent_decode(raw));
  const std::string requested = decoded.empty() ? std::string("index.html")
                                                : decoded.substr(decoded.starts_with('/') ? 1 : 0);

  // For "about" these are about, about.html, about/index.html and finally index.html, so an
  // unknown path gets the start page.
  const std::array candidates{requested, requested + ".html", requested + "/index.html",
                              std::string("index.html")};
  for (const auto& candidate : candidates) {
    const std::string path = "/" + candidate;
    auto body = asset_bytes(table, path);
    if (!body) continue;
    Response response;
    response.headers.emplace_back("Content-Type", content_type(requested, *body));
    // Tests the file found, so a page reached through a fallback name gets its policy too.
    if (path.ends_with(".html")) {
      auto page = compose_policy(configured_policy, lossy_utf8(*body), table.script_hashes, {});
      response.headers.emplace_back("Content-Security-Policy", std::move(page.header));
      // The nonces in the header match only the rewritten text, so that text must replace the
      // stored bytes.
      body->assign(page.text.begin(), page.text.end());
    }
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    response.body = std::move(*body);
    return response;
  }
  // Reached only when "/index.html" itself is absent or does not unpack.
  return Response{.status = 404, .headers = {{"Access-Control-Allow-Origin", std::string(origin)}}};
}

}  // namespace kelvo::desktop::webview
