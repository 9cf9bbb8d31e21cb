// Test support: a small budgeted production (two cast members and a prop,
// scenes on shoot days, two crew members, a shot, call sheets, an A/V row
// and a budget with cast, crew and unlinked lines) and a seeded generator of random
// edits over it, many of which the executor or the budget check refuses.
#pragma once

#include "core/commands/command.hpp"
#include "store/testing/records.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::store::testing {

// Two cast members and a prop, three scenes on three days, an interior
// cover scene in the boneyard, two crew members called on the second day
// and one of them, who also works that day's date, on the third; an A/V
// row of the first scene.
inline constexpr std::string_view fixture = R"sql(
INSERT INTO elements (id, project_id, category, name, notes, metadata_json)
  VALUES ('e1', 'p1', 'Cast', 'ANNA', '', 'null'), ('e2', 'p1', 'Cast', 'BORIS', '', 'null'),
         ('e3', 'p1', 'Props', 'LAMP', '', 'null');
INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text,
  day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json, is_cover_set)
  VALUES ('s1', 'p1', '1', 0, 'INT. FLAT - DAY', 'Interior', 'FLAT', 'Day', '', 8, 0,
          'Unchanged', '[{"kind":"Action","text":"A lamp glows."}]', 0),
         ('s2', 'p1', '2', 1, 'EXT. YARD - DAY', 'Exterior', 'YARD', 'Day', '', 8, 0,
          'Unchanged', '[]', 0),
         ('s3', 'p1', '3', 2, 'INT. HALL - NIGHT', 'Interior', 'HALL', 'Night', '', 4, 0,
          'Unchanged', '[]', 0),
         ('s4', 'p1', '4', 3, 'INT. BARN - DAY', 'Interior', 'BARN', 'Day', '', 8, 0,
          'Unchanged', '[]', 1);
INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json, unit)
  VALUES ('d1', 'p1', 1, '2025-03-14', 'null', 'Main'), ('d2', 'p1', 2, '2025-03-15', 'null', 'Main'),
         ('d3', 'p1', 3, '2025-03-17', 'null', 'Main');
INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id)
  VALUES ('p1', 'st1', 'd1', 0, 'Scene', 's1'), ('p1', 'st2', 'd2', 0, 'Scene', 's2'),
         ('p1', 'st3', 'd3', 0, 'Scene', 's3'), ('p1', 'st5', NULL, 0, 'Scene', 's4');
INSERT INTO scene_elements (scene_id, element_id, qty, notes, script_span_json)
  VALUES ('s1', 'e1', 1, '', 'null'), ('s2', 'e1', 1, '', 'null'), ('s3', 'e2', 1, '', 'null'),
         ('s1', 'e3', 1, '', 'null'), ('s4', 'e2', 1, '', 'null');
INSERT INTO people (id, project_id, dept, role, name, work_days_json)
  VALUES ('pe1', 'p1', 'Camera', 'Operator', 'Ann', '[]'),
         ('pe2', 'p1', 'Grip', 'Key Grip', 'Cy', '["2025-03-15"]');
INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, movement,
  camera_label, setup_mins, shoot_mins, status, notes)
  VALUES ('sh1', 'p1', 's1', '1A', 0, 'WS', 'Eye', 'Static', 'A', 10, 20, 'Planned', '');
INSERT INTO call_sheets (id, shoot_day_id, version, crew_overrides_json)
  VALUES ('cs1', 'd2', 1, '{"pe1":{},"pe2":{}}'), ('cs2', 'd3', 1, '{"pe2":{}}');
INSERT INTO av_rows (id, scene_id, sort_key) VALUES ('av1', 's1', 0);
)sql";

// A rate that passes alone on one day but not on three, nor three times.
inline constexpr std::int64_t large_rate = 400'000'000'000'000;

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng_);
  }

  Command any(int depth = 0) {
    switch (below(depth == 0 ? 18 : 17)) {
      case 0:
      case 1:
        return Command{command::MoveStrip{
            .id = pick(strips_), .to_day_id = maybe(days_), .position = below(2)}};
      case 2: {
        std::optional<StripItem> value;
        if (below(4) != 0) {
          value = StripItem{.day_id = maybe(days_),
                            .position = 0,
                            .kind = strip_kind::Scene{.scene_id = pick(scenes_)}};
        }
        return Command{command::SetStrip{.id = pick(strips_), .value = std::move(value)}};
      }
      case 3: {
        std::optional<Tag> value;
        if (below(3) != 0) value = Tag{.span = std::nullopt, .quantity = 1, .notes = ""};
        return Command{command::TagElement{
            .scene_id = pick(scenes_), .element_id = pick(elements_), .value = value}};
      }
      case 4:
        return scene();
      case 5:
      case 6:
        return Command{command::EditBudget{.edit = line()}};
      case 7:
        return below(2) ? person() : call_sheet();
      case 8:
        return actuals();
      case 9:
        return day();
      case 10:
        return Command{command::EditBudget{.edit = account()}};
      case 11: {
        std::optional<DailyShotStatus> status;
        if (below(3) != 0) status = below(2) ? DailyShotStatus::Shot : DailyShotStatus::Dropped;
        return Command{command::SetDailyShotStatus{
            .shoot_day_id = pick(days_), .shot_id = below(3) ? "sh1" : "sh9", .value = status}};
      }
      case 12:
        return element();
      case 13:
        return scene_removal();
      case 14: {
        std::vector<std::string> covers{"s4"};
        if (below(3) == 0) covers.push_back(pick(scenes_));
        return Command{
            command::RainSwapDay{.shoot_day_id = pick(days_), .cover_scene_ids = covers}};
      }
      case 15:
        switch (below(3)) {
          case 0:
            return Command{command::SetShot{.id = "sh1", .value = std::nullopt}};
          case 1:
            return capture();
          default:
            return Command{command::CreateShotFromAvRow{.row_id = "av1", .shot_id = "sh2"}};
        }
      case 16:
        return shot_record();
      default: {
        command::Batch batch;
        for (std::uint32_t i = below(3) + 1; i > 0; --i) batch.commands.push_back(any(depth + 1));
        return Command{std::move(batch)};
      }
    }
  }

  // The lines a sequence starts from: cast, crew and unlinked.
  static std::vector<Command> budget() {
    std::vector<Command> out{Command{command::EditBudget{
        .edit = budget_edit::Account{
            {.id = "acct1", .value = BudgetAccount{.code = "100", .name = "Cast"}}}}}};
    const auto add = [&out](std::string id, BudgetLine line) {
      out.push_back(Command{command::EditBudget{
          .edit = budget_edit::Line{{.id = std::move(id), .value = std::move(line)}}}});
    };
    add("line1", {.account_id = "acct1",
                  .description = "Anna",
                  .rate_cents = 50'000,
                  .schedule_link = schedule_link::Cast{"e1"}});
    add("line2", {.account_id = "acct1",
                  .description = "Boris",
                  .rate_cents = 70'000,
                  .schedule_link = schedule_link::Cast{"e2"}});
    add("line3", {.account_id = "acct1",
                  .description = "Operator",
                  .rate_cents = 30'000,
                  .schedule_link = schedule_link::Crew{"pe1"}});
    add("line6", {.account_id = "acct1",
                  .description = "Key grip",
                  .rate_cents = 20'000,
                  .schedule_link = schedule_link::Crew{"pe2"}});
    add("line4", {.account_id = "acct1",
                  .description = "Van",
                  .quantity_hundredths = 200,
                  .rate_cents = 1'000});
    add("line5", {.account_id = "acct1",
                  .description = "Anna, fixed",
                  .quantity_hundredths = 300,
                  .rate_cents = 9'000,
                  .schedule_link = schedule_link::Cast{"e1"},
                  .locked = true});
    return out;
  }

 private:
  template <std::size_t N>
  std::string pick(const std::array<std::string_view, N>& pool) {
    return std::string(pool[below(N)]);
  }
  template <std::size_t N>
  std::optional<std::string> maybe(const std::array<std::string_view, N>& pool) {
    if (below(4) == 0) return std::nullopt;
    return pick(pool);
  }

  Command scene() {
    const std::string id = pick(scenes_);
    if (below(6) == 0) return Command{command::SetScene{.id = id, .value = std::nullopt}};
    Scene value = record<Scene>(
        R"({"script":{"number":"9","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
        R"("location":"FLAT","time_of_day":"Day","length":{"eighths":3,"manual":false},)"
        R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
        R"("script_day":null,"location_id":null,"status":"Unchanged","is_cover_set":false})");
    if (below(3) == 0) {
      value.script.omitted = true;
      value.status = SceneStatus::Omitted;
    }
    value.synopsis = "take " + std::to_string(below(9));
    return Command{command::SetScene{.id = id, .value = std::move(value)}};
  }

  // A new date, number or call time, a new day or a removal.
  Command day() {
    const std::string id = pick(days_);
    if (below(5) == 0) return Command{command::SetShootDay{.id = id, .value = std::nullopt}};
    constexpr std::array<std::string_view, 4> dates = {R"("2025-03-13")", R"("2025-03-15")",
                                                       R"("2025-03-16")", R"("2025-03-20")"};
    ShootDay value{.day_num = below(4) + 1,
                   .date = record<Date>(std::string(dates[below(dates.size())])),
                   .weather = json::Value{},
                   .unit = "Main"};
    if (below(2) == 0) value.general_call = record<Time>(R"("07:30:00.0")");
    return Command{command::SetShootDay{.id = id, .value = std::move(value)}};
  }

  // A rename, a new category, a new element or a removal, with its tags or
  // alone.
  Command element() {
    const std::string id = pick(elements_);
    if (below(4) == 0) {
      command::Batch batch;
      if (below(3) != 0) {
        for (const std::string_view scene : scenes_) {
          batch.commands.push_back(Command{command::TagElement{
              .scene_id = std::string(scene), .element_id = id, .value = std::nullopt}});
        }
      }
      batch.commands.push_back(Command{command::SetElement{.id = id, .value = std::nullopt}});
      return Command{std::move(batch)};
    }
    Element value{.category = below(3) != 0 ? "Cast" : "Props",
                  .name = "NAME " + std::to_string(below(9))};
    return Command{command::SetElement{.id = id, .value = std::move(value)}};
  }

  // A scene with what names it: its tags, maybe its shot and a strip.
  Command scene_removal() {
    const std::string id = pick(scenes_);
    command::Batch batch;
    for (const std::string_view element : elements_) {
      batch.commands.push_back(Command{command::TagElement{
          .scene_id = id, .element_id = std::string(element), .value = std::nullopt}});
    }
    if (below(2) == 0) {
      batch.commands.push_back(Command{command::SetShot{.id = "sh1", .value = std::nullopt}});
    }
    batch.commands.push_back(
        Command{command::SetStrip{.id = pick(strips_), .value = std::nullopt}});
    batch.commands.push_back(Command{command::SetScene{.id = id, .value = std::nullopt}});
    return Command{std::move(batch)};
  }

  // Files the lines elsewhere or takes their account away.
  budget_edit::Account account() {
    budget_edit::Account edit;
    edit.id = below(2) ? "acct1" : "acct2";
    if (below(3) != 0) edit.value = BudgetAccount{.code = below(2) ? "100" : "200", .name = "Cast"};
    return edit;
  }

  budget_edit::Line line() {
    budget_edit::Line edit;
    edit.id = "line" + std::to_string(below(6) + 1);
    if (below(6) == 0) return edit;
    constexpr std::array<std::int64_t, 4> rates = {0, 5'000, large_rate, -1};
    BudgetLine value{.account_id = below(8) == 0 ? "acct2" : "acct1",
                     .description = "Line",
                     .quantity_hundredths = below(4) * 100,
                     .rate_cents = rates[below(rates.size())],
                     .locked = below(4) == 0};
    switch (below(4)) {
      case 0:
        value.schedule_link = schedule_link::Cast{pick(elements_)};
        break;
      case 1:
        value.schedule_link = schedule_link::Crew{pick(people_)};
        break;
      default:
        break;
    }
    edit.value = std::move(value);
    return edit;
  }

  // One of the crew members renamed, given up to two work days of their
  // own, which a called day's date may meet, or removed.
  Command person() {
    const std::string id = below(3) ? "pe1" : "pe2";
    if (below(5) == 0) return Command{command::SetPerson{.id = id, .value = std::nullopt}};
    Person value{.name = "Ann", .dept = "Camera", .role = "Operator"};
    for (std::uint32_t days = below(3); days > 0; --days) {
      value.work_days.insert(record<Date>(R"("2025-03-1)" + std::to_string(below(9)) + "\""));
    }
    return Command{command::SetPerson{.id = id, .value = std::move(value)}};
  }

  // A day's completed scenes, maybe with a pushed one that is not in the
  // production; or the day's record removed.
  Command actuals() {
    if (below(2) == 0) return Command{command::SetDailyActuals{.shoot_day_id = pick(days_)}};
    DailyActuals value{.completed_scene_ids = {pick(scenes_)}};
    if (below(4) == 0) value.pushed_scene_ids = {"s9"};
    return Command{command::SetDailyActuals{.shoot_day_id = pick(days_), .value = value}};
  }

  // A capture instant or timer set or cleared on its own, filmed or not.
  Command shot_record() {
    const std::string day = pick(days_);
    const std::string shot = below(4) != 0 ? "sh1" : "sh9";
    if (below(2) == 0) {
      std::optional<OffsetDateTime> at;
      if (below(3) != 0) at = record<OffsetDateTime>(R"("2025-03-14 12:00:00.0 +00:00:00")");
      return Command{
          command::SetDailyShotCapture{.shoot_day_id = day, .shot_id = shot, .value = at}};
    }
    std::optional<std::uint32_t> seconds;
    if (below(3) != 0) seconds = 90;
    return Command{
        command::SetDailyShotElapsed{.shoot_day_id = day, .shot_id = shot, .value = seconds}};
  }

  // Shot sh1 (scene s1, on day d1) captured on some day, maybe timed.
  Command capture() {
    field_edit::Shot edit{
        .shoot_day_id = pick(days_),
        .shot_id = below(4) != 0 ? "sh1" : "sh9",
        .captured_at = record<OffsetDateTime>(R"("2025-03-14 12:00:00.0 +00:00:00")")};
    if (below(2) != 0) edit.elapsed_seconds = 60;
    return Command{command::ApplyFieldCapture{std::move(edit)}};
  }

  // A sheet on some day, the first or a later version, calling any of the
  // crew, someone not in the directory or nobody; or a sheet removed.
  Command call_sheet() {
    const std::string id = "cs" + std::to_string(below(3) + 1);
    if (below(5) == 0) return Command{command::SetCallSheet{.id = id, .value = std::nullopt}};
    CallSheet value{.shoot_day_id = pick(days_), .version = below(2) + 1};
    for (const std::string_view person : people_) {
      if (below(2) != 0) value.crew_calls.emplace(person, CallTimes{});
    }
    return Command{command::SetCallSheet{.id = id, .value = std::move(value)}};
  }

  std::mt19937 rng_;
  static constexpr std::array<std::string_view, 4> scenes_ = {"s1", "s2", "s3", "s4"};
  static constexpr std::array<std::string_view, 4> elements_ = {"e1", "e2", "e3", "e4"};
  static constexpr std::array<std::string_view, 4> days_ = {"d1", "d2", "d3", "d4"};
  static constexpr std::array<std::string_view, 3> people_ = {"pe1", "pe2", "pe9"};
  static constexpr std::array<std::string_view, 5> strips_ = {"st1", "st2", "st3", "st4", "st5"};
};

}  // namespace kelvo::store::testing
