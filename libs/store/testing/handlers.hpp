// Test support for the command handlers: a project "p1" in a bundle on disk
// with a few rows to point at, inside one open IMMEDIATE transaction, and a
// read of the whole project to compare before and after an inverse.
#pragma once

#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/mode.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::testing {

// Every mode a handler runs in, for tables that try each.
inline constexpr executor::MutationMode all_modes[] = {
    executor::MutationMode::Edit, executor::MutationMode::Undo, executor::MutationMode::Redo};

// The mode's name, for failure messages.
inline std::string_view mode_name(executor::MutationMode mode) {
  switch (mode) {
    case executor::MutationMode::Edit:
      return "Edit";
    case executor::MutationMode::Undo:
      return "Undo";
    case executor::MutationMode::Redo:
      return "Redo";
  }
  return "?";
}

// Rows of "p1": cast element e1, scenes s1 and s2, shoot days d1
// (2025-03-14) and d2 (2025-03-15), locations L1 and L2, shot sh1 of s1,
// and assets a1 (a PNG with its size), a2 (mime exactly "image/" with a
// size), a3 (a PNG without a size) and a4 (a PDF). Project "p2" holds
// location L9.
inline constexpr std::string_view handler_rows = R"(
INSERT INTO projects (id, title) VALUES ('p2', 'Other');
INSERT INTO elements (id, project_id, category, name, notes, metadata_json)
  VALUES ('e1', 'p1', 'Cast', 'ANNA', '', '{}');
INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text,
  day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json)
  VALUES ('s1', 'p1', '1', 0, 'INT. FLAT - DAY', 'Interior', 'FLAT', 'Day', '', 8, 0,
          'Unchanged', '[]'),
         ('s2', 'p1', '2', 1, 'EXT. YARD - DAY', 'Exterior', 'YARD', 'Day', '', 8, 0,
          'Unchanged', '[]');
INSERT INTO locations (id, project_id, name) VALUES ('L1', 'p1', 'Yard'), ('L2', 'p1', 'Flat'),
  ('L9', 'p2', 'Elsewhere');
INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json)
  VALUES ('d1', 'p1', 1, '2025-03-14', 'null'), ('d2', 'p1', 2, '2025-03-15', 'null');
INSERT INTO assets (id, project_id, sha256, mime, filename, width, height) VALUES
  ('a1', 'p1', '1111111111111111111111111111111111111111111111111111111111111111',
   'image/png', 'a.png', 10, 10),
  ('a2', 'p1', '2222222222222222222222222222222222222222222222222222222222222222',
   'image/', 'b', 10, 10),
  ('a3', 'p1', '3333333333333333333333333333333333333333333333333333333333333333',
   'image/png', 'c.png', NULL, NULL),
  ('a4', 'p1', '4444444444444444444444444444444444444444444444444444444444444444',
   'application/pdf', 'd.pdf', NULL, NULL);
INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, movement,
  camera_label, setup_mins, shoot_mins, status, notes)
  VALUES ('sh1', 'p1', 's1', '1A', 0, 'WS', 'Eye', 'Static', 'A', 0, 0, 'Planned', '');
)";

class HandlerProject : public ::testing::Test {
 protected:
  HandlerProject() {
    auto created = bundle::Bundle::create(dir_.path() / "film", "p1", "Film");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    run_sql(c(), std::string(handler_rows));
    auto began = sqlite::Transaction::begin(c(), sqlite::Transaction::Behaviour::Immediate);
    if (!began) std::abort();
    transaction_.emplace(std::move(*began));
  }

  sqlite::Connection& c() { return bundle_->connection(); }

  // The whole project as JSON text, for comparing states.
  std::string state() {
    auto read = snapshot::read(c(), "p1");
    if (!read) return "error: " + debug_string(read.error());
    return json::to_text(*read);
  }

  std::string scalar(const std::string& sql) {
    auto text = c().query_text(sql);
    return text ? *text : "error: " + text.error().message;
  }

 private:
  TempDir dir_;
  std::optional<bundle::Bundle> bundle_;
  std::optional<sqlite::Transaction> transaction_;
};

}  // namespace kelvo::store::testing
