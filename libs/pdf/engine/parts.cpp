// The parts are compiled on threads of their own (the typesetter's slots
// bound how many run at once), each read back with libqpdf on its thread
// and its copied text mended there, once, and their pages copied in order
// into a new document. The page numbers come from one more compile of
// "page_numbers.typ", run while the pages are copied, a transparent page
// per joined page; each of
// its pages becomes a form drawn last on its joined page, with the page's
// own drawing wrapped in q/Q so none of its graphics state reaches it.
#include "pdf/engine/parts.hpp"

#include "pdf/engine/written_pdf.hpp"

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>

namespace kelvo::pdf {
namespace {

// What "page_numbers.typ" reads.
struct PageNumbers {
  std::size_t pages = 0;
  bool flipped = false;  // landscape pages
};

}  // namespace
}  // namespace kelvo::pdf

template <>
struct kelvo::json::Describe<kelvo::pdf::PageNumbers> {
  static constexpr std::string_view name = "PageNumbers";
  static constexpr std::string_view module = "kelvo_pdf::engine";
  static constexpr auto fields = std::tuple{
      field("pages", &pdf::PageNumbers::pages),
      field("flipped", &pdf::PageNumbers::flipped),
  };
};

namespace kelvo::pdf {
namespace {

constexpr TemplateKind page_numbers_kind = "page_numbers.typ";
constexpr std::string_view number_form = "/KelvoPageNumber";

std::unique_ptr<QPDF> read_pdf(const Bytes& pdf, std::string_view name) {
  auto document = std::make_unique<QPDF>();
  document->processMemoryFile(std::string(name).c_str(), reinterpret_cast<const char*>(pdf.data()),
                              pdf.size());
  return document;
}

bool is_landscape(QPDFPageObjectHelper page) {
  const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
  return box.urx - box.llx > box.ury - box.lly;
}

// Draws `form` over `page` (a page of `out`) after everything else on it.
void stamp(QPDF& out, QPDFPageObjectHelper page, QPDFObjectHandle form) {
  QPDFObjectHandle dictionary = page.getObjectHandle();
  // The page's own copies: pages may share one resource dictionary.
  QPDFObjectHandle resources = dictionary.getKey("/Resources");
  resources =
      resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle xobjects = resources.getKey("/XObject");
  xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
  xobjects.replaceKey(std::string(number_form), form);
  resources.replaceKey("/XObject", xobjects);
  dictionary.replaceKey("/Resources", resources);
  page.addPageContents(QPDFObjectHandle::newStream(&out, "q\n"), true);
  page.addPageContents(QPDFObjectHandle::newStream(&out, fmt::format("\nQ\n{} Do\n", number_form)),
                       false);
}

std::expected<Bytes, PdfError> joined(const std::vector<ReadPdf>& parts) {
  std::vector<std::vector<QPDFPageObjectHelper>> part_pages;
  std::size_t count = 0;
  for (const ReadPdf& part : parts) {
    part_pages.push_back(QPDFPageDocumentHelper(*part.document).getAllPages());
    count += part_pages.back().size();
  }
  const auto first =
      std::ranges::find_if(part_pages, [](const auto& list) { return !list.empty(); });
  if (first == part_pages.end())
    return std::unexpected(render_error("the typesetting engine wrote no page"));

  // The page numbers compile while the parts' pages are copied.
  const PageNumbers numbering{.pages = count, .flipped = is_landscape(first->front())};
  auto numbers_pdf = std::async(std::launch::async,
                                [numbering] { return compile(page_numbers_kind, numbering, {}); });
  QPDF out;
  out.emptyPDF();
  QPDFPageDocumentHelper pages(out);
  for (std::vector<QPDFPageObjectHelper>& list : part_pages) {
    for (QPDFPageObjectHelper& page : list) pages.addPage(page, false);
  }
  std::vector<QPDFPageObjectHelper> all = pages.getAllPages();

  const auto numbers_bytes = numbers_pdf.get();
  if (!numbers_bytes) return std::unexpected(numbers_bytes.error());
  const std::unique_ptr<QPDF> numbers_document = read_pdf(*numbers_bytes, "page-numbers.pdf");
  std::vector<QPDFPageObjectHelper> numbers =
      QPDFPageDocumentHelper(*numbers_document).getAllPages();
  if (numbers.size() != all.size())
    return std::unexpected(render_error("the page numbers do not match the pages"));
  for (std::size_t i = 0; i < all.size(); ++i)
    stamp(out, all[i], out.copyForeignObject(numbers[i].getFormXObjectForPage()));

  if (const QPDFObjectHandle info = parts.front().document->getTrailer().getKey("/Info");
      info.isIndirect())
    out.getTrailer().replaceKey("/Info", out.copyForeignObject(info));
  return written_pdf(out);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> pack(std::span<const std::size_t> rows,
                                                      std::size_t limit) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t first = 0;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > first && taken + rows[i] > limit) {
      runs.emplace_back(first, i);
      first = i;
      taken = 0;
    }
    taken += rows[i];
  }
  if (first < rows.size()) runs.emplace_back(first, rows.size());
  return runs;
}

std::expected<void, PdfError> check_document_rows(std::string_view document, std::size_t rows,
                                                  const PartLimits& limits,
                                                  std::string_view narrow) {
  if (rows <= limits.rows_per_document) return {};
  return std::unexpected(data_error(
      fmt::format("the {} has {} table rows, more than the {} one document can print: {}", document,
                  rows, limits.rows_per_document, narrow)));
}

std::expected<Bytes, PdfError> compile_part_texts(TemplateKind kind,
                                                  std::vector<std::string> inputs,
                                                  const PrintOptions& options) {
  std::vector<std::future<std::expected<ReadPdf, PdfError>>> compiles;
  compiles.reserve(inputs.size());
  for (std::string& input : inputs) {
    compiles.push_back(std::async(std::launch::async, [&, text = std::move(input)] {
      return compile_text_read(kind, text, options, {});
    }));
  }
  std::vector<ReadPdf> parts;
  std::optional<PdfError> failure;
  for (auto& compiled : compiles) {
    auto part = compiled.get();
    if (!part && !failure) failure = part.error();
    if (part) parts.push_back(std::move(*part));
  }
  if (failure) return std::unexpected(*failure);
  try {
    return joined(parts);
  } catch (const std::exception& error) {
    return std::unexpected(
        render_error(fmt::format("could not join the document's parts: {}", error.what())));
  }
}

}  // namespace kelvo::pdf
