/*
 * Writes placed text as Typst markup, has the Typst compiler print it, and returns the PDF's
 * bytes; a separate helper turns one page of a PDF in memory with qpdf. A printing call works
 * inside its own temporary folder: the source is written there, the compiler leaves its output
 * beside it, and the result is read back before the folder is removed.
 */
#include "parsers/testing/script_print.hpp"

#include <fmt/format.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvo::parsers::testing {
namespace {

// Only quotes and backslashes end or alter the literal here, so a"b becomes "a\"b"; other bytes,
// UTF-8 included, pass unchanged.
std::string typst_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Every piece placed by its baseline: with both text edges at the
// baseline, a box's top is its baseline. Each page at its own size.
std::string typst_source(const std::vector<PdfPage>& pages) {
  std::string out =
      "#set page(margin: 0pt)\n"
      "#set text(font: (\"Courier Prime\", \"Noto Sans Hebrew\", \"Noto Sans Arabic\"), "
      "size: 12pt, top-edge: \"baseline\", bottom-edge: \"baseline\")\n";
  for (const PdfPage& page : pages) {
    out += fmt::format("#page(width: {:.2f}pt, height: {:.2f}pt)[\n", page.width, page.height);
    for (const PdfText& text : page.texts) {
      // PdfText measures y up from the page's bottom, Typst's dy runs down from its top: y 720 on
      // a 792-point page gives dy 72. The zero page margin makes both offsets count from the
      // paper's corner.
      out += fmt::format("#place(top + left, dx: {:.2f}pt, dy: {:.2f}pt, text(dir: {}, {}))\n",
                         text.x, page.height - text.y, text.right_to_left ? "rtl" : "ltr",
                         typst_string(text.text));
    }
    out += "]\n";
  }
  return out;
}

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-typst-XXXXXX").string();
    // mkdtemp fills in the X's within the buffer, so the pattern then holds the real name. On
    // failure the path stays empty, which callers must check.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // A copy would delete the folder while the other object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::expected<std::string, std::string> typst_document(const std::vector<PdfPage>& pages) {
  const TempFolder folder;
  if (folder.path().empty()) return std::unexpected("no temporary folder");
  const std::filesystem::path source = folder.path() / "script.typ";
  const std::filesystem::path printed = folder.path() / "script.pdf";
  // The unnamed stream closes at the end of this statement, so the source is flushed before the
  // compiler opens it.
  std::ofstream(source, std::ios::binary) << typst_source(pages);
  const char* chosen = std::getenv("KELVO_TYPST");
  const std::string program = chosen != nullptr && *chosen != '\0' ? chosen : KELVO_TYPST_DEFAULT;
  const std::string command = fmt::format("'{}' compile --font-path '{}' '{}' '{}' 2>&1", program,
                                          KELVO_COURIER_DIR, source.string(), printed.string());
  if (std::system(command.c_str()) != 0) return std::unexpected("typst failed: " + command);
  return read_all(printed);
}

std::string rotate_page(const std::string& pdf, int index, int degrees) {
  QPDF document;
  // qpdf reads from this memory without copying it, so the bytes must outlive the document.
  document.processMemoryFile("printed.pdf", pdf.data(), pdf.size());
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
  // True makes the turn relative: 90 on a page already at 90 gives 180. An index outside the
  // pages, negative included, throws.
  pages.at(static_cast<std::size_t>(index)).rotatePage(degrees, true);
  QPDFWriter writer(document);
  writer.setOutputMemory();
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

}  // namespace kelvo::parsers::testing
