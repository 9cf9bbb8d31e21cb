// The interchange and web exports on the generated feature and series: the
// set packs of all 40 days beside the projections alone, 40 HTML call
// sheets, the FDX writer beside our reader of the same file, the series'
// scheduling exchange, and a 200-member 50 MiB production archive beside
// bare libzip given the same members.
#include "core/projections/project_day.hpp"
#include "export/archive/production_archive.hpp"
#include "export/exchange/mms_sex.hpp"
#include "export/html/set_pack/set_pack.hpp"
#include "export/project/call_sheet.hpp"
#include "export/project/fdx.hpp"
#include "parsers/script/fdx.hpp"
#include "production_generator.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <zip.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// The function-local static is built on the first call and every later call returns the same
// object. Whoever calls first pays for the generation, so a call ahead of the timing loop keeps
// that cost out of the figure.
const ProjectSnapshot& feature() {
  static const ProjectSnapshot snapshot =
      bench::generated_snapshot(bench::feature_size, bench::WithBudget::No);
  return snapshot;
}

const ProjectSnapshot& series() {
  static const ProjectSnapshot snapshot =
      bench::generated_snapshot(bench::series_size, bench::WithBudget::No);
  return snapshot;
}

// Returns the same empty SVG for every overhead, so the set pack figure leaves out the cost of
// real drawing.
std::expected<std::string, std::string> plain_drawer(const Overhead&, std::optional<double>) {
  return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
}

// Fails every lookup. The set pack benchmark aborts when a page fails, so an asset the renderer
// cannot get must not cost it the page.
std::expected<std::vector<std::uint8_t>, std::string> no_assets(std::string_view) {
  return std::unexpected(std::string("No assets in the benchmark."));
}

// One iteration covers all the days, so the time is for the whole set and not per page. It
// includes each day's projection; subtract BM_ProjectDayOfAllDays to see the rendering alone.
void BM_SetPacksOfAllDays(benchmark::State& state) {
  // feature() is generated here, before the clock starts.
  const auto days = feature().ordered_shoot_days();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [id, day] : days) {
      auto pack = projection::project_day(feature(), id, RolePreset::ProducerUpm, std::nullopt);
      if (!pack) std::abort();
      auto page = exports::html::set_pack::render(**pack, no_assets, plain_drawer);
      if (!page) std::abort();
      // Overwritten for each page, so the counter ends with the size of the last day's page and
      // not a sum.
      bytes = page->size();
      benchmark::DoNotOptimize(page);
    }
  }
  state.counters["days"] = static_cast<double>(days.size());
  state.counters["last_page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SetPacksOfAllDays)->Unit(benchmark::kMillisecond);

// Makes the same projection call as BM_SetPacksOfAllDays, with the same role and days. The two
// must be changed together or their difference no longer means rendering.
void BM_ProjectDayOfAllDays(benchmark::State& state) {
  const auto days = feature().ordered_shoot_days();
  for (auto _ : state) {
    for (const auto& [id, day] : days) {
      auto pack = projection::project_day(feature(), id, RolePreset::ProducerUpm, std::nullopt);
      benchmark::DoNotOptimize(pack);
    }
  }
}
BENCHMARK(BM_ProjectDayOfAllDays)->Unit(benchmark::kMillisecond);

// The exporter takes the snapshot and a day id directly, so there is no separate projection step
// to subtract here.
void BM_HtmlCallSheetsOfAllDays(benchmark::State& state) {
  const auto days = feature().ordered_shoot_days();
  for (auto _ : state) {
    for (const auto& [id, day] : days) {
      auto page = exports::project::call_sheet::export_call_sheet(feature(), id);
      if (!page) std::abort();
      benchmark::DoNotOptimize(page);
    }
  }
}
BENCHMARK(BM_HtmlCallSheetsOfAllDays)->Unit(benchmark::kMillisecond);

void BM_FdxWrite(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = exports::project::export_fdx(feature());
    if (!text) std::abort();
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  // Counts the bytes written: the size of one file times the iterations, since the snapshot is the
  // same each time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FdxWrite)->Unit(benchmark::kMillisecond);

void BM_FdxReadOfTheWrittenFile(benchmark::State& state) {
  // Written once outside the loop, so only the parsing is timed. The rate is taken over this same
  // text, which makes it comparable with BM_FdxWrite.
  const auto text = exports::project::export_fdx(feature());
  if (!text) std::abort();
  for (auto _ : state) {
    auto script = parsers::fdx::parse(*text);
    if (!script) std::abort();
    benchmark::DoNotOptimize(script);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_FdxReadOfTheWrittenFile)->Unit(benchmark::kMillisecond);

void BM_SeriesExchange(benchmark::State& state) {
  static_cast<void>(series());  // generated before the clock starts
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = exports::mms_sex::export_exchange(series());
    if (!file) std::abort();
    bytes = file->size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SeriesExchange)->Unit(benchmark::kMillisecond);

constexpr int archive_members = 200;
// 52,428,800 / 200 = 262,144 bytes, with no remainder. A member count that does not divide 50 MiB
// would make the fixed 50 MiB in the byte rates below slightly wrong.
constexpr std::size_t member_bytes = (50U << 20U) / archive_members;

// Compressible but not trivial: numbered report lines.
const std::vector<exports::archive::Bytes>& members() {
  static const std::vector<exports::archive::Bytes> contents = [] {
    std::vector<exports::archive::Bytes> all;
    for (int m = 0; m < archive_members; ++m) {
      std::string text;
      for (int line = 0; text.size() < member_bytes; ++line) {
        text += fmt::format("member {} line {} scene {} take {} roll A{:03}\n", m, line,
                            (line * 7919) % 250, line % 9, (line * 31) % 997);
      }
      // The loop stops at or past the size, so this cuts the last line to make every member
      // exactly member_bytes long.
      text.resize(member_bytes);
      all.emplace_back(text.begin(), text.end());
    }
    return all;
  }();
  return contents;
}

// Spreads the members over 40 folders of five: 45 gives "days/5/report-45.txt". The full number in
// the name keeps paths unique within a folder.
std::string member_path(int m) { return fmt::format("days/{}/report-{}.txt", m % 40, m); }

void BM_ProductionArchive(benchmark::State& state) {
  static_cast<void>(members());  // generated before the clock starts
  for (auto _ : state) {
    auto archive = exports::archive::ProductionArchive::create();
    if (!archive) std::abort();
    for (int m = 0; m < archive_members; ++m) {
      if (!archive->add(member_path(m), members()[static_cast<std::size_t>(m)])) std::abort();
    }
    // Finishing is called on an rvalue and gives the archive up, so every member has to be added
    // before this.
    auto bytes = std::move(*archive).finish();
    if (!bytes) std::abort();
    benchmark::DoNotOptimize(bytes);
  }
  // Counts the uncompressed input, not the size of the archive, so both archive benchmarks are
  // rated on the same bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (50LL << 20));
}
BENCHMARK(BM_ProductionArchive)->Unit(benchmark::kMillisecond);

// The same members through libzip with no path checks, the floor.
void BM_BareLibzipArchive(benchmark::State& state) {
  static_cast<void>(members());
  for (auto _ : state) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close drops the archive's reference to the buffer. This extra one keeps the buffer alive
    // so that the finished bytes can be read from it afterwards.
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (zip == nullptr) std::abort();
    for (int m = 0; m < archive_members; ++m) {
      const auto& content = members()[static_cast<std::size_t>(m)];
      // The last argument 0 leaves the bytes with members(). libzip reads them only in zip_close,
      // so they must outlive it, as the static does.
      zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
      // On success the archive takes over the source, so it is not freed here.
      const zip_int64_t index = zip_file_add(zip, member_path(m).c_str(), source, 0);
      if (index < 0) std::abort();
      zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
      zip_file_set_dostime(zip, static_cast<zip_uint64_t>(index), 0, 0x0021, 0);
    }
    // The compression and writing happen here, not in the loop above. Success also frees zip,
    // which must not be used again.
    if (zip_close(zip) != 0) std::abort();
    zip_source_open(buffer);
    // Seeking to the end gives the size to allocate; the seek back to 0 is needed before reading,
    // or nothing would be left to read.
    zip_source_seek(buffer, 0, SEEK_END);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    // Releases the reference taken by zip_source_keep; without it each iteration would leak a
    // whole archive.
    zip_source_free(buffer);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (50LL << 20));
}
BENCHMARK(BM_BareLibzipArchive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo
