// Downloading a Live project: the generated feature film with fifty 2 MiB
// pictures fetched from the fake service (in this process, so its replies
// count in the heap too) and built on disk, beside building the same bundle
// in memory from the snapshot and the asset bytes already held; the
// download's peak heap beside one asset and the snapshot. Reading one saved
// session out of 200 beside reading the file's bytes alone. The transfers
// alone (bare GETs of the baseline and each picture) are the download's
// floor beside the build from memory, with the pictures written durably to
// disk alone. Figures only.
#include "core/json/json.hpp"
#include "desktop/live/enroll.hpp"
#include "desktop/live/saved.hpp"
#include "desktop/live/transport/assets.hpp"
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/output/export_file.hpp"
#include "desktop/testing/test_app.hpp"
#include "heap_peak.hpp"
#include "production_generator.hpp"
#include "store/assets/digest.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/images.hpp"
#include "store/testing/temp_dir.hpp"
#include "sync/bootstrap.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

namespace kelvo::desktop::live {
namespace {

namespace fs = std::filesystem;
using live_fake::FakeLive;
using live_fake::ProjectCall;
using Served = live_fake::Answer;

constexpr int picture_count = 50;
constexpr std::uint32_t picture_side = 840;  // 840 × 840 of RGB noise: about 2 MiB as PNG

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// The feature film with fifty noisy pictures, which PNG cannot shrink.
struct Feature {
  Feature() {
    store::testing::TempDir folder;
    auto created = store::bundle::Bundle::create(folder.path() / "film.kelvo", "p1", "Feature");
    if (!created) std::abort();
    bench::fill(*created, bench::feature_size, bench::WithBudget::Yes);
    auto read = created->project_snapshot();
    if (!read) std::abort();
    snapshot = std::move(*read);
    std::mt19937 noise(7);
    std::vector<store::testing::Rgba> pixels(std::size_t{picture_side} * picture_side);
    for (int i = 0; i < picture_count; ++i) {
      for (auto& pixel : pixels) {
        const auto bits = noise();
        pixel = {.r = static_cast<std::uint8_t>(bits),
                 .g = static_cast<std::uint8_t>(bits >> 8),
                 .b = static_cast<std::uint8_t>(bits >> 16)};
      }
      store::Bytes bytes = store::testing::png(picture_side, picture_side, pixels);
      const std::string id = store::assets::sha256(bytes);
      snapshot.assets.emplace_back(id, ProjectAsset{.sha256 = id,
                                                    .mime = "image/png",
                                                    .filename = fmt::format("still-{}.png", i),
                                                    .width = picture_side,
                                                    .height = picture_side,
                                                    .byte_size = bytes.size()});
      largest = std::max(largest, bytes.size());
      blobs.emplace(id, std::move(bytes));
    }
    std::ranges::sort(snapshot.assets, {}, [](const auto& entry) { return entry.first; });
    baseline = json::to_text(sync::Bootstrap{.snapshot = snapshot});
  }
  ProjectSnapshot snapshot;
  std::map<std::string, store::Bytes> blobs;
  std::size_t largest = 0;
  std::string baseline;
};

const Feature& feature() {
  static const Feature made;
  return made;
}

// The fake holding the feature's baseline and pictures for "p1".
struct Service {
  Service() {
    token = fake.issue_editor_token("p1");
    const std::string& body = feature().baseline;
    fake.route(endpoints::fetch_baseline,
               [&body](const ProjectCall&) { return Served{.body = body}; });
    const std::string page = json::to_text(sync::SyncResponse{});
    fake.route(endpoints::sync, [page](const ProjectCall&) { return Served{.body = page}; });
    auto http = LiveHttp::create(fake.origin());
    for (const auto& [id, bytes] : feature().blobs) {
      if (!http || !assets::upload(*http, "p1", token, id, bytes, {})) std::abort();
    }
  }
  LiveConnection connection() const {
    return {.endpoint = fake.origin(), .live_id = "p1", .client_id = "desk", .editor_token = token};
  }
  FakeLive fake;
  std::string token;
};

void BM_LiveDownloadFeatureWithPictures(benchmark::State& state) {
  Service service;
  desktop::testing::TestApp app;
  store::testing::TempDir place;
  const fs::path destination = place.path() / "downloaded.kelvo";
  std::size_t peak = 0;
  for (auto _ : state) {
    peak = bench::heap_peak_bytes([&] {
      auto downloaded = download_live_bundle(app.app(), service.connection(), destination.string());
      if (!downloaded) state.SkipWithError(downloaded.error().c_str());
    });
    state.PauseTiming();
    fs::remove_all(destination);
    state.ResumeTiming();
  }
  state.counters["peak_heap_MiB"] = mib(peak);
  state.counters["largest_asset_MiB"] = mib(feature().largest);
  state.counters["baseline_MiB"] = mib(feature().baseline.size());
}
BENCHMARK(BM_LiveDownloadFeatureWithPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The transfers alone: the baseline and every picture fetched with bare
// transport GETs, nothing decoded, staged or written.
void BM_LiveDownloadTransfersAlone(benchmark::State& state) {
  Service service;
  for (auto _ : state) {
    auto http = LiveHttp::create(service.fake.origin());
    const std::string_view segments[] = {"v1", "projects", "p1", "bootstrap"};
    auto request = http->request_query(Method::Get, segments, service.token, {});
    auto reply = send(std::move(*request), std::stop_token{});
    auto baseline = read_bytes(std::move(*reply), sync_payload_limit, std::stop_token{});
    if (!baseline) state.SkipWithError("the baseline GET failed");
    for (const auto& [id, bytes] : feature().blobs) {
      auto fetched = assets::download(*http, "p1", service.token, id, std::stop_token{});
      if (!fetched) state.SkipWithError("an asset GET failed");
      benchmark::DoNotOptimize(fetched);
    }
  }
}
BENCHMARK(BM_LiveDownloadTransfersAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The disk alone: each picture written durably as its own new file (a
// temporary file synced, then moved into place), as the store keeps them.
void BM_LivePicturesWrittenAlone(benchmark::State& state) {
  const Feature& made = feature();
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = std::make_unique<store::testing::TempDir>();
    state.ResumeTiming();
    for (const auto& [id, bytes] : made.blobs) {
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (!output::save_new(folder->path() / id, text)) state.SkipWithError("a write failed");
    }
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LivePicturesWrittenAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveBaselineBuiltFromMemory(benchmark::State& state) {
  const Feature& made = feature();
  for (auto _ : state) {
    state.PauseTiming();
    std::map<std::string, store::Bytes> blobs = made.blobs;
    state.ResumeTiming();
    auto built = store::bundle::Bundle::from_live_bootstrap_blobs(made.snapshot, std::move(blobs));
    if (!built) state.SkipWithError(store::to_string(built.error()).c_str());
    benchmark::DoNotOptimize(built);
  }
  std::size_t all = 0;
  for (const auto& [id, bytes] : made.blobs) all += bytes.size();
  state.counters["assets_MiB"] = mib(all);
}
BENCHMARK(BM_LiveBaselineBuiltFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A data folder holding 200 editor sessions that expire in 2100.
struct SavedSessions {
  SavedSessions() {
    for (int i = 0; i < 200; ++i) {
      const LiveEditorSession session{.token = fmt::format("{:064}", i),
                                      .project_id = fmt::format("project-{}", i),
                                      .client_id = "desk",
                                      .endpoint = "https://live.example/",
                                      .expires_at = 4'102'444'800};
      if (!saved::save_editor(folder.path(), session)) std::abort();
    }
  }
  store::testing::TempDir folder;
};

void BM_GetSavedLiveSessionOf200(benchmark::State& state) {
  const SavedSessions sessions;
  for (auto _ : state) {
    auto found = saved::get_saved_live_session(sessions.folder.path(), "project-117");
    if (!found || !*found) state.SkipWithError("the saved session was not found");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_GetSavedLiveSessionOf200)->Unit(benchmark::kMicrosecond);

void BM_SavedSessionsFileReadAlone(benchmark::State& state) {
  const SavedSessions sessions;
  const fs::path file = sessions.folder.path() / saved::file_name;
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_KiB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
}
BENCHMARK(BM_SavedSessionsFileReadAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo::desktop::live
