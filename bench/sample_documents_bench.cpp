// The sample production's documents, each rendered from the project as an
// export renders it, beside its bare compiles: the typesetting program run
// by hand, one compile after another, on copies of the very folders the
// render compiled in (its input, templates, fonts and pictures), with the
// render's own arguments, copied before the clock. What a document adds to
// its compiles is its ratio (target: at most 1.2 for every document).
// SampleDocuments: every printed kind once (the first day, record or unit
// where it takes one), with each kind's ratio, the median and the worst,
// the count over 1.2, and each document's figures on standard error. NamesStripboard: the
// stripboard of the sample as shipped and with Japanese names (target: the
// Japanese one no slower than the Latin one beyond its cut font, so its
// ratio without the time it takes to choose and cut its fallback fonts no
// higher). SeriesBudget: the generated series' budget, compiled in
// parts, beside its compiles run side by side as the render runs them and
// a bare join of the parts' pages.
// Figures only.
#include "pdf/engine/compile_cap.hpp"
#include "pdf/engine/typesetter.hpp"
#include "pdf/engine/written_pdf.hpp"
#include "pdf/fonts/fallback_fonts.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/sample.hpp"
#include "production_generator.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelvo::pdf {
namespace {

namespace fs = std::filesystem;

void must(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s failed\n", what);
  std::abort();
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One compile as the render ran it: its folder's copy and its arguments.
struct Compile {
  fs::path folder;
  std::vector<std::string> args;
};

// Runs `render` once with the typesetting program replaced by a script
// that copies the folder it is started in beside it (so in the same kind
// of folder: in memory when the render's is) and notes the copy and its
// arguments, then runs the program; the copies.
class CompileCopies {
 public:
  CompileCopies() {
    const fs::path script = dir_.path() / "copying-typst";
    std::ofstream(script) << fmt::format(
        "#!/bin/sh\ncopy=\"$(dirname \"$(pwd -P)\")/kelvo-bench-compile-$$\" && "
        "/bin/mkdir {0}/$$ && /bin/cp -R . \"$copy\" && printf '%s' \"$copy\" > {0}/$$/folder && "
        "printf '%s\\n' \"$@\" > {0}/$$/args && exec {1} \"$@\"\n",
        dir_.path().string(), program_.string());
    fs::permissions(script, fs::perms::owner_all);
  }
  CompileCopies(const CompileCopies&) = delete;
  CompileCopies& operator=(const CompileCopies&) = delete;
  ~CompileCopies() {
    for (const fs::path& copy : copies_) fs::remove_all(copy);
  }

  std::vector<Compile> of(const std::function<void()>& render) {
    const fs::path script = dir_.path() / "copying-typst";
    must(::setenv("KELVO_TYPST", script.c_str(), 1) == 0, "setenv");
    render();
    must(::setenv("KELVO_TYPST", program_.c_str(), 1) == 0, "setenv");
    std::vector<Compile> out;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (!entry.is_directory() || !done_.insert(entry.path()).second) continue;
      Compile compile{.folder = read_text(entry.path() / "folder"), .args = {}};
      copies_.push_back(compile.folder);
      const std::string args = read_text(entry.path() / "args");
      for (std::size_t at = 0; at < args.size();) {
        const std::size_t end = args.find('\n', at);
        compile.args.push_back(args.substr(at, end - at));
        at = end + 1;
      }
      out.push_back(std::move(compile));
    }
    return out;
  }

  // The compiles one after another, as the render's child runs each; or,
  // for a long document's parts, `side_by_side`: as many at once as the
  // typesetter runs, then the page numbers.
  [[nodiscard]] double bare_seconds(const std::vector<Compile>& compiles,
                                    bool side_by_side = false) const {
    const std::size_t at_once = side_by_side ? compile_cap() : 1;
    const auto start = std::chrono::steady_clock::now();
    for (const bool numbers : {false, true}) {
      std::vector<pid_t> running;
      for (const Compile& compile : compiles) {
        if (is_numbers(compile) != numbers) continue;
        // A slot frees when any compile ends, as the typesetter's do.
        if (running.size() == at_once) std::erase(running, wait_for_any());
        running.push_back(spawn(compile));
      }
      while (!running.empty()) std::erase(running, wait_for_any());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // The least a joined document costs beyond its compiles: the parts' PDFs
  // the bare compiles wrote read with libqpdf, their pages copied into one
  // document, and that written out as the render writes it.
  [[nodiscard]] static double bare_join_seconds(const std::vector<Compile>& compiles) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<QPDF>> parts;
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper pages(out);
    for (const Compile& compile : compiles) {
      if (is_numbers(compile)) continue;
      parts.push_back(std::make_unique<QPDF>());
      parts.back()->processFile((compile.folder / "out.pdf").c_str());
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*parts.back()).getAllPages())
        pages.addPage(page, false);
    }
    benchmark::DoNotOptimize(written_pdf(out));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  static bool is_numbers(const Compile& compile) {
    return std::ranges::find(compile.args, "page_numbers.typ") != compile.args.end();
  }

  [[nodiscard]] pid_t spawn(const Compile& compile) const {
    std::vector<std::string> args{program_.string()};
    args.insert(args.end(), compile.args.begin(), compile.args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string font_config = "FONTCONFIG_FILE=" + (compile.folder / "fonts.conf").string();
    std::array<char*, 2> envp{font_config.data(), nullptr};
    fs::remove(compile.folder / "out.pdf");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, compile.folder.c_str());
    pid_t pid = 0;
    must(::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0,
         "spawn");
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // The compile that ended; the bench has no other child meanwhile.
  static pid_t wait_for_any() {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    must(pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0, "bare compile");
    return pid;
  }

  store::testing::TempDir dir_;
  fs::path program_ = typst_program();
  std::set<fs::path> done_;
  std::vector<fs::path> copies_;
};

double render_seconds(const Project& project, const Report& report, const AssetReader& assets) {
  const auto start = std::chrono::steady_clock::now();
  const auto pdf = project.render(report, assets);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!pdf) std::fprintf(stderr, "%s\n", to_string(pdf.error()).c_str());
  must(pdf.has_value(), "render");
  return seconds;
}

// A document's render and its bare compiles, each the median of `runs`
// runs taken in turn, and the median of each run's ratio, which a load
// that comes and goes between runs moves less.
struct Figures {
  double render = 0;
  double bare = 0;
  double bare_join = 0;  // of a long document's bare figure, its parts' join
  double ratio = 0;
  double cut_fonts = 0;         // of the render, choosing and cutting the fallback fonts
  double ratio_beyond_cut = 0;  // the ratio of each run without it, the median
};

// Choosing and cutting the fallback fonts of each compile, as the render
// does before it writes the folder.
double cut_fonts_seconds(const std::vector<Compile>& compiles) {
  const auto start = std::chrono::steady_clock::now();
  for (const Compile& compile : compiles) {
    const std::string& main = compile.args.at(compile.args.size() - 2);
    benchmark::DoNotOptimize(fallback_fonts_for(main, read_text(compile.folder / "input.json")));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::nth_element(values, values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2));
  return values[values.size() / 2];
}

Figures figures_of(CompileCopies& copies, const Project& project, const Report& report,
                   const AssetReader& assets, int runs, bool side_by_side = false) {
  const std::vector<Compile> compiles =
      copies.of([&] { static_cast<void>(render_seconds(project, report, assets)); });
  must(!compiles.empty(), "a compile");
  std::vector<double> renders;
  std::vector<double> bares;
  std::vector<double> ratios;
  std::vector<double> cuts;
  std::vector<double> beyond_cut;
  std::vector<double> joins;
  // A long document's parts are joined too, as bare as they can be.
  const auto bare = [&] {
    double seconds = copies.bare_seconds(compiles, side_by_side);
    if (side_by_side) {
      joins.push_back(CompileCopies::bare_join_seconds(compiles));
      seconds += joins.back();
    }
    bares.push_back(seconds);
  };
  for (int run = 0; run < runs; ++run) {
    // Which goes first alternates, so neither gains from following the other.
    if (run % 2 == 1) bare();
    renders.push_back(render_seconds(project, report, assets));
    if (run % 2 == 0) bare();
    ratios.push_back(renders.back() / bares.back());
    cuts.push_back(cut_fonts_seconds(compiles));
    beyond_cut.push_back((renders.back() - cuts.back()) / bares.back());
  }
  return {.render = median(renders),
          .bare = median(bares),
          .bare_join = joins.empty() ? 0 : median(joins),
          .ratio = median(ratios),
          .cut_fonts = median(cuts),
          .ratio_beyond_cut = median(beyond_cut)};
}

// Every printed kind of the sample once, named by its kind.
std::vector<std::pair<std::string, Report>> sample_reports(const ProjectSnapshot& snapshot) {
  const auto first_id = [](const auto& keyed) { return keyed.empty() ? "" : keyed.front().first; };
  const auto day = [&] {
    return std::ranges::min_element(snapshot.shoot_days, {},
                                    [](const auto& entry) { return entry.second.day_num; })
        ->first;
  }();
  const scheduling::ScheduleFilter unit{
      .unit = snapshot.shoot_days.empty() ? std::nullopt
                                          : std::optional(snapshot.shoot_days.front().second.unit),
      .episode = std::nullopt};
  std::string overhead_scene;
  std::string overhead_id;
  if (!snapshot.overheads.empty()) {
    overhead_id = snapshot.overheads.front().first;
    overhead_scene = snapshot.overheads.front().second.scene_id;
  }
  return {
      {"CallSheet", request::CallSheet{.shoot_day_id = day, .layout = CallSheetLayout::Standard}},
      {"CallSheetCompact",
       request::CallSheet{.shoot_day_id = day, .layout = CallSheetLayout::Compact}},
      {"FilteredCallSheet",
       request::FilteredCallSheet{
           .shoot_day_id = day, .filter = unit, .layout = CallSheetLayout::Standard}},
      {"FilteredDood", request::FilteredDood{.filter = unit}},
      {"FilteredStripboard", request::FilteredStripboard{.filter = unit}},
      {"DailySides", request::DailySides{.shoot_day_id = day}},
      {"Stripboard", request::Stripboard{}},
      {"Dood", request::Dood{}},
      {"DepartmentBreakdown", request::DepartmentBreakdown{}},
      {"FullScript", request::FullScript{}},
      {"AvScript", request::AvScript{}},
      {"Storyboard", request::Storyboard{.scene_id = std::nullopt, .columns = 3, .rows = 2}},
      {"DealMemo", request::DealMemo{.person_id = first_id(snapshot.people)}},
      {"LocationRelease", request::LocationRelease{.location_id = first_id(snapshot.locations)}},
      {"RentalRfq", request::RentalRfq{}},
      {"Budget", request::Budget{}},
      {"Board", request::Board{.board_id = first_id(snapshot.boards)}},
      {"CameraReport", request::CameraReport{.shoot_day_id = day}},
      {"DailyProgress", request::DailyProgress{.shoot_day_id = day}},
      {"DpDayPacket", request::DpDayPacket{.shoot_day_id = day}},
      {"DpPacket", request::DpPacket{.scene_id = overhead_scene, .overhead_id = overhead_id}},
  };
}

void SampleDocuments(benchmark::State& state) {
  const ProjectSnapshot& snapshot = testing::sample_snapshot();
  const Project project = Project::make(snapshot);
  const AssetReader assets = testing::sample_assets();
  CompileCopies copies;
  std::vector<double> ratios;
  for (auto _ : state) {
    ratios.clear();
    for (const auto& [name, report] : sample_reports(snapshot)) {
      const Figures figures = figures_of(copies, project, report, assets, 9);
      ratios.push_back(figures.ratio);
      state.counters[name] = figures.ratio;
      std::fprintf(stderr, "%-20s %7.1f ms beside %7.1f ms bare: %.2fx\n", name.c_str(),
                   figures.render * 1e3, figures.bare * 1e3, figures.ratio);
    }
  }
  state.counters["documents"] = static_cast<double>(ratios.size());
  state.counters["median_ratio"] = median(ratios);
  state.counters["worst_ratio"] = *std::ranges::max_element(ratios);
  state.counters["over_1_2"] =
      static_cast<double>(std::ranges::count_if(ratios, [](double r) { return r > 1.2; }));
}
BENCHMARK(SampleDocuments)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The sample's cast, actors and people given Japanese names.
ProjectSnapshot with_japanese_names(ProjectSnapshot snapshot) {
  constexpr std::array<std::string_view, 12> names{
      "山田さくら", "佐藤健",   "鈴木一郎", "高橋美咲", "田中陽子",   "伊藤大輔",
      "渡辺結衣",   "中村翔太", "小林優子", "加藤誠",   "吉田あおい", "山本直樹"};
  std::size_t next = 0;
  for (auto& [id, element] : snapshot.elements) {
    if (element.cast_num) element.name = names[next++ % names.size()];
  }
  for (auto& [id, actor] : snapshot.actor_names) actor = names[next++ % names.size()];
  for (auto& [id, person] : snapshot.people) person.name = names[next++ % names.size()];
  return snapshot;
}

void NamesStripboard(benchmark::State& state, bool japanese) {
  const ProjectSnapshot& sample = testing::sample_snapshot();
  const ProjectSnapshot snapshot = japanese ? with_japanese_names(sample) : sample;
  const Project project = Project::make(snapshot);
  CompileCopies copies;
  Figures figures;
  for (auto _ : state) {
    figures = figures_of(copies, project, request::Stripboard{}, testing::sample_assets(), 9);
  }
  state.counters["render_ms"] = figures.render * 1e3;
  state.counters["bare_ms"] = figures.bare * 1e3;
  state.counters["ratio"] = figures.ratio;
  state.counters["cut_fonts_ms"] = figures.cut_fonts * 1e3;
  state.counters["ratio_beyond_cut"] = figures.ratio_beyond_cut;
}
BENCHMARK_CAPTURE(NamesStripboard, Latin, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(NamesStripboard, Japanese, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The generated series' budget, printed in parts, beside its parts and page
// numbers compiled bare side by side as the render compiles them and the
// parts' pages joined bare.
void SeriesBudget(benchmark::State& state) {
  const ProjectSnapshot snapshot =
      bench::generated_snapshot(bench::series_size, bench::WithBudget::Yes);
  const Project project = Project::make(snapshot);
  CompileCopies copies;
  Figures figures;
  for (auto _ : state) figures = figures_of(copies, project, request::Budget{}, {}, 3, true);
  state.counters["render_ms"] = figures.render * 1e3;
  state.counters["bare_ms"] = figures.bare * 1e3;
  state.counters["bare_join_ms"] = figures.bare_join * 1e3;
  state.counters["ratio"] = figures.ratio;
}
BENCHMARK(SeriesBudget)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace kelvo::pdf
