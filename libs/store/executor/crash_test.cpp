// An executor killed at random moments while it applies, undoes and redoes
// real edits never loses an edit whose apply returned, never keeps half of
// one, and leaves a history that still undoes back to the starting project.
//
// Each round a child process opens the bundle and runs a random stream of
// strip moves, scene edits, budget edits, batches of those, undos and redos.
// Before each step it reports what it is about to do, and after the step
// returned it reports that it did, both through a pipe; then the parent
// kills it. The parent reopens the bundle and checks that the history is
// the one the reported steps make, give or take the one step in flight,
// then undoes every applied edit and compares the project with the start.
//
// It runs twice: offline, and on a project attached to Live, where every
// committed step must also have logged its one operation: after each kill
// the newest operation of every history row says what the row's state is
// (undone rows an undo, the others an apply or a redo), and the Live clock
// stands at the newest logged time. The one exception is an edit that
// changed nothing: its inverse is the empty batch in the history and in the
// log, and its undo is no operation, since no peer accepts an empty batch.
//
// KELVO_EXECUTOR_CRASH_STEPS sets how many completed steps the rounds add up
// to (1,000 unless set; raise it for a longer soak).
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/executor.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/peer_wait.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvo::store::executor {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t scene_count = 8;
constexpr std::uint32_t day_count = 3;
constexpr std::uint32_t line_count = 6;
constexpr int default_steps = 1'000;

constexpr std::string_view fixture = R"sql(
INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text,
  day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json)
  WITH RECURSIVE n(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM n WHERE value < 7)
  SELECT 's' || value, 'p1', CAST(value AS TEXT), value, 'INT. FLAT - DAY', 'Interior', 'FLAT',
         'Day', '', 8, 0, 'Unchanged', '[{"kind":"Action","text":"A lamp glows."}]'
  FROM n;
INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json)
  VALUES ('d0', 'p1', 1, '2025-03-14', 'null'), ('d1', 'p1', 2, '2025-03-15', 'null'),
         ('d2', 'p1', 3, '2025-03-16', 'null');
INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id)
  WITH RECURSIVE n(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM n WHERE value < 7)
  SELECT 'p1', 'st' || value, CASE WHEN value < 6 THEN 'd' || (value % 3) END,
         CASE WHEN value < 6 THEN value / 3 ELSE value - 6 END, 'Scene', 's' || value
  FROM n;
)sql";

// What the child reports: a step it is about to take, or that the step it
// announced last has returned.
enum class Report : char { Apply = 'A', Undo = 'U', Redo = 'R', Done = 'D' };

struct Message {
  Report kind = Report::Done;
  std::string command = {};  // the applied command's stored JSON
};

// One write per message: pipe writes up to PIPE_BUF bytes are never split,
// so a kill never leaves half a message.
[[nodiscard]] bool send(int fd, Report kind, std::string_view command) {
  std::string bytes(1, static_cast<char>(kind));
  const auto size = static_cast<std::uint32_t>(command.size());
  bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
  bytes += command;
  if (bytes.size() > PIPE_BUF) return false;
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Nothing once the stream ends, or when the child sends nothing within the
// peer patience.
[[nodiscard]] std::optional<Message> receive(int fd) {
  using testing::read_exact_by;
  const auto deadline = testing::patience_deadline();
  char kind = 0;
  std::uint32_t size = 0;
  if (!read_exact_by(fd, {&kind, 1}, deadline) ||
      !read_exact_by(fd, {reinterpret_cast<char*>(&size), sizeof size}, deadline)) {
    return std::nullopt;
  }
  Message message{.kind = static_cast<Report>(kind), .command = std::string(size, '\0')};
  if (!read_exact_by(fd, message.command, deadline)) return std::nullopt;
  return message;
}

class Stream {
 public:
  Stream(std::uint32_t seed, Scene scene) : rng_(seed), scene_(std::move(scene)) {}

  std::uint32_t below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng_);
  }

  Command any() {
    switch (below(4)) {
      case 0:
        return move();
      case 1:
        return scene();
      case 2:
        return budget();
      default:
        return Command{command::Batch{.commands = {move(), scene(), budget()}}};
    }
  }

 private:
  // Position 0 exists in every list, so every move is a valid one.
  Command move() {
    std::optional<std::string> day;
    if (below(4) != 0) day = "d" + std::to_string(below(day_count));
    return Command{command::MoveStrip{.id = "st" + std::to_string(below(scene_count)),
                                      .to_day_id = std::move(day),
                                      .position = 0}};
  }
  Command scene() {
    const std::uint32_t index = below(scene_count);
    Scene value = scene_;
    value.script.number = std::to_string(index);
    value.sort_key = index;
    value.synopsis = "take " + std::to_string(below(1'000));
    value.script.blocks.front().text =
        below(2) != 0 ? "A lamp glows." : "Night falls. A lamp glows.";
    return Command{command::SetScene{.id = "s" + std::to_string(index), .value = std::move(value)}};
  }
  Command budget() {
    return Command{command::EditBudget{
        .edit = budget_edit::Line{{.id = "line" + std::to_string(below(line_count)),
                                   .value = BudgetLine{.account_id = "acct",
                                                       .description = "Lamps",
                                                       .quantity_hundredths = 100 * (below(9) + 1),
                                                       .rate_cents = 100 * (below(500) + 1)}}}}};
  }

  std::mt19937 rng_;
  Scene scene_;
};

// Ends the child, telling why on standard error, when `result` failed.
template <class R>
void or_exit(const R& result, int code) {
  if (result) return;
  std::fprintf(stderr, "child step failed: %s\n", debug_string(result.error()).c_str());
  _exit(code);
}

// The child: never returns. Exit codes name the step that failed on its own.
[[noreturn]] void edit_until_killed(const fs::path& folder, int report, Stream stream) {
  auto bundle = bundle::Bundle::open(folder);
  or_exit(bundle, 2);
  while (true) {
    const std::uint32_t roll = stream.below(10);
    if (roll < 7) {
      const Command command = stream.any();
      if (!send(report, Report::Apply, json::to_text(command))) _exit(3);
      or_exit(bundle->executor().apply(command, HistorySource::Ui), 4);
    } else if (roll < 9) {
      if (!send(report, Report::Undo, "")) _exit(3);
      or_exit(bundle->executor().undo(), 5);
    } else {
      if (!send(report, Report::Redo, "")) _exit(3);
      or_exit(bundle->executor().redo(), 6);
    }
    if (!send(report, Report::Done, "")) _exit(3);
  }
}

// The undo history as the executor keeps it: commands in order, each
// applied or undone.
struct Entry {
  std::string command = {};
  bool undone = false;
  friend bool operator==(const Entry&, const Entry&) = default;
};
using History = std::vector<Entry>;

// `history` after the step `step`, by the executor's rules: a new edit drops
// the undone tail, undo marks the newest applied entry, redo clears the
// oldest undone one; with nothing to undo or redo nothing changes.
History after(History history, const Message& step) {
  switch (step.kind) {
    case Report::Apply:
      std::erase_if(history, [](const Entry& e) { return e.undone; });
      history.push_back(Entry{.command = step.command, .undone = false});
      break;
    case Report::Undo:
      for (auto e = history.rbegin(); e != history.rend(); ++e) {
        if (!e->undone) {
          e->undone = true;
          break;
        }
      }
      break;
    case Report::Redo:
      for (Entry& e : history) {
        if (e.undone) {
          e.undone = false;
          break;
        }
      }
      break;
    case Report::Done:
      break;
  }
  return history;
}

History stored_history(sqlite::Connection& connection) {
  History out;
  auto statement = connection.prepare(
      "SELECT command_json, undone FROM undo_log WHERE project_id = 'p1' ORDER BY seq");
  if (!statement) return out;
  while (true) {
    const auto row = statement->step();
    if (!row || !*row) break;
    out.push_back(Entry{.command = statement->text(0).value_or("?"),
                        .undone = statement->integer(1).value_or(0) != 0});
  }
  return out;
}

// Where the history and the Live log disagree, one line each; empty when they agree.
std::string log_disagreement(sqlite::Connection& connection) {
  // An edit that changed nothing keeps the empty batch as its inverse, in the history and in
  // the log alike. Its undo would send that empty batch, which every peer refuses, so it is
  // no operation, and the apply or redo stays the newest operation of the undone row.
  auto text = connection.query_text(
      "WITH newest AS (SELECT u.seq, u.undone, u.inverse_json AS kept, "
      "coalesce(o.kind, 'none') AS kind, o.inverse_json AS logged FROM undo_log u LEFT JOIN "
      "op_log o ON o.lamport = (SELECT max(lamport) FROM op_log WHERE local_history_seq = u.seq)) "
      "SELECT coalesce(group_concat(line, '; '), '') FROM ("
      "SELECT 'history row ' || seq || ' undone=' || undone || ' newest operation ' || kind || "
      "' inverse ' || coalesce(logged, 'none') || ', kept ' || kept AS line FROM newest WHERE "
      "CASE WHEN undone = 0 THEN kind NOT IN ('apply', 'redo') ELSE kind <> 'undo' AND NOT "
      "(kind IN ('apply', 'redo') AND logged IS '{\"Batch\":[]}' AND kept IS logged) END "
      "UNION ALL SELECT 'clock ' || lamport || ', newest operation ' || "
      "(SELECT coalesce(max(lamport), 0) FROM op_log) FROM sync_state WHERE lamport <> "
      "(SELECT coalesce(max(lamport), 0) FROM op_log))");
  return text ? *text : "error: " + text.error().message;
}

std::string project_state(bundle::Bundle& bundle) {
  auto read = bundle.project_snapshot();
  return read ? json::to_text(*read) : "error: " + debug_string(read.error());
}

int steps_wanted() {
  const char* text = std::getenv("KELVO_EXECUTOR_CRASH_STEPS");
  if (text == nullptr) return default_steps;
  const int steps = std::atoi(text);
  return steps > 0 ? steps : default_steps;
}

class ExecutorCrash : public ::testing::TestWithParam<bool> {};

TEST_P(ExecutorCrash, KilledExecutorKeepsEveryReturnedEditAndUndoesToTheStart) {
  const bool attached = GetParam();
  const testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  std::string start;
  {
    auto created = bundle::Bundle::create(folder, "p1", "Film");
    ASSERT_TRUE(created) << debug_string(created.error());
    testing::run_sql(created->connection(), std::string(fixture));
    const Command chart{command::EditBudget{
        .edit = budget_edit::Account{
            {.id = "acct", .value = BudgetAccount{.code = "100", .name = "Set"}}}}};
    ASSERT_TRUE(created->executor().apply(chart, HistorySource::Ui));
    if (attached) {
      ASSERT_TRUE(created->attach_live("p1", "https://live.invalid", "c1", false));
    }
    testing::run_sql(created->connection(), "DELETE FROM undo_log");
    start = project_state(*created);
  }
  auto template_scene = json::from_text<Scene>(
      R"({"script":{"number":"1","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
      R"("location":"FLAT","time_of_day":"Day","length":{"eighths":8,"manual":false},)"
      R"("omitted":false,"revision_color":null,"blocks":[{"kind":"Action","text":""}]},)"
      R"("sort_key":0,"synopsis":"","script_day":null,"location_id":null,"status":"Unchanged",)"
      R"("is_cover_set":false})");
  ASSERT_TRUE(template_scene) << json::to_string(template_scene.error());

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const int wanted = steps_wanted();
  int completed_in_all = 0;
  for (int round = 0; completed_in_all < wanted; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    History history;
    {
      auto bundle = bundle::Bundle::open(folder);
      ASSERT_TRUE(bundle) << debug_string(bundle.error());
      history = stored_history(bundle->connection());
    }  // closed before the fork: the child opens its own connection
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const Stream stream(static_cast<std::uint32_t>(random()), *template_scene);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      edit_until_killed(folder, pipe_ends[1], stream);
    }
    ::close(pipe_ends[1]);

    // Let a random number of steps return, then kill at a random moment after.
    const int lifetime = std::uniform_int_distribution<int>(10, 90)(random);
    std::optional<Message> pending;
    int completed = 0;
    const auto take = [&](const Message& message) {
      if (message.kind != Report::Done) {
        pending = message;
      } else if (pending) {
        history = after(std::move(history), *pending);
        pending.reset();
        ++completed;
      }
    };
    while (completed < lifetime) {
      const auto message = receive(pipe_ends[0]);
      if (!message) break;  // the child died on its own
      take(*message);
    }
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3'000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own: exit " << WEXITSTATUS(status);
    while (const auto message = receive(pipe_ends[0])) take(*message);
    ::close(pipe_ends[0]);
    completed_in_all += completed;

    auto bundle = bundle::Bundle::open(folder);
    ASSERT_TRUE(bundle) << debug_string(bundle.error());
    EXPECT_EQ(bundle->connection().query_text("PRAGMA integrity_check").value_or(""), "ok");
    const History stored = stored_history(bundle->connection());
    if (!pending || stored != after(history, *pending)) {
      ASSERT_EQ(stored.size(), history.size())
          << "a returned step is missing, or a step is half kept";
      ASSERT_EQ(stored, history) << "the history is not the one the returned steps made";
    }
    if (attached) {
      EXPECT_EQ(bundle->connection()
                    .query_integer("SELECT count(*) FROM sync_state WHERE "
                                   "attached = 1 AND archived = 0")
                    .value_or(-1),
                1);
      ASSERT_EQ(log_disagreement(bundle->connection()), "");
    }
    const auto applied =
        std::count_if(stored.begin(), stored.end(), [](const Entry& e) { return !e.undone; });
    for (std::ptrdiff_t i = 0; i < applied; ++i) {
      const auto undone = bundle->executor().undo();
      ASSERT_TRUE(undone) << debug_string(undone.error());
    }
    ASSERT_EQ(project_state(*bundle), start) << "undoing every edit did not restore the start";
  }
  EXPECT_GE(completed_in_all, wanted);
  if (attached) {
    auto bundle = bundle::Bundle::open(folder);
    ASSERT_TRUE(bundle) << debug_string(bundle.error());
    EXPECT_GT(bundle->connection().query_integer("SELECT count(*) FROM op_log").value_or(0), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(OfflineAndAttached, ExecutorCrash, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "AttachedToLive" : "Offline";
                         });

}  // namespace
}  // namespace kelvo::store::executor
