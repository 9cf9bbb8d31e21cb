#include "core/production_settings/office_contact.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(OfficeContactRead, FallsBackToTheOlderOfficeText) {
  struct Case {
    std::string_view settings, read;
  };
  const Case cases[] = {
      {R"({"office_contact":{"address":"1 Main St","phone":"555","fax":"x"}})",
       R"({"address":"1 Main St","phone":"555"})"},
      {R"({"office_contact":["1 Main St","555"],"office":"old"})",
       R"({"address":"1 Main St","phone":"555"})"},
      {R"({"office_contact":{"address":"1 Main St"},"office":"Old Rd"})",
       R"({"address":"Old Rd","phone":""})"},
      {R"({"office_contact":{"address":"A","phone":5},"office":"Old Rd"})",
       R"({"address":"Old Rd","phone":""})"},
      {R"({"office_contact":["A"],"office":"Old Rd"})", R"({"address":"Old Rd","phone":""})"},
      {R"({"office_contact":null,"office":7})", R"({"address":"","phone":""})"},
      {R"({"office_contact":{"address":"","phone":""},"office":"Old Rd"})",
       R"({"address":"","phone":""})"},
  };
  for (const Case& c : cases) {
    const auto settings = json::parse(c.settings);
    ASSERT_TRUE(settings) << c.settings;
    EXPECT_EQ(json::to_text(office_contact(*settings)), c.read) << c.settings;
  }
}

TEST(OfficeContactSet, ReplacesTheContactAndKeepsTheOlderKey) {
  auto settings =
      json::parse(R"({"office":"Old Rd","office_contact":{"address":"A","phone":"P","fax":"F"}})");
  ASSERT_TRUE(settings);
  ProjectDetails details{.settings = *settings};
  ASSERT_TRUE(set_office_contact(details, {.address = "B", .phone = ""}));
  EXPECT_EQ(details.settings.to_text(),
            R"({"office":"Old Rd","office_contact":{"address":"B","phone":""}})");
  ProjectDetails numeric{.settings = 3};
  EXPECT_FALSE(set_office_contact(numeric, {.address = "B"}));
  EXPECT_EQ(numeric.settings.to_text(), "3");
}

}  // namespace
}  // namespace kelvo
