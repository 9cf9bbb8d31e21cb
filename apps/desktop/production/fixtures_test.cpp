/*
 * Drives the catalogue and favourites commands through a TestApp, comparing the JSON replies and
 * then the settings stored on disk. The tests fix the order of the rows, the exact matching of
 * ids, and what undo brings back.
 */
#include "desktop/production/fixtures.hpp"

#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::TestApp;

Reply ok(std::string json) { return Reply{.ok = true, .json = std::move(json)}; }

// Cuts the reply from the favourites key to its end, closing brace included, which works because
// that field comes last. A reply without the key is returned whole, so a failed comparison shows
// the error.
std::string favorites(TestApp& app) {
  const Reply reply = app.invoke("get_fixture_catalogue");
  const auto at = reply.json.find(R"("favorites":)");
  return at == std::string::npos ? reply.json : reply.json.substr(at);
}

TEST(FixtureCatalogue, TheLightsInCatalogueOrderAndTheGripKit) {
  TestApp app;
  const Reply catalogue = app.invoke("get_fixture_catalogue");
  ASSERT_TRUE(catalogue.ok) << catalogue.json;
  EXPECT_TRUE(catalogue.json.starts_with(
      R"({"fixtures":[{"id":"led-panel-60","name":"60 W LED panel","watts":60},)"));
  // Searching for two neighbouring rows as one string also checks that the tungsten lights follow
  // directly after the largest COB.
  EXPECT_NE(
      catalogue.json.find(R"({"id":"led-cob-1200","name":"1200 W COB LED","watts":1200},)"
                          R"({"id":"tungsten-300","name":"300 W tungsten Fresnel","watts":300})"),
      std::string::npos);
  EXPECT_TRUE(catalogue.json.ends_with(
      R"({"id":"hmi-4000","name":"4 kW HMI","watts":4000}],"favorites":[]})"));
  EXPECT_EQ(
      app.invoke("get_grip_catalogue"),
      ok(R"([{"id":"grip-floppy-4x4","name":"4x4 floppy","watts":0},{"id":"grip-flag-18x24","name":"18x24 flag","watts":0},)"
         R"({"id":"grip-frame-4x4","name":"4x4 diffusion frame","watts":0},{"id":"grip-c-stand","name":"C-stand","watts":0},)"
         R"({"id":"grip-apple-box","name":"Apple box","watts":0}])"));
}

TEST(FixtureFavorites, StoredAsAnAscendingSetOfCatalogueIdsAndUndone) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    // The repeated id collapses and the rest are sorted, so four entries given become three
    // stored. A grip item is accepted as a favourite too.
    EXPECT_EQ(app.invoke("set_fixture_favorites",
                         R"({"fixtureIds":["hmi-575","grip-c-stand","hmi-575","led-panel-60"]})"),
              ok(R"(["ProjectChanged"])"));
    EXPECT_EQ(app.events.emitted().front().name, "history-changed");
    EXPECT_EQ(favorites(app), R"("favorites":["grip-c-stand","hmi-575","led-panel-60"]})");
    const Reply outside =
        failure_reply(ErrorForm::Message, "A fixture favorite is outside the fixture catalogue.");
    // Ids match exactly: a capital letter or a space at either end is refused, and one unknown id
    // refuses the whole list.
    for (std::string_view ids :
         {R"(["HMI-575"])", R"([" hmi-575"])", R"(["hmi-575 "])", R"(["hmi-575","nope"])"}) {
      EXPECT_EQ(app.invoke("set_fixture_favorites", fmt::format(R"({{"fixtureIds":{}}})", ids)),
                outside)
          << ids;
    }
    EXPECT_FALSE(app.invoke("set_fixture_favorites", R"({"fixtureIds":[7]})").ok);
    EXPECT_EQ(app.invoke("set_fixture_favorites", R"({"fixtureIds":[]})"),
              ok(R"(["ProjectChanged"])"));
    EXPECT_EQ(favorites(app), R"("favorites":[]})");
    // The refused calls left no step behind, so a single undo reverts the clearing and brings the
    // three favourites back.
    ASSERT_TRUE(app.invoke("undo").ok);
    EXPECT_EQ(favorites(app), R"("favorites":["grip-c-stand","hmi-575","led-panel-60"]})");
  }
  EXPECT_EQ(
      project.query_text("SELECT json_extract(settings_json, '$.fixture_favorites') FROM projects"),
      R"(["grip-c-stand","hmi-575","led-panel-60"])");
}

TEST(FixtureFavorites, OnlyTextEntriesOfTheStoredArrayRead) {
  DiskProject project;
  // The row is written before the app opens the project. The number and the null are skipped on
  // reading, and the duplicate collapses.
  ASSERT_TRUE(project.run_sql(
      R"(UPDATE projects SET settings_json = '{"fixture_favorites":["hmi-575",7,null,"hmi-575"]}')"));
  TestApp app(project.folder, true);
  EXPECT_EQ(favorites(app), R"("favorites":["hmi-575"]})");
}

}  // namespace
}  // namespace kelvo::desktop
