// The Live merge on the generated feature film with its budget
// (production_generator.hpp): 1,000 operations of another editor merged into
// a copy attached to Live, beside the executor applying the same 1,000
// commands as one batch; the same merge behind 100 pending local edits,
// which the rebase undoes and applies again; and the request that carries
// 4,096 pending operations beside its rows read alone. Each merge runs on a
// fresh copy of the film.
// Figures are printed, never asserted.
#include "core/json/json.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/live/log.hpp"
#include "store/rows/script.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::store {
namespace {

using bench::must;

constexpr int remote_operations = 1'000;
constexpr int local_pending = 100;
constexpr int request_pending = 4'096;

void must(const Result<executor::Events>& result, std::string_view what) {
  must(result ? Status{} : Status{std::unexpect, result.error()}, what);
}

double seconds_of(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The feature, written once and closed; every iteration works on a copy of it.
const std::filesystem::path& feature_folder() {
  static const testing::TempDir folder;
  static const std::filesystem::path film = [] {
    const std::filesystem::path path = folder.path() / "feature.kelvo";
    auto created = bundle::Bundle::create(path, "p1", "Feature");
    if (!created) std::abort();
    bench::fill(*created, bench::feature_size, bench::WithBudget::Yes);
    must(std::move(*created).close(), "close");
    return path;
  }();
  return film;
}

// A renamed prop per command, each one a budget-checked edit.
std::vector<Command> renames(bundle::Bundle& film, int count, std::string_view suffix) {
  std::vector<Command> out;
  for (int i = 0; i < count; ++i) {
    const std::string id = "e" + std::to_string(bench::feature_size.cast + i);
    auto stored = rows::script::element_rows().get(film.connection(), "p1", id);
    if (!stored || !*stored) std::abort();
    Element renamed = **stored;
    renamed.name += suffix;
    out.push_back(Command{command::SetElement{.id = id, .value = std::move(renamed)}});
  }
  return out;
}

class Copy {
 public:
  Copy() {
    std::filesystem::copy(feature_folder(), folder_.path() / "copy.kelvo",
                          std::filesystem::copy_options::recursive);
    auto opened = bundle::Bundle::open(folder_.path() / "copy.kelvo");
    if (!opened) std::abort();
    bundle_.emplace(std::move(*opened));
    must(bundle_->attach_live("p1", "https://live.invalid", "c1", false), "attach");
  }
  bundle::Bundle& film() { return *bundle_; }

 private:
  testing::TempDir folder_;
  std::optional<bundle::Bundle> bundle_;
};

sync::SyncResponse from_another_editor(std::vector<Command> commands) {
  sync::SyncResponse response;
  std::uint64_t lamport = 0;
  for (Command& command : commands) {
    response.operations.push_back(
        sync::Operation{.client_id = "c0", .lamport = ++lamport, .command = std::move(command)});
  }
  return response;
}

void LiveMerge(benchmark::State& state) {
  for (auto _ : state) {
    Copy copy;
    const sync::SyncResponse response =
        from_another_editor(renames(copy.film(), remote_operations, " (remote)"));
    state.SetIterationTime(
        seconds_of([&] { must(copy.film().merge_live_response(response), "merge"); }));
  }
}

void ExecutorBatch(benchmark::State& state) {
  for (auto _ : state) {
    Copy copy;
    const Command batch{
        command::Batch{.commands = renames(copy.film(), remote_operations, " (b)")}};
    state.SetIterationTime(seconds_of(
        [&] { must(copy.film().executor().apply(batch, executor::HistorySource::Ui), "apply"); }));
  }
}

// The remote operations come before the local ones in Live order, so every local edit is
// undone and applied again behind them.
void LiveRebaseBehindRemote(benchmark::State& state) {
  for (auto _ : state) {
    Copy copy;
    const sync::SyncResponse response =
        from_another_editor(renames(copy.film(), remote_operations, " (remote)"));
    must(copy.film().connection().execute("UPDATE sync_state SET lamport=?1", remote_operations),
         "clock");
    const std::vector<Command> local = renames(copy.film(), local_pending, " (local)");
    for (const Command& command : local) {
      must(copy.film().executor().apply(command, executor::HistorySource::Ui), "local edit");
    }
    state.SetIterationTime(
        seconds_of([&] { must(copy.film().merge_live_response(response), "merge"); }));
  }
}

// A copy whose log holds `request_pending` unacknowledged edits.
Copy& pending_copy() {
  static Copy copy;
  static const bool filled = [] {
    const Command edit = renames(copy.film(), 1, " (local)").front();
    must(copy.film().connection().execute(
             "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json) "
             "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < ?1) "
             "SELECT 'p1', 'c1', v, 'apply', ?2, ?2 FROM n",
             request_pending, json::to_text(edit)),
         "fill the log");
    return true;
  }();
  static_cast<void>(filled);
  return copy;
}

void LiveRequest(benchmark::State& state) {
  Copy& copy = pending_copy();
  for (auto _ : state) {
    std::size_t carried = 0;
    state.SetIterationTime(seconds_of([&] {
      auto request = copy.film().live_request();
      must(request ? Status{} : Status{std::unexpect, request.error()}, "request");
      carried = request->operations.size();
    }));
    if (carried != request_pending) std::abort();
  }
}

// The floor of the request: its rows read and their commands parsed.
void LiveRequestRowsAlone(benchmark::State& state) {
  Copy& copy = pending_copy();
  for (auto _ : state) {
    std::size_t read = 0;
    state.SetIterationTime(seconds_of([&] {
      auto rows = live::log::operations(copy.film().connection(), "p1", true, std::nullopt);
      must(rows ? Status{} : Status{std::unexpect, rows.error()}, "rows");
      read = rows->size();
    }));
    if (read != request_pending) std::abort();
  }
}

void timed(benchmark::internal::Benchmark* bench) {
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly();
}

BENCHMARK(LiveMerge)->Apply(timed)->Iterations(5);
BENCHMARK(ExecutorBatch)->Apply(timed)->Iterations(5);
BENCHMARK(LiveRebaseBehindRemote)->Apply(timed)->Iterations(5);
BENCHMARK(LiveRequest)->Apply(timed);
BENCHMARK(LiveRequestRowsAlone)->Apply(timed);

}  // namespace
}  // namespace kelvo::store
