// The scheduling exchange both ways: what our exchange writer makes of a
// production, our import restores into a fresh project, and into the
// production it came from it changes nothing.
#include "core/json/json.hpp"
#include "desktop/import/mms.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "export/exchange/mms_sex.hpp"
#include "store/sample/sample.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

using testing::TestApp;

// What a schedule is, without the ids a new project gives its records.
struct Schedule {
  // Sorted lists rather than maps keyed by number, so two scenes with the same number both count
  // in the comparison.
  std::vector<std::tuple<std::string, std::string, std::uint32_t>>
      scenes;                                                // number, heading, eighths
  std::vector<std::pair<std::string, std::uint32_t>> cast;   // name, number
  std::vector<std::pair<std::uint32_t, std::string>> days;   // number, date
  // Each day keeps the order of its strips but not their positions: strips at 3 and 4 compare
  // equal to the same strips at 0 and 1.
  std::map<std::uint32_t, std::vector<std::string>> strips;  // day number (0: boneyard) -> strips
  friend bool operator==(const Schedule&, const Schedule&) = default;
};

// Replaces each id by something both projects share: a scene by its number, a day by its day
// number. Scenes and days are read before the strips because the strips look both up.
Schedule schedule_of(const ProjectSnapshot& snapshot) {
  Schedule out;
  std::map<std::string, std::string> scene_numbers;
  for (const auto& [id, scene] : snapshot.scenes) {
    const std::string number = scene.script.number.value_or("");
    scene_numbers.emplace(id, number);
    out.scenes.emplace_back(number, scene.script.heading, scene.script.length.eighths);
  }
  for (const auto& [id, element] : snapshot.elements) {
    // Elements without a number are left out, and the category is not looked at.
    if (element.cast_num) out.cast.emplace_back(element.name, *element.cast_num);
  }
  std::map<std::string, std::uint32_t> day_numbers;
  for (const auto& [id, day] : snapshot.shoot_days) {
    day_numbers.emplace(id, day.day_num);
    out.days.emplace_back(day.day_num, json::to_text(day.date));
  }
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>> placed;
  for (const auto& [id, strip] : snapshot.strips) {
    // at() throws when a strip names a day the snapshot lacks, so a dangling reference fails the
    // test instead of passing for the boneyard.
    const std::uint32_t day = strip.day_id ? day_numbers.at(*strip.day_id) : 0;
    std::string what = "day break";
    if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
      what = scene_numbers.at(scene->scene_id);
    } else if (const auto* banner = std::get_if<strip_kind::Banner>(&strip.kind)) {
      what = "banner " + banner->label;
    }
    placed.emplace_back(day, strip.position, std::move(what));
  }
  // Sorts by day, then position, so the loop below appends strips in board order; the label only
  // decides between equal positions.
  std::ranges::sort(placed);
  for (auto& [day, position, what] : placed) out.strips[day].push_back(std::move(what));
  std::ranges::sort(out.scenes);
  std::ranges::sort(out.cast);
  std::ranges::sort(out.days);
  return out;
}

ProjectSnapshot snapshot(TestApp& app) {
  return *json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
}

// Opens a session on the in-memory sample production, with a store error turned into its text.
std::expected<Session, std::string> sample_session() {
  auto bundle = store::sample::sample_in_memory();
  if (!bundle) return std::unexpected(std::string(store::to_string(bundle.error())));
  return Session::create(std::move(*bundle), {}, false);
}

// Exports the sample, imports the file into an empty project and compares the two schedules, then
// imports it into the sample itself.
TEST(ExchangeRoundTrip, AnExportedProductionImportsAsTheSameSchedule) {
  const store::testing::TempDir dir;
  TestApp source(sample_session());
  const ProjectSnapshot exported = snapshot(source);
  auto bytes = exports::mms_sex::export_exchange(exported);
  ASSERT_TRUE(bytes) << exports::mms_sex::to_string(bytes.error());
  const auto file = dir.path() / "martini.sex";
  // The view carries its length, so zero bytes inside the exchange do not cut the file short.
  testing::write(file,
                 std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // to_text quotes and escapes the path; the doubled braces are literal ones to fmt.
  const std::string args = fmt::format(R"({{"path":{}}})", json::to_text(file.string()));

  TestApp fresh;
  const Reply imported = fresh.invoke("import_mms_sex", args);
  ASSERT_TRUE(imported.ok) << imported.json;
  const Schedule expected = schedule_of(exported);
  const Schedule restored = schedule_of(snapshot(fresh));
  // Compared member by member, so a failure names the part that differs.
  EXPECT_EQ(restored.scenes, expected.scenes);
  EXPECT_EQ(restored.cast, expected.cast);
  EXPECT_EQ(restored.days, expected.days);
  EXPECT_EQ(restored.strips, expected.strips);

  // Into the production it came from: nothing to do, no history written.
  const std::string history = source.invoke("get_history_status").json;
  // Each scene, cast name, day and strip of the file must find its counterpart here; one failed
  // match would put a command into the reply.
  EXPECT_EQ(source.invoke("import_mms_sex", args), (Reply{.ok = true, .json = "[]"}));
  EXPECT_EQ(source.invoke("get_history_status").json, history);
  EXPECT_EQ(snapshot(source), exported);
}

}  // namespace
}  // namespace kelvo::desktop::imports
