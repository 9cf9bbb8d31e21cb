/*
 * Joins the pages of a finished PDF in pairs on wider sheets by wrapping each page as a form
 * XObject and drawing two of them from one new content stream. two_up is the entry and turns
 * exceptions into errors; imposed builds the new document, and sheet_content writes the drawing
 * operators for a sheet.
 */
#include "pdf/project/sides/imposition.hpp"

#include "pdf/engine/written_pdf.hpp"

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <string>
#include <vector>

namespace kelvo::pdf::sides {
namespace {

constexpr double fold_mark_length = 12;

// Both panels as form XObjects, then the two fold marks: black, 0.75 pt,
// butt caps, miter joins, miter limit 4, no dash.
std::string sheet_content(double fold, double height) {
  // Each q/Q pair confines its own shift, so the marks are drawn in sheet coordinates. With fold
  // 396 and height 612 they run from 0 to 12 and from 600 to 612.
  return fmt::format(
      "q 1 0 0 1 0 0 cm /Left Do Q\n"
      "q 1 0 0 1 {0} 0 cm /Right Do Q\n"
      "q 0 G 0.75 w 0 J 0 j 4 M [] 0 d\n"
      "{0} 0 m {0} {1} l S\n"
      "{0} {2} m {0} {3} l S\n"
      "Q\n",
      fold, fold_mark_length, height - fold_mark_length, height);
}

Bytes imposed(QPDF& in) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(in).getAllPages();
  if (pages.empty()) throw std::runtime_error("the panels have no page");
  if (pages.size() % 2 == 1) pages.pop_back();

  QPDF out;
  out.emptyPDF();
  QPDFPageDocumentHelper sheets(out);
  for (std::size_t i = 0; i + 1 < pages.size(); i += 2) {
    const QPDFObjectHandle::Rectangle box = pages[i].getMediaBox().getArrayAsRectangle();
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    // Objects belong to one QPDF, so each form is copied into `out` before a sheet refers to it.
    // Copied streams may still read their data from `in`, which has to live until the result is
    // written.
    QPDFObjectHandle left = out.copyForeignObject(pages[i].getFormXObjectForPage());
    QPDFObjectHandle right = out.copyForeignObject(pages[i + 1].getFormXObjectForPage());

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Left", left);
    xobjects.replaceKey("/Right", right);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle sheet = QPDFObjectHandle::newDictionary();
    sheet.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    sheet.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, 2 * width, height}));
    sheet.replaceKey("/Resources", resources);
    sheet.replaceKey("/Contents", QPDFObjectHandle::newStream(&out, sheet_content(width, height)));
    sheets.addPage(QPDFPageObjectHelper(out.makeIndirectObject(sheet)), false);
  }

  // copyForeignObject accepts only indirect objects, so a direct or absent /Info is not carried
  // over.
  if (const QPDFObjectHandle info = in.getTrailer().getKey("/Info"); info.isIndirect())
    out.getTrailer().replaceKey("/Info", out.copyForeignObject(info));

  return written_pdf(out);
}

}  // namespace

std::expected<Bytes, PdfError> two_up(QPDF& panels) {
  try {
    return imposed(panels);
  } catch (const std::exception& error) {
    return std::unexpected(
        render_error(fmt::format("could not impose the sides: {}", error.what())));
  }
}

}  // namespace kelvo::pdf::sides
