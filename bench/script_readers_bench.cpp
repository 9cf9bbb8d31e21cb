// The three screenplay readers on one generated feature script of about 120
// pages (275 scenes), written as Fountain, as Final Draft XML and printed to
// PDF, and beside them `pdftotext -bbox-layout` on the same PDF, run as the
// command-line program, for scale. Figures only.
#include "parsers/script/parse_script_bytes.hpp"
#include "parsers/script/testing.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kelvo::parsers {
namespace {

constexpr int scene_count = 275;
constexpr std::string_view cast[] = {"NURSE", "DOCTOR", "JANITOR", "PORTER"};
constexpr std::string_view places[] = {"HOSPITAL CORRIDOR", "PARKING LOT", "NURSES' STATION",
                                       "ROOFTOP", "BASEMENT LAUNDRY"};

// What each scene holds, in both text formats.
struct Paragraph {
  BlockKind kind;
  std::string text;
};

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
  if (i % 10 == 9) out.push_back({BlockKind::Transition, "CUT TO:"});
  return out;
}

std::string fountain_text() {
  std::string out = "Title: Night Shift\nAuthor: Kelvo\n\n";
  for (int i = 0; i < scene_count; ++i) {
    for (const Paragraph& p : scene_paragraphs(i)) {
      const bool follows = p.kind == BlockKind::Dialogue || p.kind == BlockKind::Parenthetical;
      if (!follows) out += '\n';
      out += p.text;
      if (p.kind == BlockKind::Heading) out += fmt::format(" #{}#", i + 1);
      out += '\n';
    }
  }
  return out;
}

std::string fdx_text() {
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
  std::string fountain = fountain_text();
  std::string fdx = fdx_text();
  std::size_t pages = 0;
  std::string pdf;
  store::testing::TempDir folder;
  std::string pdf_path;

  Inputs() {
    auto script = parse_script_bytes(ScriptFormat::Fountain, fountain);
    if (!script) std::abort();
    const std::vector<testing::PdfPage> printed = testing::typeset(*script);
    pages = printed.size();
    pdf = testing::pdf_document(printed);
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
