// The budget check's kept state on the sample production: after each kind
// of edit, its undo and its redo, the evaluation the kept state reaches by
// re-evaluating only what the edit can move must equal a fresh evaluation
// of the stored project, line for line.
#include "core/budget/evaluate/evaluate.hpp"
#include "core/json/codec.hpp"
#include "core/reports/budget_input.hpp"
#include "store/executor/budget_check.hpp"
#include "store/executor/executor.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::store::sample {
namespace {

using testing::outcome;

// The ids of the lines whose evaluations differ, or "totals" when only the
// sums do; empty when the two are equal.
std::string differences(const EvaluatedBudget& kept, const EvaluatedBudget& fresh) {
  std::string out;
  // Only the fresh lines are walked, so a line that the kept state alone still holds is reported
  // as "totals", not by its id.
  for (const auto& [id, line] : fresh.lines) {
    const auto found = kept.lines.find(id);
    if (found == kept.lines.end() || found->second != line) out += id + " ";
  }
  if (out.empty() && kept != fresh) out = "totals";
  return out;
}

// Reads the project from the bundle again on each call, so the result owes nothing to the kept
// state it is compared with. A failure aborts, since without this baseline there is nothing to
// compare.
EvaluatedBudget fresh_evaluation(Bundle& bundle) {
  auto project = bundle.project_snapshot();
  if (!project) std::abort();
  const reports::BudgetProductionInput production(*project, project->budget);
  auto evaluated = evaluate(project->budget, production.input());
  if (!evaluated) std::abort();
  return std::move(*evaluated);
}

// Null when the line has no schedule link or is linked to something other than a cast member. The
// pointer is into `line`, so the line must outlive it.
const std::string* cast_of(const BudgetLine& line) {
  const auto* cast =
      line.schedule_link ? std::get_if<schedule_link::Cast>(&*line.schedule_link) : nullptr;
  return cast == nullptr ? nullptr : &cast->element_id;
}

// As cast_of, for a link to a crew member.
const std::string* crew_of(const BudgetLine& line) {
  const auto* crew =
      line.schedule_link ? std::get_if<schedule_link::Crew>(&*line.schedule_link) : nullptr;
  return crew == nullptr ? nullptr : &crew->person_id;
}

// What the edits below are made of, picked from the sample as stored.
struct Picks {
  std::string first_day, second_day, last_day;
  // Whole copies, because SetShootDay carries the full day and an edit changes just one field of
  // it.
  ShootDay first, second, last;
  std::string strip;  // a scene strip on the first day
  std::string cast_line, cast, other_cast;
  std::string crew_line, crew;
  std::string tagged_scene, untagged_scene;  // tagging the cast member or not
  std::string sheet;                         // the first day's latest call sheet
};

// Finds records by the part they play, not by fixed ids, so the edits do not depend on how the
// sample names things. The project must have at least two shoot days, since days[1] is read
// directly.
Picks picks(const ProjectSnapshot& project) {
  Picks out;
  const auto days = project.ordered_shoot_days();
  out.first_day = days.front().first;
  out.second_day = days[1].first;
  out.last_day = days.back().first;
  out.first = *days.front().second;
  out.second = *days[1].second;
  out.last = *days.back().second;
  for (const auto& [id, strip] : project.strips) {
    if (strip.day_id == out.first_day && std::holds_alternative<strip_kind::Scene>(strip.kind)) {
      out.strip = id;
      break;
    }
  }
  for (const auto& [id, line] : project.budget.lines) {
    if (const std::string* cast = cast_of(line)) {
      // The first line linked to a cast member settles the pick, and the first later line linked
      // to someone else gives the other, so the two always differ.
      if (out.cast.empty()) {
        out.cast_line = id;
        out.cast = *cast;
      } else if (*cast != out.cast && out.other_cast.empty()) {
        out.other_cast = *cast;
      }
    }
    if (const std::string* crew = crew_of(line); crew != nullptr && out.crew.empty()) {
      out.crew_line = id;
      out.crew = *crew;
    }
  }
  // There is no break, so the last matching tag wins; any scene that tags the cast member would
  // serve.
  for (const SceneTag& tag : project.tags) {
    if (tag.element_id == out.cast) out.tagged_scene = tag.scene_id;
  }
  // Looks for a scene without the tag, so that tagging it later adds something instead of
  // replacing a tag.
  for (const auto& [id, scene] : project.scenes) {
    const bool tags_cast = std::ranges::any_of(project.tags, [&](const SceneTag& tag) {
      return tag.scene_id == id && tag.element_id == out.cast;
    });
    if (!tags_cast) {
      out.untagged_scene = id;
      break;
    }
  }
  for (const auto& [id, sheet] : project.call_sheets) {
    // The comparison is by address: latest_call_sheet points at the sheet held in this same
    // snapshot, and the map entry at that address supplies the id.
    if (&sheet == project.latest_call_sheet(out.first_day)) out.sheet = id;
  }
  // An edit made on an empty id would not test what its name says, so a sample that lacks one of
  // these stops the run.
  if (out.strip.empty() || out.other_cast.empty() || out.crew.empty() || out.tagged_scene.empty() ||
      out.untagged_scene.empty() || out.sheet.empty()) {
    std::abort();
  }
  return out;
}

// Takes the day by value and changes only its date, so the other fields are written back as they
// were.
Command redated(const std::string& id, ShootDay day, Date date) {
  day.date = date;
  return Command{command::SetShootDay{.id = id, .value = std::move(day)}};
}

// `make` is a plain function pointer, so its lambdas can capture nothing and work only from the
// snapshot and the picks they are given.
struct Edit {
  std::string_view name;
  Command (*make)(const ProjectSnapshot&, const Picks&);
};

// Each edit is made from the sample as it was before any of them, so the tests undo one before
// they apply the next. Each value is a whole record with one thing changed, because the commands
// replace the record.
const Edit edits[] = {
    {"a day's new call time",
     [](const ProjectSnapshot&, const Picks& p) {
       ShootDay day = p.first;
       day.general_call = Time::from_hms_nano(5, 45, 0, 0).value();
       return Command{command::SetShootDay{.id = p.first_day, .value = day}};
     }},
    {"a day's new date in its place",
     [](const ProjectSnapshot&, const Picks& p) {
       // A date long before the shoot, so the first day stays first and only its date changes.
       return redated(p.first_day, p.first, parse_date("2000-01-03").value());
     }},
    {"a day's new date after the last",
     [](const ProjectSnapshot&, const Picks& p) {
       // A date long after the shoot, so the first day becomes the last and the order of the days
       // changes as well.
       return redated(p.first_day, p.first, parse_date("2099-12-30").value());
     }},
    {"a day on another day's date",
     [](const ProjectSnapshot&, const Picks& p) {
       // Two days now share one date, so the date alone no longer tells them apart.
       return redated(p.first_day, p.first, p.second.date);
     }},
    {"a strip to the boneyard",
     [](const ProjectSnapshot&, const Picks& p) {
       return Command{command::MoveStrip{.id = p.strip, .to_day_id = std::nullopt, .position = 0}};
     }},
    {"a strip to the last day",
     [](const ProjectSnapshot&, const Picks& p) {
       // The strip leaves the first day for the last, so both days change in one edit.
       return Command{command::MoveStrip{.id = p.strip, .to_day_id = p.last_day, .position = 0}};
     }},
    {"a cast member tagged on one more scene",
     [](const ProjectSnapshot&, const Picks& p) {
       return Command{command::TagElement{
           .scene_id = p.untagged_scene, .element_id = p.cast, .value = Tag{.quantity = 1}}};
     }},
    {"a cast member's tag removed",
     [](const ProjectSnapshot&, const Picks& p) {
       return Command{command::TagElement{
           .scene_id = p.tagged_scene, .element_id = p.cast, .value = std::nullopt}};
     }},
    {"a cast member renamed",
     [](const ProjectSnapshot& project, const Picks& p) {
       // The line's schedule link holds the element's id, which stays the same, so the link
       // survives the new name.
       Element element = *json::find_keyed<Element>(project.elements, p.cast);
       element.name += " JR";
       return Command{command::SetElement{.id = p.cast, .value = element}};
     }},
    {"a crew member's new work day",
     [](const ProjectSnapshot& project, const Picks& p) {
       Person person = *json::find_keyed<Person>(project.people, p.crew);
       // The date joins the work days the person already has, since the copy starts from the
       // stored person.
       person.work_days.insert(parse_date("2000-01-04").value());
       return Command{command::SetPerson{.id = p.crew, .value = person}};
     }},
    {"a newer call sheet calling one crew member",
     [](const ProjectSnapshot& project, const Picks& p) {
       // One version above the latest makes this the day's latest sheet. The pointer can be read
       // directly because picks has already made sure that the first day has a sheet.
       CallSheet sheet{.shoot_day_id = p.first_day,
                       .version = project.latest_call_sheet(p.first_day)->version + 1};
       sheet.crew_calls.emplace(p.crew, CallTimes{});
       return Command{command::SetCallSheet{.id = "test-sheet", .value = sheet}};
     }},
    {"a day's call sheet removed",
     [](const ProjectSnapshot&, const Picks& p) {
       // Taking away the latest sheet leaves the day with an earlier version, or with none.
       return Command{command::SetCallSheet{.id = p.sheet, .value = std::nullopt}};
     }},
    {"a crew line's rate",
     [](const ProjectSnapshot& project, const Picks& p) {
       BudgetLine line = project.budget.lines.at(p.crew_line);
       line.rate_cents += 700;
       return Command{command::EditBudget{
           .edit = budget_edit::Line{{.id = p.crew_line, .value = std::move(line)}}}};
     }},
    {"a new crew line",
     [](const ProjectSnapshot& project, const Picks& p) {
       // A copy under a new id keeps the schedule link, so one crew member now has two lines that
       // follow the same schedule.
       BudgetLine line = project.budget.lines.at(p.crew_line);
       line.description += " (second unit)";
       return Command{command::EditBudget{
           .edit = budget_edit::Line{{.id = "test-line", .value = std::move(line)}}}};
     }},
    {"a day's actuals",
     [](const ProjectSnapshot&, const Picks& p) {
       return Command{command::SetDailyActuals{
           .shoot_day_id = p.first_day,
           .value = DailyActuals{.completed_scene_ids = {p.tagged_scene}, .notes = "Rain"}}};
     }},
    {"a cast line linked to another cast member",
     [](const ProjectSnapshot& project, const Picks& p) {
       BudgetLine line = project.budget.lines.at(p.cast_line);
       // The line itself stays, but what it depends on changes: from here it must follow the
       // second cast member and no longer the first.
       line.schedule_link = ScheduleLink{schedule_link::Cast{.element_id = p.other_cast}};
       return Command{command::EditBudget{
           .edit = budget_edit::Line{{.id = p.cast_line, .value = std::move(line)}}}};
     }},
};

TEST(SampleKeptBudgetCheck, EveryKindOfEditEndsWhereAFreshEvaluationDoes) {
  auto bundle = sample_in_memory();
  ASSERT_EQ(outcome(bundle), "ok");
  auto project = bundle->project_snapshot();
  ASSERT_EQ(outcome(project), "ok");
  const Picks picked = picks(*project);
  // Declared before the executor, which holds a pointer to it, so that it is destroyed after the
  // executor.
  executor::finance::CheckState state;
  executor::CommandExecutor executor(bundle->connection(), bundle->project_id(), false, &state);
  // One executor and one state serve the whole list, so an error left behind by one edit would
  // still be there to show up in the steps of the next.
  for (const Edit& edit : edits) {
    const Command command = edit.make(*project, picked);
    // ASSERT returns from the lambda only, so a missing evaluation ends this step while the test
    // goes on.
    const auto agrees = [&](std::string_view step) {
      const EvaluatedBudget* kept = state.kept_evaluation();
      ASSERT_NE(kept, nullptr) << edit.name << ", " << step;
      EXPECT_EQ(differences(*kept, fresh_evaluation(*bundle)), "") << edit.name << ", " << step;
    };
    ASSERT_EQ(outcome(executor.apply(command, executor::HistorySource::Ui)), "ok") << edit.name;
    agrees("applied");
    ASSERT_EQ(outcome(executor.undo()), "ok") << edit.name;
    agrees("undone");
    ASSERT_EQ(outcome(executor.redo()), "ok") << edit.name;
    agrees("redone");
    // Brings the project back to the stored sample, which the next edit was made from, and checks
    // an undo that follows a redo.
    ASSERT_EQ(outcome(executor.undo()), "ok") << edit.name;
    agrees("undone again");
  }
}

// Two sessions on one copy of the sample.
class SampleKeptBudgetCheckSessions : public ::testing::Test {
 protected:
  // Creates the sample in a folder and opens the same folder again, which gives two connections to
  // one project. The snapshot is taken before any edit, so both tests start from the untouched
  // sample. ASSERT returns early on a failure, so the fields are filled only once every step has
  // worked.
  void SetUp() override {
    auto made = open_or_create_sample(dir_.path() / "sample");
    ASSERT_TRUE(made) << debug_string(made.error());
    auto other = Bundle::open(dir_.path() / "sample");
    ASSERT_TRUE(other) << debug_string(other.error());
    auto snapshot = made->project_snapshot();
    ASSERT_TRUE(snapshot) << debug_string(snapshot.error());
    first.emplace(std::move(*made));
    second.emplace(std::move(*other));
    project = std::move(*snapshot);
  }

  // Declared first so that it is destroyed last, after both bundles in its folder are closed.
  testing::TempDir dir_;
  std::optional<Bundle> first;
  std::optional<Bundle> second;
  std::optional<ProjectSnapshot> project;
};

// Each session with its kept state: after each edit of the first, a checked
// edit of the second (a line's note, which moves nothing the edits move)
// follows it from the history, as the first follows the second's; both
// evaluations stay the fresh one. Then the first undoes both, which the
// second's next edit follows too.
TEST_F(SampleKeptBudgetCheckSessions, AnotherSessionsEditsAreFollowed) {
  const Picks picked = picks(*project);
  executor::finance::CheckState first_state;
  executor::finance::CheckState second_state;
  executor::CommandExecutor editor(first->connection(), first->project_id(), false, &first_state);
  executor::CommandExecutor other(second->connection(), second->project_id(), false, &second_state);
  // Numbers the notes so that each one differs from the last and is a real change.
  int notes = 0;
  const auto note_line = [&]() {
    // Starts from the untouched line each time, so the description ends in a single number: " #1",
    // then " #2", never " #1 #2".
    BudgetLine line = project->budget.lines.at(picked.cast_line);
    line.description += " #" + std::to_string(++notes);
    return outcome(other.apply(
        Command{command::EditBudget{
            .edit = budget_edit::Line{{.id = picked.cast_line, .value = std::move(line)}}}},
        executor::HistorySource::Mcp));
  };
  const auto agrees = [&](const executor::finance::CheckState& state, std::string_view edit,
                          std::string_view step) {
    const EvaluatedBudget* kept = state.kept_evaluation();
    ASSERT_NE(kept, nullptr) << edit << ", " << step;
    // The second bundle serves for both states, since the two sessions share one stored project.
    EXPECT_EQ(differences(*kept, fresh_evaluation(*second)), "") << edit << ", " << step;
  };
  // One note before the loop, so that even the first edit comes after something the other session
  // wrote.
  ASSERT_EQ(note_line(), "ok");
  for (const Edit& edit : edits) {
    ASSERT_EQ(outcome(editor.apply(edit.make(*project, picked), executor::HistorySource::Ui)), "ok")
        << edit.name;
    agrees(first_state, edit.name, "applied after the other's note");
    ASSERT_EQ(note_line(), "ok") << edit.name;
    agrees(second_state, edit.name, "noted after the other's edit");
    // The history is shared and the newest entry goes first: this undo takes back the other
    // session's note and the next one the edit itself.
    ASSERT_EQ(outcome(editor.undo()), "ok") << edit.name;
    ASSERT_EQ(outcome(editor.undo()), "ok") << edit.name;
    // This note is not undone, so the next edit is applied on top of it.
    ASSERT_EQ(note_line(), "ok") << edit.name;
    agrees(second_state, edit.name, "noted after the other undid both");
  }
}

// An asset needs no check, yet a payment is checked against the assets the
// kept state holds: one added after both sessions kept their states is a
// receipt either may name.
TEST_F(SampleKeptBudgetCheckSessions, APaymentMayNameAReceiptAddedSinceTheStateWasKept) {
  ASSERT_FALSE(project->budget.lines.empty());
  const std::string line_id = project->budget.lines.begin()->first;
  // Pays against the same line each time, so the payments differ only in their id, their session
  // and the receipts they name.
  const auto pay = [&](Bundle& bundle, const std::string& id, std::vector<std::string> receipts) {
    return outcome(bundle.executor().apply(
        Command{command::EditBudget{
            .edit = budget_edit::Payment{{id, Payment{.line_id = line_id,
                                                      .description = "Deposit",
                                                      .amount_cents = 100,
                                                      .receipt_asset_ids = std::move(receipts)}}}}},
        executor::HistorySource::Ui));
  };
  // A payment is a checked edit, so one without receipts in each session makes both keep a state
  // before the asset exists.
  ASSERT_EQ(pay(*first, "kept-here", {}), "ok");
  ASSERT_EQ(pay(*second, "kept-there", {}), "ok");
  const std::string_view pdf = "%PDF-1.4\n% an invoice\n";
  // Only the first session stores the asset; the second has to learn of it from the shared
  // project.
  const auto stored = first->register_asset_bytes(
      "Invoice.pdf", std::span(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()),
      executor::HistorySource::Ui, false);
  ASSERT_TRUE(stored) << debug_string(stored.error());
  EXPECT_EQ(pay(*first, "paid-here", {stored->first}), "ok");
  // The harder case, as this session did not add the receipt it names.
  EXPECT_EQ(pay(*second, "paid-there", {stored->first}), "ok");
}

}  // namespace
}  // namespace kelvo::store::sample
