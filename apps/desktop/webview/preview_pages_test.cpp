/*
 * Follows previews from `add` to `take`: the first fetch returns the page with its own headers, a
 * second finds nothing, and too many waiting pages push out the oldest. It also separates the two
 * kinds of miss, a 404 for a preview address and no value for an address that is not one.
 */
#include "desktop/webview/preview_pages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop::webview {
namespace {

constexpr std::string_view origin = "kelvo-ui://app";

// Returns the value of the first header with exactly this name, or an empty string if there is
// none.
std::string header(const Response& response, std::string_view name) {
  for (const auto& [key, value] : response.headers)
    if (key == name) return value;
  return {};
}

TEST(PreviewPages, ServeEachPageOnceUnderItsOwnSandboxedPolicy) {
  PreviewPages pages;
  const std::string page = "<!doctype html><script>tabs()</script>";
  const std::string address = pages.add(origin, page);
  ASSERT_TRUE(address.starts_with("kelvo-ui://app/preview/")) << address;
  EXPECT_NE(pages.add(origin, page), address) << "two previews shared an address";

  const auto shown = pages.take(address + "?x#y", origin);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->status, 200);
  EXPECT_EQ(std::string(shown->body.begin(), shown->body.end()), page);
  EXPECT_EQ(header(*shown, "Content-Type"), "text/html; charset=utf-8");
  const std::string policy = header(*shown, "Content-Security-Policy");
  EXPECT_EQ(policy, preview_policy);
  EXPECT_TRUE(policy.ends_with("sandbox allow-scripts"));
  // With that flag the framed page would keep its real origin instead of an opaque one.
  EXPECT_EQ(policy.find("allow-same-origin"), std::string::npos);

  // Used once, it is gone; so is a name never handed out.
  for (const std::string& uri : {address, std::string(origin) + "/preview/guessed"}) {
    const auto gone = pages.take(uri, origin);
    ASSERT_TRUE(gone) << uri;
    EXPECT_EQ(gone->status, 404) << uri;
    EXPECT_TRUE(gone->body.empty());
  }
  // Other addresses are the assets' to answer.
  EXPECT_FALSE(pages.take("kelvo-ui://app/index.html", origin));
  // The path looks like a preview, but the origin differs, so it is not answered at all.
  EXPECT_FALSE(pages.take("kelvo-ui://other/preview/x", origin));
}

TEST(PreviewPages, KeepOnlyTheNewestWaitingPages) {
  PreviewPages pages;
  std::vector<std::string> addresses;
  // The `<=` adds nine pages, one more than the eight that may wait: page "0" is dropped and page
  // "8" is still there.
  for (std::size_t n = 0; n <= max_waiting_previews; ++n)
    addresses.push_back(pages.add(origin, std::to_string(n)));
  EXPECT_EQ(pages.take(addresses.front(), origin)->status, 404);
  EXPECT_EQ(pages.take(addresses.back(), origin)->status, 200);
}

}  // namespace
}  // namespace kelvo::desktop::webview
