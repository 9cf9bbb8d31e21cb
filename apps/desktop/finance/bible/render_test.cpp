/*
 * Renders a small production to zip bytes and checks them from outside, with zipinfo and unzip run
 * through a shell, so both programs must be installed. small_production is the common starting
 * point and passes the hospital check as it stands. The success cases use it unchanged; the
 * failure cases first alter their own copy, one by adding a board picture and one by removing a
 * phone number. Rendering goes through the overload that takes its width from the compile cap.
 */
#include "desktop/finance/bible/render.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/files.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::desktop::finance::bible {
namespace {

namespace fs = std::filesystem;
using store::testing::TempDir;

// The member list `zipinfo -1` reads from `bytes`.
std::vector<std::string> zip_members(const std::vector<std::uint8_t>& bytes) {
  // Holds the file that zipinfo reads, so it has to live until the pipe has been drained.
  const TempDir dir;
  const fs::path file = dir.path() / "bible.zip";
  testing::write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::string listed;
  // Error output is merged into the listing, so a complaint from zipinfo appears among the members
  // and shows up in the failed comparison.
  FILE* pipe = ::popen(("zipinfo -1 '" + file.string() + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return {};
  std::array<char, 4096> buffer{};
  // A long listing arrives in several chunks that may break inside a name, so lines are split
  // after everything has been gathered.
  for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    listed.append(buffer.data(), got);
  ::pclose(pipe);
  std::vector<std::string> out;
  std::istringstream in(listed);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Name, address and phone are all filled in, because a location lacking one of them stops the
// render before any member is produced.
const Location inn{.name = "Inn",
                   .hospital_name = "St Mary",
                   .hospital_address = "1 Main St",
                   .hospital_phone = "555-0100"};

// Two days numbered 1 and one numbered 2; a plan of an active scene, of an
// omitted one, of a scene that is gone, and a second of the active scene.
ProjectSnapshot small_production() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Night Shift";
  snapshot.locations = {{"inn", inn}};
  Scene active{.location_id = "inn"};
  active.script.heading = "INT. INN - NIGHT";
  Scene omitted{.status = SceneStatus::Omitted};
  omitted.script.omitted = true;
  snapshot.scenes = {{"s1", active}, {"s2", omitted}};
  // Every day shoots at the inn, so one location decides the hospital check for all of them. The
  // date is dereferenced unchecked and must be a real day of March 2026.
  const auto day = [](std::uint32_t number, std::uint32_t date) {
    return ShootDay{
        .day_num = number, .date = *Date::from_calendar(2026, 3, date), .location_id = "inn"};
  };
  // Stored order differs from schedule order: d3 comes last here but is dated before d2. Folders
  // made in stored order would put days/002 ahead of days/001-2.
  snapshot.shoot_days = {{"d1", day(1, 2)}, {"d2", day(2, 4)}, {"d3", day(1, 3)}};
  const auto plan = [](std::string scene_id, std::string name) {
    return Overhead{.scene_id = std::move(scene_id),
                    .name = std::move(name),
                    .px_per_foot = 12,
                    .grid_width_feet = 40,
                    .grid_height_feet = 20};
  };
  // The plans that print stand second and fourth, so numbering by stored position would give 002
  // and 004 where 001 and 002 are expected.
  snapshot.overheads = {
      {"o1", plan("s2", "Omitted")},
      {"o2", plan("s1", "Wide")},
      {"o3", plan("gone", "Orphan")},
      {"o4", plan("s1", "Tight")},
  };
  return snapshot;
}

// Throws so that an unexpected image read fails its member's task, and with it the render, and
// cannot pass unnoticed.
pdf::Bytes no_images(std::string_view) { throw std::logic_error("no image is printed"); }

TEST(BibleRender, RepeatedDayNumbersGetTheirOwnFoldersAndOnlyPrintablePlansAreNumbered) {
  const ProjectSnapshot snapshot = small_production();
  const pdf::Project documents = pdf::Project::make(snapshot);
  // The wrapper supplies the reader's expected return type around a helper that never returns.
  const pdf::AssetReader images =
      [](std::string_view id) -> std::expected<pdf::Bytes, std::string> { return no_images(id); };
  const auto bytes = render(snapshot, {}, documents, images);
  ASSERT_TRUE(bytes) << bytes.error();
  std::vector<std::string> expected{"production.xlsx",
                                    "script.fdx",
                                    "stripboard-and-dood.pdf",
                                    "dood.pdf",
                                    "department-breakdown.pdf",
                                    "full-script.pdf",
                                    "storyboard.pdf",
                                    "stripboard.csv",
                                    "shot-list.csv",
                                    "dood.csv",
                                    "crew.csv"};
  // Schedule order: day 1 of March 2nd, day 1 of March 3rd, then day 2.
  for (const std::string folder : {"days/001", "days/001-2", "days/002"}) {
    for (const std::string word : {"/call-sheet.pdf", "/call-sheet-compact.pdf", "/sides.pdf",
                                   "/daily-progress.pdf", "/call-sheet.html", "/crew.csv"})
      expected.push_back(folder + word);
  }
  // With no boards or receipts stored, the budget is followed directly by the index. That makes 33
  // members: 11 for the production, 18 for three days, and these 4.
  expected.insert(expected.end(), {"overheads/dp-packet-001.pdf", "overheads/dp-packet-002.pdf",
                                   "budget.pdf", "production.json"});
  EXPECT_EQ(zip_members(*bytes), expected);
}

TEST(BibleRender, TheIndexListsEveryDayUnchangedAndEmptyBoardsAndReceipts) {
  const ProjectSnapshot snapshot = small_production();
  const pdf::Project documents = pdf::Project::make(snapshot);
  // An empty reader will do, as this production has no pictures to load.
  const auto bytes = render(snapshot, {}, documents, {});
  ASSERT_TRUE(bytes) << bytes.error();
  const TempDir dir;
  const fs::path file = dir.path() / "bible.zip";
  testing::write(file,
                 std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // Extracts the index alone. The assertion on the exit status stops the test here if unzip fails,
  // before a file that was never written is read.
  ASSERT_EQ(std::system(("unzip -q '" + file.string() + "' production.json -d '" +
                         dir.path().string() + "'")
                            .c_str()),
            0);
  const auto index = json::parse(testing::contents(dir.path() / "production.json"));
  ASSERT_TRUE(index) << json::to_string(index.error());
  const auto day = [](std::string_view date, std::string_view id, std::uint32_t number) {
    return json::Value(json::Value::Object{
        {"date", json::Value(date)}, {"id", json::Value(id)}, {"number", json::Value(number)}});
  };
  // d3 stands before d2 by date, and its number stays a plain 1 although its folder is days/001-2.
  EXPECT_EQ(*index->find("days"),
            json::Value(json::Value::Array{day("2026-03-02", "d1", 1), day("2026-03-03", "d3", 1),
                                           day("2026-03-04", "d2", 2)}));
  // Empty collections are still written as arrays, so a reader of the index finds both keys in
  // every case.
  EXPECT_EQ(*index->find("boards"), json::Value(json::Value::Array{}));
  EXPECT_EQ(*index->find("receipts"), json::Value(json::Value::Array{}));
  EXPECT_EQ(*index->find("project"), json::Value("Night Shift"));
}

// A board picture whose read crashes: its member's task fails, and that is
// the export's error; no archive comes back.
TEST(BibleRender, AFailedMemberTaskIsTheError) {
  ProjectSnapshot snapshot = small_production();
  // The same id serves as the asset's key, its hash and the board item's reference; they have to
  // agree for the picture to be found and its read attempted.
  const std::string asset_id(64, 'a');
  snapshot.assets = {{asset_id, ProjectAsset{.sha256 = asset_id,
                                             .mime = "image/png",
                                             .filename = "ref.png",
                                             .width = 2,
                                             .height = 2}}};
  snapshot.boards = {
      {"b1", Board{.name = "Mood",
                   .items = {{"i1", BoardItem{.width = 100,
                                              .height = 100,
                                              .kind = board_item::Image{.asset_id = asset_id}}}}}}};
  const pdf::Project documents = pdf::Project::make(snapshot);
  // Throws where a reader would normally return an unexpected value, so the failure takes the
  // route of a crashed task and not that of an ordinary image error.
  const pdf::AssetReader crashing = [](std::string_view) -> std::expected<pdf::Bytes, std::string> {
    throw std::runtime_error("the disk went away");
  };
  const auto bytes = render(snapshot, {}, documents, crashing);
  ASSERT_FALSE(bytes);
  // The pattern must match the whole message, but accepts any task number, since that is assigned
  // by the runtime and not by this test.
  EXPECT_THAT(bytes.error(), ::testing::MatchesRegex(
                                 R"re(task [0-9]+ panicked with message "the disk went away")re"));
}

TEST(BibleRender, AMissingHospitalIsRefusedBeforeAnythingIsProduced) {
  ProjectSnapshot snapshot = small_production();
  // The inn is the sole location, so front() is the one all three days use. Name and address stay
  // in place: one missing detail is enough for a refusal.
  snapshot.locations.front().second.hospital_phone = std::nullopt;
  const pdf::Project documents = pdf::Project::make(snapshot);
  const auto bytes = render(snapshot, {}, documents, {});
  ASSERT_FALSE(bytes);
  // The days are named by number in schedule order, d1, d3, d2, and the repeated 1 is not merged.
  EXPECT_EQ(bytes.error(),
            "Add the nearest hospital name, address and phone before exporting the call sheet for "
            "shoot days 1, 1, 2.");
}

}  // namespace
}  // namespace kelvo::desktop::finance::bible
