/*
 * Drives the rolodex commands by name through TestApp::invoke and checks the JSON replies, the
 * order of cards, the refusals, the events and the undo. Directory people go straight into the
 * open bundle through add_person, and listed reads the cards back through the list command. The
 * save command makes the card ids, so tests take them from its reply or from listed before
 * building a later request.
 */
#include "desktop/preference_commands/rolodex.hpp"

#include "core/json/json.hpp"
#include "desktop/preferences/rolodex/store.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop::preferences::rolodex {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// The session lock lasts until this helper returns, so it is released before the test invokes a
// command that needs the session.
void add_person(TestApp& app, std::string id, Person person) {
  auto session = app.app().lock_session();
  auto bundle = session->editable_bundle();
  ASSERT_TRUE(bundle) << bundle.error();
  ASSERT_TRUE((*bundle)->executor().apply(
      Command{command::SetPerson{.id = std::move(id), .value = std::move(person)}},
      store::executor::HistorySource::Ui));
}

// A refused reply is reported here with its JSON, and the empty fallback lets the calling test go
// on to its own comparison.
std::vector<RolodexPerson> listed(TestApp& app) {
  const Reply reply = app.invoke("list_rolodex_people");
  EXPECT_TRUE(reply.ok) << reply.json;
  return json::from_text<std::vector<RolodexPerson>>(reply.json)
      .value_or(std::vector<RolodexPerson>{});
}

TEST(RolodexCommands, ListByNameThenIdInByteOrder) {
  TestApp app;
  // The cards are stored directly because the order and the repeated row depend on ids chosen by
  // the test.
  ASSERT_TRUE(edit_contacts(*app.preferences, [](Contacts& list) {
    for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{
             {"c3", "ana"}, {"c2", "Bo"}, {"c9", "Ana"}, {"c1", "Ana"}, {"c1", "Ana"}}) {
      list.push_back(SavedContact{.contact = {.id = id, .name = name}});
    }
    return true;
  }));
  std::vector<std::pair<std::string, std::string>> order;
  for (const RolodexPerson& card : listed(app)) order.emplace_back(card.name, card.id);
  // Capitals come before small letters in bytes ('B' is 0x42, 'a' is 0x61), so "ana" follows "Bo".
  // The id orders the three "Ana" cards, and the two equal c1 rows both stay.
  EXPECT_EQ(order, (std::vector<std::pair<std::string, std::string>>{
                       {"Ana", "c1"}, {"Ana", "c1"}, {"Ana", "c9"}, {"Bo", "c2"}, {"ana", "c3"}}));
}

TEST(RolodexCommands, SaveAddAndUndoWorkAcrossProductions) {
  TestApp app;
  add_person(app, "p1", Person{.name = "Ana", .dept = "Camera", .role = "DP", .email = "a@x.org"});
  EXPECT_EQ(app.invoke("save_person_to_rolodex", R"({"personId":"nobody"})"),
            (Reply{.ok = false, .json = R"("The directory person could not be found.")"}));
  const Reply saved = app.invoke("save_person_to_rolodex", R"({"personId":"p1"})");
  ASSERT_TRUE(saved.ok) << saved.json;
  const auto card = json::from_text<RolodexPerson>(saved.json);
  ASSERT_TRUE(card);
  EXPECT_EQ(listed(app), std::vector{*card});

  // The same request is sent three times below; only the state of the open directory changes its
  // outcome.
  const std::string add = R"({"id":")" + card->id + R"("})";
  const Reply refused =
      failure_reply(ErrorForm::Message,
                    "Invalid command: This Rolodex person is already in the project directory.");
  EXPECT_EQ(app.invoke("add_rolodex_person", add), refused)
      << "its source person is still in this directory";
  EXPECT_EQ(app.invoke("add_rolodex_person", R"({"id":"unknown"})"),
            failure_reply(ErrorForm::Message, "The Rolodex person could not be found."));

  // The new project becomes the open one and has no p1, so the card refused above can now be
  // added.
  ASSERT_TRUE(app.invoke("create_sandbox_project", R"({"title":"Second Film"})").ok);
  // Earlier events are dropped so that the count below covers the add alone.
  app.events.clear();
  EXPECT_EQ(app.invoke("add_rolodex_person", add),
            (Reply{.ok = true, .json = "\"" + card->id + "\""}));
  {
    // The lock is a temporary that ends with this statement; the snapshot is then read without it.
    // The person is found under the card's id, not under p1.
    auto snapshot = app.app().lock_session()->snapshot();
    const Person* added = json::find_keyed<Person>(snapshot->people, card->id);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->email, "a@x.org");
  }
  ASSERT_EQ(app.events.emitted().size(), 2u);
  EXPECT_EQ(app.events.emitted()[0].name, "history-changed");
  EXPECT_EQ(app.invoke("add_rolodex_person", add), refused) << "added twice";

  // The newest rolodex change is still the save, because adding the card to the project changed
  // only the production. Undoing it empties the list.
  EXPECT_EQ(app.invoke("undo_rolodex_change"), (Reply{.ok = true, .json = "null"}));
  EXPECT_TRUE(listed(app).empty());
}

TEST(RolodexCommands, RemoveAndUndoCreateTheBundleButWriteNothingWhenThereIsNothingToDo) {
  TestApp app;
  const fs::path folder = app.data_folder() / "crew-rolodex";
  EXPECT_EQ(app.invoke("remove_rolodex_person", R"({"id":"none"})"),
            (Reply{.ok = true, .json = "null"}));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(app.invoke("undo_rolodex_change"), (Reply{.ok = true, .json = "null"}));
  auto bundle = store::bundle::Bundle::open(folder);
  ASSERT_TRUE(bundle);
  // A depth of zero shows that neither the removal of an unknown id nor the empty undo recorded a
  // step.
  EXPECT_EQ(bundle->history_depths()->undo, 0u);
}

TEST(RolodexCommands, RemovingDropsEveryCardWithTheIdInOneStep) {
  TestApp app;
  add_person(app, "p1", Person{.name = "Ana"});
  add_person(app, "p2", Person{.name = "Bo"});
  ASSERT_TRUE(app.invoke("save_person_to_rolodex", R"({"personId":"p1"})").ok);
  ASSERT_TRUE(app.invoke("save_person_to_rolodex", R"({"personId":"p2"})").ok);
  const auto cards = listed(app);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].name, "Ana");
  EXPECT_EQ(app.invoke("remove_rolodex_person", R"({"id":")" + cards[0].id + R"("})"),
            (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(listed(app), std::vector{cards[1]});
  // This removal matches no card and so must add no step; otherwise the undo below would revert it
  // and Ana's card would stay missing.
  EXPECT_EQ(app.invoke("remove_rolodex_person", R"({"id":"absent"})"),
            (Reply{.ok = true, .json = "null"}));
  ASSERT_TRUE(app.invoke("undo_rolodex_change").ok);
  EXPECT_EQ(listed(app), cards) << "the undo reverts the removal made before the failed one";
}

TEST(RolodexCommands, AddingToAProjectOpenedReadOnlyIsRefused) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::make_bundle(folder);
  TestApp app(folder, false);
  // The card is stored through the preferences, so it exists and the refusal below comes from the
  // project, not from a failed lookup.
  ASSERT_TRUE(save_contact(*app.preferences, "x", "y", Person{.name = "Bo"}));
  const auto cards = listed(app);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(app.invoke("add_rolodex_person", R"({"id":")" + cards[0].id + R"("})"),
            failure_reply(ErrorForm::Message, "Reopen the project to edit it."));
}

}  // namespace
}  // namespace kelvo::desktop::preferences::rolodex
