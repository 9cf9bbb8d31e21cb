// The MCP server on a feature-sized production on disk: 250 scenes of about
// half a page, 1,500 elements with one tag each, 40 shoot days holding every
// scene, two shots per scene.
//   - ReadToolCall / BareSnapshotRead: list_scenes through tools/call, beside
//     the floor of the same snapshot read and answer written as JSON text.
//   - ToolsList: the tools/list answer as text.
//   - StdioRoundTrip: one ping answered by `kelvo --mcp-stdio` over its
//     standard input and output pipes.
#include "core/commands/command.hpp"
#include "mcp/server.hpp"
#include "mcp/tools/reads.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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
    commands.push_back(Command{SetShootDay{
        .id = fmt::format("d{:02}", d),
        .value = ShootDay{.day_num = static_cast<std::uint32_t>(d + 1), .weather = json::Value()}}});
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
        .id = id, .value = Scene{.script = std::move(script), .sort_key = static_cast<std::uint32_t>(i)}}});
    commands.push_back(Command{SetStrip{
        .id = "st" + id,
        .value = StripItem{.day_id = fmt::format("d{:02}", i % day_count),
                           .position = static_cast<std::uint32_t>(i),
                           .kind = strip_kind::Scene{.scene_id = id}}}});
    for (int s = 0; s < 2; ++s) {
      commands.push_back(Command{SetShot{
          .id = fmt::format("h{}-{}", i, s),
          .value = Shot{.scene_id = id, .code = fmt::format("{}{}", i + 1, char('A' + s)),
                        .sort_key = static_cast<std::uint32_t>(s), .status = "Pending"}}});
    }
  }
  for (int e = 0; e < element_count; ++e) {
    const std::string id = fmt::format("e{:04}", e);
    commands.push_back(Command{SetElement{
        .id = id, .value = Element{.category = "Props", .name = fmt::format("PROP {}", e),
                                   .metadata = json::Value()}}});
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
  }
};

Feature& feature() {
  static Feature built;
  return built;
}

void ReadToolCall(benchmark::State& state) {
  const McpServer& server = *feature().server;
  for (auto _ : state) {
    auto outcome = server.call_tool("list_scenes", json::Value());
    if (!outcome) std::abort();
    benchmark::DoNotOptimize(outcome->to_text());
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
  for (auto _ : state) benchmark::DoNotOptimize(server.list_tools().to_text());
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
      execl(KELVO_EXECUTABLE, KELVO_EXECUTABLE, "--mcp-stdio", bundle.c_str(), "read-only", nullptr);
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

}  // namespace
}  // namespace kelvo::mcp
