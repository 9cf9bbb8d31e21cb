// The interface as the build embeds it: the inventory, the script hashes and
// the page skeletons that the shell relies on.
#include "desktop/window/assets.hpp"

#include "core/text/base64.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <span>
#include <sstream>

namespace kelvo::desktop::webview {
namespace {

// An asset that is missing or does not decompress reads as empty text, so a search for expected
// content fails the test instead of ending the program.
std::string text_of(const AssetTable& table, std::string_view path) {
  const auto bytes = asset_bytes(table, path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Builds the form a Content-Security-Policy uses, quotes included. SHA-256 fills 32 bytes of the
// larger buffer, so only the first length bytes are encoded, giving 44 Base64 characters.
std::string hash_source(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return "'sha256-" + text::encode_base64(std::span(digest, length)) + "'";
}

// The pattern is one expression with three alternatives, and regex_match must cover the whole
// path. Its font names allow sixteen files: eight of Courier Prime (two subsets, two weights, two
// formats) and eight of Hanken Grotesk (four subsets, two styles). With nine scripts, two pages
// and one style sheet that makes 28.
TEST(EmbeddedAssets, HoldTheInventoryOfTwentyEightFiles) {
  const AssetTable table = embedded_assets();
  // __vite-browser-external: the PDF viewer's empty stand-in for the Node
  // modules it imports only outside a browser.
  const std::regex hashed(
      R"(/assets/(main|window|web-import|overhead-stage|pdf|pdf\.worker\.min|__vite-browser-external)-)"
      R"([A-Za-z0-9_-]{8}\.(js|mjs|css)|)"
      R"(/assets/courier-prime-latin(-ext)?-(400|700)-normal-[A-Za-z0-9_-]{8}\.woff2?|)"
      R"(/assets/hanken-grotesk-(latin|latin-ext|cyrillic-ext|vietnamese)-wght-(normal|italic)-[A-Za-z0-9_-]{8}\.woff2)");
  std::size_t fonts = 0;
  for (const Asset& asset : table.assets) {
    const std::string path(asset.path);
    const bool page =
        path == "/index.html" || path == "/web-import.html" || path == "/theme-init.js";
    EXPECT_TRUE(page || std::regex_match(path, hashed)) << path;
    if (path.ends_with(".woff") || path.ends_with(".woff2")) ++fonts;
  }
  EXPECT_EQ(table.assets.size(), 28u);
  EXPECT_EQ(fonts, 16u);
  // string_view compares bytes as unsigned values, which is the byte order AssetTable asks for.
  EXPECT_TRUE(std::ranges::is_sorted(table.assets, {}, &Asset::path));
}

// The hashes are taken over the decompressed bytes, since a browser hashes the script it receives
// and not the stored stream. Comparing whole sorted lists catches a missing hash, a surplus one
// and a wrong order alike.
TEST(EmbeddedAssets, HashEveryScriptInSortedOrder) {
  const AssetTable table = embedded_assets();
  std::vector<std::string> expected;
  for (const Asset& asset : table.assets) {
    if (asset.path.ends_with(".js") || asset.path.ends_with(".mjs"))
      expected.push_back(hash_source(text_of(table, asset.path)));
  }
  std::ranges::sort(expected);
  EXPECT_EQ(expected.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(table.script_hashes.begin(), table.script_hashes.end()),
            expected);
  const Response page = serve(table, "kelvo-ui://app/", "kelvo-ui://app");
  const auto policy = std::ranges::find(page.headers, "Content-Security-Policy",
                                        &std::pair<std::string, std::string>::first);
  // Must stop the test here, because the loop below dereferences the iterator.
  ASSERT_NE(policy, page.headers.end());
  // A hash in the table has no effect until it reaches the header, so the policy sent with the
  // main page is searched too.
  for (const std::string& hash : expected)
    EXPECT_NE(policy->second.find(hash), std::string::npos) << hash;
}

TEST(EmbeddedAssets, PagesFollowTheShellContract) {
  const AssetTable table = embedded_assets();
  const std::string index = text_of(table, "/index.html");
  // A classic script runs as soon as the parser reaches it, whereas a module waits until the
  // document is parsed. The searched names stop at the "-" before their eight-character suffix, so
  // a new suffix does not break the test.
  const auto theme = index.find(R"(<script src="./theme-init.js"></script>)");
  const auto entry = index.find(R"(<script type="module" crossorigin src="./assets/main-)");
  EXPECT_NE(theme, std::string::npos);
  EXPECT_LT(theme, entry) << "the theme must be set before the interface loads";
  for (const std::string_view part :
       {R"(<html lang="en" data-theme="dark">)", R"(<meta charset="UTF-8" />)",
        R"(<meta name="viewport" content="width=device-width, initial-scale=1" />)",
        "<title>Kelvo</title>", R"(<link rel="modulepreload" crossorigin href="./assets/window-)",
        R"(<link rel="stylesheet" crossorigin href="./assets/main-)", R"(<div id="root"></div>)"}) {
    EXPECT_NE(index.find(part), std::string::npos) << part;
  }
  const std::string web_import = text_of(table, "/web-import.html");
  for (const std::string_view part :
       {R"(<html lang="en">)", "<title>Import from web tools</title>",
        R"(src="./assets/web-import-)",
        R"(<link rel="modulepreload" crossorigin href="./assets/window-)",
        R"(<form id="web-import">)"}) {
    EXPECT_NE(web_import.find(part), std::string::npos) << part;
  }
  // KELVO_WEB_DIR is a string literal joined to the path at compile time. The script must be
  // embedded byte for byte as it stands in the source folder.
  std::ifstream source(KELVO_WEB_DIR "/public/theme-init.js");
  std::stringstream theme_source;
  theme_source << source.rdbuf();
  EXPECT_EQ(text_of(table, "/theme-init.js"), theme_source.str());
}

TEST(EmbeddedAssets, StyleSheetDeclaresTheTwelveFontFaces) {
  const AssetTable table = embedded_assets();
  const auto sheet =
      std::ranges::find_if(table.assets, [](const Asset& a) { return a.path.ends_with(".css"); });
  ASSERT_NE(sheet, table.assets.end());
  const std::string css = text_of(table, sheet->path);
  std::size_t faces = 0;
  // Each search resumes one character past the last match, so no rule is counted twice.
  for (auto at = css.find("@font-face"); at != std::string::npos;
       at = css.find("@font-face", at + 1))
    ++faces;
  // Also shows that the sheet was readable: the check below would pass on empty text.
  EXPECT_EQ(faces, 12u);
  EXPECT_EQ(css.find("data:"), std::string::npos) << "the policy refuses data: fonts";
}

}  // namespace
}  // namespace kelvo::desktop::webview
