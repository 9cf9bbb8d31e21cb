// The Live exchange against the fake service on 127.0.0.1, each beside what
// it cannot avoid: a flush pushing 1,000 queued operations beside the store
// steps alone (the request built and its echo merged in-process); a round
// with nothing to do, in client CPU time, beside one bare transport POST;
// a pull of 1,000 remote operations beside the bare merge. Every iteration
// starts from a fresh project; figures are printed, never asserted.
#include "core/json/json.hpp"
#include "desktop/live/exchange.hpp"
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/live_fake/fake_sync.hpp"
#include "desktop/testing/test_app.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::desktop::live {
namespace {

using bench::must;
using desktop::testing::TestApp;
using store::bundle::Bundle;

constexpr int operation_count = 1'000;
constexpr std::size_t page_size = 500;

double seconds_of(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class T, class E>
T checked(std::expected<T, E> value, std::string_view what) {
  if (!value) {
    std::fprintf(stderr, "%.*s failed\n", static_cast<int>(what.size()), what.data());
    std::abort();
  }
  return std::move(*value);
}

// The fake service holding project "p1", and an editor token for it.
struct Service {
  live_fake::FakeLive fake;
  live_fake::FakeSync sync{fake, page_size};
  std::string token = fake.issue_editor_token("p1");
};

// A new project attached to `service` as `client`, with `edits` new props
// queued for Live.
class Editor {
 public:
  Editor(const Service& service, std::string_view client, int edits) {
    auto created = checked(Bundle::create(folder(), "p1", "Film"), "create");
    must(created.attach_live("p1", service.fake.origin(), client, false), "attach");
    for (int i = 0; i < edits; ++i) {
      const Command prop{command::SetElement{
          .id = "e" + std::to_string(i),
          .value =
              Element{.category = "Props", .name = "Prop " + std::to_string(i), .metadata = {}}}};
      checked(created.executor().apply(prop, store::executor::HistorySource::Ui), "edit");
    }
    must(std::move(created).close(), "close");
  }
  std::filesystem::path folder() const { return dir_.path() / "film.kelvo"; }

 private:
  store::testing::TempDir dir_;
};

void run(TestApp& app, const Service& service, ExchangeMode mode) {
  checked(exchange(app.app(), service.token, mode), "exchange");
}

void LiveFlushQueued(benchmark::State& state) {
  for (auto _ : state) {
    const Service service;
    const Editor editor(service, "c1", operation_count);
    TestApp app(editor.folder(), true);
    state.SetIterationTime(seconds_of([&] { run(app, service, ExchangeMode::Flush); }));
  }
}

void StoreRequestAndEcho(benchmark::State& state) {
  for (auto _ : state) {
    const Service service;
    const Editor editor(service, "c1", operation_count);
    auto film = checked(Bundle::open(editor.folder()), "open");
    state.SetIterationTime(seconds_of([&] {
      auto request = checked(film.live_request(), "request");
      must(film.merge_live_response(sync::SyncResponse{.operations = request.operations}), "merge");
    }));
  }
}

// Caught up already: one sync request and its empty page. The exchange runs
// on this thread, so the CPU column is the client's alone.
void LiveIdleRound(benchmark::State& state) {
  const Service service;
  const Editor editor(service, "c1", 0);
  TestApp app(editor.folder(), true);
  run(app, service, ExchangeMode::Flush);
  for (auto _ : state) run(app, service, ExchangeMode::Flush);
}

void BareTransportPost(benchmark::State& state) {
  const Service service;
  const Editor editor(service, "c1", 0);
  auto film = checked(Bundle::open(editor.folder()), "open");
  const std::string body = json::to_text(checked(film.live_request(), "request"));
  const auto live = checked(LiveHttp::create(service.fake.origin()), "transport");
  const std::array<std::string_view, 4> segments{"v1", "projects", "p1", "sync"};
  for (auto _ : state) {
    auto request = checked(live.request_query(Method::Post, segments, service.token, {}), "url");
    auto reply =
        checked(send(checked(with_json_text(std::move(request), body), "body"), {}), "send");
    benchmark::DoNotOptimize(checked(read_bytes(std::move(reply), sync_payload_limit, {}), "read"));
  }
}

// Another editor's 1,000 operations, kept by the service once.
const Service& with_remote_log() {
  static const Service service;
  static const bool pushed = [] {
    const Editor other(service, "c0", operation_count);
    TestApp app(other.folder(), true);
    run(app, service, ExchangeMode::Flush);
    return true;
  }();
  static_cast<void>(pushed);
  return service;
}

void LivePullRemote(benchmark::State& state) {
  const Service& service = with_remote_log();
  for (auto _ : state) {
    const Editor editor(service, "c1", 0);
    TestApp app(editor.folder(), true);
    state.SetIterationTime(seconds_of([&] { run(app, service, ExchangeMode::Pull); }));
  }
}

void BareMergeRemote(benchmark::State& state) {
  const Service& service = with_remote_log();
  const sync::SyncResponse response{.operations = service.sync.operations()};
  for (auto _ : state) {
    const Editor editor(service, "c1", 0);
    auto film = checked(Bundle::open(editor.folder()), "open");
    state.SetIterationTime(seconds_of([&] { must(film.merge_live_response(response), "merge"); }));
  }
}

void timed(benchmark::internal::Benchmark* bench) {
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK(LiveFlushQueued)->Apply(timed);
BENCHMARK(StoreRequestAndEcho)->Apply(timed);
BENCHMARK(LiveIdleRound)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BareTransportPost)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(LivePullRemote)->Apply(timed);
BENCHMARK(BareMergeRemote)->Apply(timed);

}  // namespace
}  // namespace kelvo::desktop::live
