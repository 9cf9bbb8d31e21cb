// Test support: a PDF checked with the tools a reader would use. The bytes
// are written to a fresh folder, `qpdf --check` must pass, the text of every
// page comes from `pdftotext -layout` as a reader would copy it, the page
// count from libqpdf, and one page (the first unless named) is drawn with
// `pdftoppm` as {KELVO_PICTURE_DIR}/{name}.png for a reviewer to open
// (every page too, when asked), unless the name is empty.
#pragma once

#include "pdf/engine/typesetter.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::pdf::testing {

struct CheckedPdf {
  int pages = 0;
  std::vector<std::string> page_text = {};  // one per page
  std::string text = {};                    // every page
  std::string fonts = {};                   // `pdffonts` listing
};

// Runs `command` (our own fixed text and paths) and returns its output.
inline std::string output_of(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> chunk{};
  for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
    out.append(chunk.data(), got);
  status = ::pclose(pipe);
  return out;
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline std::filesystem::path written(const Bytes& pdf, const store::testing::TempDir& dir) {
  const auto file = dir.path() / "document.pdf";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  return file;
}

// Which pages are drawn: the one named as {name}.png, or also every page
// as {name}-page-{N}.png (from 1).
enum class Pictures : std::uint8_t { OnePage, EveryPage };

// Draws `page` (from 1) of the PDF in `file` as {KELVO_PICTURE_DIR}/{name}.png.
inline void draw_page(const std::filesystem::path& file, int page, const std::string& name) {
  const std::filesystem::path pictures = KELVO_PICTURE_DIR;
  std::filesystem::create_directories(pictures);
  int status = 0;
  output_of("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) +
                " -r 80 -png -singlefile " + quoted(file) + " " + quoted(pictures / name),
            status);
  EXPECT_TRUE(std::filesystem::exists(pictures / (name + ".png"))) << name;
}

inline void draw_page(const Bytes& pdf, int page, const std::string& name) {
  const store::testing::TempDir dir;
  draw_page(written(pdf, dir), page, name);
}

inline CheckedPdf check_pdf(const Bytes& pdf, const std::string& picture, int picture_page = 1,
                            Pictures pictures_of = Pictures::OnePage) {
  const store::testing::TempDir dir;
  const auto file = written(pdf, dir);
  CheckedPdf out;
  int status = 0;
  const std::string check = output_of("qpdf --check " + quoted(file) + " 2>&1", status);
  EXPECT_EQ(status, 0) << check;

  QPDF reader;
  reader.processMemoryFile("document.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  out.pages = static_cast<int>(reader.getAllPages().size());
  for (int page = 1; page <= out.pages; ++page) {
    out.page_text.push_back(output_of("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                          std::to_string(page) + " " + quoted(file) + " -",
                                      status));
    out.text += out.page_text.back();
  }
  out.fonts = output_of("pdffonts " + quoted(file), status);

  if (picture.empty()) return out;
  draw_page(file, picture_page, picture);
  for (int page = 1; pictures_of == Pictures::EveryPage && page <= out.pages; ++page)
    draw_page(file, page, picture + "-page-" + std::to_string(page));
  return out;
}

inline CheckedPdf check_pdf(const Bytes& pdf, const std::string& picture, Pictures pictures_of) {
  return check_pdf(pdf, picture, 1, pictures_of);
}

// A word of a page and its box, in points from the page's top left corner.
struct Word {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::string text = {};
};

// A page's size in points and its words.
struct PageWords {
  double width = 0;
  double height = 0;
  std::vector<Word> words = {};
};

// The pages of `boxes`, the output of `pdftotext -bbox`, in order. A word
// partly off its page has a negative or too large coordinate.
inline std::vector<PageWords> pages_of_boxes(const std::string& boxes) {
  static const std::regex page_or_word(
      R"re(<page width="([-0-9.]+)" height="([-0-9.]+)">|)re"
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)<)re");
  std::vector<PageWords> out;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), page_or_word), end; it != end; ++it) {
    const std::smatch& found = *it;
    if (found[1].matched) {
      out.push_back({.width = std::stod(found[1]), .height = std::stod(found[2])});
    } else if (!out.empty()) {
      out.back().words.push_back({.left = std::stod(found[3]),
                                  .top = std::stod(found[4]),
                                  .right = std::stod(found[5]),
                                  .bottom = std::stod(found[6]),
                                  .text = found[7]});
    }
  }
  return out;
}

// The words of the pages `first` to `last` (from 1; 0 for the end), as
// `pdftotext -bbox` places them.
inline std::vector<PageWords> pages_words(const Bytes& pdf, int first = 1, int last = 0) {
  const store::testing::TempDir dir;
  const auto file = written(pdf, dir);
  int status = 0;
  return pages_of_boxes(output_of("pdftotext -bbox -f " + std::to_string(first) + " -l " +
                                      std::to_string(last) + " " + quoted(file) + " -",
                                  status));
}

// The words of `page` that are not wholly inside it, or closer than
// `gap` points to its edge.
inline std::vector<Word> words_off(const PageWords& page, double gap = 0) {
  std::vector<Word> out;
  std::ranges::copy_if(page.words, std::back_inserter(out), [&](const Word& word) {
    return word.left < gap || word.top < gap || word.right > page.width - gap ||
           word.bottom > page.height - gap;
  });
  return out;
}

// The pairs of words of `page` whose boxes overlap by more than `slack`
// points both across and down: a header set over the body, or a body run
// over the footer.
inline std::vector<std::pair<Word, Word>> overlapping_words(const PageWords& page, double slack) {
  std::vector<std::pair<Word, Word>> out;
  for (std::size_t i = 0; i < page.words.size(); ++i) {
    for (std::size_t j = i + 1; j < page.words.size(); ++j) {
      const Word& a = page.words[i];
      const Word& b = page.words[j];
      const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
      const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      if (across > slack && down > slack) out.emplace_back(a, b);
    }
  }
  return out;
}

// The words of `page` (from 1).
inline std::vector<Word> page_words(const Bytes& pdf, int page) {
  auto pages = pages_words(pdf, page, page);
  return pages.empty() ? std::vector<Word>{} : std::move(pages.front().words);
}

// Where a page starts a run of text (a `Tm` of its content): the start of
// the run's baseline, in points from the page's top left corner, and the
// size its font is drawn at.
struct TextRun {
  double x = 0;
  double baseline = 0;
  double size = 0;
};

// The text runs of every page, in the order its content draws them. Reads
// the graphics state operators the typesetter writes (q, Q, cm, Tf, Tm).
inline std::vector<std::vector<TextRun>> text_runs(const Bytes& pdf) {
  struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then `then`.
    [[nodiscard]] Matrix times(const Matrix& then) const {
      return {a * then.a + b * then.c,          a * then.b + b * then.d,
              c * then.a + d * then.c,          c * then.b + d * then.d,
              e * then.a + f * then.c + then.e, e * then.b + f * then.d + then.f};
    }
  };
  QPDF reader;
  reader.processMemoryFile("document.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  std::vector<std::vector<TextRun>> out;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(reader).getAllPages()) {
    Pl_Buffer buffer("contents");
    page.pipeContents(&buffer);
    const std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    const std::string_view content(reinterpret_cast<const char*>(bytes->getBuffer()),
                                   bytes->getSize());
    const double height = page.getMediaBox().getArrayItem(3).getNumericValue();
    std::vector<TextRun>& runs = out.emplace_back();
    std::vector<Matrix> saved;
    Matrix ctm;
    double font_size = 0;
    std::vector<double> operands;
    for (std::size_t at = 0; at < content.size();) {
      const char c = content[at];
      if (std::isspace(static_cast<unsigned char>(c)) != 0 || c == '[' || c == ']' || c == '>') {
        ++at;
      } else if (c == '(') {  // a string, its parentheses balanced or escaped
        int depth = 0;
        for (; at < content.size(); ++at) {
          if (content[at] == '\\')
            ++at;
          else if (content[at] == '(')
            ++depth;
          else if (content[at] == ')' && --depth == 0)
            break;
        }
        ++at;
      } else if (c == '<' || c == '/') {  // hex strings, dictionaries, names
        const std::size_t end = content.find_first_of(c == '/' ? " \t\r\n/[]<>()" : ">", at + 1);
        at = end == std::string_view::npos ? content.size() : end + (c == '/' ? 0 : 1);
      } else {
        const std::size_t end = content.find_first_of(" \t\r\n/[]<>()", at);
        const std::string token(content.substr(at, end - at));
        at = end == std::string_view::npos ? content.size() : end;
        if (std::isdigit(static_cast<unsigned char>(token.front())) != 0 || token.front() == '-' ||
            token.front() == '.') {
          operands.push_back(std::stod(token));
          continue;
        }
        const auto matrix = [&] {
          const auto n = operands.size();
          return Matrix{operands[n - 6], operands[n - 5], operands[n - 4],
                        operands[n - 3], operands[n - 2], operands[n - 1]};
        };
        if (token == "q") {
          saved.push_back(ctm);
        } else if (token == "Q" && !saved.empty()) {
          ctm = saved.back();
          saved.pop_back();
        } else if (token == "cm" && operands.size() >= 6) {
          ctm = matrix().times(ctm);
        } else if (token == "Tf" && !operands.empty()) {
          font_size = operands.back();
        } else if (token == "Tm" && operands.size() >= 6) {
          const Matrix text = matrix().times(ctm);
          runs.push_back({.x = text.e,
                          .baseline = height - text.f,
                          .size = font_size * std::hypot(text.c, text.d)});
        }
        operands.clear();
      }
    }
  }
  return out;
}

// The top and bottom, in points, of the first rule at least 1 pt thick that
// crosses most of `page`'s width within its top 2 inches (the title band's
// rule), drawn in grey at 144 dpi; none when there is no such rule.
inline std::optional<std::pair<double, double>> band_rule(const Bytes& pdf, int page) {
  const store::testing::TempDir dir;
  const auto file = written(pdf, dir);
  int status = 0;
  const std::string page_flag = std::to_string(page);
  output_of("pdftoppm -gray -r 144 -f " + page_flag + " -l " + page_flag + " -singlefile " +
                quoted(file) + " " + quoted(dir.path() / "page"),
            status);
  std::ifstream drawn(dir.path() / "page.pgm", std::ios::binary);
  const std::string grey((std::istreambuf_iterator<char>(drawn)), std::istreambuf_iterator<char>());
  // "P5\n{width} {height}\n255\n" and then one byte per pixel.
  std::istringstream header(grey);
  std::string magic;
  std::size_t width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  constexpr double dots_per_point = 2;
  const auto dark_row = [&](std::size_t y) {
    std::size_t dark = 0;
    for (std::size_t x = 0; x < width; ++x)
      dark += static_cast<unsigned char>(grey[start + y * width + x]) < 100;
    return dark * 10 > width * 6;
  };
  for (std::size_t y = 0; y + 1 < std::min<std::size_t>(height, 288); ++y) {
    if (!dark_row(y) || !dark_row(y + 1)) continue;
    std::size_t end = y + 1;
    while (end + 1 < height && dark_row(end + 1)) ++end;
    return std::pair(static_cast<double>(y) / dots_per_point,
                     static_cast<double>(end + 1) / dots_per_point);
  }
  return std::nullopt;
}

// One picture drawn on a page, as `pdfimages -list` lists it: the page
// (from 1), the image's width and height in pixels and its PDF object
// number, the same for every drawing of one embedded picture.
struct DrawnImage {
  int page = 0;
  int width = 0;
  int height = 0;
  int object = 0;
};

inline std::vector<DrawnImage> drawn_images(const Bytes& pdf) {
  const store::testing::TempDir dir;
  const auto file = written(pdf, dir);
  int status = 0;
  std::istringstream listing(output_of("pdfimages -list " + quoted(file), status));
  std::vector<DrawnImage> out;
  std::string line;
  // "page num type width height color comp bpc enc interp object ID ..."
  for (int header = 0; header < 2 && std::getline(listing, line); ++header) {
  }
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    DrawnImage image;
    std::string skip;
    fields >> image.page >> skip >> skip >> image.width >> image.height;
    for (int i = 0; i < 5; ++i) fields >> skip;
    fields >> image.object;
    // Soft masks of transparent pictures are listed apart; only images count.
    if (line.find(" smask ") == std::string::npos) out.push_back(image);
  }
  return out;
}

// Runs task(0) to task(count - 1) on half the cores, as many as the
// typesetter compiles at once, and returns when all are done.
inline void in_parallel(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next = 0;
  std::vector<std::jthread> workers;
  for (unsigned w = 0; w < std::max(1U, std::thread::hardware_concurrency() / 2); ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) task(i);
    });
  }
}

}  // namespace kelvo::pdf::testing
