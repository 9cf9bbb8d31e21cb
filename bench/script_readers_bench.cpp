// The three screenplay readers on one generated feature script of 121
// pages, written as Fountain, as Final Draft XML and printed to PDF by our
// Typst as a numbered shooting script (scene numbers both sides, CONTINUED
// marks at page turns, a dual dialogue every fourth scene), and beside them
// `pdftotext -bbox-layout` on the same PDF, run as the command-line
// program, for scale: the PDF reader should take at most 1.2 times as
// long. Figures only.
#include "parsers/script_file/parse_script_bytes.hpp"
#include "parsers/testing/script.hpp"
#include "parsers/testing/script_print.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kelvo::parsers {
namespace {

constexpr std::size_t page_count = 121;
constexpr std::string_view cast[] = {"NURSE", "DOCTOR", "JANITOR", "PORTER"};
constexpr std::string_view places[] = {"HOSPITAL CORRIDOR", "PARKING LOT", "NURSES' STATION",
                                       "ROOFTOP", "BASEMENT LAUNDRY"};

// What each scene holds, in both text formats.
struct Paragraph {
  BlockKind kind;
  std::string text;
};

// The second cue of a dual dialogue; Final Draft has no mark for it.
constexpr std::string_view dual_cue = "INTERN";

std::vector<Paragraph> scene_paragraphs(int i) {
  const std::string_view speaker = cast[i % 4];
  const std::string_view other = cast[(i + 1) % 4];
  std::vector<Paragraph> out{
      {BlockKind::Heading, fmt::format("{}. {} - {}", i % 3 == 0 ? "EXT" : "INT", places[i % 5],
                                       i % 2 == 0 ? "NIGHT" : "DAY")},
      {BlockKind::Action, fmt::format("The shift turns over for the {}th time. Monitors beep.", i)},
      {BlockKind::Character, std::string(speaker)},
      {BlockKind::Dialogue, "We have an hour before the rounds start."},
      {BlockKind::Character, std::string(other)},
      {BlockKind::Parenthetical, "(tired)"},
      {BlockKind::Dialogue, "Then let us spend it well."},
      {BlockKind::Action, "They walk off down the hall.\nA door swings shut behind them."},
      {BlockKind::Character, std::string(speaker)},
      {BlockKind::Dialogue, "Did you sign the chart for room four?\nThe night nurse asked twice."},
      {BlockKind::Character, std::string(other)},
      {BlockKind::Dialogue, "Signed, filed and forgotten."},
      {BlockKind::Action,
       "A phone rings at the empty desk. Nobody answers it.\nThe lights flicker."},
  };
  if (i % 4 == 1) {
    out.push_back({BlockKind::Character, std::string(speaker)});
    out.push_back({BlockKind::Dialogue, "Who has the keys to the pharmacy?"});
    out.push_back({BlockKind::Character, std::string(dual_cue)});
    out.push_back({BlockKind::Dialogue, "Not me, I swear it was not me."});
  }
  if (i % 10 == 9) out.push_back({BlockKind::Transition, "CUT TO:"});
  return out;
}

std::string fountain_text(int scene_count) {
  std::string out = "Title: Night Shift\nAuthor: Kelvo\n\n";
  for (int i = 0; i < scene_count; ++i) {
    for (const Paragraph& p : scene_paragraphs(i)) {
      const bool follows = p.kind == BlockKind::Dialogue || p.kind == BlockKind::Parenthetical;
      if (!follows) out += '\n';
      out += p.text;
      if (p.kind == BlockKind::Heading) out += fmt::format(" #{}#", i + 1);
      if (p.kind == BlockKind::Character && p.text == dual_cue) out += " ^";
      out += '\n';
    }
  }
  return out;
}

std::vector<testing::PdfPage> printed(const std::string& fountain) {
  auto script = parse_script_bytes(ScriptFormat::Fountain, fountain);
  if (!script) std::abort();
  return testing::shooting_script(*script, {std::string(dual_cue)});
}

// The fewest scenes that fill the pages.
int scenes_for_pages() {
  int scenes = 1;
  while (printed(fountain_text(scenes)).size() < page_count) scenes += 1;
  return scenes;
}

std::string fdx_text(int scene_count) {
  constexpr std::string_view types[] = {"Scene Heading", "Action",        "Character",
                                        "Dialogue",      "Parenthetical", "Transition"};
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
      "<!DOCTYPE FinalDraft SYSTEM \"Final Draft Document Type Definition\">\n"
      "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\">\n<Content>\n";
  for (int i = 0; i < scene_count; ++i) {
    for (const Paragraph& p : scene_paragraphs(i)) {
      const std::string number =
          p.kind == BlockKind::Heading ? fmt::format(" Number=\"{}\"", i + 1) : "";
      std::string text = p.text;
      if (const auto quote = text.find('\''); quote != std::string::npos)
        text.replace(quote, 1, "&apos;");
      out += fmt::format("<Paragraph{} Type=\"{}\"><Text>{}</Text></Paragraph>\n", number,
                         types[static_cast<int>(p.kind)], text);
    }
  }
  out += "</Content>\n<Revisions><Revision ID=\"1\" Name=\"Blue\"/></Revisions>\n</FinalDraft>\n";
  return out;
}

struct Inputs {
  int scenes = scenes_for_pages();
  std::string fountain = fountain_text(scenes);
  std::string fdx = fdx_text(scenes);
  std::size_t pages = 0;
  std::string pdf;
  store::testing::TempDir folder;
  std::string pdf_path;

  Inputs() {
    const std::vector<testing::PdfPage> shooting_script = printed(fountain);
    pages = shooting_script.size();
    auto typeset = testing::typst_document(shooting_script);
    if (!typeset) {
      fmt::print(stderr, "{}\n", typeset.error());
      std::abort();
    }
    pdf = std::move(*typeset);
    pdf_path = (folder.path() / "script.pdf").string();
    std::ofstream(pdf_path, std::ios::binary) << pdf;
  }
};

const Inputs& inputs() {
  static const Inputs built;
  return built;
}

void read_format(benchmark::State& state, ScriptFormat format, const std::string& bytes) {
  std::size_t scenes = 0;
  for (auto _ : state) {
    auto script = parse_script_bytes(format, bytes);
    if (!script) std::abort();
    scenes = script->scenes.size();
    benchmark::DoNotOptimize(script);
  }
  state.counters["scenes"] = static_cast<double>(scenes);
  state.counters["pages"] = static_cast<double>(inputs().pages);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadFountain(benchmark::State& state) {
  read_format(state, ScriptFormat::Fountain, inputs().fountain);
}
void BM_ReadFinalDraft(benchmark::State& state) {
  read_format(state, ScriptFormat::Fdx, inputs().fdx);
}
void BM_ReadPdf(benchmark::State& state) { read_format(state, ScriptFormat::Pdf, inputs().pdf); }

// The reference the PDF reader is measured against: the same extraction by
// poppler's own command, process start-up included.
void BM_PdftotextBboxLayout(benchmark::State& state) {
  const std::string command =
      fmt::format("pdftotext -bbox-layout '{}' /dev/null", inputs().pdf_path);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("pdftotext is not installed or failed");
      break;
    }
  }
  state.counters["pages"] = static_cast<double>(inputs().pages);
}

BENCHMARK(BM_ReadFountain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFinalDraft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftotextBboxLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo::parsers
