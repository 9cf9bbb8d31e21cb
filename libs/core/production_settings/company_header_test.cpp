#include "core/production_settings/company_header.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

constexpr std::string_view one_line =
    "Use one line for each header field with up to 100 characters in the name and 160 in the "
    "tagline.";
constexpr std::string_view bad_logo = "Choose a valid company logo asset.";

TEST(CompanyHeaderValidate, CountsCharactersAndRefusesControls) {
  struct Case {
    std::string what;
    CompanyHeader header;
    std::string_view error;  // empty: accepted
  };
  const Case cases[] = {
      {"100-character name", {.name = repeated("a", 100)}, ""},
      {"101-character name", {.name = repeated("a", 101)}, one_line},
      {"100 accented letters, 200 bytes", {.name = repeated("\u00E9", 100)}, ""},
      {"160-character tagline", {.tagline = repeated("t", 160)}, ""},
      {"161-character tagline", {.tagline = repeated("t", 161)}, one_line},
      {"tab in the name", {.name = "A\tB"}, one_line},
      {"line feed in the tagline", {.tagline = "A\nB"}, one_line},
      {"carriage return", {.name = "A\rB"}, one_line},
      {"C1 control", {.tagline = "A\u0085B"}, one_line},
      {"delete", {.name = "A\x7F"}, one_line},
      {"line separator is no control", {.name = "A\u2028B"}, ""},
      {"blank logo", {.name = "A", .logo_asset_id = " \t"}, bad_logo},
      {"logo with NUL", {.name = "A", .logo_asset_id = std::string("a\0b", 3)}, bad_logo},
      {"too long before a bad logo", {.name = repeated("a", 101), .logo_asset_id = ""}, one_line},
      {"logo id is not otherwise checked", {.name = "A", .logo_asset_id = " x "}, ""},
  };
  for (const Case& c : cases) {
    const auto valid = validate(c.header);
    EXPECT_EQ(valid ? std::string_view() : to_string(valid.error()), c.error) << c.what;
  }
}

TEST(CompanyHeaderRead, IgnoresUnreadableOrInvalidHeadersWhole) {
  struct Case {
    std::string settings;
    std::string_view read;  // "none" or the header's JSON
  };
  const Case cases[] = {
      {R"({"company_header":{"name":"Acme"}})",
       R"({"name":"Acme","logo_asset_id":null,"tagline":""})"},
      {R"({"company_header":["Acme","logo1"]})",
       R"({"name":"Acme","logo_asset_id":"logo1","tagline":""})"},
      {R"({"company_header":["Acme",null,"t","x"]})", "none"},
      {R"({"company_header":null})", "none"},
      {R"({"company_header":"Acme"})", "none"},
      {R"({"company_header":{"name":7}})", "none"},
      {R"({"company_header":{"name":")" + repeated("a", 101) + R"("}})", "none"},
      {R"({"company_header":{"name":"Two\nlines"}})", "none"},
      {R"({})", "none"},
  };
  for (const Case& c : cases) {
    const auto settings = json::parse(c.settings);
    ASSERT_TRUE(settings) << c.settings;
    const auto header = company_header(*settings);
    EXPECT_EQ(header ? json::to_text(*header) : "none", c.read) << c.settings;
  }
}

TEST(CompanyHeaderSet, StoresNullToClearAndRefusesBeforeWriting) {
  ProjectDetails details;
  ASSERT_TRUE(set_company_header(details, CompanyHeader{.name = "Acme", .tagline = "Films"}));
  EXPECT_EQ(details.settings.to_text(),
            R"({"company_header":{"logo_asset_id":null,"name":"Acme","tagline":"Films"}})");
  const ProjectDetails before = details;
  const auto refused = set_company_header(details, CompanyHeader{.name = "A\nB"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(to_string(refused.error()), one_line);
  EXPECT_EQ(details, before);
  ASSERT_TRUE(set_company_header(details, std::nullopt));
  EXPECT_EQ(details.settings.to_text(), R"({"company_header":null})");
  EXPECT_EQ(company_header(details.settings), std::nullopt);
  ProjectDetails text_settings{.settings = "x"};
  const auto no_object = set_company_header(text_settings, std::nullopt);
  ASSERT_FALSE(no_object);
  EXPECT_EQ(to_string(no_object.error()), "Project settings must be an object.");
}

}  // namespace
}  // namespace kelvo
