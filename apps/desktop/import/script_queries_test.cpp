/*
 * Drives the query commands through the app's JSON interface, first on an empty project and then
 * on a small imported screenplay. The import supplies the scenes, the cast element and its tag
 * that the later checks depend on. The same name is looked up first as plain text and then through
 * its element, which shows how the two answers differ.
 */
#include "desktop/import/script_queries.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop::imports {
namespace {

using testing::TestApp;

TEST(ScriptQueries, PaginateAndFindWholeWordsOverTheImportedScript) {
  TestApp app;
  EXPECT_EQ(app.invoke("get_script_pagination").json,
            R"({"last_page":null,"estimated":false,"scenes":[]})");
  const store::testing::TempDir dir;
  // The action line mixes whole-word uses of Ann with longer words that merely contain it: Anne,
  // Joanna and Ann2 must not count.
  testing::write(dir.path() / "draft.fountain",
                 "INT. KITCHEN - DAY\n\nAnn, Ann's cup, Ann-Marie, Anne, Joanna, Ann2.\n\nANN\n"
                 "Hi.\n\nEXT. PIER - NIGHT\n\nNobody.\n");
  ASSERT_TRUE(app.invoke("import_script",
                         fmt::format(R"({{"path":{}}})",
                                     json::to_text((dir.path() / "draft.fountain").string())))
                  .ok);
  auto pagination = json::from_text<ScriptPagination>(app.invoke("get_script_pagination").json);
  ASSERT_TRUE(pagination);
  ASSERT_EQ(pagination->scenes.size(), 2u);
  EXPECT_TRUE(pagination->estimated);
  ASSERT_TRUE(pagination->last_page);
  // Both short scenes fit on page 1, because the count runs on from scene to scene.
  EXPECT_EQ(pagination->last_page->number, 1u);

  auto mentions = json::from_text<std::vector<reports::ElementMention>>(
      app.invoke("find_name_mentions", R"({"name":"  ann  "})").json);
  ASSERT_TRUE(mentions);
  // Ann, Ann's, Ann-Marie in the action, and the cue.
  EXPECT_EQ(mentions->size(), 4u);
  // ANN is already tagged by the import, yet a search by bare name reports no mention as tagged.
  for (const auto& mention : *mentions) EXPECT_FALSE(mention.already_tagged);
  EXPECT_EQ(app.invoke("find_name_mentions", R"({"name":"   "})").json, "[]");

  auto snapshot = json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
  ASSERT_TRUE(snapshot);
  const auto ann = std::find_if(snapshot->elements.begin(), snapshot->elements.end(),
                                [](const auto& e) { return e.second.name == "ANN"; });
  ASSERT_NE(ann, snapshot->elements.end());
  const std::string element = fmt::format(R"({{"elementId":"{}"}})", ann->first);
  auto tagged = json::from_text<std::vector<reports::ElementMention>>(
      app.invoke("find_element_mentions", element).json);
  ASSERT_TRUE(tagged);
  EXPECT_EQ(tagged->size(), 4u);
  for (const auto& mention : *tagged) EXPECT_TRUE(mention.already_tagged);
  // Occurrences follow tags, not text: the four mentions above give one entry, for the first
  // scene, with the import's quantity of 1 and no span.
  EXPECT_EQ(app.invoke("get_element_occurrences", element).json,
            fmt::format(R"([{{"scene_id":"{}","scene_number":null,"span":null,"quantity":1}}])",
                        snapshot->scenes[0].first));
  // An unknown element id gives an empty list, not a failure.
  EXPECT_EQ(app.invoke("get_element_occurrences", R"({"elementId":"none"})").json, "[]");
}

}  // namespace
}  // namespace kelvo::desktop::imports
