// Random edit sequences over a small production: after any mix of edits,
// undos and redos, undoing everything gives back the starting project and
// redoing everything the final one, row for row.
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/executor.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/images.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvo::store::executor {
namespace {

using testing::record;

// Each sequence gets its own project, so 200 times 14 gives 2800 steps. About one in six is an
// undo or a redo and the rest are new edits.
constexpr int sequences = 200;
constexpr int steps_per_sequence = 14;

// Rows the commands can point at: two interior cover scenes and an
// exterior scene, shoot days of two units, strips, a cast element, a
// location, a shot, an image asset and a board.
constexpr std::string_view fixture = R"sql(
INSERT INTO locations (id, project_id, name) VALUES ('L1', 'p1', 'Flat');
INSERT INTO elements (id, project_id, category, name, notes, metadata_json)
  VALUES ('e1', 'p1', 'Cast', 'ANNA', '', 'null'), ('e2', 'p1', 'Props', 'LAMP', '', 'null');
INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text,
  day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json, is_cover_set)
  VALUES ('s1', 'p1', '1', 0, 'INT. FLAT - DAY', 'Interior', 'FLAT', 'Day', '', 8, 0,
          'Unchanged', '[{"kind":"Action","text":"A lamp glows by the window."}]', 1),
         ('s2', 'p1', '2', 1, 'EXT. YARD - DAY', 'Exterior', 'YARD', 'Day', '', 8, 0,
          'Unchanged', '[{"kind":"Action","text":"Rain on the yard."}]', 0),
         ('s3', 'p1', '3', 2, 'INT. HALL - NIGHT', 'Interior', 'HALL', 'Night', '', 4, 0,
          'Unchanged', '[]', 1);
INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json, unit)
  VALUES ('d1', 'p1', 1, '2025-03-14', 'null', 'Main'), ('d2', 'p1', 2, '2025-03-15', 'null', 'Main'),
         ('d3', 'p1', 3, '2025-03-16', 'null', 'Second');
INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id)
  VALUES ('p1', 'st1', 'd1', 0, 'Scene', 's2'), ('p1', 'st2', 'd1', 1, 'Scene', 's3'),
         ('p1', 'st3', NULL, 0, 'Scene', 's1');
INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, movement,
  camera_label, setup_mins, shoot_mins, status, notes)
  VALUES ('sh1', 'p1', 's1', '1A', 0, 'WS', 'Eye', 'Static', 'A', 10, 20, 'Planned', '');
INSERT INTO scene_elements (scene_id, element_id, qty, notes, script_span_json)
  VALUES ('s1', 'e2', 1, '', '{"block":0,"start":2,"end":6}');
)sql";

// Draws random commands from one seeded engine. Ids come from small fixed pools, so that commands
// in a sequence keep hitting the same rows: creating, changing, deleting and creating them again.
// The pools also hold ids the fixture does not store, such as s4 and d4, and nothing here tracks
// what exists, so a command may well name a missing row. The caller has to accept refusals.
class Generator {
 public:
  // The seed fixes the sequence for one standard library; the results of uniform_int_distribution
  // are left to the implementation, so another library may draw other commands from the same seed.
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  // Outcome 30 falls to the batch branch, and the smaller bound leaves it out from depth 2 on,
  // which ends the recursion: a batch may hold batches, but those hold single commands. A new case
  // must come with both bounds raised by one, since the cases have to fill 0 to 29 without a hole
  // and the batch takes the number after them.
  Command any(int depth = 0) {
    switch (below(depth < 2 ? 31 : 30)) {
      case 0:
        return scene();
      case 1:
        return scheduling();
      case 2:
        return element();
      case 3:
        return shoot_day();
      case 4:
        return Command{command::SetShootDayUnit{.shoot_day_id = pick(days_), .unit = pick(units_)}};
      case 5:
        return Command{
            command::RainSwapDay{.shoot_day_id = pick(days_), .cover_scene_ids = {pick(scenes_)}}};
      case 6:
        return strip();
      case 7:
        // Positions run from 0 to 3, while the lists start with two strips on d1, one in the
        // boneyard and none elsewhere, so indexes past the end are drawn as well.
        return Command{command::MoveStrip{
            .id = pick(strips_), .to_day_id = maybe(days_), .position = below(4)}};
      case 8:
        return tag();
      case 9:
        return shot();
      case 10:
        return overhead();
      case 11:
        // o1 is not in the fixture; it exists once an overhead() command has been applied. An
        // angle is a whole number from 0 to 359, or none in one of four draws.
        return Command{command::SetOverheadNorth{
            .overhead_id = "o1",
            .north_angle_deg = chance() ? std::optional<double>(below(360)) : std::nullopt}};
      case 12:
        return node();
      case 13:
        return revision();
      case 14:
        return Command{command::SetActiveRevision{.id = maybe(revisions_)}};
      case 15:
        return person();
      case 16:
        return location();
      case 17:
        return Command{command::SetSceneEstimate{
            .id = pick(scenes_),
            .value = chance() ? std::optional<std::uint32_t>(below(90) + 1) : std::nullopt}};
      case 18:
        return Command{command::SetActorName{
            .id = pick(elements_),
            .value = chance() ? std::optional<std::string>("Actor " + std::to_string(below(5)))
                              : std::nullopt}};
      case 19:
        return Command{command::SetProjectDetails{
            .value = ProjectDetails{.title = "Film " + std::to_string(below(5)),
                                    .prodco = "Co",
                                    .region_preset = "us",
                                    .settings = record<json::Value>("{}")}}};
      case 20:
        return budget();
      case 21:
        return daily();
      case 22:
        return board();
      case 23:
        return board_item();
      case 24:
        return take();
      case 25:
        return Command{command::DeleteTake{.id = pick(takes_)}};
      case 26:
        return av_row();
      case 27:
        return Command{command::DeleteAvRow{.id = pick(av_rows_)}};
      case 28:
        return Command{
            command::ReorderAvRows{.scene_id = "s1",
                                   .row_ids = below(2) ? std::vector<std::string>{"av1", "av2"}
                                                       : std::vector<std::string>{"av2", "av1"}}};
      case 29:
        // Gives sh5, sh6 or sh7. Of these sh5 is also in the shots_ pool, so later commands can
        // edit, delete or refer to a shot made here.
        return Command{command::CreateShotFromAvRow{
            .row_id = pick(av_rows_), .shot_id = "sh" + std::to_string(below(3) + 5)}};
      default: {
        command::Batch batch{.commands = {}};
        const std::uint32_t members = below(3) + 1;
        for (std::uint32_t i = 0; i < members; ++i) batch.commands.push_back(any(depth + 1));
        return Command{std::move(batch)};
      }
    }
  }

  // Both ends of the distribution are inclusive, hence the - 1: below(4) gives 0 to 3. `bound`
  // must be at least 1, since 0 would wrap to the largest 32-bit value. Public because the test
  // draws its undo and redo steps from the same engine.
  std::uint32_t below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng_);
  }
  // True for three of the four values. The builders below use it to favour a value over a
  // deletion, so that rows tend to pile up instead of vanishing.
  bool chance() { return below(4) != 0; }

 private:
  // N comes from the pool's type, so the index is in range for a pool of any size but zero. A name
  // listed twice, like Main in units_, is drawn twice as often.
  template <std::size_t N>
  std::string pick(const std::array<std::string_view, N>& pool) {
    return std::string(pool[below(N)]);
  }
  // None in one of three draws, which for a day means the boneyard and for the active revision
  // means no revision.
  template <std::size_t N>
  std::optional<std::string> maybe(const std::array<std::string_view, N>& pool) {
    if (below(3) == 0) return std::nullopt;
    return pick(pool);
  }

  // Starts from a complete JSON record and overwrites the fields that should vary. A delete is
  // drawn as a SetScene without a value, a form the other Set builders share.
  Command scene() {
    const std::string id = pick(scenes_);
    if (!chance()) return Command{command::SetScene{.id = id, .value = std::nullopt}};
    Scene value = record<Scene>(
        R"({"script":{"number":"9","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
        R"("location":"FLAT","time_of_day":"Day","length":{"eighths":3,"manual":false},)"
        R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
        R"("script_day":null,"location_id":null,"status":"Unchanged","is_cover_set":true})");
    // The first text is the one s1 starts with and has lamp at 2 to 6. In the second the same
    // sentence stands 13 characters further on, putting lamp at 15 to 19, and the third lacks the
    // word. Scene edits thus give a tag span cause to stay, move or go.
    constexpr std::array<std::string_view, 3> texts = {
        "A lamp glows by the window.", "Night falls. A lamp glows by the window.", "Empty room."};
    value.script.blocks.push_back(ScriptBlock{.kind = BlockKind::Action, .text = pick(texts)});
    value.sort_key = below(5);
    value.synopsis = "take " + std::to_string(below(9));
    if (below(2)) value.location_id = "L1";
    return Command{command::SetScene{.id = id, .value = std::move(value)}};
  }
  Command scheduling() {
    return Command{command::SetSceneScheduling{.scene_id = pick(scenes_),
                                               .is_cover_set = below(2) == 0,
                                               .episode = std::nullopt,
                                               .unit = below(3) ? "Main" : "Second"}};
  }
  Command element() {
    const std::string id = pick(elements_);
    if (!chance()) return Command{command::SetElement{.id = id, .value = std::nullopt}};
    // Keeps e1 in Cast, as stored at the start, because person() links people to e1 as their cast
    // element.
    return Command{command::SetElement{.id = id,
                                       .value = Element{.category = id == "e1" ? "Cast" : "Props",
                                                        .name = "NAME " + std::to_string(below(5)),
                                                        .metadata = {}}}};
  }
  Command shoot_day() {
    const std::string id = pick(days_);
    if (!chance()) return Command{command::SetShootDay{.id = id, .value = std::nullopt}};
    // Numbers 1 to 9 are shared by four days, so two days may get the same one. d3 stays in the
    // Second unit as in the fixture; a switch of unit comes from SetShootDayUnit.
    ShootDay day{.day_num = below(9) + 1,
                 .date = record<Date>(R"("2025-04-01")"),
                 .weather = json::Value{},
                 .unit = id == "d3" ? "Second" : "Main"};
    return Command{command::SetShootDay{.id = id, .value = std::move(day)}};
  }
  Command strip() {
    const std::string id = pick(strips_);
    if (!chance()) return Command{command::SetStrip{.id = id, .value = std::nullopt}};
    // A scene strip first, replaced by a banner in one of three draws. Day and scene are drawn
    // independently, so a scene can be paired with a day of another unit.
    StripKind kind = strip_kind::Scene{.scene_id = pick(scenes_)};
    if (below(3) == 0) kind = strip_kind::Banner{.label = "Lunch", .duration_minutes = 30};
    return Command{command::SetStrip{
        .id = id, .value = StripItem{.day_id = maybe(days_), .position = below(4), .kind = kind}}};
  }
  Command tag() {
    std::optional<Tag> value;
    if (chance()) {
      value = Tag{.span = std::nullopt, .quantity = below(3) + 1, .notes = ""};
      // 2 to 6 is lamp in the opening text of s1. On s3, which starts without blocks, the same
      // span names a block that does not exist.
      if (below(2)) value->span = ScriptSpan{.block = 0, .start = 2, .end = 6};
    }
    return Command{command::TagElement{
        .scene_id = pick(scenes_), .element_id = pick(elements_), .value = std::move(value)}};
  }
  Command shot() {
    const std::string id = pick(shots_);
    if (!chance()) return Command{command::SetShot{.id = id, .value = std::nullopt}};
    Shot value{.scene_id = pick(scenes_),
               .code = "1" + std::string(1, static_cast<char>('A' + below(4))),
               .sort_key = below(4),
               .framing = "WS",
               .angle = "Eye",
               .movement = "Static",
               .camera_label = "A",
               .setup_minutes = below(30),
               .shoot_minutes = below(30),
               .status = "Planned",
               .notes = ""};
    if (below(3) == 0) value.storyboard_asset_id = asset_id();
    return Command{command::SetShot{.id = id, .value = std::move(value)}};
  }
  Command overhead() {
    if (!chance()) return Command{command::SetOverhead{.id = "o1", .value = std::nullopt}};
    auto plan = record<Overhead>(
        R"({"scene_id":"s1","name":"Flat","underlay_asset_id":null,"px_per_foot":10.0,)"
        R"("grid_width_feet":20.0,"grid_height_feet":20.0,"nodes":{}})");
    plan.name = "Plan " + std::to_string(below(4));
    return Command{command::SetOverhead{.id = "o1", .value = std::move(plan)}};
  }
  Command node() {
    std::optional<OverheadNode> value;
    if (chance()) {
      value = record<OverheadNode>(R"({"kind":"camera","x":1.0,"y":2.0,"properties":{}})");
      value->x = below(10);
    }
    return Command{command::UpsertOverheadNode{
        .overhead_id = "o1", .node_id = "n" + std::to_string(below(2)), .value = std::move(value)}};
  }
  Command revision() {
    const std::string id = pick(revisions_);
    if (!chance()) return Command{command::SetScriptRevision{.id = id, .value = std::nullopt}};
    return Command{command::SetScriptRevision{
        .id = id,
        .value = ScriptRevision{
            .label = "Blue " + std::to_string(below(3)),
            .color = "Blue",
            .source_format = ScriptFormat::Fountain,
            .imported_at = record<OffsetDateTime>(R"("2025-01-02 03:04:05.0 +00:00:00")")}}};
  }
  Command person() {
    const std::string id = "pe" + std::to_string(below(2));
    if (!chance()) return Command{command::SetPerson{.id = id, .value = std::nullopt}};
    Person value{.name = "Ann " + std::to_string(below(4)), .dept = "Camera", .role = "Operator"};
    if (below(3) == 0) value.cast_element_id = "e1";
    return Command{command::SetPerson{.id = id, .value = std::move(value)}};
  }
  Command location() {
    const std::string id = below(2) ? "L1" : "L2";
    if (!chance()) return Command{command::SetLocation{.id = id, .value = std::nullopt}};
    Location value{.name = "Place " + std::to_string(below(4)), .address = "1 Road"};
    if (below(2)) value.scout_asset_ids = {asset_id()};
    return Command{command::SetLocation{.id = id, .value = std::move(value)}};
  }
  Command budget() {
    if (below(2)) {
      return Command{command::EditBudget{.edit = account()}};
    }
    // The line hangs on acct1, which has to come from an earlier account() edit; the fixture has
    // no budget rows. Quantities are whole units in hundredths, 100 to 500.
    std::optional<BudgetLine> line;
    if (chance()) {
      line = BudgetLine{.account_id = "acct1",
                        .description = "Dolly",
                        .quantity_hundredths = (below(5) + 1) * 100,
                        .rate_cents = static_cast<std::int64_t>(below(10000))};
    }
    return Command{command::EditBudget{.edit = line_edit(std::move(line))}};
  }
  budget_edit::Account account() {
    budget_edit::Account edit;
    edit.id = "acct1";
    if (chance())
      edit.value = BudgetAccount{.code = "1100", .name = "Camera " + std::to_string(below(3))};
    return edit;
  }
  static budget_edit::Line line_edit(std::optional<BudgetLine> line) {
    budget_edit::Line edit;
    edit.id = "line1";
    edit.value = std::move(line);
    return edit;
  }
  Command daily() {
    const std::string day = pick(days_);
    // Actuals, status and elapsed time are set by separate commands, so undoing one must leave
    // what the others wrote on the same day.
    switch (below(3)) {
      case 0: {
        std::optional<DailyActuals> actuals;
        if (chance()) {
          actuals = DailyActuals{};
          actuals->notes = "wrap " + std::to_string(below(4));
          if (below(2)) actuals->completed_scene_ids = {pick(scenes_)};
        }
        return Command{command::SetDailyActuals{.shoot_day_id = day, .value = actuals}};
      }
      case 1: {
        constexpr std::array<DailyShotStatus, 3> statuses = {
            DailyShotStatus::Shot, DailyShotStatus::Pending, DailyShotStatus::Carried};
        return Command{command::SetDailyShotStatus{
            .shoot_day_id = day,
            .shot_id = pick(shots_),
            .value = chance() ? std::optional(statuses[below(3)]) : std::nullopt}};
      }
      default:
        return Command{command::SetDailyShotElapsed{
            .shoot_day_id = day,
            .shot_id = pick(shots_),
            .value = chance() ? std::optional<std::uint32_t>(below(600)) : std::nullopt}};
    }
  }
  Command board() {
    if (!chance()) return Command{command::SetBoard{.id = "b1", .value = std::nullopt}};
    Board value{.name = "Look " + std::to_string(below(3)), .items = {}};
    // Half of the boards bring i1 with them, an id board_item() also draws, so both commands can
    // create, replace or remove the same item.
    if (below(2)) {
      value.items.emplace("i1", BoardItem{.width = 10,
                                          .height = 10,
                                          .kind = board_item::Note{.text = "warm"},
                                          .scene_ids = {pick(scenes_)}});
    }
    return Command{command::SetBoard{.id = "b1", .value = std::move(value)}};
  }
  Command board_item() {
    std::optional<BoardItem> item;
    if (chance()) {
      item = BoardItem{.x = static_cast<double>(below(9)),
                       .width = 5,
                       .height = 5,
                       .kind = board_item::Text{.text = "key"},
                       .scene_ids = {}};
      if (below(2)) item->kind = board_item::Image{.asset_id = asset_id(), .caption = ""};
    }
    return Command{command::SetBoardItem{
        .board_id = "b1", .item_id = "i" + std::to_string(below(2) + 1), .value = std::move(item)}};
  }
  Command take() {
    Take value =
        record<Take>(R"({"shot_id":"sh1","take_num":1,"camera_roll":"A001","sound_roll":"S001",)"
                     R"("lens_mm":null,"circled":false,"duration_sec":12,"notes":"",)"
                     R"("recorded_at":"2025-03-14 10:00:00.0 +00:00:00"})");
    // Overrides the sh1 of the record. Two take ids share the numbers 1 to 3, so both takes can
    // claim the same number on one shot.
    value.shot_id = pick(shots_);
    value.take_num = below(3) + 1;
    value.circled = below(2) == 0;
    if (below(3) == 0) value.continuity_asset_ids = {asset_id()};
    return Command{command::UpsertTake{.id = pick(takes_), .take = std::move(value)}};
  }
  Command av_row() {
    AvRow row{.scene_id = below(3) ? "s1" : "s2",
              .sort_key = below(3),
              .video_text = "picture",
              .audio_text = "sound " + std::to_string(below(3)),
              .duration_seconds = below(20),
              .shot_id = std::nullopt,
              .notes = ""};
    if (below(3) == 0) row.shot_id = pick(shots_);
    return Command{command::UpsertAvRow{.id = pick(av_rows_), .row = std::move(row)}};
  }
  // Has to equal the id that fresh() gives the registered image; otherwise the commands that refer
  // to an image would name a missing asset.
  static std::string asset_id() { return std::string(64, 'a'); }

  std::mt19937 rng_;
  // The last id of scenes_, elements_, days_ and strips_ is not in the fixture, and of the shots
  // only sh1 is. Revisions, takes and AV rows start with none stored, so these ids first have to
  // be created by a command.
  static constexpr std::array<std::string_view, 4> scenes_ = {"s1", "s2", "s3", "s4"};
  static constexpr std::array<std::string_view, 3> elements_ = {"e1", "e2", "e3"};
  static constexpr std::array<std::string_view, 4> days_ = {"d1", "d2", "d3", "d4"};
  static constexpr std::array<std::string_view, 4> strips_ = {"st1", "st2", "st3", "st4"};
  static constexpr std::array<std::string_view, 3> shots_ = {"sh1", "sh2", "sh5"};
  static constexpr std::array<std::string_view, 2> revisions_ = {"r1", "r2"};
  static constexpr std::array<std::string_view, 2> takes_ = {"t1", "t2"};
  static constexpr std::array<std::string_view, 2> av_rows_ = {"av1", "av2"};
  static constexpr std::array<std::string_view, 3> units_ = {"Main", "Main", "Second"};
};

class UndoRedoProperty : public ::testing::Test {
 protected:
  // Replaces the bundle of the previous sequence, then fills the tables with direct SQL, which
  // bypasses the executor. Clearing undo_log at the end also drops anything logged by the image
  // registration, so undoing everything stops at the fixture. The UPDATE needs no WHERE clause
  // because the project holds this one asset.
  void fresh() {
    auto created = bundle::Bundle::create_in_memory("p1", "Film");
    ASSERT_TRUE(created) << debug_string(created.error());
    bundle_.emplace(std::move(*created));
    testing::run_sql(bundle_->connection(), std::string(fixture));
    const auto png = testing::solid_png(2, 2, {1, 2, 3});
    auto stored = bundle_->register_asset_bytes("a.png", png, HistorySource::Ui, false);
    ASSERT_TRUE(stored) << debug_string(stored.error());
    // The asset id the generator uses.
    testing::run_sql(bundle_->connection(),
                     "UPDATE assets SET id = '" + std::string(64, 'a') + "'; DELETE FROM undo_log");
  }
  // Gives the whole project as one string to compare. A failed read gives a text starting with
  // error, which cannot match the JSON of a good read.
  std::string state() {
    auto read = snapshot::read(bundle_->connection(), "p1");
    return read ? json::to_text(*read) : "error: " + debug_string(read.error());
  }
  bundle::HistoryDepths depths() {
    return bundle_->history_depths().value_or(bundle::HistoryDepths{});
  }
  std::optional<bundle::Bundle> bundle_;
};

TEST_F(UndoRedoProperty, UndoAllRestoresTheStartAndRedoAllTheEnd) {
  std::map<std::string, std::pair<int, int>> tally;  // variant: (applied, tried)
  for (int sequence = 0; sequence < sequences; ++sequence) {
    // Consecutive seeds keep the sequences apart, and the trace puts the seed of the failing one
    // in the message, enough to run it again alone.
    const auto seed = static_cast<std::uint32_t>(20261221 + sequence);
    SCOPED_TRACE("seed " + std::to_string(seed));
    fresh();
    Generator generate(seed);
    const std::string start = state();
    std::vector<std::string> applied;
    for (int step = 0; step < steps_per_sequence; ++step) {
      if (generate.below(6) == 0) {
        // May hit an empty history, for example on the first step; that has to succeed as well, so
        // the test asserts it without looking at the depths.
        auto replayed = generate.below(2) ? bundle_->executor().undo() : bundle_->executor().redo();
        ASSERT_TRUE(replayed) << "replay failed: " << debug_string(replayed.error());
        continue;
      }
      const Command command = generate.any();
      auto& count = tally[std::string(variant_name(command))];
      ++count.second;
      const std::string before = state();
      auto events = bundle_->executor().apply(command, HistorySource::Ui);
      if (events) {
        ++count.first;
        applied.push_back(json::to_text(command));
      } else {
        // A refusal is an expected outcome here, but it must leave no trace. This matters most for
        // a batch whose first members were fine before a later one failed.
        ASSERT_EQ(state(), before)
            << "a refused edit changed the project: " << json::to_text(command) << " "
            << debug_string(events.error());
      }
    }
    while (depths().redo > 0) ASSERT_TRUE(bundle_->executor().redo());
    // Taken after the leftover redos have run. A sequence that ended on two undos would otherwise
    // record a state two edits short of what redoing everything gives.
    const std::string end = state();
    while (depths().undo > 0) {
      auto undone = bundle_->executor().undo();
      ASSERT_TRUE(undone) << "undo failed: " << debug_string(undone.error());
    }
    ASSERT_EQ(state(), start) << "after undoing " << ::testing::PrintToString(applied);
    while (depths().redo > 0) {
      auto redone = bundle_->executor().redo();
      ASSERT_TRUE(redone) << "redo failed: " << debug_string(redone.error());
    }
    ASSERT_EQ(state(), end) << "after redoing " << ::testing::PrintToString(applied);
  }
  // Shows how often each command got through; one with 0 applied would be exercising refusals and
  // nothing else.
  for (const auto& [variant, count] : tally) {
    std::printf("%-24s applied %4d of %4d\n", variant.c_str(), count.first, count.second);
  }
}

}  // namespace
}  // namespace kelvo::store::executor
