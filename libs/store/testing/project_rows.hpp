// Test support: an in-memory project "p1" beside a second project "p2" in the
// same database, inside an open IMMEDIATE transaction as the executor holds
// it, with small writers for the rows that command handlers work on.
#pragma once

#include "core/av/av_script.hpp"
#include "core/model/scene.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/shot.hpp"
#include "core/model/strip.hpp"
#include "store/bundle/bundle.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/visuals.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::testing {

struct ProjectRows : ::testing::Test {
  static constexpr std::string_view p = "p1";

  ProjectRows() {
    auto created = bundle::Bundle::create_in_memory("p1", "Film");
    if (!created) std::abort();
    bundle.emplace(std::move(*created));
    run_sql(c(), "INSERT INTO projects (id, title) VALUES ('p2', 'Other')");
    auto began = sqlite::Transaction::begin(c(), sqlite::Transaction::Behaviour::Immediate);
    if (!began) std::abort();
    transaction.emplace(std::move(*began));
  }
  ~ProjectRows() override {
    transaction.reset();  // rolls back before the bundle closes
  }
  sqlite::Connection& c() { return bundle->connection(); }

  // A scene with a number, a unit and screenplay blocks given as JSON text.
  static Scene scene(std::string number, std::string unit = "Main",
                     std::string_view blocks = "[]") {
    Scene out = record<Scene>(
        R"({"script":{"number":"1","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
        R"("location":"FLAT","time_of_day":"Day","length":{"eighths":3,"manual":false},)"
        R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
        R"("script_day":null,"location_id":null,"status":"Unchanged"})");
    out.script.number = std::move(number);
    out.script.blocks = record<std::vector<ScriptBlock>>(blocks);
    out.unit = std::move(unit);
    return out;
  }
  void put_scene(std::string_view id, const Scene& value, std::string_view project = p) {
    expect_ok(rows::script::scene_rows().put(c(), project, id, std::optional{value}), id);
  }
  void put_day(std::string_view id, std::uint32_t number, std::string unit = "Main",
               std::string_view project = p) {
    ShootDay day{.day_num = number, .date = {}, .weather = json::Value{}, .unit = std::move(unit)};
    day.date = record<Date>(R"("2025-03-14")");
    expect_ok(rows::schedule::shoot_day_rows().put(c(), project, id, std::optional{day}), id);
  }
  void put_strip(std::string_view id, std::optional<std::string> day, std::uint32_t position,
                 StripKind kind) {
    const StripItem strip{.day_id = std::move(day), .position = position, .kind = std::move(kind)};
    expect_ok(rows::schedule::strip_rows().put(c(), p, id, std::optional{strip}), id);
  }
  static Shot shot(std::string scene_id, std::string code, std::uint32_t sort_key) {
    return Shot{.scene_id = std::move(scene_id),
                .code = std::move(code),
                .sort_key = sort_key,
                .framing = "Wide",
                .angle = "Low",
                .movement = "Dolly",
                .lens_mm = 24,
                .sensor_id = "s35",
                .camera_label = "B",
                .setup_minutes = 40,
                .shoot_minutes = 50,
                .status = "Planned",
                .notes = "template"};
  }
  void put_shot(std::string_view id, const Shot& value, std::string_view project = p) {
    expect_ok(rows::visuals::shot_rows().put(c(), project, id, value), id);
  }
  void put_av_row(std::string_view id, std::string_view scene_id, std::uint32_t sort_key,
                  std::optional<std::string_view> shot_id = std::nullopt) {
    expect_ok(
        c().execute("INSERT INTO av_rows (id, scene_id, sort_key, video_text, audio_text, "
                    "duration_seconds, shot_id, notes) VALUES (?1, ?2, ?3, ?4, 'sound', 5, "
                    "?5, 'note')",
                    id, scene_id, sort_key, std::string("picture ") + std::string(id), shot_id),
        id);
  }

  std::optional<bundle::Bundle> bundle;
  std::optional<sqlite::Transaction> transaction;
};

}  // namespace kelvo::store::testing
