/*
 * Follows one review of a revised script through preview_script_revision: a first preview supplies
 * the fingerprint, and later calls send it back with choices. Good choices settle doubtful
 * matches, bad ones are refused, and an edit to a stored scene makes the same review stale. The
 * order matters: the scene edit comes last because it invalidates the fingerprint that the earlier
 * calls use.
 */
#include "desktop/import/preview.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;

// Two unnumbered scenes with one heading: which is which stays in doubt.
constexpr std::string_view draft =
    "INT. HOUSE - DAY\n\nAnn waits.\n\nINT. HOUSE - DAY\n\nAnn leaves.\n\n"
    "EXT. ROAD - NIGHT\n\nRain.\n";
// Only the second house scene's action differs from the first draft.
constexpr std::string_view revised =
    "INT. HOUSE - DAY\n\nAnn waits.\n\nINT. HOUSE - DAY\n\nAnn is gone.\n\n"
    "EXT. ROAD - NIGHT\n\nRain.\n";

// The review is pasted in as raw JSON, so the caller may pass null or a whole object.
std::string preview_args(const fs::path& path, std::string_view review) {
  return fmt::format(R"({{"path":{},"review":{}}})", json::to_text(path.string()), review);
}

// The command fails with one text and never with the edit prefix.
std::string text(std::string_view sentence) {
  return failure_reply(ErrorForm::Text, std::string(sentence)).json;
}

// Choices are raw JSON as well: [[1,0]] pairs draft scene 1 with stored scene 0, both counted from
// zero.
std::string review(std::string_view fingerprint, std::string_view choices) {
  return fmt::format(R"({{"fingerprint":"{}","choices":{}}})", fingerprint, choices);
}

TEST(PreviewScriptRevision, ReviewsAreCheckedAgainstTheScenesAndTheirOptions) {
  testing::DiskProject project;
  const fs::path dir = project.dir.path();
  testing::write(dir / "white.fountain", draft);
  testing::write(dir / "blue.fountain", revised);
  testing::TestApp app(project.folder, true);
  ASSERT_TRUE(
      app.invoke("import_script", fmt::format(R"({{"path":{},"revision":null}})",
                                              json::to_text((dir / "white.fountain").string())))
          .ok);
  const Reply first =
      app.invoke("preview_script_revision", preview_args(dir / "blue.fountain", "null"));
  ASSERT_TRUE(first.ok) << first.json;
  const auto shown = json::from_text<RevisionPreview>(first.json);
  ASSERT_TRUE(shown);
  // The road scene has a heading of its own, so just the two house scenes have options.
  ASSERT_EQ(shown->options.size(), 2u);
  EXPECT_EQ(shown->options[0].candidates, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(shown->ambiguous.size(), 2u);
  const std::string& print = shown->fingerprint;

  // A choice settles the doubt: the second draft scene is the first stored one.
  const Reply chosen = app.invoke("preview_script_revision",
                                  preview_args(dir / "blue.fountain", review(print, "[[1,0]]")));
  ASSERT_TRUE(chosen.ok) << chosen.json;
  const auto settled = json::from_text<RevisionPreview>(chosen.json);
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->fingerprint, print);
  // With stored scene 0 taken by draft scene 1, draft scene 0 is left with stored scene 1.
  EXPECT_EQ(settled->options[0].suggested, std::optional<std::uint32_t>(1));
  EXPECT_LT(settled->ambiguous.size(), shown->ambiguous.size());

  const std::string distinct = text("Choose a distinct matching scene for each incoming heading.");
  struct Case {
    std::string_view fault;
    std::string review;
    std::string reply;
  };
  // The first four carry the right fingerprint, so it is the choices that fail. The last has no
  // choices at all and fails on the fingerprint.
  const Case cases[] = {
      {"one stored scene for two draft scenes", review(print, "[[0,1],[1,1]]"), distinct},
      {"a draft scene decided twice", review(print, "[[0,1],[0,0]]"), distinct},
      {"a draft scene beyond doubt", review(print, "[[2,2]]"), distinct},
      {"a draft scene that does not exist", review(print, "[[7,0]]"), distinct},
      {"another file's fingerprint", review(std::string(64, '0'), "[]"),
       text("A draft changed. Reopen the revision to compare it again.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        app.invoke("preview_script_revision", preview_args(dir / "blue.fountain", c.review)).json,
        c.reply)
        << c.fault;
  }

  // Any scene edit outdates the review; an element does not.
  ASSERT_EQ(testing::seed(app, {testing::element("lamp", "Props")}), "");
  // The same print still holds because it covers the scenes and the file, not the elements.
  EXPECT_TRUE(app.invoke("preview_script_revision",
                         preview_args(dir / "blue.fountain", review(print, "[]")))
                  .ok);
  auto snapshot = json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
  ASSERT_TRUE(snapshot);
  Scene edited = snapshot->scenes[2].second;
  // The synopsis is not part of the script, yet it is enough to change the fingerprint.
  edited.synopsis = "Rain on the road.";
  ASSERT_EQ(
      testing::seed(app,
                    {Command{command::SetScene{.id = snapshot->scenes[2].first, .value = edited}}}),
      "");
  // This choice was accepted earlier; now the stale print refuses it.
  EXPECT_EQ(app.invoke("preview_script_revision",
                       preview_args(dir / "blue.fountain", review(print, "[[1,0]]")))
                .json,
            text("A draft changed. Reopen the revision to compare it again."));
}

}  // namespace
}  // namespace kelvo::desktop::imports
