// The parts are compiled on threads of their own (the typesetter's slots
// bound how many run at once), each read back with libqpdf on its thread
// and its copied text mended there, once, and their pages copied in order
// into a new document. The page numbers come from more compiles of
// "page_numbers.typ", each a run of the numbers, run side by side while the
// pages are copied: a transparent page per joined page. Each of its pages
// becomes a form drawn last on its joined page, with the page's own drawing
// wrapped in q/Q so none of its graphics state reaches it.
#include "pdf/engine/parts.hpp"

#include "pdf/engine/compile_cap.hpp"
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

// What "page_numbers.typ" reads: the numbers first to last of a document
// of `pages` pages.
struct PageNumbers {
  std::size_t first = 1;
  std::size_t last = 0;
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
      field("first", &pdf::PageNumbers::first),
      field("last", &pdf::PageNumbers::last),
      field("pages", &pdf::PageNumbers::pages),
      field("flipped", &pdf::PageNumbers::flipped),
  };
};

namespace kelvo::pdf {
namespace {

constexpr TemplateKind page_numbers_kind = "page_numbers.typ";
constexpr std::string_view number_form = "/KelvoPageNumber";

bool is_landscape(QPDFPageObjectHelper page) {
  const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
  return box.urx - box.llx > box.ury - box.lly;
}

// The form of `page` of the page-numbers document. Its one content stream,
// still compressed as the typesetter wrote it, becomes the form in place, so
// neither the copy nor the write inflates and deflates it again.
QPDFObjectHandle number_form_of(QPDFPageObjectHelper page) {
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  if (!contents.isStream()) return page.getFormXObjectForPage();
  QPDFObjectHandle dictionary = contents.getDict();
  dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dictionary.replaceKey("/BBox", page.getTrimBox().shallowCopy());
  dictionary.replaceKey("/Resources", page.getAttribute("/Resources", false));
  if (QPDFObjectHandle group = page.getAttribute("/Group", false); !group.isNull())
    dictionary.replaceKey("/Group", group);
  return contents;
}

// What every stamped page draws before and after its own drawing; one pair
// of streams serves all pages.
struct StampStreams {
  QPDFObjectHandle before;
  QPDFObjectHandle after;
  explicit StampStreams(QPDF& out)
      : before(QPDFObjectHandle::newStream(&out, "q\n")),
        after(QPDFObjectHandle::newStream(&out, fmt::format("\nQ\n{} Do\n", number_form))) {}
};

// Draws `form` over `page` after everything else on it.
void stamp(QPDFPageObjectHelper page, QPDFObjectHandle form, const StampStreams& streams) {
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
  page.addPageContents(streams.before, true);
  page.addPageContents(streams.after, false);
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

  // The page numbers compile while the parts' pages are copied, in runs
  // side by side as the parts do.
  std::vector<std::future<std::expected<ReadPdf, PdfError>>> compiling;
  for (const auto& [first_number, last_number] : page_number_runs(count, compile_cap())) {
    const PageNumbers numbering{.first = first_number,
                                .last = last_number,
                                .pages = count,
                                .flipped = is_landscape(first->front())};
    compiling.push_back(std::async(std::launch::async, [numbering] {
      return compile_read(page_numbers_kind, numbering, {});
    }));
  }
  QPDF out;
  out.emptyPDF();
  QPDFPageDocumentHelper pages(out);
  for (std::vector<QPDFPageObjectHelper>& list : part_pages) {
    for (QPDFPageObjectHelper& page : list) pages.addPage(page, false);
  }
  std::vector<QPDFPageObjectHelper> all = pages.getAllPages();

  // Each run's document outlives the write, which copies its forms' data.
  std::vector<ReadPdf> numbers;
  std::vector<QPDFObjectHandle> forms;
  for (auto& compiled : compiling) {
    auto run = compiled.get();
    if (!run) return std::unexpected(run.error());
    QPDF& document = *run->document;
    // One copy of all a run's forms shares the look-ups of their fonts.
    QPDFObjectHandle run_forms = QPDFObjectHandle::newArray();
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages())
      run_forms.appendItem(number_form_of(page));
    for (QPDFObjectHandle form :
         out.copyForeignObject(document.makeIndirectObject(run_forms)).aitems())
      forms.push_back(form);
    numbers.push_back(std::move(*run));
  }
  if (forms.size() != all.size())
    return std::unexpected(render_error("the page numbers do not match the pages"));
  const StampStreams streams(out);
  for (std::size_t i = 0; i < all.size(); ++i) stamp(all[i], forms[i], streams);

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

std::vector<std::pair<std::size_t, std::size_t>> page_number_runs(std::size_t pages,
                                                                  std::size_t at_once) {
  // Fewer numbers than this to a compile cost more in starting it than they
  // save by running beside the others.
  constexpr std::size_t least_per_run = 500;
  const std::size_t runs =
      std::clamp<std::size_t>(pages / least_per_run, 1, std::max<std::size_t>(at_once, 1));
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t run = 0; run < runs; ++run)
    out.emplace_back(pages * run / runs + 1, pages * (run + 1) / runs);
  return out;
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
