/*
 * Tests the transfer code at two levels: normalize, match_keys and merge are called directly with
 * small tables of cases, and the file handling runs through the import and export commands against
 * a temporary folder. The tables pass each case's text or label to the assertions, so a failure
 * names its row. The file tests compare whole replies, including the exact error sentences, so a
 * changed wording or a changed order of checks shows up here.
 */
#include "desktop/preference_commands/rolodex_transfer.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace kelvo::desktop::preferences::rolodex::transfer {
namespace {

namespace fs = std::filesystem;
using desktop::testing::contents;
using desktop::testing::write;

// Phone and e-mail default to absent, not to empty text, so card("c1", "Ana") has only a directory
// key.
RolodexPerson card(std::string id, std::string name, std::optional<std::string> email = {},
                   std::optional<std::string> phone = {}, std::string dept = "",
                   std::string role = "") {
  return RolodexPerson{.id = std::move(id),
                       .name = std::move(name),
                       .dept = std::move(dept),
                       .role = std::move(role),
                       .phone = std::move(phone),
                       .email = std::move(email)};
}

TEST(RolodexTransfer, NormalisesWhiteSpaceAndCase) {
  // The first row is pure ASCII and takes the short path of normalize; the others need the
  // decoding path. A sigma alone after a space becomes "σ", but at the end of a word it becomes
  // "ς". The last row expects a letter and its combining accent to come out as one character.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  Ana \t  RUIZ\n", "ana ruiz"},
      {"\u00a0\u2003 ", ""},          // Unicode white space only
      {"ÉLODIE\u3000Σ", "élodie σ"},  // full lower-case mapping, ideographic space
      {"ΟΔΟΣ", "οδος"},               // final sigma
      {"JOSE\u0301  Nu\u0301n\u0303ez", "jos\u00E9 n\u00FA\u00F1ez"},  // accents composed
  };
  for (const auto& [text, normal] : cases) EXPECT_EQ(normalize(text), normal) << text;
}

TEST(RolodexTransfer, MatchKeysAreEmailAndPhoneDigitsElseTheDirectoryKey) {
  // Both details are present, so there are two keys, e-mail first, and no directory key. The plus
  // sign, brackets, spaces and hyphen drop out of the phone, leaving 15550102.
  EXPECT_EQ(
      match_keys(card("c", " Ana ", " A@X.org", "+1 (555) 01-02")),
      (std::vector<MatchKey>{{"ana", "email", "a@x.org", ""}, {"ana", "phone", "15550102", ""}}));
  // A blank e-mail and a phone without digits count as absent, which leaves the directory key with
  // its department and role normalised.
  EXPECT_EQ(match_keys(card("c", "Ana", "  ", "--", "Camera ", " First  AC")),
            (std::vector<MatchKey>{{"ana", "directory", "camera", "first ac"}}));
  EXPECT_EQ(match_keys(card("c", "Ana", std::nullopt, "+1 (555) 01-02")),
            (std::vector<MatchKey>{{"ana", "phone", "15550102", ""}}));
}

TEST(RolodexTransfer, MergeSkipsCardsSharingAnIdOrAKey) {
  // The list starts with the existing cards, and added_ids names the incoming ones that must be
  // appended, in order.
  struct Case {
    std::string_view fault;
    std::vector<RolodexPerson> existing;
    std::vector<RolodexPerson> incoming;
    std::vector<std::string> added_ids;
  };
  // In the department row, c2 is new because "grip" differs from "camera", while c3 is skipped
  // because "ana" and "camera" equal c1 after normalising. In the row with an e-mail beside none,
  // the keys are of different kinds, so both cards stay.
  const Case cases[] = {
      {"same id", {card("c1", "Ana")}, {card("c1", "Someone Else", "s@x.org")}, {}},
      {"name and e-mail differ only in case and spacing",
       {card("c1", "Ana Ruiz", "ana@x.org")},
       {card("c2", " ana  RUIZ", "ANA@x.org ")},
       {}},
      {"names differ only in Unicode normalisation: Latin accents, Hangul jamo",
       {card("c1", "Jos\u00E9 N\u00FA\u00F1ez", "jn@x.org"),
        card("c2", "\uD55C\uC9C0", "hj@x.org")},
       {card("c3", "JOSE\u0301 NU\u0301N\u0303EZ", "jn@x.org"),
        card("c4", "\u1112\u1161\u11AB\u110C\u1175", "hj@x.org")},
       {}},
      {"phones differ only in punctuation, within one file",
       {},
       {card("c1", "Bo", std::nullopt, "555-0102"), card("c2", "Bo", std::nullopt, "(555) 0102")},
       {"c1"}},
      {"a card with an e-mail beside one with neither",
       {card("c1", "Ana")},
       {card("c2", "Ana", "a@x.org")},
       {"c2"}},
      {"no contact details, other department",
       {card("c1", "Ana", {}, {}, "Camera")},
       {card("c2", "Ana", {}, {}, "Grip"), card("c3", "ana", {}, {}, "camera")},
       {"c2"}},
      {"the first of two cards with one id wins",
       {},
       {card("c1", "Ana"), card("c1", "Bo")},
       {"c1"}},
  };
  for (const Case& c : cases) {
    Contacts list;
    // Existing entries get non-empty sources so that the empty ones expected on appended cards can
    // be told apart.
    for (const RolodexPerson& existing : c.existing)
      list.push_back(SavedContact{"p", "s", existing});
    const std::uint32_t added = merge(list, c.incoming);
    std::vector<std::string> ids;
    // merge only appends, so everything from the old size onwards is new.
    for (std::size_t i = c.existing.size(); i < list.size(); ++i) {
      ids.push_back(list[i].contact.id);
      EXPECT_EQ(list[i].source_project, "") << c.fault;
      EXPECT_EQ(list[i].source_person, "") << c.fault;
    }
    EXPECT_EQ(ids, c.added_ids) << c.fault;
    EXPECT_EQ(added, c.added_ids.size()) << c.fault;
  }
}

// GoogleTest builds a new fixture for each test, so each one starts with its own app and its own
// empty folder.
class RolodexTransferFiles : public ::testing::Test {
 protected:
  // The request is built as a JSON value so that any character in the path is escaped properly.
  Reply import(const fs::path& path) {
    return app.invoke("import_rolodex_bundle",
                      json::to_text(json::Value(json::Value::Object{{"path", path.string()}})));
  }
  Reply export_to(const fs::path& path) {
    return app.invoke("export_rolodex_bundle",
                      json::to_text(json::Value(json::Value::Object{{"path", path.string()}})));
  }
  static Reply failed(std::string_view sentence) {
    return failure_reply(ErrorForm::Message, std::string(sentence));
  }
  // Reads the stored list directly, so the count does not depend on the list command.
  std::size_t rolodex_size() { return contacts(*app.preferences)->size(); }

  testing::TestApp app;
  store::testing::TempDir dir;
};

TEST_F(RolodexTransferFiles, ExportThenImportAddsNothingAndNeverReplacesAFile) {
  const fs::path empty = dir.path() / "empty.json";
  EXPECT_EQ(export_to(empty), (Reply{.ok = true, .json = "null"}));
  // An empty rolodex still exports a complete object, which the import accepts and answers with 0.
  EXPECT_EQ(contents(empty), R"({"version":1,"contacts":[]})");
  EXPECT_EQ(import(empty), (Reply{.ok = true, .json = "0"}));

  // The fields come in another order, phone and e-mail are left out, and the card has an unknown
  // field "x"; all of this is accepted. An unknown field beside "version" is refused, as a later
  // test shows.
  write(dir.path() / "in.json",
        R"({"contacts":[{"id":"c1","name":"Ana","dept":"","role":"","x":1}],"version":1})");
  EXPECT_EQ(import(dir.path() / "in.json"), (Reply{.ok = true, .json = "1"}));
  EXPECT_EQ(contacts(*app.preferences), (Contacts{SavedContact{.contact = card("c1", "Ana")}}));
  const fs::path out = dir.path() / "out.json";
  EXPECT_EQ(export_to(out), (Reply{.ok = true, .json = "null"}));
  // The export writes the declared field order, shows absent details as null and has lost the
  // unknown "x".
  EXPECT_EQ(
      contents(out),
      R"({"version":1,"contacts":[{"id":"c1","name":"Ana","dept":"","role":"","phone":null,"email":null}]})");
  // The id c1 is already in the rolodex, so importing its own export adds nothing.
  EXPECT_EQ(import(out), (Reply{.ok = true, .json = "0"}));
  EXPECT_EQ(export_to(out), failed(out.string() + " already exists. Choose a different filename."));
  // The text compared above is 97 bytes long, so the refused export neither emptied nor lengthened
  // the file.
  EXPECT_EQ(contents(out).size(), 97u) << "the existing file is kept";
  EXPECT_EQ(export_to("relative.json"), failed("Choose an absolute file or project path."));
}

TEST_F(RolodexTransferFiles, ImportRefusesLinksFoldersPipesAndOversizedFiles) {
  const std::string valid = R"({"version":1,"contacts":[]})";
  write(dir.path() / "valid.json", valid);
  // The link leads to a valid file, so only its being a link can cause the refusal.
  fs::create_symlink(dir.path() / "valid.json", dir.path() / "link.json");
  // The pipe has no writer, so an import that opened it in blocking mode would hang the test.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0600), 0);
  // JSON allows trailing spaces, so the 27-byte text is padded with 4194277 of them to exactly
  // 4194304 bytes, which must pass; one more space must fail.
  const std::string exact = valid + std::string(size_limit - valid.size(), ' ');
  write(dir.path() / "exact.json", exact);
  write(dir.path() / "over.json", exact + " ");
  EXPECT_EQ(import(dir.path() / "link.json"), failed("Choose a regular Rolodex bundle file."));
  EXPECT_EQ(import(dir.path()), failed("Choose a regular Rolodex bundle file."));
  EXPECT_EQ(import(dir.path() / "pipe.json"), failed("Choose a regular Rolodex bundle file."));
  EXPECT_EQ(import(dir.path() / "missing.json"), failed("No such file or directory"));
  EXPECT_EQ(import(dir.path() / "exact.json"), (Reply{.ok = true, .json = "0"}));
  EXPECT_EQ(import(dir.path() / "over.json"), failed("Rolodex bundles must be 4 MiB or smaller."));
  EXPECT_EQ(import("valid.json"), failed("Choose an absolute file or project path."));
}

TEST_F(RolodexTransferFiles, ABadFileOrCardAddsNothing) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // Column 34 is the closing quote of "extra" and column 36 the closing brace of the incomplete
  // card. That row also has version 2, which shows that parsing is reported first. In the row with
  // two cards the first is good, yet it must not be added because the second has a blank id.
  const Case cases[] = {
      {R"({"version":2,"contacts":[]})", "This Rolodex bundle version is unsupported."},
      {R"({"version":1,"contacts":[],"extra":0})",
       "unknown field `extra`, expected `version` or `contacts` at line 1 column 34"},
      {R"({"version":2,"contacts":[{"id":"c1"}]})", "missing field `name` at line 1 column 36"},
      {R"({"version":1,"contacts":[{"id":"c1","name":"A","dept":"","role":""},{"id":"  ","name":"B","dept":"","role":""}]})",
       "Expected a nonempty identifier."},
      {R"({"version":1,"contacts":[{"id":"c1","name":" ","dept":"","role":""}]})",
       "Every Rolodex contact needs a valid name and contact details."},
      {R"({"version":1,"contacts":[{"id":"c1","name":"A","dept":"","role":"a\u0000b"}]})",
       "Every Rolodex contact needs a valid name and contact details."},
  };
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "bad.json";
    write(file, c.text);
    EXPECT_EQ(import(file), failed(c.error)) << c.text;
    // The app is shared by all rows, so a card added by one would also show in the later counts.
    EXPECT_EQ(rolodex_size(), 0u) << c.text;
  }
}

}  // namespace
}  // namespace kelvo::desktop::preferences::rolodex::transfer
