// The per-user files: a save of a full preferences file (24 recent rows,
// both tokens) through its temporary file with fsync, and the rolodex
// transfer import of 10,000 cards, as the merge alone (against a rolodex of
// 10,000 cards, half of them met again under other ids) and as the whole
// import (read, parse, check, merge and one write of the private bundle).
// Figures only.
#include "core/json/json.hpp"
#include "desktop/preference_commands/rolodex_transfer.hpp"
#include "desktop/preferences/preferences.hpp"
#include "desktop/testing/files.hpp"
#include "mcp/http.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace kelvo::desktop::preferences {
namespace {

namespace fs = std::filesystem;
using rolodex::RolodexPerson;

constexpr int card_count = 10'000;

Settings full_settings() {
  Settings settings{.read_only_token = mcp::HttpServer::new_token(),
                    .edit_token = mcp::HttpServer::new_token()};
  for (std::size_t i = 0; i < recent_limit; ++i) {
    settings.recent.push_back(
        RecentProject{.bundle_path = fmt::format("/home/ana/Films/Film {}.kelvo", i),
                      .title = fmt::format("Film {}", i),
                      .shoot_days = 40,
                      .page_eighths = 960,
                      .scene_strips = 250,
                      .banners = 12,
                      .day_breaks = 40,
                      .boneyard = 5,
                      .strip_colors = {{"#FFFFFF", 120}, {"#FFFF00", 130}},
                      .last_opened_at = "2026-03-01T09:30:12.25Z",
                      .company = "Hollow Films"});
  }
  return settings;
}

// Cards with distinct names, e-mails and phones; `offset` shifts the people.
std::vector<RolodexPerson> cards(int offset, std::string_view id_prefix) {
  std::vector<RolodexPerson> made;
  made.reserve(card_count);
  for (int i = offset; i < offset + card_count; ++i) {
    made.push_back(RolodexPerson{.id = fmt::format("{}-{}", id_prefix, i),
                                 .name = fmt::format("Crew Member {}", i),
                                 .dept = "Camera",
                                 .role = "Operator",
                                 .phone = fmt::format("+1 (555) {:07}", i),
                                 .email = fmt::format("crew{}@example.org", i)});
  }
  return made;
}

void PreferencesSaveWithFsync(benchmark::State& state) {
  const store::testing::TempDir dir;
  const auto preferences = Preferences::load(dir.path());
  const Settings settings = full_settings();
  if (!preferences->update([&](Settings& s) { s = settings; }))
    state.SkipWithError("the first save failed");
  for (auto _ : state) {
    if (!preferences->update([](Settings& s) { s.mcp.port ^= 1; }))
      state.SkipWithError("a save failed");
  }
}
BENCHMARK(PreferencesSaveWithFsync)->Unit(benchmark::kMillisecond);

void TransferMergeTenThousandCards(benchmark::State& state) {
  rolodex::Contacts existing;
  for (RolodexPerson& card : cards(0, "old"))
    existing.push_back(rolodex::SavedContact{.contact = std::move(card)});
  const std::vector<RolodexPerson> incoming = cards(card_count / 2, "new");
  for (auto _ : state) {
    state.PauseTiming();
    rolodex::Contacts list = existing;
    std::vector<RolodexPerson> copy = incoming;
    state.ResumeTiming();
    benchmark::DoNotOptimize(rolodex::transfer::merge(list, std::move(copy)));
  }
}
BENCHMARK(TransferMergeTenThousandCards)->Unit(benchmark::kMillisecond);

void TransferImportTenThousandCardFile(benchmark::State& state) {
  const store::testing::TempDir dir;
  const fs::path file = dir.path() / "rolodex.json";
  desktop::testing::write(
      file, json::to_text(rolodex::transfer::ContactBundle{.contacts = cards(0, "card")}));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto preferences = Preferences::load(dir.path() / fmt::format("data{}", round++));
    state.ResumeTiming();
    const auto added = rolodex::transfer::import_file(*preferences, file);
    if (!added || *added != card_count) state.SkipWithError("the import failed");
  }
}
BENCHMARK(TransferImportTenThousandCardFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo::desktop::preferences
