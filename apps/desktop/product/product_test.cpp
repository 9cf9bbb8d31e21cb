/*
 * Pins how a feed document becomes an update status, with no network in between: text goes through
 * parse_feed, the result through update_status against running version 0.2.0, and the outcome is
 * compared as one string. Table cases cover the accepted document forms, the version comparison
 * and the address rules. The last test goes through TestApp to check the command replies as the
 * interface receives them, and calls check_feed with no feed.
 */
#include "desktop/product/product.hpp"

#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop::product {
namespace {

// Expected for well-formed JSON of the wrong shape; text that is not JSON must give a different
// message.
constexpr std::string_view no_variant =
    "data did not match any variant of untagged enum UpdateFeed";
constexpr std::string_view refused = "The update URL must use HTTPS without credentials.";

// Folds both outcomes into one string so a table needs a single column. JSON text here starts with
// a quote or a brace, so it cannot be mistaken for an "error: " line.
std::string shown(const std::expected<UpdateStatus, std::string>& status) {
  if (!status) return "error: " + status.error();
  return json::to_text(*status);
}

TEST(UpdateFeedParse, AcceptsOnlyTheTwoExactForms) {
  struct Case {
    std::string_view text;
    std::string_view status;  // what the check reports against 0.2.0
  };
  // An extra key, a repeated key, a wrong type and a wrong letter case each refuse the whole
  // document; nothing is ignored or defaulted.
  const Case cases[] = {
      {R"({"release": null})", R"("Current")"},
      {R"({"release": null, "notes": "x"})", no_variant},
      {R"({"release": {}})", no_variant},
      {R"({})", no_variant},
      {R"({"version": "0.3.0", "url": "https://kelvo.app/get"})",
       R"({"Available":{"version":"0.3.0","url":"https://kelvo.app/get"}})"},
      {R"({"version": "0.3.0", "url": "https://kelvo.app/get", "notes": "Faster"})", no_variant},
      {R"({"version": "0.3.0", "version": "0.4.0", "url": "https://kelvo.app/get"})", no_variant},
      {R"({"version": "0.3.0"})", no_variant},
      {R"({"version": 3, "url": "https://kelvo.app/get"})", no_variant},
      {R"({"Version": "0.3.0", "url": "https://kelvo.app/get"})", no_variant},
      {R"([])", no_variant},
  };
  for (const Case& c : cases) {
    const auto feed = parse_feed(c.text);
    // A parse failure is compared bare, without the "error: " prefix, which lets the table use
    // no_variant directly.
    const std::string status = feed ? shown(update_status(*feed, "0.2.0")) : feed.error();
    EXPECT_EQ(status, c.status) << c.text;
  }
}

TEST(UpdateFeedParse, GivesTheJsonReadersMessageForText) {
  for (const std::string_view text : {"", "{\"release\": null} x", "{\"release\": nul}"}) {
    const auto feed = parse_feed(text);
    ASSERT_FALSE(feed) << text;
    EXPECT_NE(feed.error(), no_variant) << text;
    // Only the position is pinned, not the reader's wording.
    EXPECT_NE(feed.error().find("line 1 column"), std::string::npos) << feed.error();
  }
}

TEST(UpdateStatusOfRelease, ComparesWithTheRunningVersion) {
  struct Case {
    std::string_view version;
    std::string_view url;
    std::string_view status;
  };
  // An offered version keeps its published spelling while its address is normalised: in the
  // "0.3.0" case port 443 goes, "/a/../get" becomes "/get" and the query stays.
  const Case cases[] = {
      {"0.2.0", "https://kelvo.app/", R"("Current")"},
      {"0.2.0+build.7", "https://kelvo.app/", R"("Current")"},  // build metadata ignored
      {"0.2.0-rc.1", "https://kelvo.app/", R"("Current")"},
      {"0.1.9", "https://kelvo.app/", R"("Current")"},
      {"0.2.1-rc.1", "https://kelvo.app/",
       R"({"Available":{"version":"0.2.1-rc.1","url":"https://kelvo.app/"}})"},
      {"0.3.0-beta.1", "HTTPS://Kelvo.APP",
       R"({"Available":{"version":"0.3.0-beta.1","url":"https://kelvo.app/"}})"},
      {"0.3.0", "https://kelvo.app:443/a/../get?x=1",
       R"({"Available":{"version":"0.3.0","url":"https://kelvo.app/get?x=1"}})"},
      {"1.2", "https://kelvo.app/",
       "error: unexpected end of input while parsing minor version number"},
      {"v0.3.0", "https://kelvo.app/",
       "error: unexpected character 'v' while parsing major version number"},
      // The address is checked first, whatever the versions are.
      {"0.1.0", "http://kelvo.app/", refused},
      {"0.1.0", "https://me@kelvo.app/", refused},
      {"0.1.0", "https://:secret@kelvo.app/", refused},
      {"0.1.0", "/latest", "error: relative URL without a base"},
      {"0.1.0", "https://kelvo.app:99999/", "error: invalid port number"},
  };
  for (const Case& c : cases) {
    const std::string status = shown(update_status(
        Release{.version = std::string(c.version), .url = std::string(c.url)}, "0.2.0"));
    // The table holds the bare refusal text, so the prefix that shown() puts on errors is added
    // here; other error cases already spell it out.
    const std::string expected =
        c.status == refused ? "error: " + std::string(refused) : std::string(c.status);
    EXPECT_EQ(status, expected) << c.version << " at " << c.url;
  }
}

TEST(ProductCommands, AnswerTheBuildAndRefuseTheSmokeTest) {
  testing::TestApp core;
  // These literals equal version and build_date in product.hpp and have to change along with them.
  EXPECT_EQ(
      core.invoke("get_product_info", "{}"),
      (Reply{
          .ok = true,
          .json =
              R"({"version":"0.2.0","build_date":"2026-12-13","update_check_configured":true})"}));
  const Reply disabled{.ok = false, .json = R"("The desktop smoke test is disabled.")"};
  EXPECT_EQ(core.invoke("finish_smoke", R"({"error": null})"), disabled);
  EXPECT_EQ(core.invoke("finish_smoke", R"({"error": "it broke"})"), disabled);
  // Without a feed the result is a success holding Unconfigured, not an error.
  EXPECT_EQ(check_feed(std::nullopt, "0.2.0", {}), UpdateStatus{update::Unconfigured{}});
}

}  // namespace
}  // namespace kelvo::desktop::product
