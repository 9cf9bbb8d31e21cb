/*
 * Builds the test project by running a fixed list of commands through a new bundle's executor,
 * then closing the bundle. write_fixture leaves just the folder; the other two call it first and
 * open the folder again, one as a server and one as a shared handle. The first failure at any step
 * is returned as the result, and what was written until then is not removed here.
 */
#include "mcp/testing/fixture.hpp"

#include "core/commands/command.hpp"
#include "core/json/json.hpp"

#include <string>
#include <vector>

namespace kelvo::mcp::testing {
namespace {

// Text that cannot be read gives a default Scene and no error, so a slip in a literal below shows
// up as an empty scene in the tests.
Scene scene(std::string_view text) {
  auto read = json::from_text<Scene>(text);
  return read ? std::move(*read) : Scene{};
}

ShootDay day(std::uint32_t number, std::string_view date) {
  // Date is read from JSON, where it is a string, so the bare text needs quotes put around it
  // first.
  auto read = json::from_text<Date>(std::string("\"") + std::string(date) + "\"");
  return ShootDay{.day_num = number, .date = read ? *read : Date{}, .weather = json::Value()};
}

// The two shots made with this differ only in scene and code, so tests have to tell them apart by
// those or by id.
Shot shot(std::string scene_id, std::string code) {
  return Shot{.scene_id = std::move(scene_id),
              .code = std::move(code),
              .framing = "Wide",
              .angle = "Eye",
              .movement = "Static",
              .camera_label = "A",
              .setup_minutes = 20,
              .shoot_minutes = 30,
              .status = "Pending"};
}

std::vector<Command> commands() {
  using namespace command;
  // Applied front to back, with each record placed after those whose ids it names: scenes and days
  // come before strips, shots before their details and daily status. Keep new entries in that
  // order. Strip st1 is alone on its day yet sits at position 5, so a position is not an index.
  return {
      Command{SetScene{
          .id = "s1",
          .value = scene(
              R"({"script":{"number":"1","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
              R"("location":"FLAT","time_of_day":"Day","length":{"eighths":11,"manual":true},)"
              R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,)"
              R"("synopsis":"Mara packs.","script_day":null,"location_id":null,"status":"Unchanged"})")}},
      Command{SetScene{
          .id = "s2",
          .value = scene(
              R"({"script":{"number":null,"heading":"EXT. ROOF - NIGHT","int_ext":"Exterior",)"
              R"("location":"ROOF","time_of_day":"Night","length":{"eighths":4,"manual":false},)"
              R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":1,)"
              R"("synopsis":"","script_day":null,"location_id":null,"status":"Added"})")}},
      Command{SetSceneEstimate{.id = "s1", .value = 0}},
      Command{SetShootDay{.id = "d1", .value = day(1, "2025-03-14")}},
      Command{SetShootDay{.id = "d2", .value = day(2, "2025-03-15")}},
      Command{SetStrip{.id = "st1",
                       .value = StripItem{.day_id = "d1",
                                          .position = 5,
                                          .kind = strip_kind::Scene{.scene_id = "s1"}}}},
      Command{
          SetStrip{.id = "st0",
                   .value = StripItem{.position = 0, .kind = strip_kind::Scene{.scene_id = "s2"}}}},
      Command{SetShot{.id = "h1", .value = shot("s1", "1A")}},
      Command{SetShot{.id = "h2", .value = shot("s2", "2A")}},
      Command{
          SetShotDetails{.id = "h1", .value = ShotDetails{.subject = "Mara", .lens_text = "35mm"}}},
      Command{SetCallSheet{.id = "c1", .value = CallSheet{.shoot_day_id = "d1", .version = 1}}},
      Command{SetCallSheet{.id = "c2", .value = CallSheet{.shoot_day_id = "d1", .version = 2}}},
      Command{SetPerson{.id = "pe1",
                        .value = Person{.name = "Ada Park", .dept = "Camera", .role = "Operator"}}},
      Command{SetDailyShotStatus{
          .shoot_day_id = "d1", .shot_id = "h1", .value = DailyShotStatus::Shot}},
  };
}

}  // namespace

store::Status write_fixture(const std::filesystem::path& folder) {
  auto bundle = store::bundle::Bundle::create(folder, "p1", "Harbour Lights");
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  for (const Command& command : commands()) {
    auto applied = bundle->executor().apply(command, store::executor::HistorySource::Ui);
    if (!applied) return std::unexpected(std::move(applied.error()));
  }
  // Closing can fail too, and its status becomes the result. The bundle is thus closed by the time
  // serve_fixture or share_fixture opens the folder again.
  return std::move(*bundle).close();
}

store::Result<McpServer> serve_fixture(const std::filesystem::path& folder, McpScope scope) {
  if (auto written = write_fixture(folder); !written)
    return std::unexpected(std::move(written.error()));
  return McpServer::for_path(folder, scope);
}

store::Result<std::shared_ptr<store::bundle::SharedBundle>> share_fixture(
    const std::filesystem::path& folder) {
  if (auto written = write_fixture(folder); !written)
    return std::unexpected(std::move(written.error()));
  auto bundle = store::bundle::Bundle::open(folder);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return std::make_shared<store::bundle::SharedBundle>(std::move(*bundle));
}

}  // namespace kelvo::mcp::testing
