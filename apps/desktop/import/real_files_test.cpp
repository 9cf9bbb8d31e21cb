// Imports of files as other programs write them: a screenplay as Fountain,
// as Final Draft and printed by Typst; a budget as CSV and as the workbook
// LibreOffice saves from it; contacts in UTF-8 and Windows-1252; a room scan
// and a set-progress file. Each import goes through the dispatcher onto a
// project on disk, and one undo and one redo give back the snapshots before
// and after it byte for byte.
#include "core/json/json.hpp"
#include "desktop/import/budget.hpp"
#include "desktop/import/people.hpp"
#include "desktop/import/preview.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "parsers/script_file/parse_script_bytes.hpp"
#include "parsers/testing/libreoffice.hpp"
#include "parsers/testing/script.hpp"
#include "parsers/testing/script_print.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;

std::string path_args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}

// Throws with the raw text when it is not a snapshot, so a failure reply ends the test with its
// message shown.
ProjectSnapshot parsed(const std::string& text) {
  auto snapshot = json::from_text<ProjectSnapshot>(text);
  if (!snapshot) throw std::runtime_error(text);
  return std::move(*snapshot);
}

// A null revision asks for a first draft; a later draft sends an object with label, color and
// review instead.
std::string first_draft_args(const fs::path& path) {
  return fmt::format(R"({{"path":{},"revision":null}})", json::to_text(path.string()));
}

// Both forms of one preview: the raw reply for comparing text exactly, the parsed one for reading
// its lists.
struct Previewed {
  Reply reply;
  RevisionPreview preview;
};

// The revision preview of `path`, which must succeed.
Previewed preview_revision(TestApp& app, const fs::path& path) {
  // The review is simply left out here, which the command accepts as having none.
  Reply shown = app.invoke("preview_script_revision", path_args(path));
  auto preview = json::from_text<RevisionPreview>(shown.json);
  if (!shown.ok || !preview) throw std::runtime_error(shown.json);
  return {std::move(shown), std::move(*preview)};
}

// Imports `path` as the first draft; the snapshot after it.
ProjectSnapshot import_first_draft(TestApp& app, const fs::path& path) {
  // Unlike import_undo_redo this leaves the history unchecked; it only sets the stage for a
  // revision.
  const Reply imported = app.invoke("import_script", first_draft_args(path));
  if (!imported.ok) throw std::runtime_error(imported.json);
  return parsed(app.invoke("get_project_snapshot").json);
}

// The reply of the import and the snapshot it led to, read from the text that redo was checked
// against.
struct Imported {
  Reply reply;
  ProjectSnapshot snapshot;
};

// Runs the import and checks that it is one undo step: undo restores the
// snapshot before it, redo the one after it, both byte for byte.
Imported import_undo_redo(TestApp& app, std::string_view command, const std::string& args) {
  const std::string before = app.invoke("get_project_snapshot").json;
  // Reads the number at the start of the history JSON, so it relies on undo_depth being the first
  // key. Text that does not match counts as 0, and the later check for one more step then fails.
  const auto depth = [&app] {
    unsigned long undo = 0;
    return std::sscanf(app.invoke("get_history_status").json.c_str(), R"({"undo_depth":%lu)",
                       &undo) == 1
               ? undo
               : 0;
  };
  const unsigned long undo_depth = depth();
  Reply reply = app.invoke(command, args);
  EXPECT_TRUE(reply.ok) << command << ": " << reply.json;
  const std::string after = app.invoke("get_project_snapshot").json;
  // An import that did nothing would make before and after equal and the comparisons below
  // meaningless.
  EXPECT_NE(after, before) << command;
  EXPECT_EQ(depth(), undo_depth + 1) << command;
  EXPECT_TRUE(app.invoke("undo").ok);
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before) << command;
  EXPECT_TRUE(app.invoke("redo").ok);
  EXPECT_EQ(app.invoke("get_project_snapshot").json, after) << command;
  // Redo must bring the history back to one step more, not add a second.
  EXPECT_EQ(depth(), undo_depth + 1) << command;
  return {std::move(reply), parsed(after)};
}

// A numbered script: extensions on cues, a parenthetical, a transition,
// a speaker in two scenes and one who only appears in action.
constexpr std::string_view title = "Title: Low Tide\n\n";
// JONAS has an extension on his cue here and none in scene 2, so the two cues differ though the
// speaker is one.
constexpr std::string_view office =
    "INT. FERRY OFFICE - NIGHT #1#\n\n"
    "Rain hammers the window. MARA counts tickets.\n\n"
    "MARA\nLast crossing leaves at nine.\n\n"
    "JONAS (O.S.)\n(shouting)\nThe river is rising!\n\n";
// Ends in a transition, and its text from the first JONAS on is reused by the second draft.
constexpr std::string_view landing =
    "EXT. LANDING - NIGHT #2#\n\n"
    "Water laps over the planks. A dog watches.\n\n"
    "JONAS\nWe tie her off or we lose her.\n\n"
    "MARA\nThen tie her off.\n\n"
    "CUT TO:\n\n";
constexpr std::string_view wheelhouse =
    "INT. WHEELHOUSE - DAWN #3#\n\n"
    "OLD PETER steers through the fog.\n\n"
    "OLD PETER\nHold on to something.\n\n";
// The last scene has no dialogue and is the one the second draft leaves out.
constexpr std::string_view bank =
    "EXT. RIVER BANK - DAY #4#\n\n"
    "The ferry grinds into the mud. Silence.\n";

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out += part;
  return out;
}

const std::string first_draft = joined({title, office, landing, wheelhouse, bank});

// Scene 2 rewritten, 2A added, 4 dropped.
const std::string second_draft = joined({title, office,
                                         "EXT. LANDING - NIGHT #2#\n\n"
                                         "Water pours over the planks. The dog is gone.\n\n",
                                         landing.substr(landing.find("JONAS")),
                                         "EXT. LANDING - LATER #2A#\n\n"
                                         "The rope snaps.\n\n"
                                         "HARBOUR MASTER\nLet her go!\n\n",
                                         wheelhouse});

Script read_fountain(std::string_view text) {
  auto script = parsers::parse_script_bytes(ScriptFormat::Fountain, text);
  if (!script) throw std::runtime_error(parsers::to_string(script.error()));
  return std::move(*script);
}

// The script as Final Draft writes it, paragraph by paragraph.
std::string fdx_of(const Script& script) {
  // Indexed by the numeric value of BlockKind, so the order here must follow the order of that
  // enum.
  constexpr std::string_view types[] = {"Scene Heading", "Action",        "Character",
                                        "Dialogue",      "Parenthetical", "Transition"};
  // In XML text an ampersand or a less-than sign would start markup, so both are replaced; the
  // other characters are copied as they are.
  const auto escaped = [](std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else
        out += c;
    }
    return out;
  };
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
      "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\">\n<Content>\n";
  for (const ScriptScene& scene : script.scenes) {
    for (const ScriptBlock& block : scene.blocks) {
      const auto kind = static_cast<std::size_t>(block.kind);
      // A block kind beyond the sixth stops the test here instead of reading past the table.
      if (kind >= std::size(types)) throw std::runtime_error("no Final Draft type for a block");
      // The heading of scene 1 gets the attribute Number="1"; other blocks and unnumbered headings
      // get an empty string.
      const std::string number = block.kind == BlockKind::Heading && scene.number
                                     ? fmt::format(" Number=\"{}\"", *scene.number)
                                     : "";
      out += fmt::format("<Paragraph{} Type=\"{}\"><Text>{}</Text></Paragraph>\n", number,
                         types[kind], escaped(block.text));
    }
  }
  return out + "</Content>\n</FinalDraft>\n";
}

// Starts from the parsed script and not from the Fountain text itself: shooting_script makes a
// document of it, and typst_document gives the PDF bytes.
std::string pdf_of(std::string_view fountain) {
  auto pdf = parsers::testing::typst_document(
      parsers::testing::shooting_script(read_fountain(fountain), {}));
  if (!pdf) throw std::runtime_error(pdf.error());
  return std::move(*pdf);
}

// What every format must import alike: per scene its number, heading,
// setting and blocks (line breaks as spaces, since print wraps lines), its
// status and the cast tagged in it; the cast with their numbers.
std::string breakdown(const ProjectSnapshot& snapshot) {
  // The ids serve only to look names up and stay out of the text, since each format is imported
  // into its own project.
  std::map<std::string, std::string> names;
  std::map<std::string, std::uint32_t> cast;
  for (const auto& [id, element] : snapshot.elements) {
    names[id] = element.name;
    // A cast member without a number shows as #0, so a number lost in one format shows up as a
    // difference.
    if (element.category == "Cast") cast[element.name] = element.cast_num.value_or(0);
  }
  std::string out = "cast:";
  for (const auto& [name, number] : cast) out += fmt::format(" {}#{}", name, number);
  // A set, so the names come out sorted whatever the order of the tags.
  std::map<std::string, std::set<std::string>> tagged;
  for (const SceneTag& tag : snapshot.tags) {
    // Compares the whole tag, so the fields other than quantity must hold their defaults.
    EXPECT_EQ(tag.tag, (Tag{.quantity = 1}));
    tagged[tag.scene_id].insert(names[tag.element_id]);
  }
  for (const auto& [id, scene] : snapshot.scenes) {
    // A copy with one scene, since the blocks are altered before they are outlined.
    Script one{.scenes = {scene.script}};
    for (ScriptBlock& block : one.scenes[0].blocks) {
      // Page starts are dropped because a PDF has pages while a Fountain text has none.
      block.page_start.reset();
      std::replace(block.text.begin(), block.text.end(), '\n', ' ');
    }
    out += fmt::format("\n{} {} {} {} {}: {} [", scene.script.number.value_or("-"),
                       scene.script.heading, static_cast<int>(scene.script.int_ext),
                       static_cast<int>(scene.script.time_of_day), static_cast<int>(scene.status),
                       parsers::testing::outline(one));
    for (const std::string& name : tagged[id]) out += name + ",";
    out += "]";
  }
  return out;
}

// Each format gets a fresh project and app, and the three breakdowns are compared as text, with
// the Fountain one as the yardstick.
TEST(RealFiles, OneScriptAsFountainFinalDraftAndPrintedPdfImportsAlike) {
  const Script script = read_fountain(first_draft);
  // The other two files are made from this script or its text, so a wrong parse here would spoil
  // them all.
  ASSERT_EQ(script.scenes.size(), 4u);
  const std::pair<std::string_view, std::string> files[] = {
      {"draft.fountain", first_draft},
      {"draft.fdx", fdx_of(script)},
      {"draft.pdf", pdf_of(first_draft)},
  };
  std::vector<std::string> breakdowns;
  for (const auto& [name, bytes] : files) {
    DiskProject project;
    testing::write(project.dir.path() / name, bytes);
    TestApp app(project.folder, true);
    const Imported imported =
        import_undo_redo(app, "import_script", first_draft_args(project.dir.path() / name));
    ASSERT_EQ(imported.snapshot.revisions.size(), 1u) << name;
    EXPECT_EQ(imported.snapshot.project.active_revision, imported.snapshot.revisions[0].first);
    breakdowns.push_back(breakdown(imported.snapshot));
  }
  // The space after the colon is there only when a cast member follows, so this fails on an empty
  // cast.
  EXPECT_NE(breakdowns[0].find("cast: "), std::string::npos);
  EXPECT_NE(breakdowns[0].find("JONAS#"), std::string::npos) << breakdowns[0];
  // The search respects case, so the lower-case dog in the action cannot trip it.
  EXPECT_EQ(breakdowns[0].find("DOG"), std::string::npos) << "a name in action is no cast";
  EXPECT_EQ(breakdowns[1], breakdowns[0]) << "Final Draft";
  EXPECT_EQ(breakdowns[2], breakdowns[0]) << "printed PDF";
}

// Goes the whole way of a revision: first draft, preview, the same preview under a review, then
// the import with that review.
TEST(RealFiles, PrintedRevisionIsPreviewedReviewedAndImported) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  // Both drafts printed, so a page length measured on paper meets its like.
  testing::write(dir / "white.pdf", pdf_of(first_draft));
  testing::write(dir / "blue.pdf", pdf_of(second_draft));
  TestApp app(project.folder, true);
  const ProjectSnapshot first = import_first_draft(app, dir / "white.pdf");

  const auto [shown, preview] = preview_revision(app, dir / "blue.pdf");
  // Scene 2 has new action lines and 2A is new. Scenes 1 and 3 are unchanged and appear in none of
  // these three lists.
  EXPECT_EQ(preview.changed, std::vector<std::string>{"2"});
  EXPECT_EQ(preview.added, std::vector<std::string>{"2A"});
  EXPECT_EQ(preview.omitted, std::vector<std::string>{"4"});
  // The scenes are numbered and nothing is in doubt, so the review below needs no choices.
  EXPECT_TRUE(preview.options.empty());
  EXPECT_TRUE(preview.ambiguous.empty());
  // All four stored scenes are matched, the omitted 4 among them, because a match needs only a
  // stored scene; 2A has none and is missing.
  std::map<std::string, std::string> matched;
  for (std::size_t i = 0; i < first.scenes.size(); ++i)
    matched[std::to_string(i + 1)] = first.scenes[i].first;
  EXPECT_EQ(preview.matched, matched);
  // The preview changed nothing; the review shows the same.
  EXPECT_EQ(parsed(app.invoke("get_project_snapshot").json).scenes, first.scenes);
  // An empty choice list is a valid review; the fingerprint alone ties it to this preview.
  const std::string review =
      fmt::format(R"({{"fingerprint":"{}","choices":[]}})", preview.fingerprint);
  // Compares raw text, so even the order of the entries must be the same.
  EXPECT_EQ(app.invoke("preview_script_revision",
                       fmt::format(R"({{"path":{},"review":{}}})",
                                   json::to_text((dir / "blue.pdf").string()), review))
                .json,
            shown.json);

  const Imported imported = import_undo_redo(
      app, "import_script",
      fmt::format(R"({{"path":{},"revision":{{"label":"Blue","color":"Blue","review":{}}}}})",
                  json::to_text((dir / "blue.pdf").string()), review));
  const ProjectSnapshot& after = imported.snapshot;
  std::vector<std::string> scenes;
  for (const auto& [id, scene] : after.scenes) {
    scenes.push_back(
        fmt::format("{} {}", scene.script.number.value_or("-"), static_cast<int>(scene.status)));
  }
  // An omitted scene stays in the project with its status changed, and 2A takes its place between
  // 2 and 3.
  EXPECT_EQ(scenes, (std::vector<std::string>{
                        fmt::format("1 {}", static_cast<int>(SceneStatus::Unchanged)),
                        fmt::format("2 {}", static_cast<int>(SceneStatus::Modified)),
                        fmt::format("2A {}", static_cast<int>(SceneStatus::Added)),
                        fmt::format("3 {}", static_cast<int>(SceneStatus::Unchanged)),
                        fmt::format("4 {}", static_cast<int>(SceneStatus::Omitted))}));
  // Matched scenes keep their ids.
  for (std::size_t i : {0u, 1u}) EXPECT_EQ(after.scenes[i].first, first.scenes[i].first);
  // 2A now sits at index 2, which moves the old third and fourth scenes one place down.
  EXPECT_EQ(after.scenes[3].first, first.scenes[2].first);
  EXPECT_EQ(after.scenes[4].first, first.scenes[3].first);
  EXPECT_EQ(after.revisions.size(), 2u);
  bool harbour_master = false;
  for (const auto& [id, element] : after.elements)
    harbour_master |= element.category == "Cast" && element.name == "HARBOUR MASTER";
  EXPECT_TRUE(harbour_master);
  // The import leaves a file in the snapshots folder named after the revision that is now active.
  EXPECT_TRUE(fs::is_regular_file(
      project.folder / "snapshots" /
      fmt::format("before-revision-{}.sqlite", after.project.active_revision.value_or(""))));
}

// A cue typed with its accents apart comes back from print composed; the
// print imported as a revision of its own script adds no second person.
TEST(RealFiles, PrintOfAScriptWithAccentsApartRevisesItWithTheSameCast) {
  // Each accent is a combining mark after its letter: E then U+0301 here, where the composed form
  // is the single U+00C9.
  const std::string typed =
      "INT. FERRY OFFICE - NIGHT #1#\n\nRain hammers the window.\n\n"
      "JOSE\u0301 NU\u0301N\u0303EZ\nLast crossing leaves at nine.\n\n"
      "MARA\nThen we wait.\n\n"
      "EXT. LANDING - NIGHT #2#\n\nWater laps over the planks.\n\n"
      "JOSE\u0301 NU\u0301N\u0303EZ\nTie her off.\n";
  DiskProject project;
  const fs::path dir = project.dir.path();
  testing::write(dir / "typed.fountain", typed);
  testing::write(dir / "printed.pdf", pdf_of(typed));
  TestApp app(project.folder, true);
  const ProjectSnapshot first = import_first_draft(app, dir / "typed.fountain");
  const RevisionPreview preview = preview_revision(app, dir / "printed.pdf").preview;
  const Imported imported = import_undo_redo(
      app, "import_script",
      fmt::format(R"({{"path":{},"revision":{{"label":"Blue","color":"Blue","review":{}}}}})",
                  json::to_text((dir / "printed.pdf").string()),
                  fmt::format(R"({{"fingerprint":"{}","choices":[]}})", preview.fingerprint)));
  // Lists id and name together, so a person replaced by a new one of the same name would show.
  const auto cast = [](const ProjectSnapshot& snapshot) {
    std::vector<std::string> names;
    for (const auto& [id, element] : snapshot.elements) names.push_back(id + " " + element.name);
    return names;
  };
  // Two speakers and nothing else, so a third element would stand out.
  EXPECT_EQ(first.elements.size(), 2u);
  // Holds only if the ids are kept and the names keep the exact bytes they had after the first
  // import.
  EXPECT_EQ(cast(imported.snapshot), cast(first));
  bool composed = false;  // the print did come back composed
  // Without this the test could pass on a print that kept the accents apart and so proved nothing.
  for (const auto& [id, scene] : imported.snapshot.scenes) {
    for (const ScriptBlock& block : scene.script.blocks)
      composed |= block.text.starts_with("JOS\u00C9 N\u00DA\u00D1EZ");
  }
  EXPECT_TRUE(composed);
}

// "code name: description quantity rate fringe%" per line, sorted.
std::vector<std::string> budget_lines(const Budget& budget) {
  // Lines refer to accounts and fringes by id, so both are first mapped to readable text.
  std::map<std::string, std::string> accounts;
  for (const auto& [id, account] : budget.accounts)
    accounts[id] = account.code + " " + account.name;
  std::map<std::string, std::string> fringes;
  for (const auto& [id, fringe] : budget.fringes)
    fringes[id] = fmt::format("{}:{}", fringe.name, fringe.basis_points);
  std::vector<std::string> out;
  for (const auto& [id, line] : budget.lines) {
    // A line without a fringe list counts as one with an empty list.
    std::string fringe_names;
    for (const std::string& fringe : line.fringe_ids.value_or(std::vector<std::string>{}))
      fringe_names += " " + fringes[fringe];
    out.push_back(fmt::format("{}: {} {} {}{}", accounts[line.account_id], line.description,
                              line.quantity_hundredths, line.rate_cents, fringe_names));
  }
  std::sort(out.begin(), out.end());
  return out;
}

constexpr std::string_view budget_csv =
    "Acct,Description,Qty,Units,X,Rate,Fringe %,Total\n"
    "1100,Director,10,Weeks,1,\"$12,500.00\",18.5%,\n"
    "1200,Camera package,2,Weeks,1.5,4000,,\n"
    "1300,Location fees,,,,,,\"$2,750.00\"\n"
    "1400,Catering,25,Days,1,18.75,,\n"
    "1100,Assistant director,8,Weeks,1,\"$6,000.00\",18.5%,\n"
    "Total Labor,,,,,,,131562.50\n"
    "1500,Stock,3,Each,1,abc,,\n";

// The CSV is the source of both files, so a difference between the two budgets comes from
// converting or reading the workbook.
TEST(RealFiles, BudgetCsvAndTheWorkbookLibreOfficeSavesGiveTheSameBudget) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  testing::write(dir / "budget.csv", budget_csv);
  ASSERT_EQ(parsers::testing::libreoffice_to_xlsx(dir / "budget.csv", dir / "book"), 0)
      << "soffice (libreoffice-calc-nogui, installed by scripts/setup) did not convert the CSV";
  ASSERT_TRUE(fs::is_regular_file(dir / "book" / "budget.xlsx"));

  std::vector<std::vector<std::string>> budgets;
  // Each file gets its own target project, so the second import does not meet the accounts of the
  // first.
  for (const fs::path& file : {dir / "budget.csv", dir / "book" / "budget.xlsx"}) {
    DiskProject target;
    TestApp app(target.folder, true);
    const Reply shown = app.invoke("preview_budget_import", path_args(file));
    ASSERT_TRUE(shown.ok) << shown.json;
    auto preview = json::from_text<BudgetImportPreview>(shown.json);
    ASSERT_TRUE(preview);
    // The bad lines do not sink the file, unlike in the contacts import: five rows are offered and
    // two are refused by number.
    ASSERT_EQ(preview->rows.size(), 5u) << file;
    std::vector<std::uint32_t> refused;
    for (const BudgetImportErrorRow& error : preview->errors) refused.push_back(error.row);
    EXPECT_EQ(refused, (std::vector<std::uint32_t>{7, 8})) << "the total row and a text rate";
    // Previewing must not leave an undo step.
    EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":0,"redo_depth":0})");
    // Only the rows that the preview accepted are sent on, as the preview wrote them.
    const Imported imported = import_undo_redo(
        app, "import_budget_rows", fmt::format(R"({{"rows":{}}})", json::to_text(preview->rows)));
    budgets.push_back(budget_lines(imported.snapshot.budget));
  }
  // Quantities are in hundredths and rates in cents: Camera package is 2 x 1.5 = 3.00, so 300, at
  // 4000.00, so 400000. The 18.5% fringe is 1850 basis points. The account code doubles as its
  // name, since the CSV has no column for account names.
  EXPECT_EQ(budgets[0], (std::vector<std::string>{
                            "1100 1100: Assistant director 800 600000 Imported fringe 18.50%:1850",
                            "1100 1100: Director 1000 1250000 Imported fringe 18.50%:1850",
                            "1200 1200: Camera package 300 400000",
                            "1300 1300: Location fees 100 275000",
                            "1400 1400: Catering 2500 1875",
                        }))
      << "quantities times the multiplier; a total alone is one unit at that price";
  EXPECT_EQ(budgets[1], budgets[0]);
}

// The same list in UTF-8 and as Windows-1252 writes it (é as 0xE9, ü as 0xFC).
constexpr std::string_view contacts_header = "First Name,Last Name,Dept,Email\n";
// The literal is split after \xA9 because a hex escape takes in every hex digit that follows, and
// the next letter, e, is one. The r after \xBC is not, so that name needs no split.
constexpr std::string_view contacts_utf8 =
    "Ren\xC3\xA9"
    "e,Dubois,Camera,renee@example.com\n"
    "Ola,Berg,Grip,\n"
    "J\xC3\xBCrgen,M\xC3\xBCller,Sound,jm@example.com\n";
// Ola's row is plain ASCII and so the same bytes in both encodings.
constexpr std::string_view contacts_1252 =
    "Ren\xE9"
    "e,Dubois,Camera,renee@example.com\n"
    "Ola,Berg,Grip,\n"
    "J\xFCrgen,M\xFCller,Sound,jm@example.com\n";

// The refused file goes first, so the project shows that it left no trace before the good one is
// imported.
TEST(RealFiles, ContactsInUtf8ImportWhileWindows1252RowsAreRejected) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  testing::write(dir / "utf8.csv", std::string(contacts_header) + std::string(contacts_utf8));
  testing::write(dir / "cp1252.csv", std::string(contacts_header) + std::string(contacts_1252));
  TestApp app(project.folder, true);
  const std::string before = app.invoke("get_project_snapshot").json;
  const Reply refused = app.invoke("import_people_csv", path_args(dir / "cp1252.csv"));
  ASSERT_TRUE(refused.ok) << refused.json;
  const auto rejected = json::from_text<PeopleImport>(refused.json);
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->imported, 0u);
  std::vector<std::uint32_t> rows;
  for (const ContactRowError& error : rejected->errors) {
    rows.push_back(error.row);
    EXPECT_NE(error.message.find("invalid utf-8"), std::string::npos) << error.message;
  }
  EXPECT_EQ(rows, (std::vector<std::uint32_t>{2, 4}));
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
  EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":0,"redo_depth":0})");

  const Imported imported = import_undo_redo(app, "import_people_csv", path_args(dir / "utf8.csv"));
  EXPECT_EQ(imported.reply.json, R"({"imported":3,"errors":[]})");
  std::vector<std::string> people;
  for (const auto& [id, person] : imported.snapshot.people)
    people.push_back(
        fmt::format("{} / {} / {}", person.name, person.dept, person.email.value_or("-")));
  // Sorted by name because the people come keyed by generated ids.
  std::sort(people.begin(), people.end());
  // Ola's empty email field is stored as no value and shown as a dash.
  EXPECT_EQ(people,
            (std::vector<std::string>{"J\xC3\xBCrgen M\xC3\xBCller / Sound / jm@example.com",
                                      "Ola Berg / Grip / -",
                                      "Ren\xC3\xA9"
                                      "e Dubois / Camera / renee@example.com"}));
}

// A 4 by 3 metre room as a phone's scanner writes it: four walls, a door
// and a window, each placed by a column-major matrix.
constexpr std::string_view room_scan = R"({
  "identifier": "7A1C6F0E-2B1D-4C1A-9E55-3C1B0F1A2D3E",
  "version": 2,
  "walls": [
    {"identifier": "W-North", "dimensions": [4, 2.5, 0.1], "story": 0,
     "transform": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,1.25,-1.5,1]]},
    {"identifier": "W-South", "dimensions": [4, 2.5, 0.1], "story": 0,
     "transform": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,1.25,1.5,1]]},
    {"identifier": "W-East", "dimensions": [3, 2.5, 0.1], "story": 0,
     "transform": [[0,0,-1,0],[0,1,0,0],[1,0,0,0],[2,1.25,0,1]]},
    {"identifier": "W-West", "dimensions": [3, 2.5, 0.1], "story": 0,
     "transform": [[0,0,-1,0],[0,1,0,0],[1,0,0,0],[-2,1.25,0,1]]}
  ],
  "doors": [
    {"identifier": "D-1", "dimensions": [0.9, 2.1, 0.05],
     "transform": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0.8,1.05,1.5,1]]}
  ],
  "windows": [
    {"identifier": "G-1", "dimensions": [1.2, 1.0, 0.05],
     "transform": [[0,0,-1,0],[0,1,0,0],[1,0,0,0],[2,1.5,0,1]]}
  ],
  "objects": [{"category": {"table": {}}, "dimensions": [1, 0.7, 0.6]}]
})";

// The scan has to become one overhead attached to the scene whose id is passed in, in a single
// undo step.
TEST(RealFiles, RoomScanBecomesOneOverheadOfItsScene) {
  DiskProject project;
  testing::write(project.dir.path() / "room.json", room_scan);
  TestApp app(project.folder, true);
  // The import names this scene by id, so it is stored first; an empty string from seed means
  // success.
  ASSERT_EQ(testing::seed(app, {testing::scene("s1", 8)}), "");
  const Imported imported =
      import_undo_redo(app, "import_roomplan",
                       fmt::format(R"({{"path":{},"sceneId":"s1","name":"Ferry office"}})",
                                   json::to_text((project.dir.path() / "room.json").string())));
  ASSERT_EQ(imported.snapshot.overheads.size(), 1u);
  const Overhead& plan = imported.snapshot.overheads[0].second;
  EXPECT_EQ(plan.scene_id, "s1");
  EXPECT_EQ(plan.name, "Ferry office");
  std::vector<std::string> nodes;
  // Keys are the scan's identifiers in lower case. The table under objects gives no node, which
  // leaves four walls, a door and a window.
  for (const auto& [key, node] : plan.nodes) nodes.push_back(key + " " + node.kind);
  EXPECT_EQ(nodes, (std::vector<std::string>{"d-1 door_swing", "g-1 window", "w-east wall",
                                             "w-north wall", "w-south wall", "w-west wall"}));
  // 4 by 3 metres in feet, with a foot of margin each side.
  EXPECT_NEAR(plan.grid_width_feet, 4 / 0.3048 + 2, 0.5);
  // 3 / 0.3048 is 9.84 feet, and with the margins 11.84; the tolerance of 0.5 leaves room for a
  // grid rounded to 12.
  EXPECT_NEAR(plan.grid_height_feet, 3 / 0.3048 + 2, 0.5);
}

// One file marks two of three shots as done and adds notes; importing it again must change
// nothing.
TEST(RealFiles, SetProgressMarksShotsAndNotesOnce) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  TestApp app(project.folder, true);
  const Date day = *Date::from_calendar(2026, 5, 1);
  // The dock is 120 minutes ahead of UTC, the same +02:00 as the times in the file. Three shots of
  // scene s1 are stored so that one can stay untouched.
  ASSERT_EQ(
      testing::seed(
          app, {Command{command::SetLocation{
                    .id = "dock", .value = Location{.name = "Dock", .utc_offset_minutes = 120}}},
                Command{command::SetShootDay{
                    .id = "d1",
                    .value = ShootDay{.day_num = 1,
                                      .date = day,
                                      .general_call = Time::from_hms_nano(7, 0, 0, 0).value(),
                                      .est_wrap = Time::from_hms_nano(19, 0, 0, 0).value(),
                                      .location_id = "dock",
                                      .unit = "Main"}}},
                testing::scene("s1", 8), testing::strip("t1", 0, "s1", "d1"),
                Command{command::SetShot{.id = "a", .value = Shot{.scene_id = "s1", .code = "1A"}}},
                Command{command::SetShot{
                    .id = "b", .value = Shot{.scene_id = "s1", .code = "1B", .sort_key = 1}}},
                Command{command::SetShot{
                    .id = "c", .value = Shot{.scene_id = "s1", .code = "1C", .sort_key = 2}}}}),
      "");
  // As the set pack saves it: two of the three shots ticked, wrap notes.
  testing::write(dir / "progress.json", R"({
    "version": 1,
    "project_id": "p1",
    "shoot_day_id": "d1",
    "role_preset": "producer_upm",
    "recipient_id": null,
    "shots": [
      {"shot_id": "b", "captured_at": "2026-05-01T11:40:00+02:00"},
      {"shot_id": "a", "captured_at": "2026-05-01T09:15:30+02:00"}
    ],
    "wrap_notes": "  Wrapped at the dock; rain held off.  "
  })");
  const Imported imported =
      import_undo_redo(app, "import_set_progress_json", path_args(dir / "progress.json"));
  const ProjectSnapshot& after = imported.snapshot;
  // A time on the shoot day at the offset +02:00, to compare with captured_at as a full value.
  const auto local = [day](std::uint32_t h, std::uint32_t m, std::uint32_t s) {
    return OffsetDateTime{.date = day,
                          .time = Time::from_hms_nano(h, m, s, 0).value(),
                          .offset = UtcOffset::from_hms(2, 0, 0).value()};
  };
  std::vector<std::pair<std::string, std::optional<OffsetDateTime>>> shots;
  for (const auto& [id, shot] : after.shots)
    shots.emplace_back(id + " " + shot.status, shot.captured_at);
  // The file lists b before a, but the shots come back as a, b, c. Shot c was not in the file and
  // keeps an empty status and no time.
  EXPECT_EQ(shots,
            (std::vector<std::pair<std::string, std::optional<OffsetDateTime>>>{
                {"a Shot", local(9, 15, 30)}, {"b Shot", local(11, 40, 0)}, {"c ", std::nullopt}}));
  // The day's own record also holds the two shots, beside the status set on each shot.
  EXPECT_EQ(after.daily.shot_statuses.at("d1").size(), 2u);
  EXPECT_EQ(after.daily.shot_captures.at("d1").size(), 2u);
  // The spaces around the notes are trimmed.
  EXPECT_EQ(after.daily.actuals.at("d1").notes, "Wrapped at the dock; rain held off.");

  // The same file again finds everything recorded: no change, no undo step.
  const std::string recorded = app.invoke("get_project_snapshot").json;
  const std::string depths = app.invoke("get_history_status").json;
  // Drops the events recorded so far, so the last check sees just the second import.
  app.events.clear();
  EXPECT_EQ(app.invoke("import_set_progress_json", path_args(dir / "progress.json")).json, "[]");
  EXPECT_EQ(app.invoke("get_project_snapshot").json, recorded);
  EXPECT_EQ(app.invoke("get_history_status").json, depths);
  EXPECT_TRUE(app.events.emitted().empty());
}

}  // namespace
}  // namespace kelvo::desktop::imports
