/*
 * Tests exports from the outside, by sending JSON commands to a TestApp and examining the replies
 * and the files on disk. One test writes the sample production in many formats and passes each
 * file to a Check, which returns an empty string for success and a reason otherwise. Another
 * compares an exported set pack with the preview page. The last provokes refusals on a small
 * project and looks for stray files. A SampleProject must exist before the TestApp that opens its
 * folder, and its takes are logged through that app before any export needs them.
 */
#include "desktop/output/document_export.hpp"

#include "core/json/json.hpp"
#include "core/projections/project_day.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "export/testing/tools.hpp"
#include "parsers/mms/mms_sex.hpp"
#include "parsers/script/fdx.hpp"
#include "parsers/text/csv.hpp"
#include "parsers/text/rfc3339.hpp"
#include "store/sample/sample.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using exports::testing::html5lib;
using exports::testing::run_tool;
using store::testing::TempDir;
using testing::contents;
using testing::TestApp;

Reply export_error(std::string_view text) {
  return failure_reply(ErrorForm::Message, std::string(text));
}
// Success carries no data, so the reply is JSON null; tests compare the whole reply with it.
const Reply written{.ok = true, .json = "null"};

// `format` must already be JSON text and goes in as it is, while `path` is plain text that
// json::to_text quotes and escapes. A unit format therefore arrives with its own quotes, as in
// R"("MmsSex")".
std::string export_args(std::string_view format, const fs::path& path) {
  return fmt::format(R"({{"format":{},"path":{}}})", format, json::to_text(path.string()));
}

// Any is for LibreOffice's CSV, whose rows can be shorter than the header; files the exporter
// writes itself are held to Equal.
enum class Widths : bool { Any, Equal };

// The records of a CSV file that our strict reader takes whole: every field
// UTF-8 and, when asked, every record as long as the header; empty when it
// refuses.
std::vector<parsers::csv::Record> strict_csv(std::string_view text, Widths widths = Widths::Equal) {
  parsers::csv::Reader reader(text);
  std::vector<parsers::csv::Record> records;
  parsers::csv::Record record;
  while (true) {
    const auto more = reader.next(record);
    // Two different tests: no value means the text is malformed and discards the records read so
    // far, while a false value means a normal end. An empty file also yields an empty list, so
    // callers treat empty as failure.
    if (!more) return {};
    if (!*more) return records;
    if (!parsers::csv::check_utf8(record)) return {};
    // The first record sets the width and is not compared with anything.
    if (widths == Widths::Equal && !records.empty() &&
        record.field_count != records.front().field_count)
      return {};
    records.push_back(record);
  }
}

// The sample production on disk with two logged takes of its first shot.
struct SampleProject {
  // `dir` must stay the first member: members are initialised in declaration order, and `folder`
  // and `out` are built from its path.
  TempDir dir;
  fs::path folder = dir.path() / "sample-production.kelvo";
  fs::path out = dir.path() / "out";
  ProjectSnapshot snapshot;

  // Stops the process on failure because gtest's fatal assertions cannot be used in a constructor.
  // The bundle is a local, so it is released before a test opens the same folder in a TestApp.
  SampleProject() {
    auto bundle = store::sample::open_or_create_sample(folder);
    if (!bundle) std::abort();
    auto read = bundle->project_snapshot();
    if (!read || read->shots.empty() || read->shoot_days.empty()) std::abort();
    snapshot = std::move(*read);
    fs::create_directory(out);
  }

  // Adds t1 and t2 through the app; the second is circled and recorded at 09:12. `snapshot` was
  // read earlier and does not gain them. The marker and ALE cases refer to these ids, so renaming
  // them breaks those requests.
  void log_takes(TestApp& app) const {
    const std::string& shot = snapshot.shots.front().first;
    for (std::uint32_t n : {1U, 2U}) {
      const Take take{.shot_id = shot,
                      .take_num = n,
                      .camera_roll = "A001",
                      .circled = n == 2,
                      .duration_sec = 40,
                      .recorded_at = *parsers::text::parse_rfc3339("2026-03-02T09:1" +
                                                                   std::to_string(n) + ":00Z")};
      // An empty failure text means the edit was accepted.
      if (!testing::edit_failure(app, Command{command::UpsertTake{fmt::format("t{}", n), take}})
               .empty())
        std::abort();
    }
  }

  // The constructor has already refused a sample without shoot days, which is what makes index 0
  // valid.
  [[nodiscard]] std::string first_day() const {
    return std::string(snapshot.ordered_shoot_days()[0].first);
  }
};

// What a real reader makes of the written file; empty when it reads.
using Check = std::function<std::string(const fs::path& file, const SampleProject& sample)>;

std::string workbook_opens(const fs::path& file, const SampleProject& sample) {
  const fs::path converted = sample.out / "converted";
  // The LibreOffice profile is placed in the sample's temporary folder, so the run does not depend
  // on the user's own profile or change it.
  const auto run =
      run_tool(fmt::format("soffice -env:UserInstallation=file://{}/lo --headless --convert-to "
                           "'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '{}' '{}'",
                           sample.dir.path().string(), converted.string(), file.string()));
  // The converter names its output after the input, so production.xlsx becomes
  // converted/production.csv. Status 0 alone is not enough: the converted text must also be
  // non-empty.
  const std::string csv = contents(converted / (file.stem().string() + ".csv"));
  if (run.status != 0 || csv.empty()) return "LibreOffice could not open it: " + run.output;
  // LibreOffice ends each row at its last filled cell.
  return strict_csv(csv, Widths::Any).empty() ? "LibreOffice's CSV does not read" : "";
}

// A CSV whose header is `header` and that holds `rows` records after it
// (any number when none).
Check csv_reads(std::string header, std::optional<std::size_t> rows = std::nullopt) {
  // Captures by value because the returned check outlives the arguments of csv_reads.
  return [header, rows](const fs::path& file, const SampleProject&) -> std::string {
    const auto records = strict_csv(contents(file));
    if (records.empty()) return "the strict CSV reader refused it";
    if (records.front().fields.front() != header) return "header " + records.front().fields[0];
    // `rows` leaves out the header: 2 expects 3 records in the file. The count in the failure text
    // includes the header.
    if (rows && records.size() != *rows + 1) return fmt::format("{} records", records.size());
    return "";
  };
}

std::string html_parses(const fs::path& file, const SampleProject&) {
  const auto parsed = html5lib(contents(file));
  return parsed.status == 0 ? "" : parsed.output;
}

// Compares only the number of scenes with the snapshot; their text is not examined.
std::string screenplay_reads_back(const fs::path& file, const SampleProject& sample) {
  const auto script = parsers::fdx::parse(contents(file));
  if (!script) return "the Final Draft reader refused it";
  return script->scenes.size() == sample.snapshot.scenes.size()
             ? ""
             : fmt::format("{} scenes", script->scenes.size());
}

std::string exchange_reads_back(const fs::path& file, const SampleProject& sample) {
  const std::string bytes = contents(file);
  // The parser takes bytes, so the span views the string's storage without a copy; `bytes` has to
  // stay alive while it parses.
  const auto schedule = parsers::mms_sex::parse(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!schedule) return parsers::mms_sex::to_string(schedule.error());
  // Reading `metadata` below is valid only after this test. A schedule that parses but lacks the
  // metadata still fails the check.
  if (!schedule->metadata) return "no round-trip metadata";
  return schedule->metadata->days.size() == sample.snapshot.shoot_days.size()
             ? ""
             : "the shoot days did not come back";
}

std::string ale_lists_both_clips(const fs::path& file, const SampleProject&) {
  const std::string text = contents(file);
  if (!text.starts_with("Heading")) return "no heading";
  // The clip names come from the request's sources, so finding both shows that each mapping
  // reached the file. On failure the whole text is returned; it cannot be empty and pass for
  // success, since it has a heading.
  return text.find("CLIP-1") != std::string::npos && text.find("CLIP-2") != std::string::npos
             ? ""
             : text;
}

TEST(ExportDocument, EveryFormatWritesAFileThatARealReaderReadsBack) {
  const SampleProject sample;
  TestApp app(sample.folder, true);
  sample.log_takes(app);
  const std::string day = json::to_text(sample.first_day());
  struct Case {
    std::string file;
    std::string format;
    Check check;
  };
  // `day` is already a quoted JSON string, so it fills its placeholder without further quotes, and
  // doubled braces are fmt's escape for one. With a day "d1", the crew workbook's format becomes
  // {"Workbook":{"crew_day_id":"d1"}}. The camera log expects 2 rows for the two logged takes, the
  // markers only 1 because t2 alone is mapped.
  const Case cases[] = {
      {"production.xlsx", R"({"Workbook":{}})", workbook_opens},
      {"crew-day.xlsx", fmt::format(R"({{"Workbook":{{"crew_day_id":{}}}}})", day), workbook_opens},
      {"stripboard.csv", R"({"Csv":{"sheet":"Stripboard"}})", csv_reads("Day")},
      {"shots.csv", R"({"Csv":{"sheet":"ShotList"}})", csv_reads("Day")},
      {"dood.csv", R"({"Csv":{"sheet":"Dood"}})", csv_reads("Id")},
      {"crew.csv", fmt::format(R"({{"Csv":{{"sheet":"Crew","crew_day_id":{}}}}})", day),
       csv_reads("Department")},
      {"call-sheet.html", fmt::format(R"({{"CallSheetHtml":{{"shoot_day_id":{}}}}})", day),
       html_parses},
      {"unit-sheet.html",
       fmt::format(
           R"({{"FilteredCallSheetHtml":{{"shoot_day_id":{},"filter":{{"unit":"Main"}}}}}})", day),
       html_parses},
      {"script.fdx", R"("FinalDraft")", screenplay_reads_back},
      {"rentals.xlsx", R"({"RentalRfqXlsx":{}})", workbook_opens},
      {"schedule.sex", R"("MmsSex")", exchange_reads_back},
      {"camera-log.csv", R"("CameraLogCsv")", csv_reads("Take ID", 2)},
      {"markers.csv",
       R"({"ResolveMarkersCsv":{"sources":{"t2":{"file_path":"/media/A001.mov",)"
       R"("frame_offset":24,"duration_frames":48}}}})",
       csv_reads("File Path", 1)},
      {"takes.ale",
       R"({"Ale":{"frame_rate":"Fps24","sources":{)"
       R"("t1":{"clip_name":"CLIP-1","start":"01:00:00:00","end":"01:00:40:00"},)"
       R"("t2":{"clip_name":"CLIP-2","start":"01:01:00:00","end":"01:01:40:00"}}}})",
       ale_lists_both_clips},
      {"set-pack.html",
       fmt::format(R"({{"OnSetPackHtml":{{"shoot_day_id":{},"role_preset":"producer_upm"}}}})",
                   day),
       html_parses},
  };
  for (const Case& c : cases) {
    const fs::path target = sample.out / c.file;
    // Fatal, because the check below needs the file; a failed check is not, so the remaining
    // formats still run.
    ASSERT_EQ(app.invoke("export_document", export_args(c.format, target)), written) << c.format;
    EXPECT_EQ(c.check(target, sample), "") << c.format;
  }
}

// A recipient the projection admits to a day under some role other than the
// producer's, preferring a pack that holds `wanted`.
struct Recipient {
  std::string person_id;
  std::string day_id;
  std::string role;
};
// Returns the first recipient whose pack satisfies `wanted`, else the first one admitted at all,
// and nullopt only when nobody is. A result therefore does not prove that the pack holds what was
// asked for.
std::optional<Recipient> recipient_of(const ProjectSnapshot& snapshot,
                                      bool (*wanted)(const projection::ProjectedPack&)) {
  std::optional<Recipient> found;
  for (const RolePreset role : {RolePreset::AdDeptHead, RolePreset::CrewDayScoped,
                                RolePreset::CastAgentIsolated, RolePreset::ClientAgencyReadOnly}) {
    // The role serialises as a quoted JSON string; reading it back as a string removes the quotes,
    // because the requests below add their own.
    const std::string name = *json::from_text<std::string>(json::to_text(role));
    for (const auto& [person_id, person] : snapshot.people) {
      for (const auto& [day_id, day] : snapshot.ordered_shoot_days()) {
        const auto pack = projection::project_day(snapshot, day_id, role, person_id);
        // A refusal here only means that this person has no pack for this day and role, so the
        // search goes on.
        if (!pack) continue;
        if (wanted(**pack)) return Recipient{person_id, std::string(day_id), name};
        if (!found) found = Recipient{person_id, std::string(day_id), name};
      }
    }
  }
  return found;
}

TEST(RenderSetPackPreview, IsTheSameBytesAsTheExportForTheSameDayAndRecipient) {
  const SampleProject sample;
  const auto with_plans = recipient_of(sample.snapshot, [](const projection::ProjectedPack& pack) {
    return !pack.day.plans.empty();
  });
  const auto with_boards = recipient_of(
      sample.snapshot, [](const projection::ProjectedPack& pack) { return !pack.boards.empty(); });
  ASSERT_TRUE(with_plans) << "the sample has no recipient but its producer";
  struct Case {
    std::string day_id;
    std::string role;
    std::optional<std::string> recipient;
  };
  std::vector<Case> cases{{sample.first_day(), "producer_upm", std::nullopt},
                          {with_plans->day_id, with_plans->role, with_plans->person_id}};
  // Adds a third case only for a different person; when both searches settle on the same one, two
  // cases run.
  if (with_boards && with_boards->person_id != with_plans->person_id)
    cases.push_back({with_boards->day_id, with_boards->role, with_boards->person_id});
  TestApp app(sample.folder, true);
  for (const Case& c : cases) {
    // A missing recipient becomes a bare null and a present one a quoted string, so the
    // placeholder in both requests has no quotes around it.
    const std::string recipient = c.recipient ? json::to_text(*c.recipient) : "null";
    const fs::path target = sample.out / (c.role + "-" + c.day_id + ".html");
    ASSERT_EQ(app.invoke("export_document",
                         export_args(fmt::format(R"({{"OnSetPackHtml":{{"shoot_day_id":{},)"
                                                 R"("role_preset":"{}","recipient_id":{}}}}})",
                                                 json::to_text(c.day_id), c.role, recipient),
                                     target)),
              written)
        << c.role;
    // The same choice as the export, but with camelCase keys at the top level instead of
    // snake_case keys inside `format`.
    const Reply preview =
        app.invoke("render_set_pack_preview",
                   fmt::format(R"({{"shootDayId":{},"rolePreset":"{}","recipientId":{}}})",
                               json::to_text(c.day_id), c.role, recipient));
    ASSERT_TRUE(preview.ok) << preview.json;
    // The page arrives as a JSON string and must be decoded first; its escaped form would not
    // match the file's raw bytes.
    const auto page = json::from_text<std::string>(preview.json);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, contents(target)) << c.role;
  }
}

TEST(ExportDocument, RefusesWithTheWritersSentenceAndLeavesNoFileBehind) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  testing::make_bundle(folder);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  // Serves two refusals: as a target that already exists, and as a parent that is a file and not a
  // folder.
  const fs::path existing = out / "taken.csv";
  testing::write(existing, "kept");
  TestApp app(folder, true);
  ASSERT_EQ(testing::add_day_without_hospital_address(app), "");
  const std::string hospital =
      "Add the nearest hospital name, address and phone before exporting the call sheet for "
      "shoot day 1.";
  struct Case {
    std::string format;
    fs::path target;
    Reply expected;
  };
  // The first five cases fail on the path or its folder, the rest while rendering. For
  // taken.csv/log.csv, the lookup's "not a directory" error is let through by ensure_new_target,
  // and writable_folder then finds that the parent is a regular file and names it.
  const Case cases[] = {
      {R"("CameraLogCsv")", "log.csv", export_error("Choose an absolute file or project path.")},
      {R"("CameraLogCsv")", "/", export_error("Choose an export file.")},
      {R"("CameraLogCsv")", existing,
       export_error(existing.string() + " already exists. Choose a different filename.")},
      {R"("CameraLogCsv")", existing / "log.csv",
       export_error(existing.string() + " is not a folder. Choose a different folder.")},
      // Ahead of the hospital check: nothing is read or rendered for a
      // folder that cannot take the file.
      {R"({"CallSheetHtml":{"shoot_day_id":"d1"}})", out / "nope" / "sheet.html",
       export_error((out / "nope").string() + " does not exist. Choose a different folder.")},
      {R"({"CallSheetHtml":{"shoot_day_id":"d1"}})", out / "sheet.html", export_error(hospital)},
      {R"({"FilteredCallSheetHtml":{"shoot_day_id":"d1","filter":{"unit":"Main"}}})",
       out / "unit.html", export_error(hospital)},
      {R"({"CallSheetHtml":{"shoot_day_id":"d9"}})", out / "none.html",
       export_error("Shoot day d9 was not found in this schedule.")},
      {R"({"Csv":{"sheet":"Dood","crew_day_id":"d9"}})", out / "dood.csv",
       export_error("Shoot day d9 was not found.")},
      {R"("MmsSex")", out / "empty.sex",
       export_error("Add at least one scene before exporting a scheduling exchange.")},
      {R"({"ResolveMarkersCsv":{"sources":{}}})", out / "markers.csv",
       export_error("Map at least one saved take to source media.")},
      {R"({"OnSetPackHtml":{"shoot_day_id":"d1","role_preset":"crew_day_scoped"}})",
       out / "pack.html", export_error("A project recipient is required for this role.")},
      {R"({"OnSetPackHtml":{"shoot_day_id":"d9","role_preset":"producer_upm"}})", out / "pack.html",
       export_error("The shoot day is unavailable.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("export_document", export_args(c.format, c.target)), c.expected)
        << c.format << " " << c.target;
  }
  // A refusal that had truncated or rewritten the file would still give the right sentence, so its
  // contents are checked as well.
  EXPECT_EQ(contents(existing), "kept");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path());
  // Exactly one entry is expected, so the unspecified order of directory iteration does not
  // matter. It also shows that the missing folder "nope" was not created.
  EXPECT_EQ(left, std::vector{existing}) << "a failed export left a file or a temporary file";
}

}  // namespace
}  // namespace kelvo::desktop
