/*
 * Compares composed headers with their full expected text, so the order of directives and sources
 * is checked as well as their presence. Fixed hash strings stand for the page's scripts, and the
 * nonces, which are random, are read back from the page.
 */
#include "desktop/webview/policy.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace kelvo::desktop::webview {
namespace {

constexpr std::string_view hashes[] = {"'sha256-AAA='", "'sha256-BBB='"};

// The configured policy has no "script-src", so that directive is added at the end. Without style
// hashes or placeholders, "style-src" stays untouched.
TEST(ComposePolicy, AddsScriptSourceWithSelfThenEveryHashAndLeavesStylesAsConfigured) {
  const auto page = compose_policy(configured_policy, "<html></html>", hashes, {});
  EXPECT_EQ(page.text, "<html></html>");
  EXPECT_EQ(page.header,
            "default-src 'self'; style-src 'self' 'unsafe-inline'; "
            "connect-src ipc: http://ipc.localhost; object-src 'none'; base-uri 'none'; "
            "script-src 'self' 'sha256-AAA=' 'sha256-BBB='");
}

TEST(ComposePolicy, ExtendsAnExistingDirectiveAndAddsSelfOnlyOnce) {
  struct Case {
    std::string_view policy;
    std::string_view header;
  };
  // The second row lacks a space after ";" and still parses, and its 'self' goes behind the source
  // already there. The last row starts from an empty policy.
  const Case cases[] = {
      {"script-src 'self'", "script-src 'self' 'sha256-AAA=' 'sha256-BBB='"},
      {"script-src https://x.test;default-src 'none'",
       "script-src https://x.test 'self' 'sha256-AAA=' 'sha256-BBB='; default-src 'none'"},
      {"", "script-src 'self' 'sha256-AAA=' 'sha256-BBB='"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compose_policy(c.policy, "", hashes, {}).header, c.header) << c.policy;
  }
}

// The policy is still split and joined here, so the constant must already be in the exact form the
// join produces.
TEST(ComposePolicy, WithoutHashesOrNoncesThePolicyStaysAsConfigured) {
  EXPECT_EQ(compose_policy(configured_policy, "x", {}, {}).header, configured_policy);
}

TEST(ComposePolicy, EveryPlaceholderGetsItsOwnNonceBeforeTheHashes) {
  const std::string text = "<script nonce=\"" + std::string(script_nonce_placeholder) +
                           "\"></script><script nonce=\"" + std::string(script_nonce_placeholder) +
                           "\"></script><style nonce=\"" + std::string(style_nonce_placeholder) +
                           "\"></style>";
  const auto page = compose_policy("default-src 'self'", text, hashes, {});

  // Captures the three numbers so that the expected header can be built from them.
  const std::regex shape(
      R"re(<script nonce="(\d+)"></script><script nonce="(\d+)"></script><style nonce="(\d+)"></style>)re");
  std::smatch numbers;
  ASSERT_TRUE(std::regex_match(page.text, numbers, shape)) << page.text;
  EXPECT_NE(numbers[1], numbers[2]);
  // No style hashes were passed, so the style nonce alone is what creates "style-src".
  EXPECT_EQ(page.header, "default-src 'self'; script-src 'self' 'nonce-" + numbers[1].str() +
                             "' 'nonce-" + numbers[2].str() +
                             "' 'sha256-AAA=' 'sha256-BBB='; style-src 'self' 'nonce-" +
                             numbers[3].str() + "'");
}

}  // namespace
}  // namespace kelvo::desktop::webview
