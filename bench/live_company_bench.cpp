// The company distribution commands against the fake service in this
// process: reading 1,000 project pulses from their reply and writing them
// for the interface, beside a bare JSON read of the same bytes; exporting a
// 40 MiB statement (fetched and saved as a new file) beside saving the same
// bytes alone. Figures only.
#include "core/json/json.hpp"
#include "desktop/live/distribution/commands.hpp"
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_distribution.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/output/export_file.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace kelvo::desktop::live::distribution {
namespace {

namespace fs = std::filesystem;
using live_fake::FakeDistribution;
using live_fake::FakeLive;

// The text is assembled by hand rather than through the types that read it. A comma goes before
// each element except the first, so zero projects would give "[]", which is still valid JSON.
std::string pulse_reply(int projects) {
  std::string out = "[";
  for (int i = 0; i < projects; ++i) {
    // Doubled braces come out as single literal ones and each remaining pair takes one argument in
    // order. For i = 45 that gives project-45, job J-00045, Client 5 (45 % 40), 35 days (20 + 15),
    // day-45 and day number 6 (1 + 5).
    out += fmt::format(
        R"({}{{"project_id":"project-{}","title":"Feature {}","job_number":"J-{:05}",)"
        R"("po_number":null,"client_name":"Client {}","days":{},"bootstrap_complete":true,)"
        R"("today":{{"shoot_day_id":"day-{}","day_number":{},"confirmed":41,"expected":48,)"
        R"("confirmation_percent":85,"minutes_ahead":-12,"safety_warnings":0,)"
        R"("turnaround_warnings":1,"meal_warnings":2}}}})",
        i ? "," : "", i, i, i, i % 40, 20 + i % 30, i, 1 + i % 20);
  }
  return out + "]";
}

void BM_ProdcoPulseReadAndWrite1000(benchmark::State& state) {
  // Built once ahead of the loop, so the cost of formatting the text stays out of the measured
  // time.
  const std::string reply = pulse_reply(1'000);
  for (auto _ : state) {
    auto pulses = json::from_text<std::vector<DesktopProjectPulse>>(reply);
    if (!pulses) state.SkipWithError("the pulse did not read");
    auto written = json::to_text(*pulses);
    // Marks the result as used; otherwise the optimizer could drop work whose output nobody reads.
    benchmark::DoNotOptimize(written);
  }
  state.counters["reply_KiB"] = static_cast<double>(reply.size()) / 1024.0;
}
BENCHMARK(BM_ProdcoPulseReadAndWrite1000)->Unit(benchmark::kMillisecond);

// Stops at the generic value and writes nothing back, so the gap to the typed benchmark covers
// both the conversion to pulses and the writing.
void BM_ProdcoPulseBareJsonRead(benchmark::State& state) {
  const std::string reply = pulse_reply(1'000);
  for (auto _ : state) {
    auto value = json::parse(reply);
    if (!value) state.SkipWithError("the pulse did not parse");
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ProdcoPulseBareJsonRead)->Unit(benchmark::kMillisecond);

// 41,943,040 bytes; the shift is done in int, which holds it, before the conversion to size_t.
constexpr std::size_t statement_bytes = 40 << 20;

std::string statement() {
  std::string bytes(statement_bytes, '\0');
  // The pattern repeats every 26 bytes: index 25 gives 'z' and index 26 gives 'a' again.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

void BM_ExportProdcoStatement40MiB(benchmark::State& state) {
  FakeLive fake;
  // Declared after the fake it is built on, and therefore destroyed before it.
  FakeDistribution distribution(fake);
  const DesktopCompanyDistributionAccess access{.company_id = "co-1",
                                                .admin_token = distribution.admin_token("co-1")};
  // The statement has to be registered before the first export asks for it; doing so here also
  // leaves its generation untimed.
  distribution.set_statement("co-1", statement());
  const std::string origin = fake.origin();
  store::testing::TempDir dir;
  const fs::path target = dir.path() / "statement.pdf";
  for (auto _ : state) {
    auto saved =
        export_prodco_statement_at(origin, access, statement_period::Month{.month = "2026-11"},
                                   DesktopStatementFormat::Pdf, target.string());
    if (!saved) state.SkipWithError(saved.error().c_str());
    // Each export must find the target path free, because it saves a new file. The removal is
    // needed between iterations but is not part of an export, so the clock stops around it.
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
  }
  // Lets the library print throughput: 10 iterations count as 419,430,400 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * statement_bytes));
}
// Real time is used because waiting on the service and the disk would hardly show in this thread's
// CPU time.
BENCHMARK(BM_ExportProdcoStatement40MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The transfer alone: the same statement fetched with a bare transport GET.
void BM_StatementBareTransportGet40MiB(benchmark::State& state) {
  FakeLive fake;
  FakeDistribution distribution(fake);
  const std::string token = distribution.admin_token("co-1");
  distribution.set_statement("co-1", statement());
  for (auto _ : state) {
    // A client is created in every iteration, so its set-up is part of the figure.
    auto http = LiveHttp::create(fake.origin());
    const std::string_view segments[] = {"v1", "companies", "co-1", "statement"};
    auto request = http->request_query(Method::Get, segments, token,
                                       {{"format", "pdf"}, {"month", "2026-11"}});
    auto reply = send(std::move(*request), std::stop_token{});
    // Reading the body is a separate step after the reply arrives, bounded by statement_limit.
    auto bytes = read_bytes(std::move(*reply), statement_limit, std::stop_token{});
    if (!bytes) state.SkipWithError("the bare GET failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * statement_bytes));
}
BENCHMARK(BM_StatementBareTransportGet40MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveNewStatementAlone40MiB(benchmark::State& state) {
  // The same generated bytes as in the export, held in memory with no service involved, so only
  // the file write is timed.
  const std::string bytes = statement();
  store::testing::TempDir dir;
  const fs::path target = dir.path() / "statement.pdf";
  for (auto _ : state) {
    if (!output::save_new(target, bytes)) state.SkipWithError("save_new failed");
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * statement_bytes));
}
BENCHMARK(BM_SaveNewStatementAlone40MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo::desktop::live::distribution
