/*
 * Checks read_part against the whole read of the same bundle. The fixture writes a production,
 * reopens it and keeps one whole snapshot; each case then narrows that snapshot by hand to what a
 * part should hold and compares the two as JSON text. Fields a part does not name are covered as
 * well, because the expected snapshot starts out empty. The budget part has a test of its own, as
 * the whole read adjusts the budget after reading it.
 */
#include "store/snapshot/part.hpp"

#include "store/bundle/bundle.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::store::snapshot {
namespace {

// Beside the budgeted production: a second sheet version on d2 (the
// latest, under an id that sorts first), shots of s1 and s2 whose sort
// keys run against their ids; then, through the executor, the budget with a
// purchase order, two locations and a day's actuals.
constexpr std::string_view extra_rows = R"sql(
INSERT INTO call_sheets (id, shoot_day_id, version, safety_note)
  VALUES ('cs0', 'd2', 2, 'Harness');
INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, movement,
  camera_label, setup_mins, shoot_mins, status, notes)
  VALUES ('sh0', 'p1', 's1', '1B', 4, '', '', '', 'A', 0, 0, 'Pending', ''),
         ('sh2', 'p1', 's2', '2A', 0, '', '', '', 'A', 0, 0, 'Pending', '');
)sql";

// The budget's own edits come first, because the purchase order added after them names line4.
std::vector<Command> edits() {
  std::vector<Command> out = testing::Generator::budget();
  out.push_back(Command{command::EditBudget{
      .edit = budget_edit::PurchaseOrder{
          {.id = "po1",
           .value = PurchaseOrder{
               .line_id = "line4", .number = "7", .vendor = "Vans", .amount_cents = 500}}}}});
  out.push_back(Command{command::SetLocation{.id = "lo1", .value = Location{.name = "Flat"}}});
  out.push_back(Command{command::SetLocation{.id = "lo2", .value = Location{.name = "Yard"}}});
  out.push_back(Command{command::SetDailyActuals{
      .shoot_day_id = "d1", .value = DailyActuals{.completed_scene_ids = {"s1"}, .notes = "dry"}}});
  return out;
}

// Holds a reopened bundle and the whole read of it, which the tests only narrow and compare.
class SnapshotPart : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto folder = dir_.path() / "film";
    {
      auto created = bundle::Bundle::create(folder, "p1", "Film");
      ASSERT_TRUE(created) << debug_string(created.error());
      // Both scripts run before the edits, which refer to rows such as d1 and s1 by id.
      testing::run_sql(created->connection(), std::string(testing::fixture));
      testing::run_sql(created->connection(), std::string(extra_rows));
      for (const Command& edit : edits()) {
        const auto applied = created->executor().apply(edit, executor::HistorySource::Ui);
        ASSERT_TRUE(applied) << debug_string(applied.error());
      }
      ASSERT_TRUE(std::move(*created).close());
    }
    // Reading from a newly opened bundle means the tests see what reached the disk, not what the
    // writing connection still held.
    auto opened = bundle::Bundle::open(folder);
    ASSERT_TRUE(opened) << debug_string(opened.error());
    bundle_.emplace(std::move(*opened));
    auto whole = read(bundle_->connection(), "p1");
    ASSERT_TRUE(whole) << debug_string(whole.error());
    whole_ = std::move(*whole);
  }

  // A failed read is recorded as a test failure and gives an empty snapshot, so the calling test
  // goes on to its comparison.
  ProjectSnapshot part(const Part& part) {
    auto read = read_part(bundle_->connection(), "p1", part);
    EXPECT_TRUE(read) << debug_string(read.error());
    return read ? std::move(*read) : ProjectSnapshot{};
  }

  testing::TempDir dir_;
  // Optional because it is opened only in SetUp; declared after dir_ so that it is destroyed
  // before the folder's owner.
  std::optional<bundle::Bundle> bundle_;
  ProjectSnapshot whole_;
};

// Keeps the order of `records`, so a part that returned the right records in another order would
// not match. T has to be given at the call: it cannot be deduced from a lambda passed as
// std::function.
template <class T>
json::Keyed<T> only(const json::Keyed<T>& records, const std::function<bool(const T&)>& keep) {
  json::Keyed<T> out;
  std::ranges::copy_if(records, std::back_inserter(out),
                       [&keep](const auto& entry) { return keep(entry.second); });
  return out;
}

// Compares ids exactly, case included, and gives an empty list when none matches.
template <class T>
json::Keyed<T> with_id(const json::Keyed<T>& records, std::string_view id) {
  json::Keyed<T> out;
  std::ranges::copy_if(records, std::back_inserter(out),
                       [id](const auto& entry) { return entry.first == id; });
  return out;
}

TEST_F(SnapshotPart, EachPartIsTheWholeReadNarrowedToIt) {
  struct Case {
    std::string_view name;
    Part part;
    // Receives an empty `expected` and copies into it just what the part should read; a case that
    // should find nothing leaves it alone.
    std::function<void(const ProjectSnapshot& whole, ProjectSnapshot& expected)> narrow;
  };
  const Case cases[] = {
      {"nothing", {}, [](const auto&, auto&) {}},
      {"a person",
       {.person = "pe2"},
       [](const auto& whole, auto& out) { out.people = with_id(whole.people, "pe2"); }},
      {"a person not stored", {.person = "PE2"}, [](const auto&, auto&) {}},
      {"a location",
       {.location = "lo2"},
       [](const auto& whole, auto& out) { out.locations = with_id(whole.locations, "lo2"); }},
      {"a scene without its shots",
       {.scene = "s1"},
       [](const auto& whole, auto& out) { out.scenes = with_id(whole.scenes, "s1"); }},
      {"a scene with its shots, by sort key",
       {.scene = "s1", .scene_shots = true},
       [](const auto& whole, auto& out) {
         out.scenes = with_id(whole.scenes, "s1");
         // sh0 has sort key 4, so a read of the scene's shots ordered by id would differ from the
         // whole read's order.
         out.shots =
             only<Shot>(whole.shots, [](const Shot& shot) { return shot.scene_id == "s1"; });
       }},
      {"the shots of no scene", {.scene = "s9", .scene_shots = true}, [](const auto&, auto&) {}},
      {"a day with its latest sheet",
       {.shoot_day = "d2"},
       [](const auto& whole, auto& out) {
         out.shoot_days = with_id(whole.shoot_days, "d2");
         // cs0 is version 2 of d2's sheet; choosing the sheet by the highest id would miss it.
         out.call_sheets = with_id(whole.call_sheets, "cs0");
       }},
      {"a day without sheets",
       {.shoot_day = "d1"},
       [](const auto& whole, auto& out) { out.shoot_days = with_id(whole.shoot_days, "d1"); }},
      {"every element",
       {.elements = true},
       [](const auto& whole, auto& out) { out.elements = whole.elements; }},
      {"every strip, boneyard last",
       {.strips = true},
       [](const auto& whole, auto& out) { out.strips = whole.strips; }},
      {"a budget line",
       {.budget_line = "line4"},
       [](const auto& whole, auto& out) {
         out.budget.lines.emplace("line4", whole.budget.lines.at("line4"));
       }},
      {"a budget line not stored", {.budget_line = "LINE4"}, [](const auto&, auto&) {}},
      {"a purchase order",
       {.purchase_order = "po1"},
       [](const auto& whole, auto& out) {
         out.budget.purchase_orders.emplace("po1", whole.budget.purchase_orders.at("po1"));
       }},
      {"a purchase order under a line's id",
       {.purchase_order = "line4"},
       [](const auto&, auto&) {}},
      {"the daily records",
       {.daily = true},
       [](const auto& whole, auto& out) { out.daily = whole.daily; }},
  };
  // Two shots come from extra_rows and one from the shared fixture. The counts make sure there are
  // other records for a part to leave out.
  ASSERT_EQ(whole_.shots.size(), 3U);
  ASSERT_EQ(whole_.call_sheets.size(), 3U);
  for (const Case& c : cases) {
    ProjectSnapshot expected;
    c.narrow(whole_, expected);
    // Comparing text shows the differing fields in the failure message, and the case's name tells
    // which part it was.
    EXPECT_EQ(json::to_text(part(c.part)), json::to_text(expected)) << c.name;
  }
}

// Only lines and orders are compared with the whole read, which also runs follow_schedule over its
// budget.
TEST_F(SnapshotPart, BudgetPartHoldsTheStoredLinesAndOrdersAlone) {
  ProjectSnapshot budget = part({.budget = true});
  EXPECT_EQ(budget.budget.lines, whole_.budget.lines);
  EXPECT_EQ(budget.budget.purchase_orders, whole_.budget.purchase_orders);
  // Without these counts, two empty budgets would pass the comparisons above.
  ASSERT_EQ(budget.budget.lines.size(), 6U);
  ASSERT_EQ(budget.budget.purchase_orders.size(), 1U);
  // With the budget cleared, anything still left was read without being asked for.
  budget.budget = {};
  EXPECT_EQ(json::to_text(budget), json::to_text(ProjectSnapshot{}));
}

}  // namespace
}  // namespace kelvo::store::snapshot
