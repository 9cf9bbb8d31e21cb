/*
 * Drives the dispatcher from call to reply with scripted panels in place of real ones. Most tests
 * send a name and JSON text through the TestApp helper and compare the whole Reply, so exact
 * wording and error shape are both pinned down. The panel tests first script how the next panel
 * behaves, then make the call that opens it.
 */
#include "desktop/app/app.hpp"

#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <string_view>

namespace kelvo::desktop {
namespace {

using testing::TestApp;
namespace fs = std::filesystem;

// Expected reply for a failure that is plain text, in contrast to message below, which builds the
// ErrorForm::Message shape.
Reply error(std::string_view text) { return dispatch_failure(std::string(text)); }
Reply message(std::string_view text) {
  return failure_reply(ErrorForm::Message, std::string(text));
}

TEST(Dispatch, NamesMatchExactly) {
  TestApp app;
  // Near misses of one real name: a capital, a trailing space, a missing last letter, nothing at
  // all and all capitals. A lookup that trimmed, folded case or matched prefixes would fail here.
  for (const std::string_view name :
       {"Pick_directory", "pick_directory ", "pick_director", "", "PICK_DIRECTORY"}) {
    EXPECT_EQ(app.invoke(name), error("Command " + std::string(name) + " not found"))
        << '"' << name << '"';
  }
  EXPECT_EQ(app.invoke("pick_directory"), (Reply{.ok = true, .json = "null"}));
}

TEST(Dispatch, ArgumentErrorsNameTheCommandAndKey) {
  struct Case {
    std::string_view name;
    std::string_view args;
    std::string_view error;
  };
  // The texts are compared whole, so the order of checks shows: with `{}` both keys of
  // pick_save_path are missing, yet only `kind` is reported. A missing key, a wrong type and an
  // unknown variant each have their own wording.
  const Case cases[] = {
      {"pick_save_path", R"({"kind":"Pdf"})",
       "invalid args `suggestedName` for command `pick_save_path`: command pick_save_path missing "
       "required key suggestedName"},
      // The first declared argument is reported first.
      {"pick_save_path", "{}",
       "invalid args `kind` for command `pick_save_path`: command pick_save_path missing required "
       "key kind"},
      // snake_case keys are not the keys the interface sends.
      {"pick_save_path", R"({"kind":"Pdf","suggested_name":"Day 1"})",
       "invalid args `suggestedName` for command `pick_save_path`: command pick_save_path missing "
       "required key suggestedName"},
      {"pick_open_path", R"({"kind":5})",
       "invalid args `kind` for command `pick_open_path`: invalid type: integer `5`, expected "
       "string or map"},
      {"pick_open_path", R"({"kind":"project"})",
       "invalid args `kind` for command `pick_open_path`: unknown variant `project`, expected one "
       "of `Project`, "
       "`Script`, `PeopleCsv`, `BudgetImport`, `MmsSex`, `RoomPlan`, `SetProgress`, `Rolodex`, "
       "`Image`, `Receipt`"},
      {"pick_save_path", R"({"kind":"Pdf","suggestedName":null})",
       "invalid args `suggestedName` for command `pick_save_path`: invalid type: null, expected a "
       "string"},
      // A payload that is not an object has no keys.
      {"delete_bundle", "[\"/tmp/a.kelvo\"]",
       "invalid args `path` for command `delete_bundle`: command delete_bundle missing required "
       "key path"},
      {"reveal_in_file_manager", "not json",
       "invalid args `path` for command `reveal_in_file_manager`: command reveal_in_file_manager "
       "missing required key path"},
  };
  TestApp app;
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke(c.name, c.args), error(c.error)) << c.name << " " << c.args;
  }
  EXPECT_TRUE(app.dialogs.shown().empty()) << "no panel may open for a refused call";
}

// `window` and `extra` are not arguments of the command. The call must still reach the panel and
// give the same null result as an unscripted pick.
TEST(Dispatch, ExtraKeysAreIgnored) {
  TestApp app;
  EXPECT_EQ(app.invoke("pick_open_path", R"({"kind":"Image","window":"main","extra":[1,2]})"),
            (Reply{.ok = true, .json = "null"}));
}

TEST(Dispatch, EachCommandFailsInItsOwnErrorForm) {
  // Both calls are refused for the same relative path with the same sentence, so only the form
  // around the sentence differs between the two commands.
  TestApp app;
  EXPECT_EQ(app.invoke("delete_bundle", R"({"path":"film.kelvo"})"),
            message("Choose an absolute file or project path."));
  EXPECT_EQ(app.invoke("reveal_in_file_manager", R"({"path":"film.kelvo"})"),
            error("Choose an absolute file or project path."));
}

TEST(Dispatch, PathsWithANulAreRefusedBeforeAnyFileIsTouched) {
  const store::testing::TempDir dir;
  // Cut at the NUL, each path would name this bundle, which must not appear.
  const std::string cut = (dir.path() / "film.kelvo").string();
  const std::string held = cut + "\\u0000.pdf";
  constexpr std::string_view sentence = "Choose a path without NUL characters.";
  struct Case {
    std::string_view name;
    // An owned string, unlike in the table above, because these arguments are joined at run time
    // and a view would outlive the temporary.
    std::string args;
    Reply reply;
  };
  const Case cases[] = {
      {"create_project", R"({"title":"Film","path":")" + held + R"("})", message(sentence)},
      {"open_bundle", R"({"path":")" + held + R"("})", error(sentence)},
      {"duplicate_bundle", R"({"sourcePath":"/nowhere.kelvo","destPath":")" + held + R"("})",
       message(sentence)},
      {"delete_bundle", R"({"path":")" + held + R"("})", message(sentence)},
      {"reveal_in_file_manager", R"({"path":")" + held + R"("})", error(sentence)},
      {"import_asset", R"({"path":")" + held + R"("})", message(sentence)},
      {"open_bundle", R"({"path":"\u0000/film.kelvo"})", error(sentence)},
  };
  TestApp app;
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke(c.name, c.args), c.reply) << c.name << " " << c.args;
    // Checked after each call rather than once at the end, so a failure names the command that
    // created the file.
    EXPECT_FALSE(fs::exists(cut)) << c.name;
  }
  EXPECT_TRUE(app.dialogs.shown().empty());
}

TEST(Dispatch, AFaultInsideACommandBecomesItsError) {
  TestApp app;
  // The scripted throw is used up by the first call. The second one below finds nothing scripted
  // and gets the plain null result.
  app.dialogs.script({.kind = testing::ScriptedDialogs::Step::Kind::Throw});
  const Reply reply = app.invoke("pick_directory");
  EXPECT_FALSE(reply.ok);
  // The task number is matched as digits only, since it depends on how many calls ran before. The
  // reply is JSON text, so the inner quotes carry a backslash, which the pattern has to match too.
  EXPECT_THAT(reply.json,
              ::testing::MatchesRegex(
                  R"re("task [0-9]+ panicked with message \\"the panel service failed\\"")re"));
  // The application goes on serving calls.
  EXPECT_EQ(app.invoke("pick_directory"), (Reply{.ok = true, .json = "null"}));
}

TEST(Dispatch, AnOpenPanelHoldsUpNoOtherCall) {
  TestApp app;
  app.dialogs.script({.kind = testing::ScriptedDialogs::Step::Kind::Hold});
  std::promise<Reply> picked;
  // Goes to App::invoke directly because the helper returns the Reply itself and could not return
  // while the panel is held. True here means only that the command was found; its answer comes
  // later through the promise.
  ASSERT_TRUE(app.app().invoke("pick_open_path", R"({"kind":"Project"})", "main",
                               [&picked](Reply r) { picked.set_value(std::move(r)); }));
  // The panel is open; the project can still be read.
  EXPECT_TRUE(app.invoke("get_project_snapshot").ok);
  // The pick runs in its own task and may not have reached the panel yet, so the test waits for it
  // before releasing it.
  app.dialogs.wait_held(1);
  ASSERT_TRUE(app.dialogs.release(fs::path("/films/Night Shift.kelvo")));
  auto answer = picked.get_future();
  // The wait is bounded so that a lost reply fails the test instead of hanging it.
  ASSERT_EQ(answer.wait_for(testing::test_patience), std::future_status::ready);
  EXPECT_EQ(answer.get(), (Reply{.ok = true, .json = R"("/films/Night Shift.kelvo")"}));
}

TEST(Dispatch, ADroppedPanelAnswersChannelClosed) {
  TestApp app;
  // A panel that goes away without answering must give an error, not the null result an unscripted
  // panel gives.
  app.dialogs.script({.kind = testing::ScriptedDialogs::Step::Kind::Drop});
  EXPECT_EQ(app.invoke("pick_directory"), error("channel closed"));
}

}  // namespace
}  // namespace kelvo::desktop
