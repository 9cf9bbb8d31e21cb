// The Live project controls: the overview read through the dispatcher
// against the fake service beside a bare transport GET of the same reply
// (each builds its own HTTP client, as every command does), with the command
// body alone and the dispatcher's round trip for a cheap command; a roster of
// 5,000 confirmations read from its reply and written for the interface,
// beside the same reply parsed and written as plain JSON values. Figures
// only.
#include "core/json/json.hpp"
#include "desktop/live/controls/queries.hpp"
#include "desktop/live/controls/types.hpp"
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/test_app.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <stop_token>
#include <string>

namespace {

namespace controls = kelvo::desktop::live::controls;
using kelvo::desktop::live::LiveHttp;
using kelvo::desktop::live::Method;
using kelvo::desktop::live_fake::FakeControls;
using kelvo::desktop::live_fake::FakeLive;

// The fake with a project "p1" of twelve editors and forty recipients, and
// a saved project attached to it.
struct Office {
  Office() {
    token = fake.issue_editor_token("p1");
    FakeControls state;
    for (int i = 0; i < 12; ++i) state.editors.push_back({.actor_id = fmt::format("editor-{}", i)});
    for (int i = 0; i < 40; ++i) state.recipients.push_back(fmt::format("recipient-{}", i));
    state.control_seq = 9'007'199'254'740'993;
    fake.set_controls("p1", state);
    const auto folder = dir.path() / "film.kelvo";
    kelvo::desktop::testing::make_bundle(folder, "p1");
    auto bundle = kelvo::desktop::open_disk(folder, true);
    if (!bundle || !bundle->attach_live("p1", fake.origin(), "desktop-1", false) ||
        !std::move(*bundle).close()) {
      std::abort();
    }
    app = std::make_unique<kelvo::desktop::testing::TestApp>(folder, true);
    arguments = fmt::format(R"({{"access":{{"live_id":"p1","editor_token":"{}"}}}})", token);
  }
  FakeLive fake;
  kelvo::store::testing::TempDir dir;
  std::string token;
  std::unique_ptr<kelvo::desktop::testing::TestApp> app;
  std::string arguments;
};

void BM_LiveOverviewThroughDispatcher(benchmark::State& state) {
  Office office;
  for (auto _ : state) {
    auto reply = office.app->invoke("get_live_project_overview", office.arguments);
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_LiveOverviewThroughDispatcher)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The command body called directly, without the dispatcher's hand-off.
void BM_LiveOverviewCommandAlone(benchmark::State& state) {
  Office office;
  for (auto _ : state) {
    auto reply = controls::get_live_project_overview(
        office.app->app(), {.live_id = "p1", .editor_token = office.token});
    if (!reply) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_LiveOverviewCommandAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The dispatcher's own round trip: a cheap asynchronous command (one status
// read) handed to the pool and its reply waited for.
void BM_AsyncCommandRoundTrip(benchmark::State& state) {
  Office office;
  for (auto _ : state) {
    auto reply = office.app->invoke("get_live_sync_status", "{}");
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_AsyncCommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LiveOverviewBareTransportGet(benchmark::State& state) {
  Office office;
  for (auto _ : state) {
    auto http = LiveHttp::create(office.fake.origin());
    const std::string_view segments[] = {"v1", "projects", "p1", "status"};
    auto request = http->request_query(Method::Get, segments, office.token, {});
    auto reply = kelvo::desktop::live::send(std::move(*request), std::stop_token{});
    auto bytes = kelvo::desktop::live::read_bytes(
        std::move(*reply), kelvo::desktop::live::sync_payload_limit, std::stop_token{});
    if (!bytes) state.SkipWithError("the bare GET failed");
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_LiveOverviewBareTransportGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::string roster_reply(int receipts) {
  std::string out = R"({"version":9,"recipients":[)";
  for (int i = 0; i < receipts; ++i) out += fmt::format("{}\"recipient-{}\"", i ? "," : "", i);
  out += R"(],"receipts":[)";
  for (int i = 0; i < receipts; ++i) {
    out += fmt::format(
        R"({}{{"shoot_day_id":"day-12","recipient_id":"recipient-{}","publication_version":9,)"
        R"("confirmed_at":"2026-03-02 07:{:02}:00.0 -08:00:00","channel":"sms"}})",
        i ? "," : "", i, i % 60);
  }
  return out + "]}";
}

void BM_LiveRosterReadAndWrite5000(benchmark::State& state) {
  const std::string reply = roster_reply(5'000);
  for (auto _ : state) {
    auto roster = kelvo::json::from_text<controls::LiveConfirmationRoster>(reply);
    if (!roster) state.SkipWithError("the roster did not read");
    auto written = kelvo::json::to_text(*roster);
    benchmark::DoNotOptimize(written);
  }
  state.counters["reply_KiB"] = static_cast<double>(reply.size()) / 1024.0;
}
BENCHMARK(BM_LiveRosterReadAndWrite5000)->Unit(benchmark::kMillisecond);

// The floor: the same reply parsed as plain JSON values and written back.
void BM_LiveRosterBareJsonReadAndWrite5000(benchmark::State& state) {
  const std::string reply = roster_reply(5'000);
  for (auto _ : state) {
    auto value = kelvo::json::parse(reply);
    if (!value) state.SkipWithError("the roster did not parse");
    auto written = kelvo::json::to_text(*value);
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_LiveRosterBareJsonReadAndWrite5000)->Unit(benchmark::kMillisecond);

}  // namespace
