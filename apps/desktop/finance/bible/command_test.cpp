/*
 * Runs the export command on real projects in temporary folders and inspects what lands on disk.
 * The main test builds a sample production with a receipt, exports it, and checks the archive with
 * external tools: zipinfo, unzip, qpdf, pdftotext, pdftoppm and LibreOffice must be installed for
 * it to pass. expected_members states the archive's contents independently of the exporter, and
 * the PDFs are compared with the ones export_pdf writes alone. The remaining tests provoke
 * refusals and verify both the message and that no file is left behind.
 */
#include "desktop/finance/bible/command.hpp"

#include "core/json/json.hpp"
#include "desktop/finance/bible/render.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/sample/sample.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::desktop::finance {
namespace {

namespace fs = std::filesystem;
using store::testing::TempDir;
using testing::contents;
using testing::TestApp;

struct ToolRun {
  // Stays -1 when the tool could not be started or did not exit by itself, so comparing with 0
  // covers those cases as well.
  int status = -1;
  std::string output = {};
};

// One of our fixed commands over paths of a TempDir, standard error joined.
ToolRun run_tool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  // Appends exactly the bytes read, since the buffer is not zero-terminated, and stops when fread
  // returns 0 at the end of the output.
  for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not an exit code. A shell ended by a signal has no exit code and
  // is reported as -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Single quotes keep spaces and "#" in a path away from the shell. This holds only for paths
// without a single quote of their own.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string bible_args(const fs::path& path) {
  // to_text supplies the quotes and the escapes, so the placeholder has none around it.
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}

// The form of an error raised by the command itself. Arguments that fail before the command runs
// are expected as a dispatch_failure instead.
Reply refused(std::string_view text) {
  return failure_reply(ErrorForm::Message, std::string(text));
}
// The reply of a successful export, from this command and from export_pdf alike: it carries no
// data.
const Reply written{.ok = true, .json = "null"};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline gives no extra empty line after a final newline, so the result has one entry per line
  // printed.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// At least three digits: 1 becomes "001" and 1000 stays "1000". Names therefore sort in numeric
// order up to 999.
std::string pad(std::uint64_t n) { return fmt::format("{:03}", n); }

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A member the archive must hold and, for a PDF, the request that prints it
// alone and the document kind it shows (for one picture per kind).
struct Expected {
  std::string path;
  // The JSON that export_pdf takes as its report. Empty marks a member that is not compared with a
  // single export, and the PDF checks skip it.
  std::string report = {};
  std::string kind = {};
};

// The members of the bible of `sample` in order, as the product promises
// them, with one receipt member.
std::vector<Expected> expected_members(const ProjectSnapshot& sample, std::string_view receipt) {
  std::vector<Expected> members{
      {"production.xlsx"},
      {"script.fdx"},
      {"stripboard-and-dood.pdf", R"("Stripboard")", "stripboard"},
      {"dood.pdf", R"("Dood")", "dood"},
      {"department-breakdown.pdf", R"({"DepartmentBreakdown":{"category":null,"day_ids":[]}})",
       "breakdown"},
      {"full-script.pdf", R"("FullScript")", "full-script"},
      {"storyboard.pdf", R"({"Storyboard":{"scene_id":null,"columns":3,"rows":2}})", "storyboard"},
      {"stripboard.csv"},
      {"shot-list.csv"},
      {"dood.csv"},
      {"crew.csv"},
  };
  // Folders are named after the day's number, not its position: a day numbered 3 goes to
  // "days/003" wherever it stands in the order.
  for (const auto& [id, day] : sample.ordered_shoot_days()) {
    const std::string folder = "days/" + pad(day->day_num);
    const std::string day_id = json::to_text(std::string(id));
    // The full and the compact call sheet come from the same request with one flag changed, but
    // count as two kinds so that each gets a picture.
    members.push_back(
        {folder + "/call-sheet.pdf",
         fmt::format(R"({{"CallSheet":{{"shoot_day_id":{},"compact":false}}}})", day_id),
         "call-sheet"});
    members.push_back(
        {folder + "/call-sheet-compact.pdf",
         fmt::format(R"({{"CallSheet":{{"shoot_day_id":{},"compact":true}}}})", day_id),
         "call-sheet-compact"});
    members.push_back({folder + "/sides.pdf",
                       fmt::format(R"({{"DailySides":{{"shoot_day_id":{}}}}})", day_id), "sides"});
    members.push_back({folder + "/daily-progress.pdf",
                       fmt::format(R"({{"DailyProgress":{{"shoot_day_id":{}}}}})", day_id),
                       "daily-progress"});
    members.push_back({folder + "/call-sheet.html"});
    members.push_back({folder + "/crew.csv"});
  }
  // Numbers the packets that are printed, not the overheads. With three overheads of which the
  // second belongs to an omitted scene, the members are 001 and 002, without a gap.
  std::uint64_t packet = 0;
  for (const auto& [id, overhead] : sample.overheads) {
    const Scene* scene = json::find_keyed<Scene>(sample.scenes, overhead.scene_id);
    // An overhead without a scene prints nothing, and a scene counts as omitted when either its
    // status or its script says so.
    if (scene == nullptr || scene->status == SceneStatus::Omitted || scene->script.omitted)
      continue;
    members.push_back({"overheads/dp-packet-" + pad(++packet) + ".pdf",
                       fmt::format(R"({{"DpPacket":{{"scene_id":{},"overhead_id":{}}}}})",
                                   json::to_text(overhead.scene_id), json::to_text(id)),
                       "dp-packet"});
  }
  members.push_back({"budget.pdf", R"("Budget")", "budget"});
  // The boards need no such filter: each one yields a member, numbered in the order of the
  // snapshot.
  std::uint64_t board = 0;
  for (const auto& [id, record] : sample.boards) {
    members.push_back({"boards/lookbook-" + pad(++board) + ".pdf",
                       fmt::format(R"({{"Board":{{"board_id":{}}}}})", json::to_text(id)),
                       "board"});
  }
  // The sample has one receipt, hence the fixed 001 in front of its name.
  members.push_back({"receipts/001-" + std::string(receipt)});
  members.push_back({"production.json"});
  return members;
}

// The sample production on disk with one receipt, "Invoice #3.pdf",
// attached to two payments.
struct SampleWithReceipt {
  // Declared first because folder is initialized from it. Members are destroyed in reverse order,
  // so the directory also outlives the rest.
  TempDir dir;
  fs::path folder = dir.path() / "sample.kelvo";
  // Only the start looks like a PDF. The text serves as recognizable content that must come out of
  // the archive unchanged.
  std::string receipt_bytes = "%PDF-1.4\n% a scanned invoice\n";
  std::string receipt_id;
  ProjectSnapshot snapshot;

  // Throws on failure because the fatal gtest assertions contain a return with a value and cannot
  // be used in a constructor. The bundle is a local, so it is gone before a test opens the same
  // folder in an app.
  SampleWithReceipt() {
    auto bundle = store::sample::open_or_create_sample(folder);
    if (!bundle) throw std::runtime_error(store::to_string(bundle.error()));
    auto stored = bundle->register_asset_bytes("Invoice #3.pdf", bytes_of(receipt_bytes),
                                               store::executor::HistorySource::Ui, false);
    if (!stored) throw std::runtime_error(store::to_string(stored.error()));
    // The id comes from the store, so the test keeps it for the payments and for the later
    // comparison with the index.
    receipt_id = stored->first;
    auto before = bundle->project_snapshot();
    // The payments below must name an existing budget line, so a sample without lines cannot
    // serve.
    if (!before || before->budget.lines.empty()) throw std::runtime_error("no budget lines");
    const std::string line_id = before->budget.lines.begin()->first;
    // Two payments share one asset id. The archive and its index must still hold the receipt once,
    // which shows that receipts are gathered by asset and not by payment.
    for (const std::string id : {"receipt-payment-1", "receipt-payment-2"}) {
      const Command paid{command::EditBudget{
          .edit = budget_edit::Payment{{id, Payment{.line_id = line_id,
                                                    .description = "Grip truck",
                                                    .amount_cents = 12'500,
                                                    .receipt_asset_ids = {receipt_id}}}}}};
      auto applied = bundle->executor().apply(paid, store::executor::HistorySource::Ui);
      if (!applied) throw std::runtime_error(store::to_string(applied.error()));
    }
    // Read again after the edits: the earlier snapshot lacks the two payments, and comparing the
    // exported budget with it would fail.
    auto after = bundle->project_snapshot();
    if (!after) throw std::runtime_error(store::to_string(after.error()));
    snapshot = std::move(*after);
  }
};

// The sample's bible through the real command on a real bundle: the members
// in order, a sound zip, every PDF checked and byte for byte the one
// export_pdf writes alone, the index read back, the workbook opened by
// LibreOffice.
TEST(ProductionBible, TheSampleProductionsBibleHoldsEveryMemberInOrder) {
  const SampleWithReceipt sample;
  TestApp app(sample.folder, true);
  const fs::path target = sample.dir.path() / "bible.zip";
  ASSERT_EQ(app.invoke("export_production_bible", bible_args(target)), written);

  // The space and the "#" of "Invoice #3.pdf" each become an underscore in the member name, hence
  // the double one.
  const std::vector<Expected> members = expected_members(sample.snapshot, "Invoice__3.pdf");
  std::vector<std::string> paths;
  for (const Expected& member : members) paths.push_back(member.path);
  // Prints one member name per line in the archive's own order, so comparing with the list checks
  // names, order and count at once.
  const ToolRun listed = run_tool("zipinfo -1 " + quoted(target));
  ASSERT_EQ(listed.status, 0) << listed.output;
  EXPECT_EQ(lines(listed.output), paths);
  // Reads each member back and verifies its checksum without writing anything.
  const ToolRun tested = run_tool("unzip -t " + quoted(target));
  EXPECT_EQ(tested.status, 0) << tested.output;
  const fs::path unpacked = sample.dir.path() / "unpacked";
  const ToolRun unzipped = run_tool("unzip -q " + quoted(target) + " -d " + quoted(unpacked));
  // Fatal, because the checks that follow read the unpacked files.
  ASSERT_EQ(unzipped.status, 0) << unzipped.output;

  // Every PDF member alone through export_pdf, all asked at once.
  std::vector<std::future<Reply>> singles;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].report.empty()) continue;
    // Shared with the callback, which may run after this iteration has ended; a promise local to
    // the loop would be gone by then.
    auto replied = std::make_shared<std::promise<Reply>>();
    singles.push_back(replied->get_future());
    // Numbered by the position in members, which is how the comparison further down finds the
    // matching single export.
    const fs::path single = sample.dir.path() / fmt::format("single-{}.pdf", i);
    const std::string args = fmt::format(R"({{"report":{},"path":{}}})", members[i].report,
                                         json::to_text(single.string()));
    ASSERT_TRUE(app.app().invoke("export_pdf", args, "main",
                                 [replied](Reply r) { replied->set_value(std::move(r)); }));
  }
  for (auto& single : singles) {
    // A bounded wait turns a reply that never comes into a failure instead of a hanging test run.
    ASSERT_EQ(single.wait_for(testing::test_patience), std::future_status::ready)
        << "an export_pdf did not reply";
    EXPECT_EQ(single.get(), written);
  }

  const fs::path pictures = KELVO_PICTURE_DIR;
  fs::create_directories(pictures);
  // Remembers which kinds have a picture. A kind not seen yet reads as false, because operator[]
  // inserts a default value.
  std::map<std::string, bool> drawn;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Expected& member = members[i];
    if (member.report.empty()) continue;
    const fs::path file = unpacked / member.path;
    // qpdf exits with 0 only when it finds neither errors nor warnings, so a file that merely
    // opens is not enough.
    const ToolRun checked = run_tool("qpdf --check " + quoted(file));
    EXPECT_EQ(checked.status, 0) << member.path << ": " << checked.output;
    // The trailing "-" sends the text to standard output. Finding the production's title there
    // shows that the page text can be extracted and belongs to this project.
    const ToolRun text = run_tool("pdftotext " + quoted(file) + " -");
    EXPECT_NE(text.output.find(std::string(store::sample::title)), std::string::npos)
        << member.path;
    // Equality of bytes, not of looks: it holds only while rendering is deterministic, so a time
    // stamp or random id in a PDF would break it.
    EXPECT_EQ(contents(file), contents(sample.dir.path() / fmt::format("single-{}.pdf", i)))
        << member.path << " differs from export_pdf of " << member.report;
    if (!drawn[member.kind]) {
      drawn[member.kind] = true;
      const fs::path picture = pictures / ("bible-" + member.kind);
      // Draws the first page alone at 60 dpi. With -singlefile the name gets ".png" but no page
      // number, so the file is called for instance "bible-dood.png".
      const ToolRun drew = run_tool("pdftoppm -f 1 -l 1 -r 60 -png -singlefile " + quoted(file) +
                                    " " + quoted(picture));
      EXPECT_EQ(drew.status, 0) << drew.output;
    }
  }

  // The receipt is copied as stored and not rendered again. These bytes are no complete PDF, and
  // its entry has no report, so the PDF checks pass over it.
  EXPECT_EQ(contents(unpacked / "receipts" / "001-Invoice__3.pdf"), sample.receipt_bytes);

  const std::string index_text = contents(unpacked / "production.json");
  // Pins the layout as well as the data: two spaces per level, and "boards" as the first key.
  EXPECT_TRUE(index_text.starts_with("{\n  \"boards\": [\n    {\n      \"id\": "))
      << index_text.substr(0, 80);
  // The index ends with its closing brace, without a final newline.
  EXPECT_NE(index_text.back(), '\n');
  const auto index = json::parse(index_text);
  ASSERT_TRUE(index) << json::to_string(index.error());
  std::vector<std::string> keys;
  for (const auto& [key, value] : index->as_object()) keys.push_back(key);
  // as_object is walked in its own order, so this fixes the set of keys and their alphabetical
  // order together.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"boards", "budget", "daily", "days", "project", "receipts"}));
  EXPECT_EQ(*index->find("project"), json::Value(store::sample::title));
  // Reading the budget back into its type and comparing it with the snapshot shows that the index
  // loses nothing, the two added payments included.
  const auto budget = json::from_value<Budget>(*index->find("budget"));
  ASSERT_TRUE(budget) << json::to_string(budget.error());
  EXPECT_EQ(*budget, sample.snapshot.budget);
  const auto daily = json::from_value<DailyRecords>(*index->find("daily"));
  ASSERT_TRUE(daily) << json::to_string(daily.error());
  EXPECT_EQ(*daily, sample.snapshot.daily);
  const auto& days = index->find("days")->as_array();
  ASSERT_EQ(days.size(), sample.snapshot.shoot_days.size());
  // The index must list the days in the same order as the archive's day folders, so entries are
  // compared by position. Whole objects are compared, hence an additional key in an entry fails
  // too.
  const auto ordered = sample.snapshot.ordered_shoot_days();
  for (std::size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ(days[i], json::Value(json::Value::Object{
                           {"date", json::Value(text_form(ordered[i].second->date))},
                           {"id", json::Value(ordered[i].first)},
                           {"number", json::Value(ordered[i].second->day_num)}}));
  }
  const auto& boards = index->find("boards")->as_array();
  ASSERT_EQ(boards.size(), sample.snapshot.boards.size());
  // The path must point at the member holding this board, so the first board leads to
  // lookbook-001.
  EXPECT_EQ(boards.front(), json::Value(json::Value::Object{
                                {"id", json::Value(sample.snapshot.boards.front().first)},
                                {"name", json::Value(sample.snapshot.boards.front().second.name)},
                                {"path", json::Value("boards/lookbook-001.pdf")}}));
  // The index keeps the original file name beside the cleaned member path, so the name can be
  // recovered from the archive. The array has one entry although two payments use the receipt.
  EXPECT_EQ(*index->find("receipts"),
            json::Value(json::Value::Array{json::Value(
                json::Value::Object{{"filename", json::Value("Invoice #3.pdf")},
                                    {"id", json::Value(sample.receipt_id)},
                                    {"path", json::Value("receipts/001-Invoice__3.pdf")}})}));

  // The profile in the temporary folder keeps LibreOffice apart from the user's settings and from
  // an instance already running, and timeout ends it after 180 seconds should it hang.
  const fs::path converted = sample.dir.path() / "converted";
  const ToolRun office = run_tool("timeout 180 soffice -env:UserInstallation=file://" +
                                  (sample.dir.path() / "office-profile").string() +
                                  " --headless --convert-to csv --outdir " + quoted(converted) +
                                  " " + quoted(unpacked / "production.xlsx"));
  EXPECT_EQ(office.status, 0) << office.output;
  // The converter names its output after the input, here production.csv. Its content is checked as
  // well, because the exit status alone does not show that a file was written.
  EXPECT_FALSE(contents(converted / "production.csv").empty()) << office.output;
}

TEST(ProductionBible, RefusesABadTargetBeforeReadingAnythingAndLeavesItUntouched) {
  const testing::DiskProject project;
  TestApp app(project.folder, true);
  const fs::path existing = project.dir.path() / "kept.zip";
  // Known content makes an overwrite visible afterwards; a check that the file exists would miss
  // it.
  testing::write(existing, "someone else's file");
  struct Case {
    std::string path;
    std::string error;
  };
  // The cases go from the path's form to the disk: not absolute, without a file name, already
  // existing, in a missing folder, and below something that is a file. Each has its own message,
  // and those about the disk name the path at fault.
  const Case cases[] = {
      {"bible.zip", "Choose an absolute file or project path."},
      {"/", "Choose an export file."},
      {existing.string(), existing.string() + " already exists. Choose a different filename."},
      {(project.dir.path() / "nope" / "bible.zip").string(),
       (project.dir.path() / "nope").string() + " does not exist. Choose a different folder."},
      {(existing / "bible.zip").string(),
       existing.string() + " is not a folder. Choose a different folder."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("export_production_bible", bible_args(c.path)), refused(c.error))
        << c.path;
  }
  EXPECT_EQ(contents(existing), "someone else's file");
  // The missing folder must not be created as a side effect of the refused export.
  EXPECT_FALSE(fs::exists(project.dir.path() / "nope"));
  // Without the path key the command never runs, so the failure comes in the dispatcher's form and
  // not in the command's.
  EXPECT_EQ(app.invoke("export_production_bible", "{}"),
            dispatch_failure("invalid args `path` for command `export_production_bible`: command "
                             "export_production_bible missing required key path"));
}

// The folder holds nothing but what was there before: no archive, no
// temporary file.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so the names are sorted to give a stable result.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ProductionBible, AReceiptWhoseAssetIsGoneWritesNothing) {
  const testing::DiskProject project;
  std::string receipt_id;
  {
    // The inner scope closes this app before the database is changed from outside; only receipt_id
    // is carried on.
    TestApp app(project.folder, true);
    const Reply imported = app.invoke(
        "import_asset_bytes", R"({"filename":"fuel.pdf","dataBase64":"JVBERi0xLjQKZnVlbAo="})");
    ASSERT_TRUE(imported.ok) << imported.json;
    const auto id = json::parse(imported.json);
    ASSERT_TRUE(id && id->is_string()) << imported.json;
    receipt_id = id->as_string();
    // An empty text means that the edit went through. The account, the line and the payment must
    // come in this order, as each names the one before by its id.
    ASSERT_EQ(testing::edit_failure(
                  app, Command{command::EditBudget{
                           .edit = budget_edit::Account{{"a1", BudgetAccount{.code = "1100",
                                                                             .name = "Story"}}}}}),
              "");
    ASSERT_EQ(testing::edit_failure(
                  app, Command{command::EditBudget{
                           .edit = budget_edit::Line{{"l1", BudgetLine{.account_id = "a1",
                                                                       .description = "Fuel"}}}}}),
              "");
    ASSERT_EQ(
        testing::edit_failure(
            app,
            Command{command::EditBudget{
                .edit = budget_edit::Payment{{"p1", Payment{.line_id = "l1",
                                                            .description = "Fuel",
                                                            .receipt_asset_ids = {receipt_id}}}}}}),
        "");
  }
  // Takes the asset records away while the payment keeps its receipt id, a state reached here only
  // by going around the app.
  ASSERT_TRUE(project.run_sql("DELETE FROM assets"));
  // A new app opens the project after the deletion, so nothing remembered from the first one can
  // hide the missing asset.
  TestApp app(project.folder, true);
  // An empty folder of its own, so whatever is found in it afterwards was left by the export.
  const fs::path out = project.dir.path() / "out";
  fs::create_directory(out);
  EXPECT_EQ(app.invoke("export_production_bible", bible_args(out / "bible.zip")),
            refused("Receipt asset " + receipt_id + " could not be found."));
  EXPECT_TRUE(entries(out).empty());
}

// A location with a complete nearest hospital, one without an address.
Location location(std::string name, bool complete) {
  return Location{.name = std::move(name),
                  .hospital_name = "St Mary",
                  .hospital_address = complete ? "1 Main St" : "",
                  .hospital_phone = "555-0100"};
}

Command scene_at_mill() {
  // Names the location "mill", so the seed has to create it before this scene.
  Scene scene{.location_id = "mill"};
  scene.script.heading = "INT. MILL - NIGHT";
  scene.script.length.eighths = 8;
  return Command{command::SetScene{.id = "s1", .value = std::move(scene)}};
}

TEST(ProductionBible, ADayWhoseCallSheetCouldNotBeExportedAloneWritesNothing) {
  struct Case {
    std::string name;
    // The two flags choose which of the day's two locations lacks its hospital address: "inn",
    // where the day is based, or "mill", where the scene is shot.
    bool day_location_complete;
    bool scene_location_complete;
    std::string error;
  };
  // Exactly one location is incomplete per case, so the message shows which check fired: the first
  // names the shoot day, the second names the location.
  const Case cases[] = {
      {"the day's own location", false, true,
       "Add the nearest hospital name, address and phone before exporting the call sheet for "
       "shoot day 1."},
      // The day's own location is complete; a scene shot that day is at a
      // second one without: the single call-sheet exports refuse it, so the
      // bible does too.
      {"a second location of the day", true, false,
       "Add the nearest hospital name, address and phone for Mill before exporting this call "
       "sheet."},
  };
  for (const Case& c : cases) {
    const testing::DiskProject project;
    TestApp app(project.folder, true);
    // The locations come first, then the scene and the day that refer to them, and last the strip,
    // which names both s1 and d1. The mill thereby becomes a location of day 1.
    ASSERT_EQ(testing::seed(
                  app, {Command{command::SetLocation{
                            .id = "inn", .value = location("Inn", c.day_location_complete)}},
                        Command{command::SetLocation{
                            .id = "mill", .value = location("Mill", c.scene_location_complete)}},
                        scene_at_mill(),
                        Command{command::SetShootDay{
                            .id = "d1",
                            .value = ShootDay{.day_num = 1,
                                              .date = *Date::from_calendar(2026, 3, 2),
                                              .location_id = "inn"}}},
                        testing::strip("st1", 0, "s1", "d1")}),
              "")
        << c.name;
    const fs::path out = project.dir.path() / "out";
    fs::create_directory(out);
    EXPECT_EQ(app.invoke("export_production_bible", bible_args(out / "bible.zip")),
              refused(c.error))
        << c.name;
    // Asks for the same day's call sheet alone and expects the identical text, so the two exports
    // cannot drift apart in what they refuse.
    EXPECT_EQ(
        app.invoke(
            "export_pdf",
            fmt::format(
                R"({{"report":{{"CallSheet":{{"shoot_day_id":"d1","compact":false}}}},"path":{}}})",
                json::to_text((out / "sheet.pdf").string()))),
        refused(c.error))
        << c.name << ": the single export refuses the same day";
    // Covers both attempts: neither an archive nor a sheet, nor a temporary file, may remain.
    EXPECT_TRUE(entries(out).empty()) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::desktop::finance
