/*
 * Tests the panel kinds first as plain values and then through the commands that use them. The
 * first half covers reading kinds from JSON, their filters, the extension rule and the Unicode
 * check. The second half invokes commands by name on a TestApp whose dialog double plays the user:
 * choose sets the coming answer, and shown returns the requests made so far. Replies are compared
 * as whole JSON texts, so success, cancel and failure are told apart by their exact form.
 */
#include "desktop/dialogs/dialogs.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// The kinds in the order of their declaration, as the error message must list them. A new or moved
// kind changes this text too.
constexpr std::string_view open_kinds_listed =
    "one of `Project`, `Script`, `PeopleCsv`, `BudgetImport`, `MmsSex`, `RoomPlan`, `SetProgress`, "
    "`Rolodex`, `Image`, `Receipt`";

TEST(OpenKind, ReadsOnlyItsExactVariantNames) {
  struct Case {
    std::string_view json;
    std::optional<OpenKind> kind;
    // Empty when the case only requires a failure and leaves the message open.
    std::string_view error;
  };
  const std::string unknown =
      std::string("unknown variant `project`, expected ") + std::string(open_kinds_listed);
  const Case cases[] = {
      {R"("Project")", OpenKind::Project, ""},
      {R"("Image")", OpenKind::Image, ""},
      {R"({"Receipt":null})", OpenKind::Receipt, ""},
      {R"("project")", std::nullopt, unknown},
      {R"("IMAGE")", std::nullopt, ""},
      {R"("Photo")", std::nullopt, ""},
      {R"({"Image":null,"Receipt":null})", std::nullopt, ""},
      {"{}", std::nullopt, ""},
      {"true", std::nullopt, "invalid type: boolean `true`, expected string or map"},
  };
  // A case with a kind must read as that kind and skips the failure checks; one without must fail,
  // with its message compared only when given.
  for (const Case& c : cases) {
    const auto value = json::parse(c.json);
    ASSERT_TRUE(value) << c.json;
    const auto read = json::from_value<OpenKind>(*value);
    if (c.kind) {
      ASSERT_TRUE(read) << c.json;
      EXPECT_EQ(*read, *c.kind) << c.json;
      continue;
    }
    ASSERT_FALSE(read) << c.json;
    if (!c.error.empty()) {
      EXPECT_EQ(json::to_string(read.error()), c.error) << c.json;
    }
  }
}

TEST(SaveKind, ReadsTheOneMemberObjectForm) {
  EXPECT_EQ(json::from_value<SaveKind>(*json::parse(R"({"Pdf":null})")), SaveKind::Pdf);
  // Two members would name two kinds at once, so the object form accepts exactly one.
  EXPECT_FALSE(json::from_value<SaveKind>(*json::parse(R"({"Pdf":null,"Csv":null})")));
  EXPECT_FALSE(json::from_value<SaveKind>(*json::parse("{}")));
  EXPECT_FALSE(json::from_value<SaveKind>(*json::parse(R"("pdf")")));
}

TEST(OpenKind, FiltersOfferOnlyTheKindsOwnExtensions) {
  EXPECT_TRUE(filters(OpenKind::Project).empty());
  // ElementsAre compares order as well as content, so the order in which a filter lists its
  // extensions is fixed here too.
  EXPECT_THAT(
      filters(OpenKind::Receipt),
      ::testing::ElementsAre(PanelFilter{"Receipt", {"png", "jpg", "jpeg", "gif", "webp", "pdf"}}));
  EXPECT_THAT(filters(OpenKind::Script),
              ::testing::ElementsAre(PanelFilter{"Script", {"fdx", "fountain", "pdf", "json"}}));
  EXPECT_THAT(filters(OpenKind::BudgetImport),
              ::testing::ElementsAre(PanelFilter{"Budget", {"csv", "xlsx"}}));
}

TEST(AppendExtension, AddsTheExtensionUnlessTheNameCarriesIt) {
  struct Case {
    std::string_view name;
    std::string_view extension;
    std::string_view expected;
  };
  // The accented literals are split before the F because a hex escape swallows each hex digit
  // after it: "\x89F" would be one escape instead of a byte and a letter.
  const Case cases[] = {
      {"Day 3 call sheet", "pdf", "Day 3 call sheet.pdf"},
      {"Day 3 call sheet.PDF", "pdf", "Day 3 call sheet.PDF"},  // kept as written
      {"budget.xls", "xlsx", "budget.xls.xlsx"},                // never replaced
      {"report.txt", "pdf", "report.txt.pdf"},
      {".pdf", "pdf", ".pdf.pdf"},  // a leading dot is no extension
      {"report.", "pdf", "report..pdf"},
      {"..", "pdf", "...pdf"},
      {"Rolodex", "json", "Rolodex.json"},
      {"My film", "kelvo", "My film.kelvo"},
      {"Tag\xc3\xa9.P\xc3\x89"
       "F",
       "pdf",
       "Tag\xc3\xa9.P\xc3\x89"
       "F.pdf"},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    // Compared through native(), byte for byte, since path equality works on components rather
    // than on the raw text.
    EXPECT_EQ(append_extension(fs::path(c.name), c.extension).native(), c.expected) << c.name;
  }
}

TEST(PathString, PassesValidUnicodeUnchanged) {
  EXPECT_EQ(path_string("/films/Caf\xc3\xa9 Noir.kelvo"), "/films/Caf\xc3\xa9 Noir.kelvo");
  // The byte 0xFF occurs nowhere in UTF-8.
  EXPECT_EQ(path_string("/films/\xff.kelvo").error(), "The chosen path is not valid Unicode.");
  // ED A0 80 would encode the surrogate U+D800. Its bytes have the shape of a three-byte sequence,
  // but UTF-8 excludes surrogates, so a check of the shape alone would let it pass.
  EXPECT_EQ(path_string("/films/\xed\xa0\x80.kelvo").error(),
            "The chosen path is not valid Unicode.");
}

Reply ok(std::string_view json) { return Reply{.ok = true, .json = std::string(json)}; }
// The reply expected when a command answers with a plain text error.
Reply text_error(std::string_view text) { return dispatch_failure(std::string(text)); }

TEST(PickOpenPath, ShowsTheKindsPanelAndReturnsTheChoiceUnchanged) {
  TestApp app;
  app.dialogs.choose("/films/Night Shift.kelvo");
  EXPECT_EQ(app.invoke("pick_open_path", R"({"kind":"Project"})"),
            ok(R"("/films/Night Shift.kelvo")"));
  // The one choice was used up by the first panel, so this second panel ends as a cancel.
  EXPECT_EQ(app.invoke("pick_open_path", R"({"kind":"Receipt"})"), ok("null"))
      << "a cancel is a null";
  // Both requests are recorded in order, the cancelled one included. The project panel has no
  // filters, the receipt panel has its own.
  EXPECT_THAT(
      app.dialogs.shown(),
      ::testing::ElementsAre(PanelRequest{.mode = PanelMode::Folder, .title = "Open project"},
                             PanelRequest{.mode = PanelMode::File,
                                          .title = "Attach receipt",
                                          .filters = filters(OpenKind::Receipt)}));
}

TEST(PickSavePath, ProposesTheLastComponentWithTheKindsExtension) {
  struct Case {
    std::string_view kind;
    std::string_view suggested;
    std::string_view initial_name;
    std::string_view filter;
  };
  const Case cases[] = {
      {"Pdf", "Day 3 call sheet", "Day 3 call sheet.pdf", "PDF"},
      {"Pdf", "exports/Day 3.PDF", "Day 3.PDF", "PDF"},
      {"Project", "My film", "My film.kelvo", "KELVO"},
      {"Html", "call sheet.pdf", "call sheet.pdf.html", "HTML"},
      {"MmsSex", "Day 1/", "Day 1.sex", "SEX"},
      {"Rolodex", "a//./crew", "crew.json", "JSON"},
  };
  for (const Case& c : cases) {
    // A new app per case keeps shown() down to this case's single panel.
    TestApp app;
    // Doubled braces are literal ones in a fmt string. to_text adds the quotes and escapes, so the
    // suggested name's placeholder stands bare.
    const std::string args = fmt::format(R"({{"kind":"{}","suggestedName":{}}})", c.kind,
                                         json::to_text(std::string(c.suggested)));
    // No choice was set, so the panel is cancelled; the request it was shown with is still
    // recorded and is what the case checks.
    EXPECT_EQ(app.invoke("pick_save_path", args), ok("null")) << args;
    const auto shown = app.dialogs.shown();
    ASSERT_EQ(shown.size(), 1u) << args;
    EXPECT_EQ(shown[0].mode, PanelMode::Save);
    EXPECT_EQ(shown[0].title, "Save");
    EXPECT_EQ(shown[0].initial_name, c.initial_name) << args;
    ASSERT_EQ(shown[0].filters.size(), 1u);
    EXPECT_EQ(shown[0].filters[0].name, c.filter) << args;
  }
}

TEST(PickSavePath, ANameWithoutALastComponentShowsNoPanel) {
  TestApp app;
  // Between them these leave no component at all, only ".", or a final "..".
  for (const std::string_view suggested : {"", ".", "..", "exports/..", "/", "//"}) {
    const std::string args = fmt::format(R"({{"kind":"Zip","suggestedName":{}}})",
                                         json::to_text(std::string(suggested)));
    EXPECT_EQ(app.invoke("pick_save_path", args), text_error("Suggest a file name.")) << args;
  }
  // Checked once after the loop, as the app is shared: none of the names may have opened a panel.
  EXPECT_TRUE(app.dialogs.shown().empty());
}

TEST(PickSavePath, ReturnsThePanelsAnswerUnchecked) {
  TestApp app;
  // The name differs from the suggestion and the extension from the kind's, and both must come
  // back as chosen.
  app.dialogs.choose("/exports/renamed.txt");
  EXPECT_EQ(app.invoke("pick_save_path", R"({"kind":"Pdf","suggestedName":"Day 1"})"),
            ok(R"("/exports/renamed.txt")"));
}

TEST(PickDirectory, ShowsAFolderPanelAndRefusesANonUnicodeChoice) {
  TestApp app;
  // 0xFE is no UTF-8 byte either. The panel is still shown, because the check can only run on its
  // answer.
  app.dialogs.choose("/exports/\xfe");
  EXPECT_EQ(app.invoke("pick_directory"), text_error("The chosen path is not valid Unicode."));
  EXPECT_THAT(app.dialogs.shown(),
              ::testing::ElementsAre(
                  PanelRequest{.mode = PanelMode::Folder, .title = "Choose export folder"}));
}

}  // namespace
}  // namespace kelvo::desktop
