/*
 * Feeds small inline CSV files to parse and compares the people, row errors and header failures
 * with expected values. The tests of accepted and rejected rows go through one helper that unwraps
 * the result, while the header test calls parse itself because it needs the error. Most cases sit
 * in tables run by a loop, and the file text is added to a failure's message to show which case
 * broke.
 */
#include "parsers/contacts/contacts.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::contacts {
namespace {

Contacts read(std::string_view bytes) {
  auto contacts = parse(bytes);
  // EXPECT is used because ASSERT cannot return from a function with a result; a failed parse is
  // reported and the test goes on with an empty list. The streamed text is evaluated only on
  // failure, so error() is not called on a success.
  EXPECT_TRUE(contacts) << to_string(contacts.error());
  return contacts ? *std::move(contacts) : Contacts{};
}

std::vector<std::string> names(const Contacts& contacts) {
  std::vector<std::string> out;
  for (const Person& person : contacts.people) out.push_back(person.name);
  return out;
}

TEST(ContactsCsv, BuildsNamesFromTheColumnsThatHoldThem) {
  struct Case {
    std::string_view file;
    std::vector<std::string> names;
  };
  // The First_Name file covers both parts, last only and first only; "Hopper" and "Grace" without
  // stray spaces show that the separator needs two parts. A header alone is a success with no
  // people.
  const Case cases[] = {
      {"Name\n", {}},
      {"First_Name,LAST-NAME\nAda,Lovelace\n,Hopper\nGrace,\n",
       {"Ada Lovelace", "Hopper", "Grace"}},
      // An empty full name falls back to the parts.
      {"Full Name,Given Name,Surname\n,Mary,Shelley\nJo March,Jo,March\n",
       {"Mary Shelley", "Jo March"}},
      {"Name\n  Nora  \n", {"Nora"}},
      {"\xEF\xBB\xBFName\nNora\n", {"Nora"}},  // the byte-order mark is not part of the header
      {"name,name\nLeft,Right\n", {"Left"}},
      {"Name\nSam\nSam\n", {"Sam", "Sam"}},  // rows are never merged
      {"Email,Name,Extra\na@b.c,\"Quote \"\"Q\"\" Person\",x\n", {"Quote \"Q\" Person"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(read(c.file)), c.names) << "file: " << c.file;
  }
}

TEST(ContactsCsv, FillsPersonFieldsByTheirHeaders) {
  // Columns are chosen once from the header, not row by row. Ben's blank Role is not filled from
  // Title, and his blank Email is not filled from E-mail, though both of those cells hold text.
  const Contacts contacts = read(
      "Title,Name,Role,E-mail,Mail,Department,Mobile,Deal-Status,Dietary Restrictions,"
      "Emergency_Contact,Email\n"
      "Chief,Ana,Gaffer,ana@set.io,old@x,Electric,,Memo,Vegan,Bo 555,second@x\n"
      "Chief,Ben,,ben@set.io,,,555-1,,,,\n");
  // ASSERT stops the test here, since the indexing below would run past a shorter list.
  ASSERT_EQ(contacts.people.size(), 2u);
  EXPECT_EQ(contacts.people[0], (Person{.name = "Ana",
                                        .dept = "Electric",
                                        .role = "Gaffer",
                                        // "email" is preferred to "e mail" wherever it stands
                                        .email = "second@x",
                                        .deal_status = "Memo",
                                        .dietary = "Vegan",
                                        .emergency_contact = "Bo 555"}))
      << json::to_text(contacts.people[0]);
  EXPECT_EQ(contacts.people[1], (Person{.name = "Ben", .phone = "555-1"}))
      << json::to_text(contacts.people[1]);
  EXPECT_TRUE(contacts.errors.empty());
}

TEST(ContactsCsv, RejectedRowsNameTheirLineAndReadingGoesOn) {
  struct Case {
    std::string_view file;
    std::vector<ContactError> errors;
    // The people still accepted, which shows that rows around the bad one survive.
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Name,Role\nAna,Grip\n,Gaffer\n",
       {{"Name is required and must contain valid text.", 3}},
       {"Ana"}},
      {"Name,Role\n\"Ana\nBeth\",Grip\n,Gaffer\n",
       {{"Name is required and must contain valid text.", 4}},
       {"Ana\nBeth"}},
      {"Name,Role\nAna,Grip\n\n,Gaffer\nCy,Best Boy\n",
       {{"Name is required and must contain valid text.", 4}},
       {"Ana", "Cy"}},
      // Lone CR line ends count as lines too.
      {"Name,Role\rAna,Grip\r,Gaffer\r",
       {{"Name is required and must contain valid text.", 3}},
       {"Ana"}},
      {"Name,Role\nAna\nBo,Grip\n",
       {{"CSV error: record 1 (line: 2, byte: 10): found record with 1 fields, but the previous "
         "record has 2 fields",
         2}},
       {"Bo"}},
      {"Name,Role\nAna,Grip,extra\n",
       {{"CSV error: record 1 (line: 2, byte: 10): found record with 3 fields, but the previous "
         "record has 2 fields",
         2}},
       {}},
      // A Windows-1252 file: "Ren\xE9e" is not UTF-8.
      {"Name,Role\nRen\xE9"
       "e,Grip\nBo,Grip\n",
       {{"CSV parse error: record 1 (line 2, field: 0, byte: 10): invalid utf-8: invalid UTF-8 in "
         "field 0 near byte index 3",
         2}},
       {"Bo"}},
      {std::string_view("Name\nA\0B\n", 9),
       {{"Name is required and must contain valid text.", 2}},
       {}},
      {"Name\nAna\n\"unclosed\nmore\n",
       {{"CSV parse error: record 2 (line 3, byte: 9): a quoted field is not closed before the "
         "end of the file",
         3}},
       {"Ana"}},
  };
  for (const Case& c : cases) {
    const Contacts contacts = read(c.file);
    EXPECT_EQ(contacts.errors, c.errors) << "file: " << c.file;
    EXPECT_EQ(names(contacts), c.names) << "file: " << c.file;
  }
}

TEST(ContactsCsv, RefusesFilesWhoseHeaderCannotServe) {
  struct Case {
    std::string_view file;
    std::string_view message;
  };
  // "Names" fails because the whole header must match, not its beginning. The last case expects
  // the UTF-8 error rather than the missing column, which fixes the order of the two checks.
  constexpr Case cases[] = {
      {"", "Expected a Name column or a First Name or Last Name column."},
      {"Email,Mail\nAna,x\n", "Expected a Name column or a First Name or Last Name column."},
      {"Names,Role\n", "Expected a Name column or a First Name or Last Name column."},
      {"N\xE4me\nAna\n",
       "CSV parse error: record 0 (line 1, field: 0, byte: 0): invalid utf-8: invalid UTF-8 in "
       "field 0 near byte index 1"},
  };
  for (const Case& c : cases) {
    const auto contacts = parse(c.file);
    // ASSERT guards the next line: error() may not be called on a result that holds a value.
    ASSERT_FALSE(contacts) << "file: " << c.file;
    EXPECT_EQ(to_string(contacts.error()), c.message) << "file: " << c.file;
  }
}

}  // namespace
}  // namespace kelvo::parsers::contacts
