// The MCP server on a feature-sized production on disk: 250 scenes of about
// half a page, 1,500 elements with one tag each, 40 shoot days holding every
// scene, two shots per scene.
//   - ReadToolCall / BareSnapshotRead: list_scenes as a client calls it, a
//     tools/call message answered as text, beside the floor of the same
//     snapshot read and answer written as JSON text.
//   - ToolsList: the tools/list answer as text.
//   - StdioRoundTrip: one ping answered by `kelvo --mcp-stdio` over its
//     standard input and output pipes.
//   - TagWriteTool / BareTagApply: tag_scene_elements with 50 entries through
//     tools/call, beside the floor of the read of the part of the project it
//     builds on and the executor apply of the same batch (each undone,
//     untimed, before the next).
//   - PersonWriteTool / InterfacePersonEdit / PersonOnWholeRead, on the
//     generated feature (series:0) and series (series:1) with their budgets
//     (production_generator.hpp): upsert_person changing one crew member's
//     phone through tools/call, beside the interface's same edit (the whole
//     record in one SetPerson through the executor) and the same edit built
//     on the whole project read inside the write; each undone, untimed,
//     before the next. The first two hold the lock for about as long.
//   - BudgetLineWriteTool / InterfaceBudgetLineEdit and PurchaseOrderWriteTool
//     / InterfacePurchaseOrderEdit, on both sizes: upsert_budget_line changing
//     one line's rate and record_purchase_order adding an order on it through
//     tools/call, beside the interface's same edits (the whole record in one
//     EditBudget through the executor); each undone, untimed, before the next.
//     Each tool should cost at most about twice its interface edit.
//   - ManyElementsTagWriteTool / ManyElementsInterfaceTagEdit /
//     ManyElementsTagOnEveryElement, on the series with 159,000 elements and
//     its budget: tag_scene_elements naming 25 stored elements (in another
//     letter case) and 25 new ones through tools/call, beside the
//     interface's same batch through the executor and the same command built
//     on every element read inside the write; each undone, untimed, before
//     the next.
//   - SequenceTagWriteTool / SequenceInterfaceTagEdit, on the series
//     (elements:15000) and the series with 159,000 elements: 20 such calls
//     in sequence, each on the next scene with 25 props new to the run and
//     never undone, so each finds the keys the last one left pending, beside
//     the interface's same batches in sequence. AfterOtherProgram...: the
//     same, each after another program on the bundle added an element.
//     Each call should hold the lock at most about twice its batch.
//   - SequencePersonWriteTool / SequenceInterfacePersonEdit and
//     AfterOtherProgram...PersonWriteTool / ...InterfacePersonEdit, on the
//     series and the series with 159,000 elements: upsert_person and the
//     interface's SetPerson on one crew member's phone, 20 in sequence and
//     never undone, alone and each right after another program's write.
//   - SequenceBudgetLineWriteTool / SequenceInterfaceBudgetLineEdit, on
//     both sizes: upsert_budget_line and the interface's EditBudget of one
//     line's rate, 20 in sequence and never undone; BudgetLineToolBeside
//     Interface: the two in turn, each tool call after an interface edit,
//     as what ran before moves either by up to 1.8 times (ratio: their
//     medians').
//   - EditDuringFirstLookUp, on both: the longest of the interface's
//     person edits sent while a tag call makes the first look-up after
//     every key went pending, beside the same edit alone (alone_ms).
//   - HttpRoundTrip: one ping over local HTTP on a kept-alive connection.
//   - HttpReadClients/threads:N: list_scenes over HTTP from N clients at
//     once, each its own session and connection; items/s is the throughput.
//   - HttpStopWithIdleConnections: the stop of a server that holds 8 idle
//     kept-alive connections.
#include "core/commands/command.hpp"
#include "mcp/http.hpp"
#include "mcp/protocol.hpp"
#include "mcp/server.hpp"
#include "mcp/tools/reads.hpp"
#include "mcp/writes/writes.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/pending_keys.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/snapshot/part.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvo::mcp {
namespace {

constexpr int scene_count = 250;
constexpr int element_count = 1'500;
constexpr int day_count = 40;

std::vector<Command> production() {
  using namespace command;
  std::vector<Command> commands;
  for (int d = 0; d < day_count; ++d) {
    commands.push_back(
        Command{SetShootDay{.id = fmt::format("d{:02}", d),
                            .value = ShootDay{.day_num = static_cast<std::uint32_t>(d + 1),
                                              .weather = json::Value()}}});
  }
  for (int i = 0; i < scene_count; ++i) {
    ScriptScene script{.number = std::to_string(i + 1),
                       .heading = "INT. HARBOUR OFFICE - NIGHT",
                       .int_ext = InteriorExterior::Interior,
                       .location = "HARBOUR OFFICE",
                       .time_of_day = TimeOfDay::Night,
                       .length = {.eighths = 4, .manual = false}};
    script.blocks.push_back({.kind = BlockKind::Heading, .text = script.heading});
    script.blocks.push_back({.text = "Mara crosses to the window and waits for the ferry lights."});
    const std::string id = fmt::format("s{:03}", i);
    commands.push_back(Command{SetScene{
        .id = id,
        .value = Scene{.script = std::move(script), .sort_key = static_cast<std::uint32_t>(i)}}});
    commands.push_back(
        Command{SetStrip{.id = "st" + id,
                         .value = StripItem{.day_id = fmt::format("d{:02}", i % day_count),
                                            .position = static_cast<std::uint32_t>(i),
                                            .kind = strip_kind::Scene{.scene_id = id}}}});
    for (int s = 0; s < 2; ++s) {
      commands.push_back(
          Command{SetShot{.id = fmt::format("h{}-{}", i, s),
                          .value = Shot{.scene_id = id,
                                        .code = fmt::format("{}{}", i + 1, char('A' + s)),
                                        .sort_key = static_cast<std::uint32_t>(s),
                                        .status = "Pending"}}});
    }
  }
  for (int e = 0; e < element_count; ++e) {
    const std::string id = fmt::format("e{:04}", e);
    commands.push_back(Command{SetElement{
        .id = id,
        .value = Element{
            .category = "Props", .name = fmt::format("PROP {}", e), .metadata = json::Value()}}});
    commands.push_back(Command{TagElement{.scene_id = fmt::format("s{:03}", e % scene_count),
                                          .element_id = id,
                                          .value = Tag{.quantity = 1}}});
  }
  return commands;
}

// The production, built once for every benchmark of the run.
struct Feature {
  store::testing::TempDir dir;
  std::shared_ptr<store::bundle::SharedBundle> shared;
  std::unique_ptr<McpServer> server;
  std::unique_ptr<McpServer> editor;

  Feature() {
    auto bundle = store::bundle::Bundle::create(dir.path() / "feature", "p1", "Harbour Lights");
    if (!bundle) std::abort();
    auto applied = bundle->executor().apply(Command{command::Batch{.commands = production()}},
                                            store::executor::HistorySource::Ui);
    if (!applied) {
      fmt::print(stderr, "feature production: {}\n", store::to_string(applied.error()));
      std::abort();
    }
    shared = std::make_shared<store::bundle::SharedBundle>(std::move(*bundle));
    server = std::make_unique<McpServer>(McpServer::scoped(shared, McpScope::ReadOnly));
    editor = std::make_unique<McpServer>(McpServer::scoped(shared, McpScope::Edit));
  }
};

Feature& feature() {
  static Feature built;
  return built;
}

void ReadToolCall(benchmark::State& state) {
  Connection connection(*feature().server);
  if (!connection.handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"))
    std::abort();
  for (auto _ : state) {
    auto answer = connection.handle(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_scenes"}})");
    if (!answer || !*answer) std::abort();
    benchmark::DoNotOptimize(**answer);
  }
}
BENCHMARK(ReadToolCall)->Unit(benchmark::kMillisecond);

void BareSnapshotRead(benchmark::State& state) {
  auto& shared = *feature().shared;
  for (auto _ : state) {
    auto snapshot = [&] {
      auto guard = shared.lock();
      return (*guard)->project_snapshot();
    }();
    if (!snapshot) std::abort();
    benchmark::DoNotOptimize(tools::list_scenes(*snapshot)->to_text());
  }
}
BENCHMARK(BareSnapshotRead)->Unit(benchmark::kMillisecond);

void ToolsList(benchmark::State& state) {
  const McpServer& server = *feature().server;
  for (auto _ : state) benchmark::DoNotOptimize(server.list_tools());
}
BENCHMARK(ToolsList)->Unit(benchmark::kMicrosecond);

// `kelvo --mcp-stdio` on the feature bundle, spoken to through two pipes.
class HostProcess {
 public:
  explicit HostProcess(const std::string& bundle) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], STDIN_FILENO);
      dup2(from_child[1], STDOUT_FILENO);
      close(to_child[1]);
      close(from_child[0]);
      execl(KELVO_EXECUTABLE, KELVO_EXECUTABLE, "--mcp-stdio", bundle.c_str(), "read-only",
            nullptr);
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
    send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  ~HostProcess() {
    std::fclose(in_);  // end of input ends the server
    std::fclose(out_);
    waitpid(pid_, nullptr, 0);
  }

  // Sends one message and waits for its one-line answer.
  void send(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), in_);
    std::fputc('\n', in_);
    std::fflush(in_);
    char* line = nullptr;
    std::size_t size = 0;
    if (getline(&line, &size, out_) < 0) std::abort();
    std::free(line);
  }

 private:
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

void StdioRoundTrip(benchmark::State& state) {
  HostProcess host((feature().dir.path() / "feature").string());
  for (auto _ : state) host.send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
}
BENCHMARK(StdioRoundTrip)->Unit(benchmark::kMicrosecond);

double seconds_of(const auto& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void undo_last(store::bundle::SharedBundle& shared) {
  auto guard = shared.lock();
  if (!guard || !(*guard)->executor().undo()) std::abort();
}

// Props "<prefix> 0" onwards, `count` of them, as tags of `input`.
void add_bench_props(writes::SceneTags& input, int count, std::string_view prefix = "BENCH PROP") {
  for (int i = 0; i < count; ++i) {
    input.elements.push_back(
        {.category = "Props", .name = fmt::format("{} {}", prefix, i), .quantity = 1});
  }
}

// 50 props on scene s001: new elements the first time, the same ones after.
writes::SceneTags fifty_tags() {
  writes::SceneTags input{.scene_id = "s001"};
  add_bench_props(input, 50);
  return input;
}

void TagWriteTool(benchmark::State& state) {
  Feature& built = feature();
  const json::Value arguments = json::to_value(fifty_tags());
  for (auto _ : state) {
    state.SetIterationTime(seconds_of([&] {
      auto outcome = built.editor->call_tool("tag_scene_elements", arguments);
      if (!outcome || *outcome->value().find("isError") != json::Value(false)) std::abort();
    }));
    undo_last(*built.shared);
  }
}
BENCHMARK(TagWriteTool)->UseManualTime()->Unit(benchmark::kMillisecond);

void BareTagApply(benchmark::State& state) {
  Feature& built = feature();
  const writes::SceneTags input = fifty_tags();
  for (auto _ : state) {
    state.SetIterationTime(seconds_of([&] {
      auto guard = built.shared->lock();
      auto part = store::snapshot::read_part((*guard)->connection(), "p1", writes::tag_part(input));
      if (!part) std::abort();
      auto command = writes::tag_command(*part, input);
      if (!command || !(*guard)->executor().apply(*command, store::executor::HistorySource::Mcp))
        std::abort();
    }));
    undo_last(*built.shared);
  }
}
BENCHMARK(BareTagApply)->UseManualTime()->Unit(benchmark::kMillisecond);

// A generated production with its budget behind a shared lock, with an
// MCP editor on it, built once per size for the whole run.
struct Generated {
  store::testing::TempDir dir;
  std::shared_ptr<store::bundle::SharedBundle> shared;
  std::unique_ptr<McpServer> editor;

  explicit Generated(const bench::ProductionSize& size,
                     bench::WithBudget budget = bench::WithBudget::Yes) {
    auto bundle = store::bundle::Bundle::create(dir.path() / "film", "p1", "Generated");
    if (!bundle) std::abort();
    bench::fill(*bundle, size, budget);
    shared = std::make_shared<store::bundle::SharedBundle>(std::move(*bundle));
    editor = std::make_unique<McpServer>(McpServer::scoped(shared, McpScope::Edit));
  }
};

Generated& generated(std::int64_t series) {
  if (series != 0) {
    static Generated season(bench::series_size);
    return season;
  }
  static Generated feature(bench::feature_size);
  return feature;
}

constexpr std::string_view edited_person = "person1";
constexpr std::string_view new_phone = "555-9999";

// The crew member as stored, read under the lock.
Person stored_person(Generated& built) {
  auto guard = built.shared->lock();
  auto stored =
      store::rows::production::person_rows().get((*guard)->connection(), "p1", edited_person);
  if (!stored || !*stored) std::abort();
  return std::move(**stored);
}

// Times `edit` (which must succeed) and undoes it, untimed, each iteration.
void time_undone(benchmark::State& state, store::bundle::SharedBundle& shared,
                 const std::function<void()>& edit) {
  for (auto _ : state) {
    state.SetIterationTime(seconds_of(edit));
    undo_last(shared);
  }
}

// Times tools/call of `tool` with `arguments`, which must succeed.
void time_tool(benchmark::State& state, Generated& built, std::string_view tool,
               const json::Value& arguments) {
  time_undone(state, *built.shared, [&] {
    auto outcome = built.editor->call_tool(tool, arguments);
    if (!outcome || *outcome->value().find("isError") != json::Value(false)) std::abort();
  });
}

// Times the interface's `edit` through the executor, which must succeed.
void time_interface_edit(benchmark::State& state, Generated& built, const Command& edit) {
  time_undone(state, *built.shared, [&] {
    auto guard = built.shared->lock();
    if (!(*guard)->executor().apply(edit, store::executor::HistorySource::Ui)) std::abort();
  });
}

// The feature (series:0) and the series (series:1), timed by hand.
void on_both_sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgName("series")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void PersonWriteTool(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  const json::Value arguments = json::to_value(
      writes::RecordEdit{.id = std::string(edited_person),
                         .changes = {{"phone", json::Value(std::string(new_phone))}}});
  time_tool(state, built, "upsert_person", arguments);
}
BENCHMARK(PersonWriteTool)->Apply(on_both_sizes);

void InterfacePersonEdit(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  Person changed = stored_person(built);
  changed.phone = std::string(new_phone);
  const Command edit{command::SetPerson{.id = std::string(edited_person), .value = changed}};
  time_interface_edit(state, built, edit);
}
BENCHMARK(InterfacePersonEdit)->Apply(on_both_sizes);

void PersonOnWholeRead(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  const writes::RecordEdit edit{.id = std::string(edited_person),
                                .changes = {{"phone", json::Value(std::string(new_phone))}}};
  time_undone(state, *built.shared, [&] {
    auto guard = built.shared->lock();
    const auto applied = (*guard)->executor().apply_checked_from_snapshot(
        store::executor::HistorySource::Mcp,
        [&edit](const ProjectSnapshot& project) { return writes::person(project, edit); });
    if (!applied) std::abort();
  });
}
BENCHMARK(PersonOnWholeRead)->Apply(on_both_sizes);

// A budget line's rate through upsert_budget_line, beside the interface's
// same edit: the whole line in one EditBudget through the executor.
constexpr std::string_view edited_line = "line7";
constexpr std::int64_t new_rate = 12'345;

void BudgetLineWriteTool(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  const json::Value arguments = json::to_value(writes::RecordEdit{
      .id = std::string(edited_line), .changes = {{"rate_cents", json::Value(new_rate)}}});
  time_tool(state, built, "upsert_budget_line", arguments);
}
BENCHMARK(BudgetLineWriteTool)->Apply(on_both_sizes);

// The line as stored, read under the lock.
BudgetLine stored_line(Generated& built) {
  auto guard = built.shared->lock();
  auto stored = store::rows::finance::read_budget((*guard)->connection(), "p1");
  if (!stored) std::abort();
  return stored->lines.at(std::string(edited_line));
}

void InterfaceBudgetLineEdit(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  BudgetLine changed = stored_line(built);
  changed.rate_cents = new_rate;
  const Command edit{command::EditBudget{
      .edit = budget_edit::Line{{.id = std::string(edited_line), .value = changed}}}};
  time_interface_edit(state, built, edit);
}
BENCHMARK(InterfaceBudgetLineEdit)->Apply(on_both_sizes);

// A new purchase order on that line through record_purchase_order, beside the
// interface's same edit.
const PurchaseOrder new_order{
    .line_id = std::string(edited_line), .number = "77", .vendor = "Vans", .amount_cents = 5'000};

void PurchaseOrderWriteTool(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  const json::Value arguments = json::to_value(
      writes::RecordEdit{.id = "po-bench",
                         .changes = {{"line_id", json::Value(new_order.line_id)},
                                     {"number", json::Value(new_order.number)},
                                     {"vendor", json::Value(new_order.vendor)},
                                     {"amount_cents", json::Value(new_order.amount_cents)}}});
  time_tool(state, built, "record_purchase_order", arguments);
}
BENCHMARK(PurchaseOrderWriteTool)->Apply(on_both_sizes);

void InterfacePurchaseOrderEdit(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  const Command edit{command::EditBudget{
      .edit = budget_edit::PurchaseOrder{{.id = "po-bench", .value = new_order}}}};
  time_interface_edit(state, built, edit);
}
BENCHMARK(InterfacePurchaseOrderEdit)->Apply(on_both_sizes);
// The series with 159,000 elements, its element keys computed by one tag
// call (undone) before any is timed: the generator writes its rows in
// plain SQL, so every key is pending until the first look-up.
Generated& many_elements() {
  static Generated built = [] {
    bench::ProductionSize size = bench::series_size;
    size.elements = 159'000;
    return Generated(size);
  }();
  static const bool keyed = [] {
    auto outcome = built.editor->call_tool(
        "tag_scene_elements",
        json::to_value(writes::SceneTags{
            .scene_id = "s1", .elements = {{.category = "Props", .name = "x", .quantity = 1}}}));
    if (!outcome || *outcome->value().find("isError") != json::Value(false)) std::abort();
    undo_last(*built.shared);
    return true;
  }();
  (void)keyed;
  return built;
}

// 25 stored elements named in another case, as tags of `input`.
void add_stored_props(writes::SceneTags& input) {
  for (int i = 0; i < 25; ++i) {
    const int element = 2'000 + i * 5;  // Props, in the generator's turn of categories
    input.elements.push_back(
        {.category = "props", .name = fmt::format("item {}", element), .quantity = 1});
  }
}

// 25 stored elements named in another case, then 25 new props, on scene s1.
writes::SceneTags mixed_tags() {
  writes::SceneTags input{.scene_id = "s1"};
  add_stored_props(input);
  add_bench_props(input, 25);
  return input;
}

// The batch the tool builds for `input`, its ids known: the interface's
// same edit. Untimed, the keys pending before it computed first.
Command interface_batch(Generated& built, const writes::SceneTags& input) {
  store::bundle::key_pending_elements(*built.shared);
  auto guard = built.shared->lock();
  auto part = store::snapshot::read_part((*guard)->connection(), "p1", writes::tag_part(input));
  if (!part) std::abort();
  auto command = writes::tag_command(*part, input);
  if (!command) std::abort();
  return std::move(*command);
}

// Applies the interface's `edit` through the executor, which must succeed.
void apply_interface_edit(Generated& built, const Command& edit) {
  auto guard = built.shared->lock();
  if (!(*guard)->executor().apply(edit, store::executor::HistorySource::Ui)) std::abort();
}

void ManyElementsTagWriteTool(benchmark::State& state) {
  time_tool(state, many_elements(), "tag_scene_elements", json::to_value(mixed_tags()));
}
BENCHMARK(ManyElementsTagWriteTool)->UseManualTime()->Unit(benchmark::kMillisecond);

// The interface's same edit: the batch the tool builds, its ids known,
// through the executor.
void ManyElementsInterfaceTagEdit(benchmark::State& state) {
  Generated& built = many_elements();
  const Command edit = interface_batch(built, mixed_tags());
  time_undone(state, *built.shared, [&] { apply_interface_edit(built, edit); });
}
BENCHMARK(ManyElementsInterfaceTagEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same tool's command built on every element read inside the write, as
// the tool read them before its look-up went through the element keys.
void ManyElementsTagOnEveryElement(benchmark::State& state) {
  Generated& built = many_elements();
  const writes::SceneTags input = mixed_tags();
  store::snapshot::Part every = writes::tag_part(input);
  every.elements = true;
  time_undone(state, *built.shared, [&] {
    auto guard = built.shared->lock();
    const auto applied = (*guard)->executor().apply_optional_from_part(
        store::executor::HistorySource::Mcp, every,
        [&input](const ProjectSnapshot& project)
            -> std::expected<std::optional<Command>, std::string_view> {
          auto command = writes::tag_command(project, input);
          if (!command) std::abort();
          return std::optional<Command>{std::move(*command)};
        });
    if (!applied) std::abort();
  });
}
BENCHMARK(ManyElementsTagOnEveryElement)->UseManualTime()->Unit(benchmark::kMillisecond);

// The series (elements:15000) or the series with 159,000 elements, both
// with their budgets.
Generated& tagged(std::int64_t elements) {
  return elements == bench::series_size.elements ? generated(1) : many_elements();
}

void on_tagged_sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgName("elements")
      ->Arg(bench::series_size.elements)
      ->Arg(159'000)
      ->Iterations(20)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// The next call of an assistant tagging scene after scene: 25 stored
// elements named in another case and 25 props new to the run, whose keys
// the call leaves pending for the next one, on the next scene.
writes::SceneTags next_scene_tags() {
  static int call = 0;
  ++call;
  writes::SceneTags input{.scene_id = fmt::format("s{}", 2 + call % 2'000)};
  add_stored_props(input);
  add_bench_props(input, 25, fmt::format("SCENE {} PROP", call));
  return input;
}

// Another program on the same bundle, which adds one element before each
// timed edit.
class OtherProgram {
 public:
  explicit OtherProgram(Generated& built) {
    auto opened = store::bundle::Bundle::open(built.dir.path() / "film");
    if (!opened) std::abort();
    bundle_.emplace(std::move(*opened));
  }
  void add_element() {
    ++added_;
    const Command added{
        command::SetElement{.id = fmt::format("other{}", added_),
                            .value = Element{.category = "Props",
                                             .name = fmt::format("OTHER PROP {}", added_),
                                             .metadata = json::Value::Object{}}}};
    if (!bundle_->executor().apply(added, store::executor::HistorySource::Ui)) std::abort();
  }
  store::bundle::Bundle& bundle() { return *bundle_; }

 private:
  std::optional<store::bundle::Bundle> bundle_;
  int added_ = 0;
};

// Per iteration, untimed, asks `next` for the step it then times: one
// each in sequence, after one untimed round that leaves the kept state
// warm. median_ms and max_ms beside the mean.
void time_each(benchmark::State& state, const std::function<std::function<void()>()>& next) {
  next()();
  std::vector<double> times;
  for (auto _ : state) {
    const std::function<void()> step = next();
    times.push_back(seconds_of(step));
    state.SetIterationTime(times.back());
  }
  std::ranges::sort(times);
  state.counters["median_ms"] = times[times.size() / 2] * 1'000;
  state.counters["max_ms"] = times.back() * 1'000;
}

void call_tag_tool(Generated& built, const writes::SceneTags& input) {
  auto outcome = built.editor->call_tool("tag_scene_elements", json::to_value(input));
  if (!outcome || *outcome->value().find("isError") != json::Value(false)) std::abort();
}

// The tool's call on the next scene's tags, and the interface's same batch
// (built untimed), each after `before` (untimed).
std::function<void()> tool_call(Generated& built, const std::function<void()>& before) {
  before();
  return [&built, input = next_scene_tags()] { call_tag_tool(built, input); };
}
std::function<void()> interface_call(Generated& built, const std::function<void()>& before) {
  before();
  return [&built, edit = interface_batch(built, next_scene_tags())] {
    apply_interface_edit(built, edit);
  };
}

// The tool in sequence, never undone, beside the interface's same batches
// in sequence; then each after another program added an element. Each
// call should hold the lock at most about twice the interface's batch.
void SequenceTagWriteTool(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  time_each(state, [&built] { return tool_call(built, [] {}); });
}
BENCHMARK(SequenceTagWriteTool)->Apply(on_tagged_sizes);

void SequenceInterfaceTagEdit(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  time_each(state, [&built] { return interface_call(built, [] {}); });
}
BENCHMARK(SequenceInterfaceTagEdit)->Apply(on_tagged_sizes);

void AfterOtherProgramTagWriteTool(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  OtherProgram other(built);
  time_each(state, [&] { return tool_call(built, [&other] { other.add_element(); }); });
}
BENCHMARK(AfterOtherProgramTagWriteTool)->Apply(on_tagged_sizes);

void AfterOtherProgramInterfaceTagEdit(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  OtherProgram other(built);
  time_each(state, [&] { return interface_call(built, [&other] { other.add_element(); }); });
}
BENCHMARK(AfterOtherProgramInterfaceTagEdit)->Apply(on_tagged_sizes);

// One crew member's phone set to the other of two numbers, so that every
// edit of a sequence changes it, through upsert_person and as the
// interface's SetPerson of the whole record (read untimed before the
// first), each after `before` (untimed).
std::string next_phone() {
  static int call = 0;
  return fmt::format("555-98{:02}", ++call % 2);
}
std::function<void()> person_tool_call(Generated& built, const std::function<void()>& before) {
  before();
  return [&built, arguments = json::to_value(
                      writes::RecordEdit{.id = std::string(edited_person),
                                         .changes = {{"phone", json::Value(next_phone())}}})] {
    auto outcome = built.editor->call_tool("upsert_person", arguments);
    if (!outcome || *outcome->value().find("isError") != json::Value(false)) std::abort();
  };
}
std::function<void()> person_interface_call(Generated& built, Person& person,
                                            const std::function<void()>& before) {
  before();
  person.phone = next_phone();
  return [&built,
          edit = Command{command::SetPerson{.id = std::string(edited_person), .value = person}}] {
    apply_interface_edit(built, edit);
  };
}

// The person edits in sequence, never undone, alone and each right after
// another program's write (an element added); each after another
// program's write should cost at most about twice the same edit alone.
void SequencePersonWriteTool(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  time_each(state, [&built] { return person_tool_call(built, [] {}); });
}
BENCHMARK(SequencePersonWriteTool)->Apply(on_tagged_sizes);

void SequenceInterfacePersonEdit(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  Person person = stored_person(built);
  time_each(state, [&] { return person_interface_call(built, person, [] {}); });
}
BENCHMARK(SequenceInterfacePersonEdit)->Apply(on_tagged_sizes);

void AfterOtherProgramPersonWriteTool(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  OtherProgram other(built);
  time_each(state, [&] { return person_tool_call(built, [&other] { other.add_element(); }); });
}
BENCHMARK(AfterOtherProgramPersonWriteTool)->Apply(on_tagged_sizes);

void AfterOtherProgramInterfacePersonEdit(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  OtherProgram other(built);
  Person person = stored_person(built);
  time_each(state, [&] {
    return person_interface_call(built, person, [&other] { other.add_element(); });
  });
}
BENCHMARK(AfterOtherProgramInterfacePersonEdit)->Apply(on_tagged_sizes);

// One budget line's rate set to the other of two figures through
// upsert_budget_line, in sequence and never undone, beside the interface's
// same edits (the whole line, read untimed before the first, in one
// EditBudget): the tool should hold the lock about as long.
std::int64_t next_rate() {
  static int call = 0;
  return new_rate + ++call % 2;
}

void in_sequence_on_both_sizes(benchmark::internal::Benchmark* bench) {
  on_both_sizes(bench);
  bench->Iterations(20);
}

// The next upsert_budget_line call, and the interface's same edit of
// `line` (the whole line as the last edit left it), each on the next rate.
std::function<void()> line_tool_call(Generated& built) {
  return [&built, arguments = json::to_value(
                      writes::RecordEdit{.id = std::string(edited_line),
                                         .changes = {{"rate_cents", json::Value(next_rate())}}})] {
    auto outcome = built.editor->call_tool("upsert_budget_line", arguments);
    if (!outcome || *outcome->value().find("isError") != json::Value(false)) std::abort();
  };
}
std::function<void()> line_interface_call(Generated& built, BudgetLine& line) {
  line.rate_cents = next_rate();
  return
      [&built, edit = Command{command::EditBudget{
                   .edit = budget_edit::Line{{.id = std::string(edited_line), .value = line}}}}] {
        apply_interface_edit(built, edit);
      };
}

void SequenceBudgetLineWriteTool(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  time_each(state, [&built] { return line_tool_call(built); });
}
BENCHMARK(SequenceBudgetLineWriteTool)->Apply(in_sequence_on_both_sizes);

void SequenceInterfaceBudgetLineEdit(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  BudgetLine line = stored_line(built);
  time_each(state, [&] { return line_interface_call(built, line); });
}
BENCHMARK(SequenceInterfaceBudgetLineEdit)->Apply(in_sequence_on_both_sizes);

// The two in turn, each tool call right after an interface edit, so both
// meet the same state of the bundle, the heap and the log: the time is the
// tool's, interface_median_ms the interface's, ratio their medians'.
void BudgetLineToolBesideInterface(benchmark::State& state) {
  Generated& built = generated(state.range(0));
  BudgetLine line = stored_line(built);
  std::vector<double> interface_times;
  time_each(state, [&] {
    interface_times.push_back(seconds_of(line_interface_call(built, line)));
    return line_tool_call(built);
  });
  std::ranges::sort(interface_times);
  const double interface_ms = interface_times[interface_times.size() / 2] * 1'000;
  state.counters["interface_median_ms"] = interface_ms;
  state.counters["ratio"] = state.counters["median_ms"] / interface_ms;
}
BENCHMARK(BudgetLineToolBesideInterface)->Apply(in_sequence_on_both_sizes);

// The interface's edits of one crew member's phone while a tag call makes
// the first look-up after every key went pending (as after a writable open
// of a project stored before the keys): the time is the longest of those
// edits, median_ms their median, alone_ms the same edit with nothing else
// running, measured after each call (the longest of those).
void EditDuringFirstLookUp(benchmark::State& state) {
  Generated& built = tagged(state.range(0));
  OtherProgram other(built);
  Person person = stored_person(built);
  int edits = 0;
  const auto edit_phone = [&] {
    person.phone = fmt::format("555-99{:02}", ++edits % 2);
    apply_interface_edit(
        built, Command{command::SetPerson{.id = std::string(edited_person), .value = person}});
  };
  double alone = 0;
  std::vector<double> during;
  for (auto _ : state) {
    // The other program's log folded, as an open leaves it.
    bench::must(other.bundle().connection().execute_batch(
                    "UPDATE element_keys SET category_key = NULL, name_key = NULL;"
                    "PRAGMA wal_checkpoint(TRUNCATE)"),
                "every key pending");
    const writes::SceneTags input = next_scene_tags();
    std::atomic<bool> called = false;
    std::thread call([&] {
      call_tag_tool(built, input);
      called = true;
    });
    double longest = 0;
    while (!called) {
      const double edit = seconds_of(edit_phone);
      longest = std::max(longest, edit);
      during.push_back(edit);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    call.join();
    state.SetIterationTime(longest);
    alone = std::max(alone, seconds_of(edit_phone));
  }
  std::ranges::sort(during);
  state.counters["alone_ms"] = alone * 1'000;
  state.counters["median_ms"] = during.empty() ? 0 : during[during.size() / 2] * 1'000;
  state.counters["edits_during"] = static_cast<double>(during.size());
}
BENCHMARK(EditDuringFirstLookUp)
    ->ArgName("elements")
    ->Arg(bench::series_size.elements)
    ->Arg(159'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr std::string_view bench_token =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A served HTTP endpoint on the feature production, started once.
HttpServer& http_server() {
  static HttpServer served = [] {
    auto bound = HttpServer::bind_with_token(0, std::string(bench_token), *feature().server);
    if (!bound) std::abort();
    bound->start();
    return std::move(*bound);
  }();
  return served;
}

// One protocol session on one kept-alive connection.
class HttpSession {
 public:
  explicit HttpSession(const HttpServer& server) : client_("http://" + server.address()) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    headers_ = {{"Authorization", "Bearer " + std::string(bench_token)},
                {"Accept", "application/json, text/event-stream"}};
    post(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
  }

  void post(const std::string& message) {
    auto answer = client_.Post("/mcp", headers_, message, "application/json");
    if (!answer || answer->status != 200) std::abort();
    if (answer->has_header("Mcp-Session-Id"))
      headers_.emplace("Mcp-Session-Id", answer->get_header_value("Mcp-Session-Id"));
    benchmark::DoNotOptimize(answer->body);
  }

 private:
  httplib::Client client_;
  httplib::Headers headers_;
};

void HttpRoundTrip(benchmark::State& state) {
  HttpSession session(http_server());
  for (auto _ : state) session.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
}
BENCHMARK(HttpRoundTrip)->Unit(benchmark::kMicrosecond);

void HttpReadClients(benchmark::State& state) {
  HttpSession session(http_server());
  for (auto _ : state) {
    session.post(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_scenes"}})");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HttpReadClients)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void HttpStopWithIdleConnections(benchmark::State& state) {
  for (auto _ : state) {
    auto bound = HttpServer::bind_with_token(0, std::string(bench_token), *feature().server);
    if (!bound) std::abort();
    bound->start();
    std::vector<std::unique_ptr<HttpSession>> idle;
    for (int i = 0; i < 8; ++i) idle.push_back(std::make_unique<HttpSession>(*bound));
    state.SetIterationTime(seconds_of([&] {
      if (const auto stopped = bound->stop(); !stopped || !*stopped) std::abort();
    }));
  }
}
BENCHMARK(HttpStopWithIdleConnections)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo::mcp
