/*
 * Calls the PDF commands by name with JSON arguments through a TestApp and compares the replies,
 * error wording included. Documents that come out are read back with qpdf, which checks the
 * structure, and pdftotext, which yields words to search for, so both tools must be on the path.
 * Exports go to a temporary folder under names not yet taken, since a second export to the same
 * name is refused. The last test leaves the app out and calls the hospital checks on a snapshot
 * built by hand.
 */
#include "desktop/output/pdf_export.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/sample/sample.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using store::testing::TempDir;
using testing::make_bundle;
using testing::TestApp;

// The export's failures travel as the message object, the preview's as the bare sentence.
Reply export_error(std::string_view text) {
  return failure_reply(ErrorForm::Message, std::string(text));
}
Reply text_error(std::string_view text) {
  return failure_reply(ErrorForm::Text, std::string(text));
}

// The report goes in as raw JSON, so a plain name must bring its own quotes, while the path is
// encoded here. Doubled braces are fmt's escape for one: report "Dood" and path /tmp/a.pdf give
// {"report":"Dood","path":"/tmp/a.pdf"}.
std::string export_args(std::string_view report, const fs::path& path) {
  return fmt::format(R"({{"report":{},"path":{}}})", report, json::to_text(path.string()));
}

// The tool's standard output and its exit status.
std::pair<std::string, int> run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // No tool started: -1 is not 0, so the callers' status check fails rather than passing on empty
  // text.
  if (pipe == nullptr) return {"", -1};
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  // pclose gives the wait status, in which exit code 3 reads as 768; only a comparison with 0 is
  // meaningful. It also waits for the tool, so it comes after the output has been read to its end.
  return {out, ::pclose(pipe)};
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ExportPdf, WritesAValidPdfForTheOwnerAloneAndNeverReplacesAFile) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo");
  TestApp app(dir.path() / "film.kelvo", true);
  const fs::path target = dir.path() / "board.pdf";
  // A common mask under which a file created as 0666 would come out 0644; the 0600 expected below
  // must come from the export itself. The mask is process-wide and is put back before any ASSERT
  // can leave the test.
  const mode_t previous = ::umask(022);
  const Reply written = app.invoke("export_pdf", export_args(R"("Stripboard")", target));
  ::umask(previous);
  ASSERT_EQ(written, (Reply{.ok = true, .json = "null"}));
  // The shell runs this, hence the quotes around the path; 2>&1 brings the tool's complaints into
  // the text printed on failure.
  const auto [checked, status] = run(fmt::format("qpdf --check '{}' 2>&1", target.string()));
  EXPECT_EQ(status, 0) << checked;
  const auto [text, text_status] = run(fmt::format("pdftotext '{}' - 2>&1", target.string()));
  EXPECT_EQ(text_status, 0) << text;
  EXPECT_NE(text.find("Night Shift"), std::string::npos) << text;
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  const std::string before = contents(target);
  // A different report than the first, so that a replaced file would show in the byte comparison.
  EXPECT_EQ(app.invoke("export_pdf", export_args(R"("Dood")", target)),
            export_error(target.string() + " already exists. Choose a different filename."));
  EXPECT_EQ(contents(target), before);
}

TEST(ExportPdf, RefusesBeforeRenderingAndWritesNothing) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo");
  TestApp app(dir.path() / "film.kelvo", true);
  const fs::path target = dir.path() / "sheet.pdf";
  const fs::path file = dir.path() / "notes.txt";
  std::ofstream(file) << "notes";
  struct Case {
    std::string args;
    Reply expected;
  };
  // The rows follow the order of refusal: the form of the path, then its folder, then the unknown
  // day. The last two fail while the arguments are read, so they carry the dispatcher's wording
  // instead of an export error: "CallSheet" as a bare string lacks the fields that kind of report
  // needs, and the final row has no report at all.
  const Case cases[] = {
      {export_args(R"("Stripboard")", "sheet.pdf"),
       export_error("Choose an absolute file or project path.")},
      {export_args(R"("Stripboard")", "/"), export_error("Choose an export file.")},
      // The unknown day would stop the render: the folder is refused first.
      {export_args(R"({"CallSheet":{"shoot_day_id":"d9","compact":false}})",
                   dir.path() / "nope" / "sheet.pdf"),
       export_error((dir.path() / "nope").string() +
                    " does not exist. Choose a different folder.")},
      {export_args(R"("Stripboard")", file / "sheet.pdf"),
       export_error(file.string() + " is not a folder. Choose a different folder.")},
      {export_args(R"({"CallSheet":{"shoot_day_id":"d9","compact":false}})", target),
       export_error("Shoot day d9 was not found in this schedule.")},
      {export_args(R"({"FilteredCallSheet":{"shoot_day_id":"d9","compact":true,"filter":{}}})",
                   target),
       export_error("Shoot day d9 was not found in this schedule.")},
      {export_args(R"("CallSheet")", target),
       dispatch_failure(
           "invalid args `report` for command `export_pdf`: invalid type: unit variant, expected "
           "struct variant")},
      {fmt::format(R"({{"path":{}}})", json::to_text(target.string())),
       dispatch_failure("invalid args `report` for command `export_pdf`: command export_pdf "
                        "missing required key "
                        "report")},
  };
  // One app serves all rows, which works because none of them may write; the three checks after
  // the loop cover every row at once.
  for (const Case& c : cases) EXPECT_EQ(app.invoke("export_pdf", c.args), c.expected) << c.args;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(dir.path() / "nope"));
  EXPECT_EQ(contents(file), "notes");
}

// A new user's sample production prints its script, its sides and daily
// progress of every day and its breakdown, each a checked PDF.
TEST(ExportPdf, SampleProductionPrintsItsScriptSidesAndDayReports) {
  const TempDir dir;
  const fs::path bundle_path = dir.path() / "sample-production.kelvo";
  std::vector<std::string> day_ids;
  {
    // The block closes this bundle before TestApp opens the same path; only the day ids leave it.
    auto bundle = store::sample::open_or_create_sample(bundle_path);
    ASSERT_TRUE(bundle);
    const auto snapshot = bundle->project_snapshot();
    ASSERT_TRUE(snapshot);
    for (const auto& [id, day] : snapshot->shoot_days) day_ids.push_back(id);
  }
  // Without days the loop below would add nothing, and the test would pass on the script and the
  // breakdown alone.
  ASSERT_FALSE(day_ids.empty());
  std::vector<std::string> reports{R"("FullScript")", R"({"DepartmentBreakdown":{"day_ids":[]}})"};
  for (const std::string& id : day_ids) {
    reports.push_back(fmt::format(R"({{"DailySides":{{"shoot_day_id":{}}}}})", json::to_text(id)));
    reports.push_back(
        fmt::format(R"({{"DailyProgress":{{"shoot_day_id":{}}}}})", json::to_text(id)));
  }
  TestApp app(bundle_path, true);
  // The index gives each document a name of its own, document-0.pdf onwards. Two days, for
  // example, would make 2 + 2 * 2 = 6 documents.
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const fs::path target = dir.path() / fmt::format("document-{}.pdf", i);
    // ASSERT rather than EXPECT: without a written file the two tools below would only add noise.
    ASSERT_EQ(app.invoke("export_pdf", export_args(reports[i], target)),
              (Reply{.ok = true, .json = "null"}))
        << reports[i];
    const auto [checked, status] = run(fmt::format("qpdf --check '{}' 2>&1", target.string()));
    EXPECT_EQ(status, 0) << reports[i] << ": " << checked;
    const auto [text, text_status] = run(fmt::format("pdftotext '{}' - 2>&1", target.string()));
    EXPECT_NE(text.find("Martini Shot"), std::string::npos) << reports[i];
  }
}

// A new user's first exports: the sample production's budget, paperwork,
// boards, storyboard and DP packets, each a PDF that passes qpdf's check.
TEST(ExportPdf, TheSamplesBudgetPaperworkBoardsAndPacketsExport) {
  const TempDir dir;
  const fs::path bundle = dir.path() / "sample.kelvo";
  // Declared outside the block because the ids in the requests are read from it after the bundle
  // has closed.
  ProjectSnapshot sample;
  {
    auto made = store::sample::open_or_create_sample(bundle);
    ASSERT_TRUE(made) << store::to_string(made.error());
    auto read = made->project_snapshot();
    ASSERT_TRUE(read);
    sample = std::move(*read);
  }
  // The requests below call front() on these four lists, which is undefined on an empty one.
  ASSERT_FALSE(sample.boards.empty() || sample.people.empty() || sample.locations.empty() ||
               sample.overheads.empty());
  const auto& [overhead_id, overhead] = sample.overheads.front();
  // Looks for the day on which the overhead's scene is scheduled, so that the day packet is asked
  // for a day that holds that scene. Strips of another kind give a null pointer and are passed
  // over, as are scenes without a day. If several strips match, the last one wins; if none does,
  // the id stays empty.
  std::string day_id;
  for (const auto& [id, strip] : sample.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene != nullptr && scene->scene_id == overhead.scene_id && strip.day_id)
      day_id = *strip.day_id;
  }
  TestApp app(bundle, true);
  // The ids are set between quotes as they are, without JSON encoding, so they must not contain
  // quotes or backslashes.
  const std::string reports[] = {
      R"("Budget")",
      R"({"RentalRfq":{}})",
      fmt::format(R"({{"DealMemo":{{"person_id":"{}"}}}})", sample.people.front().first),
      fmt::format(R"({{"LocationRelease":{{"location_id":"{}"}}}})",
                  sample.locations.front().first),
      fmt::format(R"({{"Board":{{"board_id":"{}"}}}})", sample.boards.front().first),
      R"({"Storyboard":{"scene_id":null,"columns":3,"rows":2}})",
      fmt::format(R"({{"DpPacket":{{"scene_id":"{}","overhead_id":"{}"}}}})", overhead.scene_id,
                  overhead_id),
      fmt::format(R"({{"DpDayPacket":{{"shoot_day_id":"{}"}}}})", day_id),
  };
  int n = 0;
  for (const std::string& report : reports) {
    const fs::path target = dir.path() / fmt::format("document-{}.pdf", n++);
    const Reply written = app.invoke("export_pdf", export_args(report, target));
    ASSERT_TRUE(written.ok) << report << ": " << written.json;
    const auto [checked, status] = run(fmt::format("qpdf --check '{}' 2>&1", target.string()));
    EXPECT_EQ(status, 0) << report << checked;
    const auto [text, text_status] = run(fmt::format("pdftotext '{}' - 2>&1", target.string()));
    // Each document, whatever its kind, has to carry the production's title.
    EXPECT_NE(text.find(std::string(store::sample::title)), std::string::npos) << report;
  }
}

TEST(RenderPdfPreview, AnswersRawPdfBytesEvenWhereTheExportWantsAHospital) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo");
  TestApp app(dir.path() / "film.kelvo", true);
  // The helper answers with an empty string on success. The call sheet asked for below is that of
  // day d1, which the refusal names by its number, 1.
  ASSERT_EQ(testing::add_day_without_hospital_address(app), "");
  const std::string report = R"({"CallSheet":{"shoot_day_id":"d1","compact":false}})";
  const fs::path target = dir.path() / "sheet.pdf";
  EXPECT_EQ(
      app.invoke("export_pdf", export_args(report, target)),
      export_error(
          "Add the nearest hospital name, address and phone before exporting the call sheet for "
          "shoot day 1."));
  EXPECT_FALSE(fs::exists(target));

  // The very report just refused for export is rendered here, since the preview skips the hospital
  // check.
  const Reply preview = app.invoke("render_pdf_preview", fmt::format(R"({{"report":{}}})", report));
  ASSERT_TRUE(preview.ok) << preview.json;
  ASSERT_TRUE(preview.bytes);
  EXPECT_EQ(preview.json, "");  // the bytes travel alone, never as JSON text
  // The preview makes no file, so the test writes the bytes out itself for the tools to read.
  const fs::path viewed = dir.path() / "viewed.pdf";
  std::ofstream(viewed, std::ios::binary)
      .write(reinterpret_cast<const char*>(preview.bytes->data()),
             static_cast<std::streamsize>(preview.bytes->size()));
  const auto [checked, status] = run(fmt::format("qpdf --check '{}' 2>&1", viewed.string()));
  EXPECT_EQ(status, 0) << checked;
  const auto [text, text_status] = run(fmt::format("pdftotext '{}' - 2>&1", viewed.string()));
  EXPECT_NE(text.find("St Mary"), std::string::npos) << text;
}

TEST(RenderPdfPreview, AnswersTheDocumentsFailureAsItsText) {
  TestApp app;
  struct Case {
    std::string args;
    Reply expected;
  };
  // Day d9 fails in the render here, hence the "invalid report data:" prefix; the export refuses
  // the same day earlier, in its hospital check, with a sentence of its own. These two come back
  // in the bare text form, while the missing key is the dispatcher's failure.
  const Case cases[] = {
      {R"({"report":{"CallSheet":{"shoot_day_id":"d9","compact":true}}})",
       text_error("invalid report data: shoot day d9 was not found in this schedule")},
      {R"({"report":{"Board":{"board_id":"nope"}}})",
       text_error("invalid report data: board nope was not found")},
      {"{}",
       dispatch_failure(
           "invalid args `report` for command `render_pdf_preview`: command render_pdf_preview "
           "missing required key report")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app.invoke("render_pdf_preview", c.args), c.expected) << c.args;
}

TEST(CallSheetHospitals, NameTheDaysWithoutACompleteNearestHospitalInScheduleOrder) {
  ProjectSnapshot snapshot;
  snapshot.locations.emplace_back("full", Location{.name = "Mill",
                                                   .hospital_name = "St Mary",
                                                   .hospital_address = "1 Road",
                                                   .hospital_phone = "555"});
  // The phone is two spaces: a field holding nothing but blanks counts as missing, so this
  // location is incomplete despite its name and address.
  snapshot.locations.emplace_back("blank", Location{.name = "Quay",
                                                    .hospital_name = "St Ann",
                                                    .hospital_address = "2 Road",
                                                    .hospital_phone = "  "});
  // Added as 3, 1, 2, 4 so that the expected "days 2, 3, 4" shows sorting by the schedule and not
  // by insertion. Day 3 has no location and day 4 points to one that does not exist; both count as
  // lacking a hospital.
  snapshot.shoot_days.emplace_back("d3", ShootDay{.day_num = 3});
  snapshot.shoot_days.emplace_back("d1", ShootDay{.day_num = 1, .location_id = "full"});
  snapshot.shoot_days.emplace_back("d2", ShootDay{.day_num = 2, .location_id = "blank"});
  snapshot.shoot_days.emplace_back("d4", ShootDay{.day_num = 4, .location_id = "gone"});
  const std::string ask =
      "Add the nearest hospital name, address and phone before exporting the call sheet for shoot ";
  struct Case {
    std::optional<std::string_view> day;
    std::string error;  // empty: accepted
  };
  // No day given checks them all and joins the numbers under "days"; a single one reads "day 2".
  // Day 1, at the complete location, is accepted.
  const Case cases[] = {
      {std::nullopt, ask + "days 2, 3, 4."},
      {"d1", ""},
      {"d2", ask + "day 2."},
      {"d4", ask + "day 4."},
  };
  for (const Case& c : cases) {
    const auto checked = output::require_call_sheet_hospitals(snapshot, c.day);
    EXPECT_EQ(checked ? std::string() : checked.error(), c.error) << c.day.value_or("every day");
  }
  // Quay lacks its phone, so the location check would refuse too; the answer names day 2 because
  // the day is checked first.
  const auto unit = output::require_unit_call_sheet_hospitals(snapshot, "d2", {});
  EXPECT_EQ(unit ? std::string() : unit.error(), ask + "day 2.");
  // Day 1 passes both stages: the day itself, then its locations one by one.
  EXPECT_TRUE(output::require_unit_call_sheet_hospitals(snapshot, "d1", {}));
}

}  // namespace
}  // namespace kelvo::desktop
