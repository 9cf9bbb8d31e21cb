/*
 * Pins the JSON form of cards and entries, and the conversion of a card to a directory person.
 * Writing is compared as exact text; reading runs over a table of accepted and refused inputs,
 * where refusals are matched by part of the message.
 */
#include "desktop/preferences/rolodex_person.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop::preferences::rolodex {
namespace {

TEST(RolodexPerson, AbsentPhoneAndEmailAreWrittenAsNullAndReadBackAbsent) {
  // The leading, doubled and trailing spaces show that neither writing nor reading trims the name.
  const RolodexPerson card{.id = "c1", .name = " Ana  Ruiz ", .dept = "Camera", .role = "DP"};
  const std::string text = json::to_text(card);
  EXPECT_EQ(
      text,
      R"({"id":"c1","name":" Ana  Ruiz ","dept":"Camera","role":"DP","phone":null,"email":null})");
  EXPECT_EQ(json::from_text<RolodexPerson>(text), card) << "texts keep their spaces";
}

TEST(RolodexPerson, ReadsObjectsInAnyOrderArraysAndRefusesWhatIsMissingOrRepeated) {
  struct Case {
    std::string_view text;
    std::string_view error;  // empty: reads as `card`
  };
  const RolodexPerson card{.id = "c1", .name = "Ana", .dept = "", .role = "", .email = "a@x.org"};
  // An unknown key is skipped, and an absent phone reads like null because the member is optional,
  // while dept and role are required strings. The array form follows the field order and needs all
  // six places: four elements stop at the missing phone, a seventh is trailing.
  const Case cases[] = {
      {R"({"email":"a@x.org","role":"","dept":"","name":"Ana","id":"c1","extra":[1]})", ""},
      {R"({"id":"c1","name":"Ana","dept":"","role":"","phone":null,"email":"a@x.org"})", ""},
      {R"(["c1","Ana","","",null,"a@x.org"])", ""},
      {R"({"id":"c1","name":"Ana","role":""})", "missing field `dept`"},
      {R"({"id":"c1","name":"Ana","dept":"","role":null})",
       "invalid type: null, expected a string"},
      {R"({"id":"c1","name":"Ana","name":"Bo","dept":"","role":""})", "duplicate field `name`"},
      {R"(["c1","Ana","",""])", "invalid length 4"},
      {R"(["c1","Ana","","",null,null,null])", "trailing"},
      {"5", "invalid type: integer `5`, expected struct RolodexPerson"},
  };
  for (const Case& c : cases) {
    const auto read = json::from_text<RolodexPerson>(c.text);
    if (c.error.empty()) {
      EXPECT_EQ(read, card) << c.text;
    } else {
      ASSERT_FALSE(read.has_value()) << c.text;
      // Searches for a part, since the full message may also carry a line and column.
      EXPECT_NE(json::to_string(read.error()).find(c.error), std::string::npos)
          << c.text << ": " << json::to_string(read.error());
    }
  }
}

// Column 60 is the closing brace: the missing member is noticed once the object ends.
TEST(SavedContact, NeedsAllThreeMembers) {
  EXPECT_EQ(json::to_string(json::from_text<SavedContact>(
                                R"({"source_project":"p","contact":["c","n","d","r",null,null]})")
                                .error()),
            "missing field `source_person` at line 1 column 60");
  const auto read = json::from_text<SavedContact>(R"(["p","s",["c","n","d","r",null,null]])");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->contact.id, "c");
}

TEST(RolodexPerson, BecomesADirectoryPersonWithOnlyItsContactDetails) {
  const RolodexPerson card{
      .id = "c1", .name = "Ana", .dept = "Camera", .role = "DP", .email = "a@x.org"};
  // The expected person leaves its id at the default, so a copied c1 would fail the comparison.
  EXPECT_EQ(project_contact(card),
            (Person{.name = "Ana", .dept = "Camera", .role = "DP", .email = "a@x.org"}));
}

}  // namespace
}  // namespace kelvo::desktop::preferences::rolodex
