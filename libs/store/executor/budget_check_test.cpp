// The budget check's kept finance row against the database: an edit that
// does not commit, and a commit from another connection, must never let a
// later edit write a row the database does not hold.
#include "store/executor/budget_check.hpp"

#include "store/bundle/bundle.hpp"
#include "store/rows/finance.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace
}  // namespace kelvo::store::executor::finance
