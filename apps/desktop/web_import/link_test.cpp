#include "desktop/web_import/link.hpp"

#include "core/text/base64.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace kelvo::desktop::web_import {
namespace {

constexpr std::string_view result_json =
    R"({"version":1,"tool":"storage","rows":[["Total","2 TB"]]})";
const WebResult stored{.version = 1, .tool = Tool::Storage, .rows = {{"Total", "2 TB"}}};

// URL-safe, unpadded, as the web tools write it.
std::string encoded(std::string_view bytes) {
  std::string text = text::encode_base64(bytes);
  std::ranges::replace(text, '+', '-');
  std::ranges::replace(text, '/', '_');
  text.erase(text.find_last_not_of('=') + 1);
  return text;
}

std::optional<ImportLink> checked(const std::string& text) {
  auto parsed = url::parse(text);
  if (!parsed) return std::nullopt;
  return check(*parsed);
}

TEST(ImportLinkCheck, TakesTheThreeKindsOfLink) {
  const std::string result_link = "kelvo://import?result=" + encoded(result_json);
  struct Case {
    std::string link;
    ImportLink meant;
  };
  const Case cases[] = {
      {"kelvo://import", import_link::ShowWindow{}},
      {"kelvo://import/", import_link::ShowWindow{}},
      {"KELVO://import", import_link::ShowWindow{}},  // the scheme is lower-cased by the parser
      {"kelvo://import?starter=budget", import_link::OpenStarter{.kind = StarterKind::Budget}},
      {"kelvo://import/?starter=call-sheet",
       import_link::OpenStarter{.kind = StarterKind::CallSheet}},
      {result_link, import_link::ToolResult{.result = stored}},
  };
  for (const Case& c : cases) EXPECT_EQ(checked(c.link), std::optional(c.meant)) << c.link;
}

TEST(ImportLinkCheck, DropsEveryOtherLink) {
  const std::string body = encoded(result_json);
  const std::string percent = "kelvo://import?result=" + body.substr(0, 4) + "%41" + body.substr(5);
  const std::string not_utf8 = "kelvo://import?result=" + encoded("\xff\xfe");
  const std::string cases[] = {
      "kelvo://Import",  // the host as written
      "kelvo://export",
      "kelvo:import",  // no host, an opaque path
      "kelvo://import/run",
      "kelvo://import//",
      "kelvo://me@import",
      "kelvo://me:secret@import",
      "kelvo://import:80",
      "kelvo://import#top",
      "kelvo://import?",  // an empty query is not no query
      "https://import",
      "kelvo://import?starter=Budget",
      "kelvo://import?starter=budget&x=1",
      "kelvo://import?starter=call_sheet",
      "kelvo://import?data=abc",
      "kelvo://import?result=" + body + "=",
      "kelvo://import?result=" + text::encode_base64(result_json),  // padded, standard
      percent,
      "kelvo://import?result=" + encoded(R"({"version":2,"tool":"sag","rows":[["a","b"]]})"),
      not_utf8,
  };
  for (const std::string& link : cases) EXPECT_EQ(checked(link), std::nullopt) << link;
}

TEST(ImportLinkCheck, CountsTheLinkAsTheParserNormalisedIt) {
  // Tabs and line breaks are removed before the count, so raw text far past
  // 6000 bytes can still be a short link.
  EXPECT_EQ(checked("kelvo://imp" + std::string(7000, '\t') + "ort"),
            std::optional<ImportLink>(import_link::ShowWindow{}));
}

}  // namespace
}  // namespace kelvo::desktop::web_import
