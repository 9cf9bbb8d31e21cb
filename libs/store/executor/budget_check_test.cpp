// The budget check's kept finance row against the database: an edit that
// does not commit, and a commit from another connection, must never let a
// later edit write a row the database does not hold.
#include "store/executor/budget_check.hpp"

#include "store/bundle/bundle.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/snapshot/part.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::store::executor::finance {
namespace {

using bundle::Bundle;
using testing::outcome;

constexpr std::string_view project = "p1";

Command account() {
  return Command{command::EditBudget{
      .edit = budget_edit::Account{
          {.id = "a1", .value = BudgetAccount{.code = "100", .name = "Crew"}}}}};
}

Command line(std::string id, std::int64_t rate, std::string account_id = "a1") {
  return Command{command::EditBudget{
      .edit = budget_edit::Line{{.id = std::move(id),
                                 .value = BudgetLine{.account_id = std::move(account_id),
                                                     .description = "Day rate",
                                                     .quantity_hundredths = 100,
                                                     .rate_cents = rate}}}}};
}

// One budgeted project in a bundle on disk, its check state warm: the last
// edits went through the kept row.
class KeptFinanceRow : public ::testing::Test {
 protected:
  KeptFinanceRow() {
    auto created = Bundle::create(folder(), project, "Film");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    for (const Command& command : {account(), line("l1", 100), line("l2", 200), line("l1", 300)}) {
      EXPECT_EQ(apply(command), "ok");
    }
  }

  std::filesystem::path folder() const { return dir_.path() / "Film.kelvo"; }
  Bundle& bundle() { return *bundle_; }
  std::string apply(const Command& command) {
    return outcome(bundle_->executor().apply(command, HistorySource::Ui));
  }

  // Each line's rate as the file holds it, read through a connection of its own.
  std::string stored_rates() {
    auto reader = Bundle::open(folder());
    if (!reader) return "error: " + debug_string(reader.error());
    auto stored = rows::finance::read_raw(reader->connection(), project);
    if (!stored) return "error: " + debug_string(stored.error());
    std::string out;
    for (const auto& [id, value] : stored->budget.lines) {
      out += id + "=" + std::to_string(value.rate_cents) + " ";
    }
    return out;
  }

 private:
  testing::TempDir dir_;
  std::optional<Bundle> bundle_;
};

TEST_F(KeptFinanceRow, AnEditThatDidNotCommitLeavesNothingForTheNextOne) {
  Command batch_failing_late{command::Batch{
      .commands = {line("l1", 999), Command{command::MoveStrip{
                                        .id = "gone", .to_day_id = std::nullopt, .position = 0}}}}};
  struct Case {
    std::string_view name;
    Command command;
    std::string_view refusal;
  };
  const Case cases[] = {
      {"refused by the check", line("l1", 999, "a9"),
       "Budget references a missing or incompatible budget account: a9."},
      {"a later batch member fails", batch_failing_late, "Strip gone could not be found."},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(apply(row.command), row.refusal) << row.name;
    EXPECT_EQ(stored_rates(), "l1=300 l2=200 ") << row.name;
    // The next edit writes the whole budget document from the kept row.
    EXPECT_EQ(apply(line("l2", 250)), "ok") << row.name;
    EXPECT_EQ(stored_rates(), "l1=300 l2=250 ") << row.name;
    EXPECT_EQ(outcome(bundle().executor().undo()), "ok") << row.name;
    EXPECT_EQ(stored_rates(), "l1=300 l2=200 ") << row.name;
  }
}

TEST_F(KeptFinanceRow, AnotherConnectionsCommitIsNeitherLostNorMissedByTheCheck) {
  {
    auto other = Bundle::open(folder());
    ASSERT_TRUE(other) << debug_string(other.error());
    const Command van{command::EditBudget{
        .edit = budget_edit::Account{
            {.id = "a2", .value = BudgetAccount{.code = "200", .name = "Van"}}}}};
    for (const Command& command : {line("l2", 700), van}) {
      EXPECT_EQ(outcome(other->executor().apply(command, HistorySource::Ui)), "ok");
    }
  }
  // Checked against the kept budget, a line on the new account would be refused.
  EXPECT_EQ(apply(line("l3", 50, "a2")), "ok");
  EXPECT_EQ(stored_rates(), "l1=300 l2=700 l3=50 ");
}

// Stored match keys leave the kept state trusted, but never hide a write of
// this connection made outside the executor before them.
TEST_F(KeptFinanceRow, KeyWritesPassOverThemselvesAlone) {
  const Command lamp{command::SetElement{
      .id = "e1",
      .value = Element{.category = "Props", .name = "Lamp", .metadata = json::Value::Object{}}}};
  EXPECT_EQ(apply(lamp), "ok");
  testing::run_sql(bundle().connection(),
                   "UPDATE finance SET budget_json = json_set(budget_json, "
                   "'$.lines.l1.rate_cents', 900)");
  auto pending = rows::script::pending_keys(bundle().connection(), 10);
  ASSERT_TRUE(pending) << outcome(pending);
  ASSERT_EQ(pending->size(), 1U);
  for (rows::script::PendingKey& element : *pending)
    element.key = element_key(element.category, element.name);
  EXPECT_EQ(outcome(bundle().executor().store_element_keys(*pending)), "ok");
  // The edit writes the whole budget document from what the check holds.
  EXPECT_EQ(apply(line("l2", 250)), "ok");
  EXPECT_EQ(stored_rates(), "l1=900 l2=250 ");
}

// A command built on a budget line read as part of the project sees the
// line as stored, however it came to be stored, the kept row or not.
TEST_F(KeptFinanceRow, ABudgetLineReadAsAPartIsTheStoredOne) {
  const auto rate_seen = [this]() -> std::int64_t {
    std::int64_t seen = -1;
    const auto built = bundle().executor().apply_optional_from_part(
        HistorySource::Mcp, snapshot::Part{.budget_line = "l2"},
        [&seen](const ProjectSnapshot& project)
            -> std::expected<std::optional<Command>, std::string_view> {
          if (const auto found = project.budget.lines.find("l2");
              found != project.budget.lines.end()) {
            seen = found->second.rate_cents;
          }
          return std::optional<Command>{};
        });
    return built ? seen : -2;
  };
  EXPECT_EQ(rate_seen(), 200) << "the kept row";
  {
    auto other = Bundle::open(folder());
    ASSERT_TRUE(other) << debug_string(other.error());
    EXPECT_EQ(outcome(other->executor().apply(line("l2", 700), HistorySource::Ui)), "ok");
  }
  EXPECT_EQ(rate_seen(), 700) << "after another connection's edit";
  testing::run_sql(bundle().connection(),
                   "UPDATE finance SET budget_json = json_set(budget_json, "
                   "'$.lines.l2.rate_cents', 900)");
  EXPECT_EQ(rate_seen(), 900) << "after a write outside the executor";
  EXPECT_EQ(apply(line("l2", 250)), "ok");
  EXPECT_EQ(rate_seen(), 250) << "after the next edit";
}

Bundle budgeted_production() {
  auto created = Bundle::create_in_memory(project, "Film");
  if (!created) std::abort();
  testing::run_sql(created->connection(), std::string(testing::fixture));
  for (const Command& command : testing::Generator::budget()) {
    EXPECT_EQ(outcome(created->executor().apply(command, HistorySource::Ui)), "ok");
  }
  return std::move(*created);
}

Command redate(Bundle& bundle, std::string day_id, std::string_view date) {
  auto stored = rows::schedule::shoot_day_rows().get(bundle.connection(), project, day_id);
  if (!stored || !*stored) std::abort();
  ShootDay day = **stored;
  day.date = parse_date(date).value();
  return Command{command::SetShootDay{.id = std::move(day_id), .value = std::move(day)}};
}

Command call_sheet(std::string id, std::string day_id, std::uint32_t version,
                   std::vector<std::string> called) {
  CallSheet sheet{.shoot_day_id = std::move(day_id), .version = version};
  for (std::string& person : called) sheet.crew_calls.emplace(std::move(person), CallTimes{});
  return Command{command::SetCallSheet{.id = std::move(id), .value = std::move(sheet)}};
}

// Crew member pe1 works 2025-03-15 and 2025-03-20 and is called on day d2
// (the first of those dates) by sheet cs1, on a crew line whose rate passes
// for two days but not for three: each step passes exactly when the
// person's dates, as the latest sheets call them on the days' current
// dates, stay those two.
TEST(KeptCrewCalls, ANewDateOrLatestSheetRedatesThePeopleItCalls) {
  Bundle kept = budgeted_production();
  Bundle full = budgeted_production();
  const auto fresh = [&full] { return CommandExecutor(full.connection(), project, false); };
  BudgetLine crew_line{.account_id = "acct1",
                       .description = "Operator",
                       .rate_cents = testing::large_rate,
                       .schedule_link = schedule_link::Crew{"pe1"}};
  Person operator_person{.name = "Ann", .dept = "Camera", .role = "Operator"};
  operator_person.work_days = {parse_date("2025-03-15").value(), parse_date("2025-03-20").value()};
  struct Step {
    std::string_view name;
    Command command;
    bool passes;
  };
  const Step steps[] = {
      {"own day on the called date",
       Command{command::SetPerson{.id = "pe1", .value = operator_person}}, true},
      {"the rate for two days",
       Command{command::EditBudget{.edit = budget_edit::Line{{.id = "line3", .value = crew_line}}}},
       true},
      {"the called day moves off the own day", redate(kept, "d2", "2025-03-16"), false},
      {"a newer sheet calls nobody", call_sheet("cs2", "d2", 2, {}), true},
      {"now the day moves freely", redate(kept, "d2", "2025-03-16"), true},
      {"the newer sheet gone: the older calls again",
       Command{command::SetCallSheet{.id = "cs2", .value = std::nullopt}}, false},
      {"the newer sheet calls the crew member", call_sheet("cs2", "d2", 2, {"pe1"}), false},
      {"the older sheet moves to another day", call_sheet("cs1", "d3", 1, {"pe1"}), false},
      {"the day comes back to the own day", redate(kept, "d2", "2025-03-15"), true},
  };
  for (const Step& step : steps) {
    const std::string scoped = outcome(kept.executor().apply(step.command, HistorySource::Ui));
    EXPECT_EQ(scoped, outcome(fresh().apply(step.command, HistorySource::Ui))) << step.name;
    EXPECT_EQ(scoped == "ok", step.passes) << step.name << ": " << scoped;
  }
  // Undone, d2 is on 2025-03-16 again, where its latest sheet calls no
  // one; a first sheet on d3 that calls the crew member is a third date.
  EXPECT_EQ(outcome(kept.executor().undo()), "ok");
  EXPECT_EQ(outcome(fresh().undo()), "ok");
  const Command second_call = call_sheet("cs3", "d3", 1, {"pe1"});
  const std::string scoped = outcome(kept.executor().apply(second_call, HistorySource::Ui));
  EXPECT_EQ(scoped, outcome(fresh().apply(second_call, HistorySource::Ui)));
  EXPECT_NE(scoped, "ok");
}

}  // namespace
}  // namespace kelvo::store::executor::finance
