/*
 * Tests the screenplay import, mostly through the app's commands on a project folder on disk and
 * once directly on an in-memory bundle. The tests write small Fountain drafts, import them as a
 * first script or as a revision, and read the project back as a snapshot. They check what one
 * import adds, what it keeps from earlier data, and that a refused import leaves the project and
 * its undo history as they were. Whole JSON replies are compared where nothing may change, and
 * parsed snapshots where single values matter.
 */
#include "desktop/import/script.hpp"

#include "core/json/json.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;
using testing::write;

// Ann speaks in the kitchen only and Bob in both scenes, once with an (O.S.) extension that must
// not make him a second person. That gives two cast members and three scene tags.
constexpr std::string_view first_draft =
    "INT. KITCHEN - DAY\n\nAnn pours coffee.\n\nANN\nMorning.\n\nBOB (O.S.)\nHi.\n\n"
    "EXT. PIER - NIGHT\n\nBOB\nCold out here.\n";

// Scene one rewritten, a new scene added at the end.
constexpr std::string_view second_draft =
    "INT. KITCHEN - DAY\n\nAnn pours tea.\n\nANN\nMorning.\n\nBOB (O.S.)\nHi.\n\n"
    "EXT. PIER - NIGHT\n\nBOB\nCold out here.\n\nINT. CAR - NIGHT\n\nCARL\nDrive.\n";

// The path is quoted as a JSON string, but `revision` is pasted in as raw JSON, so callers pass a
// complete object. The default null asks for a first import.
std::string import_args(const fs::path& path, std::string_view revision = "null") {
  return fmt::format(R"({{"path":{},"revision":{}}})", json::to_text(path.string()), revision);
}

ProjectSnapshot snapshot_of(TestApp& app) {
  const Reply reply = app.invoke("get_project_snapshot");
  auto snapshot = json::from_text<ProjectSnapshot>(reply.json);
  // A reply that is not a snapshot, such as a failure, ends the test with its text as the
  // exception message.
  if (!snapshot) throw std::runtime_error(reply.json);
  return std::move(*snapshot);
}

// Holds the raw replies, so equality covers every field the app reports as well as the undo and
// redo depths.
struct State {
  std::string snapshot;
  std::string history;
  friend bool operator==(const State&, const State&) = default;
};

State state_of(TestApp& app) {
  return {app.invoke("get_project_snapshot").json, app.invoke("get_history_status").json};
}

// Builds the expected reply with failure_reply, so the tests state just the sentence and not its
// JSON form.
std::string message(std::string_view sentence) {
  return failure_reply(ErrorForm::Message, std::string(sentence)).json;
}

TEST(ImportScript, FirstImportMakesScenesCastAndTagsAsOneUndoStep) {
  DiskProject project;
  write(project.dir.path() / "draft.fountain", first_draft);
  TestApp app(project.folder, true);
  // Number 3 sits on a Props element on purpose: numbering must look beyond the cast. Both
  // elements go in as one undo step, which the depth check below counts on.
  ASSERT_EQ(
      testing::seed(
          app,
          {testing::element("lamp", "Props"),
           Command{command::SetElement{
               .id = "old", .value = Element{.category = "Props", .name = "Old", .cast_num = 3}}}}),
      "");
  const State before = state_of(app);
  const Reply reply =
      app.invoke("import_script", import_args(project.dir.path() / "draft.fountain"));
  ASSERT_TRUE(reply.ok) << reply.json;
  const auto emitted = app.events.emitted();
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted[0].name, "history-changed");
  // The history notice comes first, and the project events carry exactly the JSON returned to the
  // caller.
  EXPECT_EQ(emitted[1], (testing::RecordingEvents::Emitted{"project-events", reply.json}));

  const ProjectSnapshot after = snapshot_of(app);
  ASSERT_EQ(after.revisions.size(), 1u);
  EXPECT_EQ(after.revisions[0].second.label, "Original script");
  EXPECT_EQ(after.revisions[0].second.color, "White");
  EXPECT_EQ(after.revisions[0].second.source_format, ScriptFormat::Fountain);
  EXPECT_EQ(after.project.active_revision, after.revisions[0].first);
  ASSERT_EQ(after.scenes.size(), 2u);
  for (std::size_t i = 0; i < after.scenes.size(); ++i) {
    EXPECT_EQ(after.scenes[i].second.status, SceneStatus::Added);
    EXPECT_EQ(after.scenes[i].second.sort_key, i);
  }
  EXPECT_EQ(after.scenes[0].second.script.heading, "INT. KITCHEN - DAY");
  // Cast numbers go on from the highest of any category.
  std::map<std::string, std::pair<std::string, std::uint32_t>> cast;
  // The seeded Props elements are left out. A cast member without a number would show up as 0 and
  // fail the checks below.
  for (const auto& [id, element] : after.elements) {
    if (element.category == "Cast") cast[element.name] = {id, element.cast_num.value_or(0)};
  }
  ASSERT_EQ(cast.size(), 2u);
  // The highest existing number is 3, so ANN, who speaks first, gets 4 and BOB gets 5.
  EXPECT_EQ(cast["ANN"].second, 4u);
  EXPECT_EQ(cast["BOB"].second, 5u);
  std::set<std::pair<std::string, std::string>> tags;
  for (const SceneTag& tag : after.tags) {
    // An imported tag has quantity 1 and no span, since it stands for the scene as a whole.
    EXPECT_EQ(tag.tag, (Tag{.quantity = 1}));
    tags.emplace(tag.scene_id, tag.element_id);
  }
  const std::string& kitchen = after.scenes[0].first;
  const std::string& pier = after.scenes[1].first;
  EXPECT_EQ(tags, (std::set<std::pair<std::string, std::string>>{{kitchen, cast["ANN"].first},
                                                                 {kitchen, cast["BOB"].first},
                                                                 {pier, cast["BOB"].first}}));
  // One step for the seed and one for the whole import, although the import wrote a revision,
  // scenes, elements and tags.
  EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":2,"redo_depth":0})");

  const State imported = state_of(app);
  ASSERT_TRUE(app.invoke("undo").ok);
  // Just the snapshots are compared: after an undo the history holds a redo step, so the full
  // states differ.
  EXPECT_EQ(state_of(app).snapshot, before.snapshot);
  ASSERT_TRUE(app.invoke("redo").ok);
  EXPECT_EQ(state_of(app).snapshot, imported.snapshot);
}

TEST(ImportScript, RefusalsComeInOrderAndChangeNothing) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  write(dir / "draft.fountain", first_draft);
  write(dir / "draft.txt", first_draft);
  write(dir / "draft", first_draft);
  write(dir / "notes.fountain", "Just a note.\n");
  // One byte past the limit, 33,554,433 in all, is the smallest file that must be refused for its
  // size.
  write(dir / "huge.fountain", std::string(max_script_bytes + 1, 'a'));
  fs::create_directory(dir / "folder.fdx");
  // A plain blocking open of a FIFO for reading waits until a writer appears, so an intake that
  // opened it that way would hang here instead of failing.
  ASSERT_EQ(::mkfifo((dir / "pipe.fountain").c_str(), 0600), 0);
  // The link has an accepted extension but leads to a device, so the file type has to be judged on
  // the link's target.
  fs::create_symlink("/dev/null", dir / "device.fountain");
  // The expected text is taken from the system's own error, so the check does not depend on the
  // platform's wording.
  const std::string missing =
      system_text(std::make_error_code(std::errc::no_such_file_or_directory));
  struct Case {
    std::string_view fault;
    std::string args;
    std::string reply;
  };
  // The rows without a revision would also be refused because the project already has a scene.
  // Getting the file's or the reader's sentence instead shows that those checks run earlier.
  const Case cases[] = {
      {"relative path", import_args("draft.fountain"),
       message("Choose an absolute file or project path.")},
      {"txt extension", import_args(dir / "draft.txt"),
       message("Choose an .fdx, .fountain, .pdf or .script-starter.json file.")},
      {"no extension", import_args(dir / "draft"),
       message("Choose an .fdx, .fountain, .pdf or .script-starter.json file.")},
      {"folder named .fdx", import_args(dir / "folder.fdx"),
       message("Choose a regular script file.")},
      {"FIFO with no writer", import_args(dir / "pipe.fountain"),
       message("Choose a regular script file.")},
      {"character device", import_args(dir / "device.fountain"),
       message("Choose a regular script file.")},
      {"missing file", import_args(dir / "none.fountain"), message(missing)},
      {"one byte over 32 MiB", import_args(dir / "huge.fountain"),
       message("Script files must be 32 MB or smaller.")},
      {"no scenes", import_args(dir / "notes.fountain"), message("The script has no scenes.")},
      {"blank label", import_args(dir / "draft.fountain", R"({"label":" ","color":"Blue"})"),
       message("Revision label cannot be blank.")},
      {"blank colour", import_args(dir / "draft.fountain", R"({"label":"Blue","color":""})"),
       message("Revision color cannot be blank.")},
  };
  {
    // The block ends the app's life before the snapshots folder is listed below.
    TestApp app(project.folder, true);
    ASSERT_EQ(testing::seed(app, {testing::scene("s1", 8)}), "");
    const State before = state_of(app);
    for (const Case& c : cases) {
      EXPECT_EQ(app.invoke("import_script", c.args).json, c.reply) << c.fault;
    }
    // With a sound file and no revision details, the existing scene is the one reason left to
    // refuse. This sentence comes from the command builder, hence its prefix.
    EXPECT_EQ(app.invoke("import_script", import_args(dir / "draft.fountain")).json,
              message("Invalid command: This project already has a script. Import a revision "
                      "instead."));
    // The refusals are checked together: any one that left a change or an undo step behind would
    // alter this state.
    EXPECT_EQ(state_of(app), before);
    EXPECT_TRUE(app.events.emitted().empty());
  }
  // Nothing was backed up: every refusal came before the backup.
  if (fs::exists(project.folder / "snapshots")) {
    for (const auto& entry : fs::directory_iterator(project.folder / "snapshots")) {
      // Other files may be in the folder; just the import's own backup names are ruled out.
      EXPECT_FALSE(entry.path().filename().string().starts_with("before-revision-"))
          << entry.path();
    }
  }
}

TEST(ImportScript, ReadOnlyProjectIsRefusedBeforeTheFile) {
  DiskProject project;
  TestApp app(project.folder, false);
  // The path is wrong twice over, with an unaccepted extension and no file behind it, so this
  // reply proves that the editing check comes first.
  EXPECT_EQ(app.invoke("import_script", import_args(project.dir.path() / "none.txt")).json,
            message("Reopen the project to edit it."));
}

TEST(ImportScript, ExistingCastIsMatchedAndItsTagsKept) {
  DiskProject project;
  write(project.dir.path() / "draft.fountain", first_draft);
  TestApp app(project.folder, true);
  // Differs from an imported tag in both span and quantity, so an overwrite by the second import
  // would show.
  const Tag kept{.span = ScriptSpan{.block = 0, .start = 0, .end = 3}, .quantity = 2};
  ASSERT_EQ(
      testing::seed(
          app,
          {Command{command::SetElement{.id = "ann",
                                       .value = Element{.category = "CAST", .name = " ann "}}},
           Command{command::SetElement{
               .id = "zed", .value = Element{.category = "Props", .name = "Zed", .cast_num = 7}}}}),
      "");
  // A revision import into a project without scenes makes every scene new.
  ASSERT_TRUE(app.invoke("import_script", import_args(project.dir.path() / "draft.fountain",
                                                      R"({"label":"Blue","color":"Blue"})"))
                  .ok);
  ProjectSnapshot after = snapshot_of(app);
  std::vector<std::string> cast;
  for (const auto& [id, element] : after.elements) {
    // The exact comparison leaves out the seeded "CAST" element, so the list holds just the
    // members the import created.
    if (element.category == "Cast")
      cast.push_back(fmt::format("{} {}", element.name, *element.cast_num));
  }
  // "ANN" matched the seeded " ann " despite case and spaces, so BOB alone is new. He gets 8, one
  // past the 7 on the Props element.
  EXPECT_EQ(cast, std::vector<std::string>{"BOB 8"});
  std::size_t ann_tags = 0;
  for (const SceneTag& tag : after.tags) ann_tags += tag.element_id == "ann";
  // Ann speaks in the kitchen alone, and her one tag there points to the seeded element.
  EXPECT_EQ(ann_tags, 1u);
  // A revision keeps an existing tag with its span and quantity.
  ASSERT_EQ(edit_failure(
                app, Command{command::TagElement{
                         .scene_id = after.scenes[1].first, .element_id = "ann", .value = kept}}),
            "");
  // The same draft comes in again, so its scenes match the existing ones. Ann does not speak in
  // the second scene, which means that the tag there is purely the one added by hand.
  ASSERT_TRUE(app.invoke("import_script", import_args(project.dir.path() / "draft.fountain",
                                                      R"({"label":"Pink","color":"Pink"})"))
                  .ok);
  after = snapshot_of(app);
  for (const SceneTag& tag : after.tags) {
    if (tag.scene_id == after.scenes[1].first && tag.element_id == "ann") {
      EXPECT_EQ(tag.tag, kept);
    }
  }
  EXPECT_EQ(after.revisions.size(), 2u);
}

// A cue whose letters are typed in another Unicode normalisation names the
// same person, in one script and across a revision; the name stays as first
// typed.
TEST(ImportScript, NamesThatDifferOnlyInNormalisationAreOnePerson) {
  struct Case {
    // `first` and `second` spell one name in two normalisations; `stored` is the element name
    // expected after both imports.
    std::string_view what, first, second, stored;
  };
  // In Fountain a leading @ forces a line to be a character cue. Hangul has no capital letters to
  // mark it as one, so the third row needs the sign, which is not part of the stored name.
  const Case cases[] = {
      {"accents apart, then composed", "JOSE\u0301 NU\u0301N\u0303EZ", "JOS\u00C9 N\u00DA\u00D1EZ",
       "JOSE\u0301 NU\u0301N\u0303EZ"},
      {"accents composed, then apart", "JOS\u00C9", "JOSE\u0301", "JOS\u00C9"},
      {"Hangul jamo, then syllables", "@\u1112\u1161\u11AB\u110C\u1175", "@\uD55C\uC9C0",
       "\u1112\u1161\u11AB\u110C\u1175"},
  };
  for (const Case& c : cases) {
    DiskProject project;
    // Both spellings occur in the first file, one per scene, which tests matching within a single
    // script.
    const std::string first =
        fmt::format("INT. KITCHEN - DAY\n\n{0}\nMorning.\n\nEXT. PIER - NIGHT\n\n{1}\nCold.\n",
                    c.first, c.second);
    // The revision uses the second spelling in both scenes, so the kitchen cue now differs from
    // the stored name and has to be matched across imports.
    const std::string second = fmt::format(
        "INT. KITCHEN - DAY\n\n{0}\nMorning.\n\nEXT. PIER - NIGHT\n\n{0}\nCold out here.\n",
        c.second);
    write(project.dir.path() / "white.fountain", first);
    write(project.dir.path() / "blue.fountain", second);
    TestApp app(project.folder, true);
    ASSERT_TRUE(app.invoke("import_script", import_args(project.dir.path() / "white.fountain")).ok)
        << c.what;
    ASSERT_TRUE(app.invoke("import_script", import_args(project.dir.path() / "blue.fountain",
                                                        R"({"label":"Blue","color":"Blue"})"))
                    .ok)
        << c.what;
    const ProjectSnapshot after = snapshot_of(app);
    // A spelling taken for another person would add a second element here.
    ASSERT_EQ(after.elements.size(), 1u) << c.what;
    EXPECT_EQ(after.elements[0].second.name, c.stored) << c.what;
    // One tag per scene: the revision finds the existing pairs and adds none.
    EXPECT_EQ(after.tags.size(), 2u) << c.what;
  }
}

TEST(ImportScript, ReviewedRevisionIsBackedUpAndApplied) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  write(dir / "draft.fountain", first_draft);
  write(dir / "second.fountain", second_draft);
  TestApp app(project.folder, true);
  ASSERT_TRUE(app.invoke("import_script", import_args(dir / "draft.fountain")).ok);
  const Reply preview = app.invoke(
      "preview_script_revision",
      fmt::format(R"({{"path":{}}})", json::to_text((dir / "second.fountain").string())));
  ASSERT_TRUE(preview.ok) << preview.json;
  auto read = json::from_text<RevisionPreview>(preview.json);
  ASSERT_TRUE(read);
  // The number is the scene's place in the new draft counted from 1; for a changed scene, below,
  // it is the place in the original.
  EXPECT_EQ(read->added, std::vector<std::string>{"INT. CAR - NIGHT · draft 3"});
  EXPECT_EQ(read->changed, std::vector<std::string>{"INT. KITCHEN - DAY · original 1"});
  // A rewritten scene still counts as matched, so the kitchen is both here and in the changed
  // list.
  EXPECT_EQ(read->matched.size(), 2u);

  // The fingerprint ties the review to what the preview compared. An empty choice list leaves
  // every match as proposed.
  const std::string review =
      fmt::format(R"({{"fingerprint":"{}","choices":[]}})", read->fingerprint);
  const State before = state_of(app);
  // The review no longer holds once a scene changes; the backup stays.
  ASSERT_EQ(testing::seed(app, {testing::scene("extra", 8)}), "");
  const State edited = state_of(app);
  EXPECT_EQ(app.invoke("import_script",
                       import_args(
                           dir / "second.fountain",
                           fmt::format(R"({{"label":"Blue","color":"Blue","review":{}}})", review)))
                .json,
            message("Invalid command: A draft changed. Reopen the revision to review it again."));
  EXPECT_EQ(state_of(app), edited);
  // The one file is from the refused revision, whose backup is written before the batch is built.
  // The first import, which has no revision details, left none.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(project.folder / "snapshots"), fs::directory_iterator()),
      1);
  // Undoing the extra scene restores the reviewed content, so the same review text is accepted
  // below without another preview.
  ASSERT_TRUE(app.invoke("undo").ok);
  EXPECT_EQ(state_of(app).snapshot, before.snapshot);

  const Reply imported = app.invoke(
      "import_script",
      import_args(dir / "second.fountain",
                  fmt::format(R"({{"label":"Blue","color":"Blue","review":{}}})", review)));
  ASSERT_TRUE(imported.ok) << imported.json;
  const ProjectSnapshot after = snapshot_of(app);
  ASSERT_EQ(after.scenes.size(), 3u);
  // The kitchen's action line was rewritten, the pier is the same in both drafts, and the car
  // scene exists in the second alone.
  EXPECT_EQ(after.scenes[0].second.status, SceneStatus::Modified);
  EXPECT_EQ(after.scenes[1].second.status, SceneStatus::Unchanged);
  EXPECT_EQ(after.scenes[2].second.status, SceneStatus::Added);
  // Revision ids are generated, so the new record is found by its label.
  const auto revision = std::find_if(after.revisions.begin(), after.revisions.end(),
                                     [](const auto& r) { return r.second.label == "Blue"; });
  ASSERT_NE(revision, after.revisions.end());
  EXPECT_EQ(after.project.active_revision, revision->first);
  // The id in the file name is that of the recorded revision, which lets a backup be traced to the
  // import it preceded.
  EXPECT_TRUE(fs::is_regular_file(project.folder / "snapshots" /
                                  fmt::format("before-revision-{}.sqlite", revision->first)));
}

TEST(ScriptBytes, RecordsTheClocksTimeAndWritesNoBackupInMemory) {
  // No project folder stands behind this bundle, so a revision import has to succeed without a
  // backup file.
  auto bundle = store::bundle::Bundle::create_in_memory("p1", "Night Shift");
  ASSERT_TRUE(bundle);
  const OffsetDateTime at{.date = *Date::from_calendar(2026, 5, 4),
                          .time = *Time::from_hms_nano(9, 30, 0, 0)};
  // A fixed clock makes the recorded time predictable; import_script takes no clock, so the test
  // calls script_bytes directly.
  const auto clock = [at] { return at; };
  ASSERT_TRUE(script_bytes(*bundle, ScriptFormat::Fountain, first_draft, std::nullopt, clock));
  // A revision may come without a review; no fingerprint is then given to compare.
  const auto revised = script_bytes(*bundle, ScriptFormat::Fountain, second_draft,
                                    RevisionDetails{.label = "Blue", .color = "Blue"}, clock);
  ASSERT_TRUE(revised) << revised.error();
  const auto snapshot = bundle->project_snapshot();
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->revisions.size(), 2u);
  // Both the first import and the revision must take their time from the clock passed in.
  for (const auto& [id, revision] : snapshot->revisions) EXPECT_EQ(revision.imported_at, at);
}

}  // namespace
}  // namespace kelvo::desktop::imports
