/*
 * Checks serve and asset_bytes against small tables compressed at run time, so no built interface
 * is needed. Each test describes its files as text; Assets turns them into Brotli streams and
 * lends them out as an AssetTable, which only views that storage and must not outlive it.
 * Ready-made streams can be passed in as well, which is how the damage test gets in bytes that do
 * not decompress.
 */
#include "desktop/webview/serve.hpp"

#include "desktop/webview/policy.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kelvo::desktop::webview {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The encoder reads size as the room in the buffer and writes back the length used. The last
// resize matters: bytes left after the stream would make it count as damaged.
Bytes compress(std::string_view text) {
  Bytes out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  const bool done = BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  EXPECT_TRUE(done);
  out.resize(size);
  return out;
}

constexpr std::string_view index_page = "<!doctype html><html><body id=root></body></html>";
constexpr std::string_view import_page = "<!DOCTYPE html><title>Import</title>";
constexpr std::string_view script = "export const a = 1;";
constexpr std::string_view woff2 = "wOF2\x00\x01rest";
constexpr std::string_view script_hashes[] = {"'sha256-one='", "'sha256-two='"};

// A table built the way the build builds it, plus entries that test damage.
class Assets {
 public:
  using Files = std::map<std::string, std::string>;
  using Streams = std::map<std::string, Bytes>;
  // emplace keeps an existing entry, so a raw stream wins over a file of the same path. The views
  // in assets_ point into streams_, which must be filled first and stay unchanged. Walking the map
  // also yields the paths in the byte order that an AssetTable requires.
  explicit Assets(const Files& files, Streams raw = {}) {
    for (const auto& [path, text] : files) raw.emplace(path, compress(text));
    streams_ = std::move(raw);
    for (const auto& [path, stream] : streams_) assets_.push_back({path, stream});
  }
  AssetTable table() const { return {.assets = assets_, .script_hashes = script_hashes}; }

 private:
  std::map<std::string, Bytes> streams_;
  std::vector<Asset> assets_;
};

Assets standard() {
  return Assets(Assets::Files{{"/index.html", std::string(index_page)},
                              {"/web-import.html", std::string(import_page)},
                              {"/assets/main-ab12_-Zz.js", std::string(script)},
                              {"/assets/font-x.woff2", std::string(woff2)},
                              {"/assets/sub/index.html", "<html>sub</html>"},
                              {"/assets/Ünï code.js", "u"}});
}

// Gives the first header of exactly that name, or a marker, so that a case can expect a header to
// be absent.
std::string header(const Response& response, std::string_view name) {
  const auto found =
      std::ranges::find(response.headers, name, &std::pair<std::string, std::string>::first);
  return found == response.headers.end() ? "(none)" : found->second;
}

std::string text(const Bytes& body) { return {body.begin(), body.end()}; }

// Comes from the composer itself, so the cases check that pages carry its result, whatever its
// wording.
const std::string page_policy = compose_policy(configured_policy, "", script_hashes, {}).header;

TEST(Serve, AnswersEveryAddressWithTheFallbacksInOrder) {
  struct Case {
    std::string_view uri;
    std::string_view body;
    std::string_view type;
    bool policy;
  };
  // The type follows the requested path, the policy the asset served: MAIN-AB12_-ZZ.JS matches no
  // asset because lookup minds case, so the main page goes out with its policy but typed
  // text/javascript. For /assets/sub, "/assets/sub.html" is missing and "/assets/sub/index.html"
  // answers.
  const Case cases[] = {
      {"kelvo-ui://app/", index_page, "text/html", true},
      {"kelvo-ui://app", index_page, "text/html", true},
      {"kelvo-ui://app/index.html/", index_page, "text/html", true},
      {"kelvo-ui://app/index.html?x=1#top", index_page, "text/html", true},
      {"kelvo-ui://app/schedule/day-3", index_page, "text/html", true},  // an interface route
      {"kelvo-ui://app/web-import", import_page, "text/html", true},
      {"kelvo-ui://app/web-import.html", import_page, "text/html", true},
      {"kelvo-ui://app/assets/sub", "<html>sub</html>", "text/html", true},
      {"kelvo-ui://app/assets/main-ab12_-Zz.js", script, "text/javascript", false},
      {"kelvo-ui://app/assets/MAIN-AB12_-ZZ.JS", index_page, "text/javascript", true},
      {"kelvo-ui://app/assets/font-x.woff2", woff2, "application/font-woff", false},
      {"kelvo-ui://app/assets/%C3%9Cn%C3%AF%20code.js", "u", "text/javascript", false},
      {"kelvo-ui://app/%zz", index_page, "text/html", true},  // not an escape
      {"kelvo-ui://app/%FF", index_page, "text/html", true},  // not UTF-8
      {"kelvo-ui://app/../index.html", index_page, "text/html", true},
  };
  const auto assets = standard();
  for (const auto& c : cases) {
    const auto response = serve(assets.table(), c.uri, "kelvo-ui://app");
    EXPECT_EQ(response.status, 200) << c.uri;
    EXPECT_EQ(text(response.body), c.body) << c.uri;
    EXPECT_EQ(header(response, "Content-Type"), c.type) << c.uri;
    EXPECT_EQ(header(response, "Content-Security-Policy"), c.policy ? page_policy : "(none)")
        << c.uri;
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "kelvo-ui://app") << c.uri;
  }
}

// Pins the end of the policy: the hashes follow 'self' in table order, and script-src is the last
// directive.
TEST(Serve, PolicyOfAPageHoldsSelfAndEveryScriptHash) {
  EXPECT_TRUE(page_policy.ends_with("; script-src 'self' 'sha256-one=' 'sha256-two='"))
      << page_policy;
}

// C3 opens a two-byte sequence that "(" cannot continue, and FF never occurs in UTF-8. Each
// becomes U+FFFD (EF BF BD), while the "(" between them survives.
TEST(Serve, InvalidUtf8InAPageIsReplacedNotPassedOn) {
  const Assets assets(Assets::Files{{"/index.html", "<html>\xC3(\xFF</html>"}});
  EXPECT_EQ(text(serve(assets.table(), "kelvo-ui://app/", "o").body),
            "<html>\xEF\xBF\xBD(\xEF\xBF\xBD</html>");
}

TEST(Serve, DamagedStreamCountsAsMissingAndFallsBack) {
  // One stream loses its second half, the other is whole but has a byte after its end. For /web
  // the damage sits in a fallback: "/web.html" is found but unreadable, so the search goes on to
  // the main page.
  auto cut = compress(std::string(500, 'x') + "padding that does not repeat: 12345");
  cut.resize(cut.size() / 2);
  auto trailing = compress("<html>web</html>");
  trailing.push_back(0);
  const Assets assets(Assets::Files{{"/index.html", std::string(index_page)}},
                      Assets::Streams{{"/cut.js", cut}, {"/web.html", trailing}});
  for (const std::string_view uri : {"kelvo-ui://app/cut.js", "kelvo-ui://app/web"}) {
    EXPECT_EQ(text(serve(assets.table(), uri, "o").body), index_page) << uri;
  }
  EXPECT_FALSE(asset_bytes(assets.table(), "/cut.js").has_value());
}

// Another asset in the table does not help: only the main page ends the fallbacks.
TEST(Serve, WithoutAReadableMainPageAnswersNotFound) {
  const Assets assets(Assets::Files{{"/a.js", "x"}});
  const auto response = serve(assets.table(), "kelvo-ui://app/nothing", "o");
  EXPECT_EQ(response.status, 404);
  EXPECT_TRUE(response.body.empty());
}

// The fallbacks belong to serve; here a missing slash, a shortened name or another case finds
// nothing.
TEST(AssetBytes, LooksUpTheExactPathOnly) {
  const auto assets = standard();
  EXPECT_EQ(text(asset_bytes(assets.table(), "/index.html").value()), index_page);
  for (const std::string_view path : {"index.html", "/index.htm", "/INDEX.html", ""}) {
    EXPECT_FALSE(asset_bytes(assets.table(), path).has_value()) << path;
  }
}

}  // namespace
}  // namespace kelvo::desktop::webview
