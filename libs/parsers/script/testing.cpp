/*
 * Builds fixtures for script readers: it lays a Script out on pages, writes such pages as PDF
 * bytes, and prints a Script as one line of text for comparison. typeset turns blocks into
 * positioned PdfText lines, and pdf_document turns those pages into a file through content_stream
 * and pdf_string. A test can read the bytes back and compare the outline of the result with the
 * outline of the script it began with. No state is kept between calls.
 */
#include "parsers/script/testing.hpp"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <variant>

namespace kelvo::parsers::testing {
namespace {

// Indexed by the numeric value of BlockKind, so the letters must stand in the enum's order. There
// are nine; a tenth kind would pick up the terminating NUL.
constexpr char kind_letters[] = "HACDPTSLO";

std::string block_outline(const ScriptBlock& block, const ScriptScene& scene, bool first) {
  std::string out;
  if (block.page_start) {
    if (const auto* source = std::get_if<page_start::Source>(&*block.page_start)) {
      out += "[" + source->label + "]";
    } else {
      out += "=";
    }
  }
  out += kind_letters[static_cast<int>(block.kind)];
  // The number goes on the scene's first block whatever its kind. A forced page before heading
  // "INT. A - DAY" of scene 2 gives "=H#2:INT. A - DAY".
  if (first && scene.number) out += "#" + *scene.number;
  out += ":" + block.text;
  return out;
}

std::string pdf_string(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    // Parentheses delimit a PDF string and a backslash escapes, so each needs a backslash before
    // it: a(b becomes (a\(b).
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string content_stream(const PdfPage& page) {
  std::string out;
  for (const PdfText& text : page.texts) {
    const double radians = text.rotation * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // The first four Tm numbers are a counterclockwise rotation matrix and the last two the
    // origin. A rotation of 90 gives 0 1 -1 0, so the text runs up the page.
    out += fmt::format("BT /F1 12 Tf {:.4f} {:.4f} {:.4f} {:.4f} {:.2f} {:.2f} Tm {} Tj ET\n", c, s,
                       -s, c, text.x, text.y, pdf_string(text.text));
  }
  return out;
}

}  // namespace

std::string pdf_document(const std::vector<PdfPage>& pages) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  std::string kids;
  // Page i is object 4 + 2i and its content stream 5 + 2i, after the catalog, page tree and font
  // in 1 to 3. Two pages give kids 4 and 6. The push_back order below must keep to this numbering.
  for (std::size_t i = 0; i < pages.size(); ++i) kids += fmt::format("{} 0 R ", 4 + 2 * i);
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size()));
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& page = pages[i];
    std::string crop;
    if (page.crop_box.size() == 4) {
      crop = fmt::format(" /CropBox [{} {} {} {}]", page.crop_box[0], page.crop_box[1],
                         page.crop_box[2], page.crop_box[3]);
    }
    objects.push_back(fmt::format(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}]{} /Rotate {} /Resources << /Font << "
        "/F1 3 0 R >> >> /Contents {} 0 R >>",
        page.width, page.height, crop, page.rotate, 5 + 2 * i));
    const std::string stream = content_stream(page);
    objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}endstream", stream.size(), stream));
  }
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, since the xref table must give the byte
    // where "n 0 obj" begins.
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  // An xref entry is exactly 20 bytes, so the ten-digit padding and the space before the newline
  // both matter.
  for (const std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                     objects.size() + 1, xref);
  return out;
}

std::vector<PdfPage> typeset(const Script& script) {
  constexpr double top = 720;
  constexpr double bottom = 72;
  constexpr double line = 12;
  const auto column = [](BlockKind kind) {
    switch (kind) {
      case BlockKind::Character:
        return 252.0;
      case BlockKind::Dialogue:
        return 180.0;
      case BlockKind::Parenthetical:
        return 216.0;
      case BlockKind::Transition:
        return 432.0;
      default:
        return 108.0;
    }
  };
  std::vector<PdfPage> pages(1);
  double y = top + line;  // the line above the first
  const auto next_line = [&](double step) {
    y -= step;
    // A line exactly at 72 still fits, so a page holds 55 rows from 720 down. On a turn the step
    // is dropped and the line lands at 720, without a blank row above it.
    if (y >= bottom) return;
    pages.emplace_back();
    pages.back().texts.push_back({504, 756, fmt::format("{}.", pages.size())});
    y = top;
  };
  for (const ScriptScene& scene : script.scenes) {
    for (const ScriptBlock& block : scene.blocks) {
      const bool spaced =
          block.kind != BlockKind::Dialogue && block.kind != BlockKind::Parenthetical;
      bool first = true;
      std::string_view text = block.text;
      while (true) {
        const std::size_t end = text.find('\n');
        // True only before the very first line, when y is 732. A single step then puts that line
        // at 720; a later spaced block steps 24 and leaves one blank row.
        const bool at_top = y > top;
        next_line(first && spaced && !at_top ? 2 * line : line);
        // Taken after next_line, which may add a page and so move the vector's elements.
        std::vector<PdfText>& texts = pages.back().texts;
        texts.push_back({column(block.kind), y, std::string(text.substr(0, end))});
        if (first && block.kind == BlockKind::Heading && scene.number) {
          texts.push_back({54, y, *scene.number});
          texts.push_back({540, y, *scene.number});
        }
        first = false;
        // Tested after the line is placed, so empty text still takes one row, and text ending in a
        // newline takes an empty last row.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
      }
    }
  }
  return pages;
}

std::string outline(const Script& script) {
  std::string out;
  for (const ScriptScene& scene : script.scenes) {
    if (!out.empty()) out += " / ";
    for (std::size_t i = 0; i < scene.blocks.size(); ++i) {
      if (i > 0) out += " | ";
      out += block_outline(scene.blocks[i], scene, i == 0);
    }
  }
  return out;
}

}  // namespace kelvo::parsers::testing
