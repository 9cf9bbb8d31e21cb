/*
 * Tests the scheduling exchange import from two sides. Most tests build an exchange file in
 * memory, write it to a temporary directory and run the import command on a real app, then look at
 * the reply, the snapshot and the undo history. The ScheduleCommand tests call the merge directly
 * with hand-made schedules, for input the file reader would not let through. Seeded projects use
 * fixed ids, so elements and strips made by the import can be told apart from those that were
 * there before.
 */
#include "desktop/import/mms.hpp"

#include "core/json/json.hpp"
#include "core/text/base64.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// An exchange file built byte by byte: the category table (cast, synopsis,
// props, metadata) first, then each record with its 0x00 separator.
class Exchange {
 public:
  // The position of a name in this table is the category number used by entry: cast 0, synopsis 1,
  // metadata 3. The explicit lengths 5 and 48 keep the zero bytes, at which a plain literal would
  // end.
  Exchange() {
    bytes_ = std::string("SSI*\0", 5);
    record(0, 0, std::string_view("Cast\0Synopsis\0Props\0Script Exchange Metadata V1\0", 48));
  }
  // A scene takes two records with the same id: type 1 holds the tab-separated number and heading,
  // type 3 the length in eighths. The length sits in the last two of four bytes, high byte first,
  // so 9 becomes 0, 0, 0, 9.
  Exchange& scene(std::uint16_t id, std::string_view number, std::string_view heading,
                  std::uint16_t eighths) {
    record(1, id, fmt::format("x\t{}\t{}", number, heading));
    return record(
        3, id,
        std::string{'\0', '\0', static_cast<char>(eighths >> 8), static_cast<char>(eighths)});
  }
  Exchange& cast(std::uint16_t id, std::string_view name) { return entry(id, 0, name); }
  Exchange& synopsis(std::uint16_t id, std::string_view text) { return entry(id, 1, text); }
  // The round-trip metadata as the exporter writes it: Base64 in chunks.
  Exchange& metadata(std::uint16_t id, std::string_view json) {
    const std::string encoded = text::encode_base64(json);
    // Each chunk holds up to 160 Base64 characters and carries its index from 0: 200 characters
    // give chunk 0 with 160 and chunk 1 with 40. All chunks share the id passed in.
    for (std::size_t at = 0, index = 0; at < encoded.size(); at += 160, ++index) {
      entry(id, 3, fmt::format("SB1:{}:{}", index, encoded.substr(at, 160)));
    }
    return *this;
  }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }

 private:
  // Puts the category number, high byte first, in front of the text of a type 2 record.
  Exchange& entry(std::uint16_t id, std::uint16_t category, std::string_view text) {
    return record(2, id,
                  std::string{static_cast<char>(category >> 8), static_cast<char>(category)} +
                      std::string(text));
  }
  Exchange& record(std::uint16_t type, std::uint16_t id, std::string_view data) {
    // The header is 5 bytes long, so the first record gets no separator and each later one does.
    if (bytes_.size() > 5) bytes_.push_back('\0');
    // The length covers type and id, 2 bytes each, besides the data. Cast "Nora" has 2 category
    // bytes and 4 letters, so 10 is written.
    const auto length = static_cast<std::uint32_t>(data.size() + 4);
    bytes_.push_back('#');
    // Shifts of 24, 16, 8 and 0 write the length with its high byte first; the cast keeps the low
    // 8 bits.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<char>(length >> shift));
    for (const std::uint16_t half : {type, id}) {
      bytes_.push_back(static_cast<char>(half >> 8));
      bytes_.push_back(static_cast<char>(half));
    }
    bytes_.append(data);
    return *this;
  }
  std::string bytes_;
};

// The length is marked manual, so a test can see whether the import replaced it: a length taken
// from the file has manual false.
Command numbered_scene(std::string id, std::string number, std::string heading,
                       std::uint32_t eighths, std::uint32_t sort_key, std::string synopsis = {}) {
  Scene value{.sort_key = sort_key, .synopsis = std::move(synopsis)};
  value.script.number = std::move(number);
  value.script.heading = std::move(heading);
  value.script.length = {.eighths = eighths, .manual = true};
  return Command{command::SetScene{.id = std::move(id), .value = std::move(value)}};
}

// The category is a parameter because its spelling decides whether the import treats the element
// as cast.
Command cast_member(std::string id, std::string category, std::string name,
                    std::optional<std::uint32_t> number) {
  return Command{command::SetElement{
      .id = std::move(id),
      .value =
          Element{.category = std::move(category), .name = std::move(name), .cast_num = number}}};
}

// One project with its own directory. Repeated runs act on the same project, which is how the
// tests import a file twice.
struct Imports {
  store::testing::TempDir dir;
  TestApp app;

  // Writes the file under the given name and imports it by its full path. The default name is
  // overwritten by the next run that uses it.
  Reply run(const Exchange& file, std::string_view name = "schedule.sex") {
    testing::write(dir.path() / name, file.bytes());
    return app.invoke("import_mms_sex",
                      fmt::format(R"({{"path":{}}})", json::to_text((dir.path() / name).string())));
  }
  ProjectSnapshot snapshot() {
    return *json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
  }
  std::string history() { return app.invoke("get_history_status").json; }
};

// Builds the expected error through the same failure_reply form the app is expected to answer
// with, so tests compare whole replies.
std::string message(std::string_view sentence) {
  return failure_reply(ErrorForm::Message, std::string(sentence)).json;
}

// Compares the number exactly, so "12A" does not find "12a", and a scene without a number is never
// found. The pointer refers into the snapshot, which must outlive it.
const Scene* scene_numbered(const ProjectSnapshot& snapshot, std::string_view number) {
  for (const auto& [id, scene] : snapshot.scenes) {
    if (scene.script.number == number) return &scene;
  }
  return nullptr;
}

// Also exact, which lets a test tell apart two spellings that the import folds into one name. The
// pair gives access to the id as well as the element.
const std::pair<std::string, Element>* element_named(const ProjectSnapshot& snapshot,
                                                     std::string_view name) {
  for (const auto& entry : snapshot.elements) {
    if (entry.second.name == name) return &entry;
  }
  return nullptr;
}

// Follows one file without metadata through matching, numbering and boneyard placement, then
// through a second import and an undo.
TEST(ImportMmsSex, MergesScenesCastAndBoneyardStripsAsOneUndoStep) {
  Imports imports;
  // Each seed sets up one rule: "12a" differs from the file only in case, "4 " by a blank, "cast "
  // by padding, and the prop holds the highest number. Scene 3 already has a boneyard strip at
  // position 4.
  ASSERT_EQ(
      testing::seed(imports.app,
                    {numbered_scene("s12", "12a", "EXT. PIER - DAY", 8, 5, "old"),
                     numbered_scene("s3", "3", "INT. DOCK - NIGHT", 4, 2),
                     numbered_scene("s4", "4 ", "EXT. PIER - DAY", 4, 1),
                     cast_member("nora", "CAST", "Nora", 1), cast_member("eli", "cast ", "Eli", 2),
                     cast_member("rope", "Props", "Rope", 7), testing::tag("s3", "nora"),
                     testing::strip("b0", 4, "s3")}),
      "");
  const std::string before = imports.app.invoke("get_project_snapshot").json;
  // The two spellings of the last name are single bytes, upper and lower case; the app is expected
  // to store UTF-8. " nora " must match the seeded Nora once trimmed and folded.
  const Exchange file = Exchange()
                            .scene(1, "3", "int. dock - night", 4)
                            .cast(1, " nora ")
                            .scene(2, "12A", "ext. pier - day", 9)
                            .synopsis(2, "She waits.")
                            .cast(2, "Eli")
                            .cast(2, "Ren\xC9")
                            .scene(3, "4", "EXT. PIER - DAY", 3)
                            .cast(3, "Ren\xE9")
                            .cast(3, "Eli");
  const Reply reply = imports.run(file);
  ASSERT_TRUE(reply.ok) << reply.json;
  // One step for the seeding and one for the whole import, however many records it touched.
  EXPECT_EQ(imports.history(), R"({"undo_depth":2,"redo_depth":0})");
  const ProjectSnapshot after = imports.snapshot();

  // Scene 3 matched with nothing new; 12A matched 12a and took length and
  // synopsis; "4" is a new scene beside the project's "4 ", after the highest sort key.
  const Scene* twelve = scene_numbered(after, "12a");
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(twelve->synopsis, "She waits.");
  // The file's 9 eighths replace the manual 8, and the length is no longer manual. The heading
  // keeps the project's capitals although the file has it in lower case.
  EXPECT_EQ(twelve->script.length, (PageLength{.eighths = 9, .manual = false}));
  EXPECT_EQ(twelve->script.heading, "EXT. PIER - DAY");
  EXPECT_EQ(twelve->sort_key, 5u);
  EXPECT_EQ(twelve->status, SceneStatus::Unchanged);
  // The file gives the same 4 eighths, so the length stays as it was, manual flag included.
  EXPECT_EQ(scene_numbered(after, "3")->script.length, (PageLength{.eighths = 4, .manual = true}));
  const Scene* added = scene_numbered(after, "4");
  ASSERT_NE(added, nullptr);
  // The highest seeded sort key is 5, held by "12a", so the new scene gets 6.
  EXPECT_EQ(added->sort_key, 6u);
  EXPECT_EQ(added->status, SceneStatus::Added);
  EXPECT_EQ(added->unit, "Main");
  EXPECT_EQ(added->synopsis, "");

  // "Eli" under a padded category is not known cast: a new element, numbered
  // above the prop's 7; "RENÉ" and "René" are one new element.
  const auto* rene = element_named(after, "Ren\xC3\x89");
  // The first spelling met in the file, the upper-case one, names the element; the later
  // lower-case one only finds it.
  ASSERT_NE(rene, nullptr);
  EXPECT_EQ(element_named(after, "Ren\xC3\xA9"), nullptr);
  std::vector<std::pair<std::string, std::optional<std::uint32_t>>> new_cast;
  for (const auto& [id, element] : after.elements) {
    // The exact compare picks out the new elements, since the seeded ones are spelled "CAST" and
    // "cast ".
    if (element.category != "Cast") continue;
    new_cast.emplace_back(element.name, element.cast_num);
    EXPECT_TRUE(element.metadata.is_null()) << element.name;
  }
  EXPECT_EQ(new_cast.size(), 2u);
  EXPECT_EQ(after.elements.size(), 5u);
  std::optional<std::uint32_t> new_eli;
  for (const auto& [id, element] : after.elements) {
    if (element.name == "Eli" && id != "eli") new_eli = element.cast_num;
  }
  // Eli comes before the other new name in scene 2, so it takes 8 and the other takes 9. Scene 3
  // names both again and adds nothing.
  EXPECT_EQ(new_eli, 8u);
  EXPECT_EQ(rene->second.cast_num, 9u);

  // Boneyard strips after the existing one, in exchange id order, for the
  // scenes on no strip yet.
  std::vector<std::pair<std::uint32_t, const Scene*>> boneyard;
  for (const auto& [id, strip] : after.strips) {
    if (strip.day_id) continue;
    // std::get throws for another kind of strip, so this also checks that the boneyard holds only
    // scenes.
    const auto& scene_id = std::get<strip_kind::Scene>(strip.kind).scene_id;
    for (const auto& [sid, scene] : after.scenes) {
      if (sid == scene_id) boneyard.emplace_back(strip.position, &scene);
    }
  }
  std::sort(boneyard.begin(), boneyard.end());
  ASSERT_EQ(boneyard.size(), 3u);
  // Next after the existing strip at 4 come 5 and 6. Scene 3 already had that strip and gets no
  // second one.
  EXPECT_EQ(boneyard[1], std::pair(5u, twelve));
  EXPECT_EQ(boneyard[2], std::pair(6u, added));

  // The same file again changes nothing and writes no history; undo restores
  // the snapshot byte for byte.
  const std::string merged = imports.app.invoke("get_project_snapshot").json;
  // On the second run the names, scenes and strips made by the first are found again, so the reply
  // lists no commands.
  EXPECT_EQ(imports.run(file).json, "[]");
  EXPECT_EQ(imports.history(), R"({"undo_depth":2,"redo_depth":0})");
  EXPECT_EQ(imports.app.invoke("get_project_snapshot").json, merged);
  ASSERT_TRUE(imports.app.invoke("undo").ok);
  EXPECT_EQ(imports.app.invoke("get_project_snapshot").json, before);
}

// Follows a file whose metadata names days, strips, cast numbers and a synopsis, against a project
// that already has day 1 with two strips.
TEST(ImportMmsSex, PlacesMetadataDaysAndStripsAfterTheBoard) {
  Imports imports;
  // Day 1 holds a day break at 3 and scene 1 at 4, so the next strip there must get 5, not a
  // position that fills the gap below 3.
  ASSERT_EQ(
      testing::seed(
          imports.app,
          {numbered_scene("s1", "1", "INT. DOCK - NIGHT", 4, 1), testing::shoot_day("d1", 1),
           Command{command::SetStrip{
               .id = "brk",
               .value = StripItem{.day_id = "d1", .position = 3, .kind = strip_kind::DayBreak{}}}},
           testing::strip("on1", 4, "s1", "d1")}),
      "");
  // Days and strips are listed out of order on purpose of the check: sorted, day 1 gives scene 1,
  // break, break, and day 2 gives the banner, then scene 1. The first two of day 1 are absorbed
  // and the last break is appended.
  const Exchange file =
      Exchange()
          .scene(1, "1", "INT. DOCK - NIGHT", 4)
          .scene(2, "2", "EXT. PIER - DAY", 8)
          .cast(2, "Nora")
          .scene(3, "3", "EXT. PIER - NIGHT", 8)
          .metadata(
              1,
              R"({"synopses":{"2":"From the metadata"},"cast_numbers":{"Nora":4},)"
              R"("days":[{"number":2,"date":"2026-05-02"},{"number":1,"date":"2026-05-01"}],)"
              R"("strips":[)"
              R"({"day":2,"position":5,"kind":{"Scene":1}},)"
              R"({"day":2,"position":1,"kind":{"Banner":{"label":"Move","duration_minutes":30}}},)"
              R"({"day":1,"position":9,"kind":"DayBreak"},)"
              R"({"day":1,"position":8,"kind":"DayBreak"},)"
              R"({"day":1,"position":0,"kind":{"Scene":1}},)"
              R"({"position":0,"kind":{"Scene":2}}]})");
  const Reply reply = imports.run(file);
  ASSERT_TRUE(reply.ok) << reply.json;
  const ProjectSnapshot after = imports.snapshot();
  ASSERT_EQ(after.shoot_days.size(), 2u);
  std::string day2;
  for (const auto& [id, day] : after.shoot_days) {
    if (id == "d1") continue;
    day2 = id;
    // The seeded day is skipped by its id, so this looks at the created one, whose number and date
    // must come from the metadata.
    EXPECT_EQ(day, (ShootDay{.day_num = 2, .date = *Date::from_calendar(2026, 5, 2)}));
  }
  std::string s2;
  for (const auto& [id, scene] : after.scenes) {
    if (scene.script.number == "2") s2 = id;
  }
  EXPECT_EQ(scene_numbered(after, "2")->synopsis, "From the metadata");
  // The project has no numbers, so counting up would give 1; 4 can only come from the metadata.
  EXPECT_EQ(element_named(after, "Nora")->second.cast_num, 4u);
  // Day 1 already holds one day break and scene 1: one day break is added.
  // Day 2 is new: its strips from 0 in the file's position order. Scene 3 is
  // named by no strip and gets none.
  struct Placed {
    std::optional<std::string> day;
    std::uint32_t position;
    StripKind kind;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> placed;
  for (const auto& [id, strip] : after.strips) {
    // The two seeded strips are set aside, leaving what the import added.
    if (id == "brk" || id == "on1") continue;
    placed.push_back({strip.day_id, strip.position, strip.kind});
  }
  // The id of day 2 is generated, so its order against "d1" is not known beforehand. Both lists
  // are sorted by the same rule to make them comparable.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return std::pair(a.day, a.position) < std::pair(b.day, b.position);
  });
  const std::string s1 = "s1";
  std::vector<Placed> expected = {
      {std::nullopt, 0, strip_kind::Scene{s2}},
      {"d1", 5, strip_kind::DayBreak{}},
      {day2, 0, strip_kind::Banner{.label = "Move", .duration_minutes = 30}},
      {day2, 1, strip_kind::Scene{s1}},
  };
  std::sort(expected.begin(), expected.end(), [](const Placed& a, const Placed& b) {
    return std::pair(a.day, a.position) < std::pair(b.day, b.position);
  });
  EXPECT_EQ(placed, expected);
  // Now the strips added by the first run absorb the file's strips as well, among them the second
  // day break.
  EXPECT_EQ(imports.run(file).json, "[]");
  EXPECT_EQ(imports.history(), R"({"undo_depth":2,"redo_depth":0})");
}

// The exchange ids 4 and 5 have no bearing on the sort keys, which count from 1 in a project
// without scenes.
TEST(ImportMmsSex, AnEmptyProjectsFirstSceneTakesSortKeyOne) {
  Imports imports;
  ASSERT_TRUE(imports
                  .run(Exchange()
                           .scene(4, "1", "INT. DOCK - NIGHT", 4)
                           .scene(5, "2", "INT. DOCK - NIGHT", 4))
                  .ok);
  const ProjectSnapshot after = imports.snapshot();
  EXPECT_EQ(scene_numbered(after, "1")->sort_key, 1u);
  EXPECT_EQ(scene_numbered(after, "2")->sort_key, 2u);
  EXPECT_EQ(scene_numbered(after, "1")->status, SceneStatus::Added);
  EXPECT_EQ(scene_numbered(after, "1")->script.blocks.size(), 1u);
}

// Runs a table of bad files against one seeded project and checks after the loop that neither the
// snapshot nor the history moved.
TEST(ImportMmsSex, RefusesInOrderAndChangesNothing) {
  Imports imports;
  // The seeds are near misses for the cases below: a heading with a trailing blank, an accented
  // capital, a cast member with a number and one without, and a day whose date differs from the
  // file's.
  ASSERT_EQ(testing::seed(imports.app, {numbered_scene("s1", "1", "INT. DOCK - NIGHT ", 4, 1),
                                        numbered_scene("s5", "5", "INT. CAF\xC3\x89 - DAY", 4, 2),
                                        cast_member("nora", "Cast", "Nora", 1),
                                        cast_member("eli", "Cast", "Eli", std::nullopt),
                                        testing::shoot_day("d1", 1)}),
            "");
  const std::string before = imports.app.invoke("get_project_snapshot").json;
  fs::create_directory(imports.dir.path() / "folder.sex");
  // Makes metadata with just cast numbers and days filled in, so a case can bring one disagreement
  // at a time. Doubled braces are literal ones to fmt.
  const auto metadata = [](std::string_view cast, std::string_view days) {
    return fmt::format(R"({{"synopses":{{}},"cast_numbers":{{{}}},"days":[{}],"strips":[]}})", cast,
                       days);
  };
  // A file the project would accept, so the cases that use it are refused for their name alone.
  const Exchange ok = Exchange().scene(1, "2", "EXT. PIER - DAY", 8);
  struct Case {
    std::string_view fault;
    Exchange file;
    std::string name;
    std::string sentence;
  };
  // "Empty.SEX" gets as far as the complaint about scenes, which shows that the extension is
  // matched without regard to case. In the cast cases, Nora holds 1 and the file wants 2, Eli
  // holds none and it wants 3, and Ada is new but wants Nora's 1.
  const Case cases[] = {
      {"no extension", ok, "schedule", "Choose a regular .sex file."},
      {"only a leading dot", ok, ".sex", "Choose a regular .sex file."},
      {"another extension", ok, "schedule.sexy", "Choose a regular .sex file."},
      {"not an exchange", Exchange(), "Empty.SEX", "The scheduling exchange contains no scenes."},
      {"same number twice", Exchange().scene(1, "12a", "X", 8).scene(2, "12A", "X", 8),
       "schedule.sex", "The exchange contains the same scene number twice."},
      {"project heading with a trailing blank", Exchange().scene(1, "1", "INT. DOCK - NIGHT", 8),
       "schedule.sex", "An exchange scene number matches a different heading in this project."},
      {"non-ASCII letter in the other case", Exchange().scene(1, "5", "INT. CAF\xE9 - DAY", 8),
       "schedule.sex", "An exchange scene number matches a different heading in this project."},
      {"known cast, another number",
       Exchange().scene(1, "2", "X", 8).cast(1, "Nora").metadata(1, metadata(R"("Nora":2)", "")),
       "schedule.sex", "An exchange cast ID disagrees with existing cast."},
      {"known cast without a number",
       Exchange().scene(1, "2", "X", 8).cast(1, "Eli").metadata(1, metadata(R"("Eli":3)", "")),
       "schedule.sex", "An exchange cast ID disagrees with existing cast."},
      {"number held by other cast",
       Exchange().scene(1, "2", "X", 8).cast(1, "Ada").metadata(1, metadata(R"("Ada":1)", "")),
       "schedule.sex", "An exchange cast ID is already used by another actor."},
      {"day with another date",
       Exchange()
           .scene(1, "2", "X", 8)
           .metadata(1, metadata("", R"({"number":1,"date":"2026-06-01"})")),
       "schedule.sex", "A shoot day number has a different date in this project."},
  };
  for (const Case& c : cases) {
    // A refused path is reported with the bare sentence, while a refusal from the merge has
    // "Invalid command: " in front.
    const bool file_stage = c.sentence == "Choose a regular .sex file.";
    EXPECT_EQ(imports.run(c.file, c.name).json,
              message(file_stage ? c.sentence : "Invalid command: " + c.sentence))
        << c.fault;
  }
  // The folder has the right extension, so it must be refused for not being a regular file.
  const Reply folder = imports.app.invoke(
      "import_mms_sex",
      fmt::format(R"({{"path":{}}})", json::to_text((imports.dir.path() / "folder.sex").string())));
  EXPECT_EQ(folder.json, message("Choose a regular .sex file."));
  EXPECT_EQ(imports.app.invoke("import_mms_sex", R"({"path":"schedule.sex"})").json,
            message("Choose an absolute file or project path."));
  EXPECT_EQ(imports.app.invoke("get_project_snapshot").json, before);
  EXPECT_EQ(imports.history(), R"({"undo_depth":1,"redo_depth":0})");
  // The same project then takes a good file, so the refusals above left it usable; undo brings
  // back the seeded state.
  EXPECT_TRUE(imports.run(Exchange().scene(1, "2", "X", 8), "good.sex").ok);
  ASSERT_TRUE(imports.app.invoke("undo").ok);
  EXPECT_EQ(imports.app.invoke("get_project_snapshot").json, before);
}

// Checks that errors found while reading the file reach the user without the prefix that merge
// refusals get.
TEST(ImportMmsSex, ReaderRefusalsCarryNoPrefix) {
  Imports imports;
  std::string damaged = Exchange().scene(1, "1", "X", 8).bytes();
  // Without its last byte, the final record is shorter than the length it states.
  damaged.resize(damaged.size() - 1);
  testing::write(imports.dir.path() / "damaged.sex", damaged);
  testing::write(imports.dir.path() / "other.sex", "PK\x03\x04");
  // 32 MiB is 33,554,432 bytes; this file is one byte larger, the smallest size over the limit.
  testing::write(imports.dir.path() / "big.sex", std::string(33'554'433, '\0'));
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"damaged.sex", "The scheduling exchange file has a truncated or invalid record at byte "},
      {"other.sex", "Choose a supported SSI Movie Magic Scheduling .sex file."},
      {"big.sex", "The scheduling exchange file must be 32 MiB or smaller."},
  };
  for (const auto& [name, sentence] : cases) {
    const Reply reply = imports.app.invoke(
        "import_mms_sex",
        fmt::format(R"({{"path":{}}})", json::to_text((imports.dir.path() / name).string())));
    EXPECT_FALSE(reply.ok);
    // Searched for rather than compared whole, because the first sentence goes on with a byte
    // offset.
    EXPECT_NE(reply.json.find(sentence), std::string::npos) << name << " " << reply.json;
    EXPECT_EQ(reply.json.find("Invalid command"), std::string::npos) << name;
  }
  EXPECT_EQ(imports.history(), R"({"undo_depth":0,"redo_depth":0})");
}

// Refusals no file that the reader accepts can reach, on the merge itself.
TEST(ScheduleCommand, RefusesWhatTheReaderWouldNotPass) {
  // Holds the highest possible value in three places: a scene's sort key, an element's number and
  // a boneyard strip's position. The element is a prop, since numbers outside the cast count too.
  ProjectSnapshot full;
  full.scenes.emplace_back("s", Scene{.sort_key = std::numeric_limits<std::uint32_t>::max()});
  full.elements.emplace_back(
      "top", Element{.category = "Props", .cast_num = std::numeric_limits<std::uint32_t>::max()});
  full.strips.emplace_back("last", StripItem{.position = std::numeric_limits<std::uint32_t>::max(),
                                             .kind = strip_kind::DayBreak{}});
  // The scene has exchange id 1, so a strip that names scene 9 points at nothing.
  const auto scene = [](std::optional<std::string> number, std::vector<std::string> cast = {}) {
    parsers::mms_sex::MmsScene value{.cast = std::move(cast), .id = 1};
    value.scene.number = std::move(number);
    return value;
  };
  const auto with_strip = [](mms_exchange::MmsStrip strip) {
    return mms_exchange::MmsMetadata{.strips = {std::move(strip)}};
  };
  struct Case {
    std::string_view fault;
    ProjectSnapshot snapshot;
    parsers::mms_sex::MmsSchedule schedule;
    std::string_view sentence;
  };
  // Day 4 is refused because neither the project nor the metadata lists any day. The banner has no
  // day, so it goes to the boneyard, where the full snapshot's strip sits at the last position.
  const Case cases[] = {
      {"unnumbered", {}, {.scenes = {scene(std::nullopt)}}, "A scene has no number."},
      {"scene order full", full, {.scenes = {scene("1")}}, "The scene order is full."},
      {"cast numbers exhausted",
       {},
       {.scenes = {scene("1", {"Ada"})}},
       "The cast ID range is exhausted."},
      {"missing day",
       {},
       {.scenes = {scene("1")}, .metadata = with_strip({.day = 4})},
       "The exchange refers to a missing shoot day."},
      {"missing scene",
       {},
       {.scenes = {scene("1")},
        .metadata = with_strip({.kind = mms_exchange::mms_strip_kind::Scene{9}})},
       "The exchange refers to a missing scene."},
      {"strip order full",
       {},
       {.scenes = {scene("1")},
        .metadata = with_strip({.kind = mms_exchange::mms_strip_kind::Banner{.label = "Move"}})},
       "The strip order is full."},
  };
  // Copied per case so its snapshot can be changed. Only the full elements or strips are taken
  // over, because the full scene list would bring its own refusal about the scene order.
  for (Case c : cases) {
    if (c.fault == "cast numbers exhausted") c.snapshot.elements = full.elements;
    if (c.fault == "strip order full") c.snapshot.strips = full.strips;
    const auto built = schedule_command(c.snapshot, c.schedule);
    ASSERT_FALSE(built) << c.fault;
    EXPECT_EQ(built.error(), c.sentence) << c.fault;
  }
}

// Puts an omitted and an ordinary scene in one schedule for an empty project, so the status must
// come from each scene's own flag.
TEST(ScheduleCommand, ANewSceneMarkedOmittedIsOmitted) {
  parsers::mms_sex::MmsSchedule schedule;
  for (const bool omitted : {true, false}) {
    parsers::mms_sex::MmsScene scene{.id = static_cast<std::uint16_t>(omitted ? 1 : 2)};
    scene.scene.number = omitted ? "1" : "2";
    scene.scene.omitted = omitted;
    schedule.scenes.push_back(std::move(scene));
  }
  const auto built = schedule_command({}, schedule);
  // Tested on both levels, for a refusal and for an inner value, before the batch is read through
  // **built.
  ASSERT_TRUE(built && *built);
  const auto& commands = std::get<command::Batch>(**built).commands;
  // The scene commands stand at the head of the batch in schedule order, so index 0 is the omitted
  // scene and index 1 the other.
  EXPECT_EQ(std::get<command::SetScene>(commands[0]).value->status, SceneStatus::Omitted);
  EXPECT_EQ(std::get<command::SetScene>(commands[1]).value->status, SceneStatus::Added);
}

}  // namespace
}  // namespace kelvo::desktop::imports
