// The budget check with kept state against the check that reads the whole
// project every time: two copies of one budgeted production take the same
// random edits, undos and redos, one through the bundle's executor (state
// kept between edits), one through an executor without state. Every step
// must end the same way, refusal for refusal, and the copies stay equal.
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/executor.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvo::store::executor {
namespace {

using testing::Generator;

constexpr int sequences = 200;
constexpr int steps_per_sequence = 10;

std::string outcome(const Result<Events>& result) {
  return result ? "ok" : debug_string(result.error());
}

// The second crew member's line at a rate that passes on their two dates
// but not on a third, so a called day that moves off their own date, or
// onto it, decides the outcome.
Command crew_line_near_its_limit() {
  return Command{command::EditBudget{
      .edit =
          budget_edit::Line{{.id = "line6",
                             .value = BudgetLine{.account_id = "acct1",
                                                 .description = "Key grip",
                                                 .rate_cents = testing::large_rate,
                                                 .schedule_link = schedule_link::Crew{"pe2"}}}}}};
}

bundle::Bundle production() {
  auto created = bundle::Bundle::create_in_memory("p1", "Film");
  EXPECT_TRUE(created);
  testing::run_sql(created->connection(), std::string(testing::fixture));
  std::vector<Command> commands = Generator::budget();
  commands.push_back(crew_line_near_its_limit());
  for (const Command& command : commands) {
    const auto applied = created->executor().apply(command, HistorySource::Ui);
    EXPECT_TRUE(applied) << outcome(applied);
  }
  return std::move(*created);
}

std::string state(bundle::Bundle& bundle) {
  auto read = snapshot::read(bundle.connection(), "p1");
  return read ? json::to_text(*read) : "error: " + debug_string(read.error());
}

TEST(BudgetCheckProperty, KeptStateRefusesExactlyWhatAFullCheckRefuses) {
  std::map<std::string, int> tally;
  for (int sequence = 0; sequence < sequences; ++sequence) {
    const auto seed = static_cast<std::uint32_t>(20261227 + sequence);
    SCOPED_TRACE("seed " + std::to_string(seed));
    bundle::Bundle kept = production();
    bundle::Bundle full = production();
    const auto fresh = [&full] { return CommandExecutor(full.connection(), "p1", false); };
    Generator generate(seed);
    for (int step = 0; step < steps_per_sequence; ++step) {
      std::string scoped;
      std::string reference;
      std::string what;
      if (const auto replay = generate.below(6); replay < 2) {
        what = replay == 0 ? "undo" : "redo";
        scoped = outcome(replay == 0 ? kept.executor().undo() : kept.executor().redo());
        reference = outcome(replay == 0 ? fresh().undo() : fresh().redo());
      } else {
        const Command command = generate.any();
        what = json::to_text(command);
        scoped = outcome(kept.executor().apply(command, HistorySource::Ui));
        reference = outcome(fresh().apply(command, HistorySource::Ui));
      }
      ASSERT_EQ(scoped, reference) << "step " << step << ": " << what;
      ++tally[scoped.substr(0, 40)];
    }
    ASSERT_EQ(state(kept), state(full));
  }
  // Both outcomes must be common enough for the comparison to mean much.
  for (const auto& [result, count] : tally) std::printf("%-40s %5d\n", result.c_str(), count);
  EXPECT_GT(tally["ok"], sequences * steps_per_sequence / 4);
  EXPECT_GT(sequences * steps_per_sequence - tally["ok"], sequences);
}

}  // namespace
}  // namespace kelvo::store::executor
