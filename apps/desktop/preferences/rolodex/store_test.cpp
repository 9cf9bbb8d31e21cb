/*
 * Exercises the contact store against real files in a temporary folder, through its public
 * functions. The fixture holds the folder and a Preferences loaded from it; a test that needs a
 * fallback list writes the preferences file and reloads. Results are checked by reading the list
 * back, and by opening the bundle directly to inspect its undo history or to plant a value the
 * store itself would not write.
 */
#include "desktop/preferences/rolodex/store.hpp"

#include "core/commands/command.hpp"
#include "core/json/json.hpp"
#include "desktop/testing/files.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace kelvo::desktop::preferences::rolodex {
namespace {

namespace fs = std::filesystem;
using desktop::testing::contents;
using desktop::testing::write;
using store::bundle::Bundle;

// With the last two arguments left out, the entry has empty sources, like a card with no known
// production person.
SavedContact entry(std::string id, std::string name, std::string project = "",
                   std::string person = "") {
  return SavedContact{.source_project = std::move(project),
                      .source_person = std::move(person),
                      .contact = {.id = std::move(id), .name = std::move(name)}};
}

class RolodexStore : public ::testing::Test {
 protected:
  // Preferences whose file keeps `fallback` as its rolodex list.
  void with_fallback(Contacts fallback) {
    ASSERT_TRUE(save(dir.path() / "preferences.json", Settings{.rolodex = std::move(fallback)}));
    // Loaded again because the instance built with the fixture read the folder before this file
    // was written. Call the helper before using `preferences`, since the old instance is destroyed
    // here.
    preferences = Preferences::load(dir.path());
  }
  fs::path bundle_folder() const { return dir.path() / "crew-rolodex"; }
  // Answers 0 both for a bundle that cannot be opened and for one with no steps.
  std::uint32_t undo_depth() const {
    auto bundle = Bundle::open(bundle_folder());
    return bundle ? bundle->history_depths()->undo : 0;
  }
  // Stores `value` under "rolodex" in the bundle's settings, as another program might.
  void store_raw(json::Value value) const {
    auto bundle = Bundle::open(bundle_folder());
    ASSERT_TRUE(bundle);
    auto snapshot = bundle->project_snapshot();
    ProjectDetails details = details_of(snapshot->project);
    // Replaces the whole settings object, so "rolodex" is the only key left afterwards.
    details.settings = json::Value(json::Value::Object{{"rolodex", std::move(value)}});
    ASSERT_TRUE(bundle->executor().apply(Command{command::SetProjectDetails{.value = details}},
                                         store::executor::HistorySource::Ui));
  }

  // Declared before `preferences`, whose initializer uses its path; members are initialized in
  // declaration order and destroyed in reverse.
  store::testing::TempDir dir;
  std::unique_ptr<Preferences> preferences = Preferences::load(dir.path());
  // Has no e-mail, so the saved card is expected to lack one too.
  const Person ana{.name = "Ana", .dept = "Camera", .role = "DP", .phone = "555"};
};

TEST_F(RolodexStore, ReadsTheFallbackWithoutCreatingTheBundle) {
  with_fallback({entry("c1", "Bo"), entry("c2", "Cy")});
  EXPECT_EQ(contacts(*preferences), (Contacts{entry("c1", "Bo"), entry("c2", "Cy")}));
  EXPECT_FALSE(fs::exists(bundle_folder()));
}

TEST_F(RolodexStore, FirstSaveStoresTheFallbackAndTheNewCardInANewPrivateBundle) {
  with_fallback({entry("c1", "Bo"), entry("c2", "Cy")});
  // Taken before the save and compared at the end, to show that the preferences file keeps its
  // exact bytes.
  const std::string before = contents(preferences->path());
  const auto saved = save_contact(*preferences, "film", "p7", ana);
  ASSERT_TRUE(saved) << saved.error();
  // The fixed 4 opens the third group as the version digit, and 8, 9, a or b opens the fourth as
  // the variant.
  EXPECT_TRUE(std::regex_match(
      saved->id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << saved->id;
  EXPECT_EQ(*saved,
            (RolodexPerson{
                .id = saved->id, .name = "Ana", .dept = "Camera", .role = "DP", .phone = "555"}));
  EXPECT_EQ(contacts(*preferences),
            (Contacts{entry("c1", "Bo"), entry("c2", "Cy"), SavedContact{"film", "p7", *saved}}));
  auto bundle = Bundle::open(bundle_folder());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->project_snapshot()->project.title, "Company settings");
  EXPECT_EQ(bundle->project_id(), "crew-rolodex");
  EXPECT_EQ(contents(preferences->path()), before) << "the fallback is never written";
}

TEST_F(RolodexStore, SavingTheSamePersonAgainUpdatesItsEntryInPlaceAsASecondStep) {
  const auto first = save_contact(*preferences, "film", "p7", ana);
  ASSERT_TRUE(first);
  // A second person in the list makes the position visible: had the later save removed and
  // appended Ana's entry, she would no longer be at the front.
  ASSERT_TRUE(save_contact(*preferences, "film", "p9", Person{.name = "Other"}));
  Person renamed = ana;
  renamed.name = "Ana Ruiz";
  const auto second = save_contact(*preferences, "film", "p7", renamed);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, first->id);
  const auto list = contacts(*preferences);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->front().contact.name, "Ana Ruiz");
  // The save of p9 counts too: three saves, three steps.
  EXPECT_EQ(undo_depth(), 3u);
}

TEST_F(RolodexStore, APersonCarryingACardIdReplacesThatCardKeepingItsSources) {
  // Both entries share the id c1. The person saved below has that id but comes from another
  // project, so the match rests on the card id alone, and the first entry keeps film and p1 as its
  // sources.
  with_fallback({entry("c1", "Bo", "film", "p1"), entry("c1", "Twin")});
  const auto saved = save_contact(*preferences, "other-film", "c1", ana);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, "c1");
  const auto list = contacts(*preferences);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], (SavedContact{"film", "p1", *saved}));
  EXPECT_EQ((*list)[1].contact.name, "Twin") << "only the first of two entries sharing an id";
}

TEST_F(RolodexStore, AnEditThatChangesNothingRecordsNoStep) {
  ASSERT_TRUE(save_contact(*preferences, "film", "p7", ana));
  ASSERT_TRUE(edit_contacts(*preferences, [](Contacts&) { return false; }));
  // Still the single step of the save above; the edit that answers true then brings the depth to
  // 2.
  EXPECT_EQ(undo_depth(), 1u);
  ASSERT_TRUE(edit_contacts(*preferences, [](Contacts& list) {
    list.clear();
    return true;
  }));
  EXPECT_EQ(contacts(*preferences), Contacts{});
  EXPECT_EQ(undo_depth(), 2u);
}

TEST_F(RolodexStore, UndoingTheFirstWriteBringsTheFallbackBack) {
  with_fallback({entry("c1", "Bo")});
  ASSERT_TRUE(save_contact(*preferences, "film", "p7", ana));
  {
    // The inner scope closes this bundle before contacts opens it for itself.
    auto bundle = Bundle::open(bundle_folder());
    ASSERT_TRUE(bundle->executor().undo());
  }
  // Undo takes the settings key away again, so although the bundle folder still exists, the read
  // falls back to the preferences list.
  EXPECT_EQ(contacts(*preferences), Contacts{entry("c1", "Bo")});
}

TEST_F(RolodexStore, AStoredValueThatIsNotAListFailsEveryReadAndWrite) {
  ASSERT_TRUE(save_contact(*preferences, "film", "p7", ana));
  // A default json::Value is null: the key is present, but its value is not a list.
  store_raw(json::Value());
  const std::string type_error = "invalid type: null, expected a sequence";
  EXPECT_EQ(contacts(*preferences).error(), type_error);
  EXPECT_EQ(save_contact(*preferences, "film", "p8", ana).error(), type_error);
  // One step from the first save and one from store_raw; the failed save adds none.
  EXPECT_EQ(undo_depth(), 2u) << "nothing written";
}

TEST_F(RolodexStore, APlainFileInThePlaceOfTheBundleIsNeverReplaced) {
  // The path exists, so the read goes on to open it and fails instead of answering the fallback.
  // The save meets the same error, and the file keeps its text.
  std::ofstream(bundle_folder()) << "not a bundle";
  const auto read = contacts(*preferences);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(save_contact(*preferences, "film", "p7", ana).error(), read.error());
  EXPECT_EQ(contents(bundle_folder()), "not a bundle");
}

}  // namespace
}  // namespace kelvo::desktop::preferences::rolodex
